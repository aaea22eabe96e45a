/*
 * Builds the four modal dialogs that the phone sync merge uses to ask the user about conflicts,
 * and TSyncDialogs, which answers each merge question with one of them. For each question,
 * TSyncDialogs creates the matching dialog on the stack, fills it, shows it centred and returns
 * its result. Every dialog shares one look, and its widgets are made by name through Make. Buttons
 * end a dialog with done and a fixed number, which the question methods pass back unchanged. The
 * card dialog turns pilcrows into line breaks for its memos and back again, and hands texts the
 * user left alone back exactly as the card had them.
 */
#include "app/sync/USyncDialogs.h"

#include "app/dialogs/DialogLook.h"

#include "store/UDman.h"
#include "store/uloc.h"
#include "widgets/Graphics.h"
#include "widgets/MainWindow.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The pilcrow character, U+00B6, which card texts store in place of a line break.
constexpr char16_t kPilcrow = 0x00B6;

// The look every dialog of the program shares: dark blue-grey, white text,
// slightly see-through.
void DialogLook(QDialog* d, const QString& objectName)
{
    d->setObjectName(objectName);
    const QColor back = mq::ColorToQColor(0x643C3C);
    d->setStyleSheet(QStringLiteral("QDialog { background: %1; } QLabel, QRadioButton, QCheckBox { color: white; }")
                         .arg(back.name()));
    // 244 of 255 gives an opacity of about 96 percent, the slight see-through of the shared look.
    d->setWindowOpacity(244 / 255.0);
    d->setModal(true);
}

// Makes a child widget of type T under parent, so Qt deletes it with the dialog. Its object name
// is set from the Latin-1 name, matching the field it is stored in.
template <class T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// Card texts keep a line break as a pilcrow; the memos show real line breaks.
QString ForMemo(const QString& text) { return QString(text).replace(QChar(kPilcrow), QLatin1Char('\n')); }
// Used only for memo texts the user changed; unchanged texts skip this conversion (see
// BitBtn1Click).
QString FromMemo(const QString& text) { return TDMan::LineBreaksToPilcrow(text); }

} // namespace

// ------------------------------------------------------------ stamp mismatch

TDialogNesediTimeStampDatabaze::TDialogNesediTimeStampDatabaze(QWidget* parent) : QDialog(parent)
{
    DialogLook(this, QStringLiteral("DialogNesediTimeStampDatabaze"));
    // Kept above other windows, so the question stays visible while the sync runs.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Label1 = Make<QLabel>(this, "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    PC = Make<QPushButton>(this, "PC");
    Mobil = Make<QPushButton>(this, "Mobil");
    Sloucit = Make<QPushButton>(this, "Sloucit");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(PC);
    buttons->addWidget(Mobil);
    buttons->addWidget(Sloucit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);
    // Each button is paired with its fixed result: PC 1, phone 2, merge 3. StampMismatch passes
    // these numbers on unchanged.
    const std::pair<QPushButton*, int> results[] = {{PC, 1}, {Mobil, 2}, {Sloucit, 3}};
    for (const auto& [button, result] : results) {
        // The init-capture copies the result number into the lambda, so each button keeps its own
        // value after the loop ends.
        connect(button, &QPushButton::clicked, this, [this, result = result] {
            // Marks that a button was pressed, for reject to see.
            NoButtonYet = 0;
            done(result);
        });
    }
    // An explicit resize sets WA_Resized, so ShowCentred keeps 420 by 200 instead of fitting the
    // dialog to its content.
    resize(420, 200);
}

// The texts are set just before showing. arg puts the database name into the message's
// lowest-numbered placeholder.
void TDialogNesediTimeStampDatabaze::NaplnStringy(const QString& name)
{
    setWindowTitle(UiTexts::Info);
    Label1->setText(UiTexts::SyncStampMessage.arg(name));
    PC->setText(UiTexts::SyncPcVersion);
    Mobil->setText(UiTexts::SyncMobileVersion);
    Sloucit->setText(UiTexts::SyncSynchronize);
}

// Escape and the close box arrive here. Before any button, the dialog ends with 1; afterwards the
// close is ignored. The base reject is never called, so this dialog never returns 0.
void TDialogNesediTimeStampDatabaze::reject()
{
    if (NoButtonYet == 1)
        done(1);
}

// ------------------------------------------------------------ database name

TFDotazNazevDat::TFDotazNazevDat(QWidget* parent) : QDialog(parent)
{
    DialogLook(this, QStringLiteral("FDotazNazevDat"));
    Label1 = Make<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    Label2 = Make<QLabel>(this, "Label2");
    Label3 = Make<QLabel>(this, "Label3");
    Edit1 = Make<QLineEdit>(this, "Edit1");
    Edit2 = Make<QLineEdit>(this, "Edit2");
    BitBtn1 = Make<QPushButton>(this, "BitBtn1");
    BitBtn2 = Make<QPushButton>(this, "BitBtn2");
    // Row 0 spans the explanation over both columns. Below it, column 0 holds the PC side and
    // column 1 the phone side, each with a label, a name field and a choose button.
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(Edit1, 2, 0);
    grid->addWidget(Edit2, 2, 1);
    grid->addWidget(BitBtn1, 3, 0);
    grid->addWidget(BitBtn2, 3, 1);
    // Only the button's number leaves the dialog: 1 for the PC name, 2 for the phone name. Text
    // typed into the fields is not read back.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(2); });
    setWindowTitle(UiTexts::SyncDatabaseNameCaption);
    Label1->setText(UiTexts::SyncDatabaseNameText);
    Label2->setText(UiTexts::SyncPcAlternative);
    Label3->setText(UiTexts::SyncMobileAlternative);
    BitBtn1->setText(UiTexts::SyncChoosePc);
    BitBtn2->setText(UiTexts::SyncChooseMobile);
}

// Shows both names for comparison only, since DatabaseName returns just the exit code.
void TFDotazNazevDat::Napln(const QString& pcName, const QString& phoneName)
{
    Edit1->setText(pcName);
    Edit2->setText(phoneName);
}

// ------------------------------------------------------------ folder name

TFDotazSynchVetvi::TFDotazSynchVetvi(QWidget* parent) : QDialog(parent)
{
    DialogLook(this, QStringLiteral("FDotazSynchVetvi"));
    cesta = Make<QLabel>(this, "cesta");
    Label1 = Make<QLabel>(this, "Label1");
    Label2 = Make<QLabel>(this, "Label2");
    Label2->setWordWrap(true);
    Label3 = Make<QLabel>(this, "Label3");
    Label4 = Make<QLabel>(this, "Label4");
    Edit1 = Make<QLineEdit>(this, "Edit1");
    Edit2 = Make<QLineEdit>(this, "Edit2");
    ZvolitPc = Make<QPushButton>(this, "ZvolitPc");
    BitBtn1 = Make<QPushButton>(this, "BitBtn1");
    PC = Make<QRadioButton>(this, "PC");
    Mobil = Make<QRadioButton>(this, "Mobil");
    // The radio buttons are created but hidden and left out of the layout, so the answer comes
    // only from the two push buttons.
    PC->hide();
    Mobil->hide();
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addWidget(Label1, 1, 0);
    grid->addWidget(cesta, 1, 1);
    grid->addWidget(Label3, 2, 0);
    grid->addWidget(Label4, 2, 1);
    grid->addWidget(Edit1, 3, 0);
    grid->addWidget(Edit2, 3, 1);
    grid->addWidget(ZvolitPc, 4, 0);
    grid->addWidget(BitBtn1, 4, 1);
    // 1 picks the PC folder name and 2 the phone's. As in the name dialog, the edit fields are not
    // read back.
    connect(ZvolitPc, &QPushButton::clicked, this, [this] { done(1); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { done(2); });
    setWindowTitle(UiTexts::SyncFoldersCaption);
    Label2->setText(UiTexts::SyncFolderText);
    Label1->setText(UiTexts::SyncActualPath);
    Label3->setText(UiTexts::SyncPc);
    Label4->setText(UiTexts::SyncMobilePhone);
    ZvolitPc->setText(UiTexts::SyncChoosePc);
    BitBtn1->setText(UiTexts::SyncChooseMobile);
}

// location goes into the label beside the actual-path caption.
void TFDotazSynchVetvi::Vstup(const QString& pcName, const QString& phoneName, const QString& location)
{
    Edit1->setText(pcName);
    Edit2->setText(phoneName);
    cesta->setText(location);
}

// ------------------------------------------------------------ card content

TFDotazSynchSlov::TFDotazSynchSlov(QWidget* parent) : QDialog(parent)
{
    DialogLook(this, QStringLiteral("FDotazSynchSlov"));
    // Stays on top like the stamp dialog, so the card question cannot sink behind the main window.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    Label1 = Make<QLabel>(this, "Label1");
    Label1->setWordWrap(true);
    Label2 = Make<QLabel>(this, "Label2");
    Label3 = Make<QLabel>(this, "Label3");
    PC = Make<QRadioButton>(this, "PC");
    Mobil = Make<QRadioButton>(this, "Mobil");
    Memo1 = Make<QPlainTextEdit>(this, "Memo1");
    Memo2 = Make<QPlainTextEdit>(this, "Memo2");
    CheckBox1 = Make<QCheckBox>(this, "CheckBox1");
    BitBtn1 = Make<QPushButton>(this, "BitBtn1");
    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0, 1, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Label3, 1, 1);
    grid->addWidget(PC, 2, 0);
    grid->addWidget(Mobil, 2, 1);
    grid->addWidget(Memo1, 3, 0, 1, 2);
    grid->addWidget(Memo2, 4, 0, 1, 2);
    grid->addWidget(CheckBox1, 5, 0, 1, 2);
    grid->addWidget(BitBtn1, 6, 1);
    // Only the toggle that switches a radio on redraws, so each switch shows that side's copy
    // once. The signal from the radio switched off is ignored.
    connect(PC, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowVariant(pcVariant_);
    });
    connect(Mobil, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            ShowVariant(phoneVariant_);
    });
    // OK is the only button. Closing the window instead goes to the default reject, which returns
    // 0.
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    setWindowTitle(UiTexts::SyncCardsCaption);
    Label1->setText(UiTexts::SyncCardText);
    Label2->setText(UiTexts::SyncCardPath);
    PC->setText(UiTexts::SyncPcAlternative);
    Mobil->setText(UiTexts::SyncMobileAlternative);
    CheckBox1->setText(UiTexts::SyncUseInDailyTraining);
    BitBtn1->setText(UiTexts::SyncOk);
    // An explicit size, so ShowCentred does not shrink the dialog to the memos' hint.
    resize(480, 360);
}

// Texts and daily-practice state always come from the same card, so switching sides changes both
// at once.
void TFDotazSynchSlov::ShowVariant(const TVocabulary& card)
{
    ShowTexts(card);
    ShowDailyPractice(card);
}

// The memos show the card's texts; what they show is remembered, so that texts
// the user did not edit are given back exactly as the card has them.
void TFDotazSynchSlov::ShowTexts(const TVocabulary& card)
{
    Memo1->setPlainText(ForMemo(card.Question));
    Memo2->setPlainText(ForMemo(card.Answer));
    // Each pair holds the card's own text and what the memo reads back after setPlainText.
    // Comparing with the memo's own reading, not ForMemo's result, means any change the memo makes
    // on setting still counts as unedited.
    shownQuestion_ = {card.Question, Memo1->toPlainText()};
    shownAnswer_ = {card.Answer, Memo2->toPlainText()};
}

// A state from outside may lie above 3; its bit is read as the merge reads the state.
void TFDotazSynchSlov::ShowDailyPractice(const TVocabulary& card)
{
    // Bit 0 clear means the card takes part in daily practice, so the box is ticked. For example,
    // state 2 ticks it, while states 1 and 3 leave it empty.
    CheckBox1->setChecked((ClampedState(card.LearningState) & 1) == 0);
}

// first is the PC copy. textConflict enables the side radios and stateConflict the daily-practice
// box. Radios left disabled tell BitBtn1Click that no side was chosen.
void TFDotazSynchSlov::Napln(const TVocabulary& first, const TVocabulary& phone, const QString& location,
                             bool textConflict, bool stateConflict)
{
    pcVariant_ = first;
    phoneVariant_ = phone;
    Label3->setText(location);
    // Without a text conflict the radios stay disabled, and the memos still show the PC copy's
    // texts.
    PC->setEnabled(textConflict);
    Mobil->setEnabled(textConflict);
    CheckBox1->setEnabled(stateConflict);
    if (textConflict) {
        // Ticking a button already ticked shows nothing new, so the PC variant
        // is shown outright as well.
        PC->setChecked(true);
        ShowVariant(pcVariant_);
    } else {
        // The box starts as the card shown, so a plain OK keeps its daily practice.
        ShowTexts(first);
        ShowDailyPractice(first);
    }
}

void TFDotazSynchSlov::BitBtn1Click()
{
    // A memo still reading what was last shown gives back the card's original text exactly; an
    // edited memo is converted back to pilcrows. For example, a card text "a¶b" shows as two
    // lines; left alone it returns as "a¶b" without conversion.
    const auto read = [](const QPlainTextEdit* memo, const std::pair<QString, QString>& shown) {
        const QString text = memo->toPlainText();
        return text == shown.second ? shown.first : FromMemo(text);
    };
    Choice.Question = read(Memo1, shownQuestion_);
    Choice.Answer = read(Memo2, shownAnswer_);
    // A ticked box stores 0, meaning in daily practice, and an empty one stores 1. Only these two
    // states come out, whatever state the card had.
    Choice.LearningState = CheckBox1->isChecked() ? 0 : 1;
    // Disabled radios mean there was no text conflict, so no side is chosen. Otherwise the phone
    // is chosen if its radio is ticked, else the PC.
    Choice.Chosen = !PC->isEnabled() ? TSyncCardChoice::Side::None
        : Mobil->isChecked()         ? TSyncCardChoice::Side::Phone
                                     : TSyncCardChoice::Side::Pc;
    // Result 1 is the only one CardContent treats as an answer.
    done(1);
}

// ------------------------------------------------------------ the merge's questions

// The form that holds the sync is made before the main window is known: the
// window is asked for as each question comes.
QWidget* TSyncDialogs::Owner() const { return parent_ ? parent_ : mq::MainWindow(); }

namespace {

// Sized before it is placed: a dialog that takes its size only as it shows
// would stand off the main window's centre by the difference.
int ShowCentred(QDialog& dialog)
{
    // Dialogs that were given an explicit size keep it; the others first take the size of their
    // content.
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    CentreOnMainWindow(&dialog);
    // exec returns the number passed to done, or 0 when the base reject closed the dialog.
    return dialog.exec();
}

} // namespace

// Each question builds a fresh dialog on the stack, and it is destroyed when the method returns.
// Its result number goes back to the merge as it is.
int TSyncDialogs::StampMismatch(const QString& pcName)
{
    TDialogNesediTimeStampDatabaze d(Owner());
    d.NaplnStringy(pcName);
    return ShowCentred(d);
}

int TSyncDialogs::DatabaseName(const QString& pcName, const QString& phoneName)
{
    TFDotazNazevDat d(Owner());
    d.Napln(pcName, phoneName);
    return ShowCentred(d);
}

int TSyncDialogs::FolderName(const QString& pcName, const QString& phoneName, const QString& location)
{
    TFDotazSynchVetvi d(Owner());
    d.Vstup(pcName, phoneName, location);
    return ShowCentred(d);
}

// choice is filled only when the dialog ended with 1. On any other result it stays as the caller
// passed it, and false tells the merge there is no answer.
bool TSyncDialogs::CardContent(const TVocabulary& first, const TVocabulary& phone, const QString& location,
                               bool textConflict, bool stateConflict, TSyncCardChoice& choice)
{
    TFDotazSynchSlov d(Owner());
    d.Napln(first, phone, location, textConflict, stateConflict);
    if (ShowCentred(d) != 1)
        return false;
    choice = d.Choice;
    return true;
}
