/*
 * Builds the three-tab settings dialog and moves values between it and the editor settings, editor
 * fonts and account store. NaplnZNastaveni copies the stored values into the controls and into the
 * working fonts_ and colours_. PickFont and PickColour change only those working copies and
 * repaint the matching sample field. OKClick writes everything back, saves the hot-keys switch
 * when it changed and redraws the work screen. OpenSettingsDialog makes the dialog on the stack,
 * fills it, picks the tab and runs it modally; the main window is re-enabled on OK, on close and
 * after exec returns.
 */
#include "app/dialogs/UNastaveni.h"

#include "app/session/EditorScreen.h"

#include "app/dialogs/DialogLook.h"
#include "app/dialogs/UDiagnostika01R.h"
#include "app/editor/UEditor.h"
#include "app/online/AccountStore.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "store/uloc.h"
#include "widgets/ApplicationInfo.h"
#include "widgets/Graphics.h"
#include "widgets/MainWindow.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Sets the Qt object name and returns the control, so creating and naming fit in one expression.
template <class T> T* Named(T* control, const char* name)
{
    control->setObjectName(QString::fromLatin1(name));
    return control;
}

QCheckBox* Check(QWidget* parent, const char* name, const QString& caption)
{
    return Named(new QCheckBox(caption, parent), name);
}

QComboBox* Combo(QWidget* parent, const char* name, const QStringList& items)
{
    auto* combo = Named(new QComboBox(parent), name);
    combo->addItems(items);
    return combo;
}

// Check boxes are stored as bytes of 0 or 1.
std::uint8_t Bit(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A stored item index outside the list shows no item and is written back as read.
void SelectItem(QComboBox* combo, std::uint8_t index)
{
    combo->setCurrentIndex(index < combo->count() ? int(index) : -1);
}

std::uint8_t ItemOf(const QComboBox* combo, std::uint8_t stored)
{
    // With no item shown, currentIndex is -1 and the stored value passes through unchanged;
    // otherwise the shown index is cast to a byte, so the third item gives 2.
    return combo->currentIndex() < 0 ? stored : std::uint8_t(combo->currentIndex());
}

// Packs the colour as 0x00BBGGRR with red in the low byte: pure red (255,0,0) gives 0x0000FF and
// pure blue gives 0xFF0000.
mq::TColor ColourOf(const QColor& c) { return mq::TColor((c.blue() << 16) | (c.green() << 8) | c.red()); }

// The four sample fields in font order: lists, editing, tests, test errors.
enum Sample { kList = 0, kEditing = 1, kTest = 2, kError = 3 };

} // namespace

// The tab pages are created without a parent; addTab reparents them into the tab widget.
TFNastaveni::TFNastaveni(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FNastaveni"));
    setWindowTitle(UiTexts::SettingsCaption);

    PCNastaveni = Named(new QTabWidget(this), "PCNastaveni");
    TabSheet1 = Named(new QWidget, "TabSheet1");
    TabSheet2 = Named(new QWidget, "TabSheet2");
    TabSheet4 = Named(new QWidget, "TabSheet4");
    PCNastaveni->addTab(TabSheet1, UiTexts::SettingsTabDailyTraining);
    PCNastaveni->addTab(TabSheet2, UiTexts::SettingsTabLearning);
    PCNastaveni->addTab(TabSheet4, UiTexts::SettingsTabGeneral);

    // Daily training
    CZopakujZa = Combo(TabSheet1, "CZopakujZa",
                       {QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("10"),
                        QStringLiteral("2...6"), QStringLiteral("4...10"), QStringLiteral("10....")});
    CZopakujKolikrat = Combo(TabSheet1, "CZopakujKolikrat", {QStringLiteral("1x"), QStringLiteral("2x")});
    ZAutomatickyDT = Check(TabSheet1, "ZAutomatickyDT", UiTexts::SettingsNewToDaily);
    ZDenniProcStart = Check(TabSheet1, "ZDenniProcStart", UiTexts::SettingsDailyAtStart);
    auto* daily = new QFormLayout(TabSheet1);
    daily->addRow(UiTexts::SettingsRepeatAfter, CZopakujZa);
    daily->addRow(UiTexts::SettingsRepeatTimes, CZopakujKolikrat);
    daily->addRow(ZAutomatickyDT);
    daily->addRow(ZDenniProcStart);

    // Learning settings
    ZTretiObr = Check(TabSheet2, "ZTretiObr", UiTexts::SettingsContinueScreen);
    // Item 0 is the "off" text and items 1 to 9 are the seconds, so the stored index equals the
    // seconds: index 3 shows "3 s".
    QStringList seconds{UiTexts::SettingsMinimumTimeOff};
    for (int s = 1; s <= 9; ++s)
        seconds << QStringLiteral("%1 s").arg(s);
    CMinCas = Combo(TabSheet2, "CMinCas", seconds);
    auto* learning = new QFormLayout(TabSheet2);
    learning->addRow(ZTretiObr);
    learning->addRow(UiTexts::SettingsMinimumTime, CMinCas);

    // General settings
    ZStatusB = Check(TabSheet4, "ZStatusB", UiTexts::SettingsStatusBar);
    PlovouciNap = Check(TabSheet4, "PlovouciNap", UiTexts::SettingsFloatingHints);
    UzavreniDatab = Check(TabSheet4, "UzavreniDatab", UiTexts::SettingsConfirmClose);
    UseGlobalHotK = Check(TabSheet4, "UseGlobalHotK", UiTexts::SettingsGlobalHotkeys);
    ukazkaSeznam = Named(new QLineEdit(TabSheet4), "ukazkaSeznam");
    UkazkaEditace = Named(new QLineEdit(TabSheet4), "UkazkaEditace");
    UkazkaZkouseni = Named(new QLineEdit(TabSheet4), "UkazkaZkouseni");
    UkazkaZkouseniChyba = Named(new QLineEdit(TabSheet4), "UkazkaZkouseniChyba");
    BitBtn4 = Named(new QPushButton(UiTexts::SettingsFontButton, TabSheet4), "BitBtn4");
    BitBtn6 = Named(new QPushButton(UiTexts::SettingsFontButton, TabSheet4), "BitBtn6");
    FontPisma = Named(new QPushButton(UiTexts::SettingsFontButton, TabSheet4), "FontPisma");
    BitBtn1 = Named(new QPushButton(UiTexts::SettingsFontButton, TabSheet4), "BitBtn1");
    BitBtn7 = Named(new QPushButton(UiTexts::SettingsColourButton, TabSheet4), "BitBtn7");
    BitBtn2 = Named(new QPushButton(UiTexts::SettingsColourButton, TabSheet4), "BitBtn2");
    BitBtn3 = Named(new QPushButton(UiTexts::SettingsColourButton, TabSheet4), "BitBtn3");
    // Grid rows 0 to 3 hold the check boxes, 4 and 5 the hot-key texts, and 6 to 9 the four font
    // rows. The columns are caption, sample, font button and colour button.
    auto* general = new QGridLayout(TabSheet4);
    general->addWidget(ZStatusB, 0, 0, 1, 4);
    general->addWidget(PlovouciNap, 1, 0, 1, 4);
    general->addWidget(UzavreniDatab, 2, 0, 1, 4);
    general->addWidget(UseGlobalHotK, 3, 0, 1, 4);
    general->addWidget(new QLabel(UiTexts::SettingsHotkeyDictionary, TabSheet4), 4, 0, 1, 4);
    general->addWidget(new QLabel(UiTexts::SettingsHotkeyNewCard, TabSheet4), 5, 0, 1, 4);
    struct Row {
        const QString& caption;
        QLineEdit* sample;
        QPushButton* font;
        QPushButton* colour;
    };
    // The row order matches Sample, so SampleIndex and the arrays agree. The list row has no
    // colour button, so its background stays white.
    const Row rows[] = {{UiTexts::SettingsListsFont, ukazkaSeznam, BitBtn4, nullptr},
                        {UiTexts::SettingsEditingFont, UkazkaEditace, BitBtn6, BitBtn7},
                        {UiTexts::SettingsTestFont, UkazkaZkouseni, FontPisma, BitBtn2},
                        {UiTexts::SettingsErrorFont, UkazkaZkouseniChyba, BitBtn1, BitBtn3}};
    int line = 6;
    for (const Row& r : rows) {
        r.sample->setText(UiTexts::SettingsFontExample);
        general->addWidget(new QLabel(r.caption, TabSheet4), line, 0);
        general->addWidget(r.sample, line, 1);
        general->addWidget(r.font, line, 2);
        if (r.colour)
            general->addWidget(r.colour, line, 3);
        QLineEdit* sample = r.sample;
        // Each button captures its own sample field, and SampleIndex turns that field back into
        // its slot in fonts_ and colours_.
        connect(r.font, &QPushButton::clicked, this, [this, sample] { PickFont(sample); });
        if (r.colour)
            connect(r.colour, &QPushButton::clicked, this, [this, sample] { PickColour(sample); });
        ++line;
    }
    // Only the list sample is watched, for the diagnostic codes.
    connect(ukazkaSeznam, &QLineEdit::textChanged, this, [this](const QString& text) { ukazkaSeznamChange(text); });

    OK = Named(new QPushButton(QStringLiteral("OK"), this), "OK");
    Storno = Named(new QPushButton(UiTexts::BtnCancel, this), "Storno");
    connect(OK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(Storno, &QPushButton::clicked, this, [this] { StornoClick(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OK);
    buttons->addWidget(Storno);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PCNastaveni);
    layout->addLayout(buttons);
}

namespace {

// The font's own colour becomes the text colour and the sample's colour becomes the background, so
// the field previews both.
void ShowSample(QLineEdit* sample, const mq::TFont& font, mq::TColor background)
{
    sample->setFont(font.toQFont());
    QPalette palette = sample->palette();
    palette.setColor(QPalette::Text, mq::ColorToQColor(font.Color));
    palette.setColor(QPalette::Base, mq::ColorToQColor(background));
    sample->setPalette(palette);
}

} // namespace

int TFNastaveni::SampleIndex(const QLineEdit* sample) const
{
    // This order must match Sample and the other sample arrays.
    const QLineEdit* samples[] = {ukazkaSeznam, UkazkaEditace, UkazkaZkouseni, UkazkaZkouseniChyba};
    for (int i = 0; i < 4; ++i) {
        if (samples[i] == sample)
            return i;
    }
    // A field that is not one of the four falls back to the list slot.
    return kList;
}

void TFNastaveni::NaplnZNastaveni()
{
    const TEditorSettings& s = EditorSettings;
    // Any stored byte other than 0 counts as checked.
    ZTretiObr->setChecked(s.ZTretiObr != 0);
    ZStatusB->setChecked(s.ZStatusB != 0);
    SelectItem(CZopakujZa, s.CZopakujZa);
    SelectItem(CZopakujKolikrat, s.CZopakujKolikrat);
    ZAutomatickyDT->setChecked(s.ZAutomatickyDT != 0);
    SelectItem(CMinCas, s.CMinCas);
    ZDenniProcStart->setChecked(s.ZDenniProcStart != 0);
    PlovouciNap->setChecked(s.PlovouciNap != 0);
    UzavreniDatab->setChecked(s.UzavreniDatab != 0);
    UseGlobalHotK->setChecked(AccountStore.UseGlobalHotKeys);
    // These are working copies: until OK, the stored fonts and colours stay as they were.
    fonts_ = EditorFonts;
    // The list background is not a setting and is always shown white.
    colours_[kList] = mq::clWhite;
    colours_[kEditing] = mq::TColor(s.EditColor);
    colours_[kTest] = mq::TColor(s.TestColor);
    colours_[kError] = mq::TColor(s.WrongColor);
    QLineEdit* samples[] = {ukazkaSeznam, UkazkaEditace, UkazkaZkouseni, UkazkaZkouseniChyba};
    for (int i = 0; i < 4; ++i) {
        // Setting the text fires textChanged on the list sample; the example text matches neither
        // code.
        samples[i]->setText(UiTexts::SettingsFontExample);
        ShowSample(samples[i], fonts_[size_t(i)], colours_[i]);
    }
    // OpenSettingsDialog then moves to the tab that was asked for.
    PCNastaveni->setCurrentIndex(0);
}

void TFNastaveni::PickFont(QLineEdit* sample)
{
    const int i = SampleIndex(sample);
    mq::TFont& font = fonts_[size_t(i)];
    const QFont current = font.toQFont();
    // mq::Choose returns a string for the font. The lambda runs the Qt font dialog and gives the
    // font's toString form, or an empty string when the dialog is cancelled.
    const QString pick = mq::Choose(mq::Choice::Font, UiTexts::SettingsCaption, [this, &current] {
        bool ok = false;
        const QFont picked = QFontDialog::getFont(&ok, current, this);
        return ok ? picked.toString() : QString();
    });
    QFont chosen;
    // An empty or unparsable answer leaves the font unchanged.
    if (pick.isEmpty() || !chosen.fromString(pick))
        return;
    font.Name = chosen.family();
    // A font sized in pixels reports a point size of -1, so the old size is kept.
    font.Size = chosen.pointSize() > 0 ? chosen.pointSize() : font.Size;
    // Each Qt attribute sets one style bit: bold and underlined gives fsBold | fsUnderline.
    font.Style = (chosen.bold() ? mq::fsBold : 0) | (chosen.italic() ? mq::fsItalic : 0)
        | (chosen.underline() ? mq::fsUnderline : 0) | (chosen.strikeOut() ? mq::fsStrikeOut : 0);
    ShowSample(sample, font, colours_[i]);
}

void TFNastaveni::PickColour(QLineEdit* sample)
{
    const int i = SampleIndex(sample);
    const QColor current = mq::ColorToQColor(colours_[i]);
    // The lambda returns the colour as a #rrggbb name, or an empty string when the dialog is
    // cancelled.
    const QString pick = mq::Choose(mq::Choice::Colour, UiTexts::SettingsCaption, [this, &current] {
        const QColor picked = QColorDialog::getColor(current, this);
        return picked.isValid() ? picked.name() : QString();
    });
    // An empty or unparsable name makes an invalid colour, and the stored one stays.
    const QColor colour(pick);
    if (!colour.isValid())
        return;
    colours_[i] = ColourOf(colour);
    ShowSample(sample, fonts_[size_t(i)], colours_[i]);
}

void TFNastaveni::ukazkaSeznamChange(const QString& text)
{
    // The first code sets the diagnostics flag, paints the field's background in its text colour
    // and empties the field.
    if (text == QLatin1String("*tulip*")) {
        Application.DiagnosticFirstCode = true;
        // Further typing is not to be seen.
        QPalette palette = ukazkaSeznam->palette();
        palette.setColor(QPalette::Base, palette.color(QPalette::Text));
        ukazkaSeznam->setPalette(palette);
        // Clearing fires textChanged again with an empty text, which matches neither code.
        ukazkaSeznam->clear();
        return;
    }
    // The second code opens the diagnostics window only after the first code has set the flag.
    if (text == QLatin1String("*marble*") && Application.DiagnosticFirstCode) {
        ukazkaSeznam->clear();
        // A window of the dialog's own, or the dialog's modal hold would keep
        // every key and click from it; it closes with the dialog.
        Diagnostika01R = new TDiagnostika01R(this);
        FitOnScreen(Diagnostika01R, QSize(860, 400));
        Diagnostika01R->show();
    }
}

void TFNastaveni::OKClick()
{
    // 1
    TEditorSettings& s = EditorSettings;
    // Each control overwrites its setting; a combo with no item shown keeps the stored index.
    s.ZTretiObr = Bit(ZTretiObr);
    s.ZStatusB = Bit(ZStatusB);
    s.CZopakujZa = ItemOf(CZopakujZa, s.CZopakujZa);
    s.CZopakujKolikrat = ItemOf(CZopakujKolikrat, s.CZopakujKolikrat);
    s.ZAutomatickyDT = Bit(ZAutomatickyDT);
    s.CMinCas = ItemOf(CMinCas, s.CMinCas);
    s.ZDenniProcStart = Bit(ZDenniProcStart);
    s.PlovouciNap = Bit(PlovouciNap);
    s.UzavreniDatab = Bit(UzavreniDatab);
    // The list colour is not written back because it has no setting.
    EditorFonts = fonts_;
    s.EditColor = std::int32_t(colours_[kEditing]);
    s.TestColor = std::int32_t(colours_[kTest]);
    s.WrongColor = std::int32_t(colours_[kError]);
    // The account store and its file change only when the switch differs from the loaded value. A
    // failing save is passed over, and the new value stays in memory.
    if (AccountStore.UseGlobalHotKeys != UseGlobalHotK->isChecked()) {
        AccountStore.UseGlobalHotKeys = UseGlobalHotK->isChecked();
        // Kept at once: the switch counts from the next start.
        try {
            SaveGlobalHotKeysSwitch(AccountStore.UseGlobalHotKeys);
        } catch (const std::exception&) {
        }
    }
    // The main window is enabled before the screen is redrawn in the new fonts and colours.
    EnableMainWindow(true);
    ScreenOwner->ShowNewLook();
    accept();
}

void TFNastaveni::StornoClick() { reject(); }

// Closing by the title bar ends the dialog without OK or Storno, so the main window is re-enabled
// here too.
void TFNastaveni::closeEvent(QCloseEvent* event)
{
    EnableMainWindow(true);
    QDialog::closeEvent(event);
}

bool OpenSettingsDialog(int tab)
{
    // The dialog lives on the stack with the main window as its parent and is freed when the
    // function returns.
    TFNastaveni dialog(mq::MainWindow());
    dialog.NaplnZNastaveni();
    dialog.PCNastaveni->setCurrentIndex(tab);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // Escape and Storno reject without a closeEvent, so the main window is re-enabled here for
    // every outcome.
    EnableMainWindow(true);
    return accepted;
}
