/*
 * Turns a pasted or loaded word list into cards of the open database. Text in the source box is
 * split into question and answer pairs by the chosen delimiter. The pairs go into pending_, which
 * the preview list shows, and "Import now" adds them to the current folder. Any change to the
 * source, delimiter or marker fields runs Convert, which rebuilds pending_ from kept_ plus the
 * parsed text. The loading_ flag keeps programmatic text changes from reparsing. The sample_ flag
 * keeps the grey sample text out of the import. OpenWordListImport creates the form or resets it
 * and fits it on the screen, and a finished import saves the options to the editor settings.
 */
#include "app/imports/uPajcovac.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/DialogLook.h"
#include "app/dialogs/FormButtons.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/editor/EditorSeams.h"
#include "app/editor/UEditor.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "store/ImportText.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/uloc.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothMenu.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStackedLayout>
#include <QTreeWidget>
#include <QVBoxLayout>

// The single import form, created on first use by OpenWordListImport and reset by NovyImport each
// time it is opened while hidden.
Tpajcovat* pajcovat = nullptr;

namespace {

// Caps the marker text: it is Edit1's maximum length and the cut used when the marker is saved to
// and read from Reklama->Text0.
constexpr int kMarkerLength = 100;

// Creates a child widget owned by its Qt parent and gives it the object name passed in.
template <class T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A form button named for its object, at least 150 by 28 pixels.
TShapeButton* Button(QWidget* parent, const char* name)
{
    auto* b = NewFormButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMinimumSize(150, 28);
    return b;
}

// Sets the text colour through the palette; it greys the sample and turns the text black again
// once real text arrives.
void SetTextColour(QPlainTextEdit* edit, const QColor& colour)
{
    QPalette p = edit->palette();
    p.setColor(QPalette::Text, colour);
    edit->setPalette(p);
}

// Casts without checking, so it may only be called for key events; eventFilter tests for KeyPress
// first and the && stops the call otherwise.
bool IsEscape(QEvent* event) { return static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape; }

// Maps a database language code to a combo box index, falling back for out-of-range codes; with no
// database the code is -1, which gives the fallback 0.
int LanguageIndexOr(int code, int fallback) { return code >= 0 && code < kLanguageCount ? code : fallback; }

} // namespace

Tpajcovat::Tpajcovat(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("pajcovat"));
    zdroj = Make<QPlainTextEdit>(this, "zdroj");
    // Key presses arrive at the edit itself and mouse presses at its viewport, so both are
    // filtered to catch the first click or key on the sample.
    zdroj->installEventFilter(this);
    zdroj->viewport()->installEventFilter(this);
    ListView1 = Make<QTreeWidget>(this, "ListView1");
    ListView1->setRootIsDecorated(false);
    ListView1->setColumnCount(2);
    ListView1->installEventFilter(this);
    SmoothMenu1 = Make<TSmoothMenu>(this, "SmoothMenu1");
    SmoothMenu1->setMinimumHeight(34);
    // Two items: index 0 for the source text and index 1 for the preview, matching the stacked
    // pages below.
    SmoothMenu1->Items().Add();
    SmoothMenu1->Items().Add();
    OddelovacOO = Make<QComboBox>(this, "OddelovacOO");
    VJakemPoradi = Make<QComboBox>(this, "VJakemPoradi");
    JazykOtazky = Make<QComboBox>(this, "JazykOtazky");
    JazykOdpovedi = Make<QComboBox>(this, "JazykOdpovedi");
    Napoveda = Make<QLabel>(this, "Napoveda");
    Napoveda->setWordWrap(true);
    ZeSchranky = Button(this, "ZeSchranky");
    ZeSouboru = Button(this, "ZeSouboru");
    ZExcelu = Button(this, "ZExcelu");
    ZWordu = Button(this, "ZWordu");
    Vymazat = Button(this, "Vymazat");
    Provest = Button(this, "Provest");
    vlozit = Button(this, "vlozit");
    Edit1 = Make<QLineEdit>(this, "Edit1");
    Edit1->setMaxLength(kMarkerLength);
    Edit2 = Make<QLineEdit>(this, "Edit2");
    // One character only: ulozitNastaveni saves its first character as ImportSeparator.
    Edit2->setMaxLength(1);
    Edit3 = Make<QLineEdit>(this, "Edit3");
    CheckBox1 = Make<QCheckBox>(this, "CheckBox1");
    CheckBox2 = Make<QCheckBox>(this, "CheckBox2");
    CheckBox3 = Make<QCheckBox>(this, "CheckBox3");
    CheckBox4 = Make<QCheckBox>(this, "CheckBox4");
    CheckBox5 = Make<QCheckBox>(this, "CheckBox5");
    CheckBox6 = Make<QCheckBox>(this, "CheckBox6");
    RadioButton4 = Make<QRadioButton>(this, "RadioButton4");
    // Prevod parses the source only while this stays checked; nactiNastaveni forces it on again.
    RadioButton4->setChecked(true);
    RadioButton7 = Make<QRadioButton>(this, "RadioButton7");
    RadioButton8 = Make<QRadioButton>(this, "RadioButton8");
    RadioButton11 = Make<QRadioButton>(this, "RadioButton11");
    RadioButton12 = Make<QRadioButton>(this, "RadioButton12");
    RadioButton13 = Make<QRadioButton>(this, "RadioButton13");
    RadioButton14 = Make<QRadioButton>(this, "RadioButton14");
    RadioButton15 = Make<QRadioButton>(this, "RadioButton15");
    // The options that only the settings keep are not shown.
    for (QWidget* kept : std::initializer_list<QWidget*>{Edit2, Edit3, CheckBox1, CheckBox2, CheckBox3, CheckBox6,
                                                         RadioButton4, RadioButton7, RadioButton8, RadioButton11,
                                                         RadioButton12, RadioButton13, RadioButton14, RadioButton15})
        kept->hide();

    // Page 0 is the source text and page 1 the preview, the indices SmoothMenu1ItemClick switches
    // between.
    auto* pages = new QStackedLayout;
    pages->addWidget(zdroj);
    pages->addWidget(ListView1);
    auto* sources = new QVBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{ZeSchranky, ZeSouboru, ZExcelu, ZWordu, Vymazat})
        sources->addWidget(w);
    sources->addStretch();
    auto* options = new QGridLayout;
    for (QLabel*& label : labels_)
        label = new QLabel(this);
    // A box is as wide as its column, not as its longest language name.
    for (QComboBox* box : {JazykOtazky, JazykOdpovedi, OddelovacOO, VJakemPoradi}) {
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(12);
    }
    // options_ must be set before ArrangeOptions, which places the captions and boxes into it.
    options_ = options;
    ArrangeOptions(4);
    auto* marker = new QHBoxLayout;
    marker->addWidget(CheckBox4);
    marker->addWidget(Edit1);
    marker->addWidget(CheckBox5);
    marker->addWidget(vlozit);
    auto* middle = new QVBoxLayout;
    middle->addWidget(SmoothMenu1);
    middle->addLayout(pages, 1);
    middle->addLayout(marker);
    middle->addLayout(options);
    auto* top = new QHBoxLayout;
    top->addLayout(sources);
    top->addLayout(middle, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Napoveda, 1);
    bottom->addWidget(Provest);
    layout->addLayout(bottom);
    pages_ = pages;

    // Every edit of the source reparses the whole text; setPlainText calls made with loading_ set
    // return from Convert without parsing.
    connect(zdroj, &QPlainTextEdit::textChanged, this, [this] { Convert(); });
    connect(OddelovacOO, &QComboBox::currentIndexChanged, this, [this] { Convert(); });
    for (QLineEdit* edit : {Edit1, Edit2, Edit3})
        connect(edit, &QLineEdit::textChanged, this, [this] { Convert(); });
    // The languages only retitle the preview columns here; they are written into the cards in
    // ProvestClick.
    connect(JazykOtazky, &QComboBox::currentIndexChanged, this, [this] { Captions(); });
    connect(JazykOdpovedi, &QComboBox::currentIndexChanged, this, [this] { Captions(); });
    connect(ZeSchranky, &TShapeButton::clicked, this, [this] { ZeSchrankyClick(); });
    connect(ZeSouboru, &TShapeButton::clicked, this, [this] { ZeSouboruClick(); });
    connect(ZExcelu, &TShapeButton::clicked, this, [this] { ZExceluClick(); });
    connect(ZWordu, &TShapeButton::clicked, this, [this] { ZWorduClick(); });
    connect(Vymazat, &TShapeButton::clicked, this, [this] { VymazatClick(); });
    connect(Provest, &TShapeButton::clicked, this, [this] { ProvestClick(); });
    connect(vlozit, &TShapeButton::clicked, this, [this] { vlozitClick(); });
    // The menu reports clicks through this callback, not through a Qt signal.
    SmoothMenu1->OnItemClick = [this](int index) { SmoothMenu1ItemClick(index); };

    // An Enter event on any of these widgets sets its hint in Napoveda, handled by eventFilter.
    for (QWidget* w : std::initializer_list<QWidget*>{zdroj, ListView1, ZeSchranky, ZeSouboru, ZExcelu, ZWordu, Vymazat,
                                                      JazykOtazky, JazykOdpovedi, OddelovacOO, VJakemPoradi, Provest})
        w->installEventFilter(this);
}

void Tpajcovat::FormCreate()
{
    setWindowTitle(UiTexts::PajcovatCaption);
    OddelovacOO->addItems({UiTexts::PajcovatTabulator, UiTexts::PajcovatSpace, UiTexts::PajcovatSemicolon,
                           UiTexts::PajcovatComma, UiTexts::PajcovatHyphen, UiTexts::PajcovatAsterisk});
    VJakemPoradi->addItems({UiTexts::PajcovatConsecutive, UiTexts::PajcovatRandomOrder});
    VJakemPoradi->setCurrentIndex(0);
    JazykOtazky->addItems(LanguageNames);
    JazykOdpovedi->addItems(LanguageNames);
    ZeSchranky->setText(UiTexts::PajcovatFromClipboard);
    ZeSouboru->setText(UiTexts::PajcovatFromFile);
    ZExcelu->setText(UiTexts::PajcovatFromExcel);
    ZWordu->setText(UiTexts::PajcovatFromWord);
    Vymazat->setText(UiTexts::PajcovatClearInput);
    Provest->setText(UiTexts::PajcovatImportNow);
    vlozit->setText(UiTexts::PajcovatInsert);
    labels_[0]->setText(UiTexts::PajcovatLanguageOfQuestions);
    labels_[1]->setText(UiTexts::PajcovatLanguageOfAnswers);
    labels_[2]->setText(UiTexts::PajcovatDelimiter);
    labels_[3]->setText(UiTexts::PajcovatOrder);
    SmoothMenu1->Items()[0].SetCaption(UiTexts::PajcovatSourceTab);
    SmoothMenu1->Items()[1].SetCaption(UiTexts::PajcovatPreviewTab);
    SmoothMenu1->SetSelectedItemIndex(0);
    SmoothMenu1->SetRotation(false);
    // Settings are read first, so their check boxes are set before any parsing. NovyImport then
    // clears whatever pairs the settings' text changes produced.
    nactiNastaveni();
    NovyImport();
}

// Each option's caption above its box; on a narrow screen the four stand in
// two rows of two.
void Tpajcovat::ArrangeOptions(int columns)
{
    // Kept in the same order as labels_, whose captions FormCreate sets by index.
    QWidget* const boxes[4] = {JazykOtazky, JazykOdpovedi, OddelovacOO, VJakemPoradi};
    // Each widget is taken out before being placed again, so the grid can change from four columns
    // to two and back.
    for (int i = 0; i < 4; ++i) {
        options_->removeWidget(labels_[i]);
        options_->removeWidget(boxes[i]);
    }
    for (int i = 0; i < 4; ++i) {
        // With two columns, i = 3 gives row 2, column 1: its caption goes in row 2 and its box in
        // row 3. With four columns every caption is in row 0 and every box in row 1.
        const int row = 2 * (i / columns);
        options_->addWidget(labels_[i], row, i % columns);
        options_->addWidget(boxes[i], row + 1, i % columns);
    }
    ForgetLayoutSizes();
}

// The layouts keep the sizes they last worked out: a hidden form asked for its
// least size after a change works them out again.
void Tpajcovat::ForgetLayoutSizes()
{
    for (QLayout* l : findChildren<QLayout*>())
        l->invalidate();
    if (layout())
        layout()->invalidate();
}

// The page captions take their designed fonts, a point smaller at a time
// down to a floor while the form is wider than the room.
void Tpajcovat::FitPageCaptions(int room)
{
    constexpr int kFloor = 7;
    TSmoothMenuItemAppearance& look = SmoothMenu1->ItemAppearance();
    // The designed fonts are captured at the first call only, so each later fit starts again from
    // full size.
    if (designedFonts_.empty())
        designedFonts_ = {look.Font(), look.SelectedFont(), look.HoverFont()};
    std::vector<mq::TFont> fonts = designedFonts_;
    const auto apply = [&] {
        look.SetFont(fonts[0]);
        look.SetSelectedFont(fonts[1]);
        look.SetHoverFont(fonts[2]);
        SmoothMenu1->updateGeometry();
        ForgetLayoutSizes();
    };
    apply();
    // Each pass shrinks every font above the floor by one point. With sizes 10, 10 and 9 and a
    // floor of 7, three passes give 7, 7 and 7, and the next pass changes nothing and returns,
    // even if the form is still too wide.
    while (minimumSizeHint().width() > room) {
        bool smaller = false;
        for (mq::TFont& font : fonts)
            if (font.Size > kFloor) {
                --font.Size;
                smaller = true;
            }
        if (!smaller)
            return;
        apply();
    }
}

void Tpajcovat::NovyImport()
{
    // The form outlives the database it was first opened for: each opening
    // takes the open database's pair and forgets the last import's pairs.
    JazykOtazky->setCurrentIndex(LanguageIndexOr(DMan ? DMan->Header.Language2 : -1, 0));
    // Questions take the database's Language2 and answers its Language1, each through the fallback
    // to index 0.
    JazykOdpovedi->setCurrentIndex(LanguageIndexOr(DMan ? DMan->Header.Language1 : -1, 0));
    kept_.clear();
    pending_.clear();
    // The sample stands in a lighter colour until the user starts typing.
    loading_ = true;
    // With loading_ set the sample is not parsed, and Prevod also skips it while sample_ is true.
    zdroj->setPlainText(QStringLiteral("Monday\tlundi\nTuesday\tmardi"));
    loading_ = false;
    SetTextColour(zdroj, Qt::gray);
    sample_ = true;
    // pending_ has just been cleared, so the preview starts empty.
    vlozDoListVIew(pending_);
    SmoothMenu1->SetSelectedItemIndex(0);
    // The stacked page is switched directly along with the menu selection, so the source text is
    // shown.
    SmoothMenu1ItemClick(0);
    Captions();
}

void Tpajcovat::Captions()
{
    const auto caption = [](const QString& side, const QComboBox* box) {
        return side + QStringLiteral(" (") + box->currentText().trimmed() + QStringLiteral(")");
    };
    ListView1->setHeaderLabels(
        {caption(UiTexts::ColumnQuestion, JazykOtazky), caption(UiTexts::ColumnAnswer, JazykOdpovedi)});
    // A list 300 pixels wide gives columns of 142; any width under 96 gives the floor of 40.
    const int half = ListView1->width() / 2 - 8;
    ListView1->setColumnWidth(0, std::max(half, 40));
    ListView1->setColumnWidth(1, std::max(half, 40));
}

bool Tpajcovat::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The filter runs before the edit handles the event, so the sample is gone before the first
    // typed character lands. Escape is excluded so that closing the form leaves the sample in
    // place.
    if ((watched == zdroj || watched == zdroj->viewport()) && sample_
        && (type == QEvent::MouseButtonPress || (type == QEvent::KeyPress && !IsEscape(event))))
        ClearSample();
    if (type == QEvent::Enter) {
        if (watched == zdroj)
            Napoveda->setText(UiTexts::PajcovatHintSource);
        else if (watched == ZeSchranky)
            Napoveda->setText(UiTexts::PajcovatHintClipboard);
        else if (watched == ZeSouboru)
            Napoveda->setText(UiTexts::PajcovatHintFile);
        else if (watched == ZExcelu)
            Napoveda->setText(UiTexts::PajcovatHintExcel);
        else if (watched == ZWordu)
            Napoveda->setText(UiTexts::PajcovatHintWord);
        else if (watched == Vymazat)
            Napoveda->setText(UiTexts::PajcovatHintClear);
        else if (watched == JazykOtazky)
            Napoveda->setText(UiTexts::PajcovatHintLanguageQuestions);
        else if (watched == JazykOdpovedi)
            Napoveda->setText(UiTexts::PajcovatHintLanguageAnswers);
        else if (watched == OddelovacOO)
            Napoveda->setText(UiTexts::PajcovatHintDelimiter);
        else if (watched == VJakemPoradi)
            Napoveda->setText(UiTexts::PajcovatHintOrder);
        else if (watched == Provest)
            Napoveda->setText(UiTexts::PajcovatHintImport);
        else if (watched == ListView1)
            Napoveda->setText(UiTexts::PajcovatHintPreview);
    } else if (type == QEvent::Leave && watched == zdroj) {
        // Only leaving the source box resets the hint; other widgets leave their own hint showing.
        Napoveda->setText(UiTexts::PajcovatHintGeneral);
    } else if (type == QEvent::Resize && watched == ListView1) {
        // Column widths follow the list's width, which Captions works out again from half of it.
        Captions();
    }
    // Events are passed on, so the watched widgets still handle them.
    return TForm::eventFilter(watched, event);
}

// Escape closes the form as its title bar's close button does; the next
// opening starts afresh either way.
void Tpajcovat::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // The next opening of a hidden form runs NovyImport, which drops the pairs left here.
        close();
        return;
    }
    TForm::keyPressEvent(event);
}

void Tpajcovat::ClearSample()
{
    // Unlike VymazatClick, kept_ stays, so with CheckBox5 the kept pairs reappear after the sample
    // is cleared.
    sample_ = false;
    SetTextColour(zdroj, Qt::black);
    // The clear is guarded so Convert runs once, explicitly, after sample_ is already false.
    loading_ = true;
    zdroj->clear();
    loading_ = false;
    Convert();
}

void Tpajcovat::Convert()
{
    if (loading_)
        return;
    Prevod(pending_);
    vlozDoListVIew(pending_);
}

void Tpajcovat::Prevod(std::vector<TVocabulary>& list)
{
    // The clamp turns an index of -1 (no selection) into 0. The combo's item order must match
    // kWordListDelimiters, which is indexed by the same number.
    const int index = std::clamp(OddelovacOO->currentIndex(), 0, int(kWordListDelimiters.size()) - 1);
    const QChar d(kWordListDelimiters[std::size_t(index)]);
    // With CheckBox5 the kept pairs start the list, and the parsed text's pairs go into the same
    // list.
    if (CheckBox5->isChecked())
        list = kept_;
    else
        list.clear();
    // The sample text never becomes pairs, and nothing is parsed unless RadioButton4 is checked.
    if (RadioButton4->isChecked() && !sample_)
        ConvertWordList(zdroj->toPlainText(), d, list);
}

void Tpajcovat::vlozDoListVIew(const std::vector<TVocabulary>& list)
{
    // Updates are off while the whole list is rebuilt, and the rows go in with one call.
    ListView1->setUpdatesEnabled(false);
    ListView1->clear();
    QList<QTreeWidgetItem*> rows;
    rows.reserve(qsizetype(list.size()));
    for (const TVocabulary& card : list)
        rows.append(new QTreeWidgetItem(QStringList{card.Question, card.Answer}));
    ListView1->addTopLevelItems(rows);
    ListView1->setUpdatesEnabled(true);
    mq::ProcessMessages();
}

// Any index other than 1 shows the source page.
void Tpajcovat::SmoothMenu1ItemClick(int index) { pages_->setCurrentIndex(index == 1 ? 1 : 0); }

// A new text in the source: with CheckBox5 the pairs so far stay in the import.
void Tpajcovat::InsertText(const QString& text)
{
    // With CheckBox5 the current pairs are kept, so the new text's pairs add to them; without it
    // the previous source's pairs are dropped.
    if (CheckBox5->isChecked())
        kept_ = pending_;
    else
        kept_.clear();
    sample_ = false;
    SetTextColour(zdroj, Qt::black);
    loading_ = true;
    zdroj->setPlainText(text);
    loading_ = false;
    Convert();
}

void Tpajcovat::ZeSchrankyClick() { InsertText(QApplication::clipboard()->text()); }

void Tpajcovat::ZeSouboruClick()
{
    const QString name = mq::Choose(mq::Choice::OpenFile, UiTexts::PajcovatFromFile, [this] {
        return QFileDialog::getOpenFileName(this, UiTexts::PajcovatFromFile, QString(),
                                            QStringLiteral("Text (*.txt *.csv *.tab);;* (*)"));
    });
    // An empty name means no file was chosen, and the source stays as it was.
    if (name.isEmpty())
        return;
    // At most kMaxWordListFileBytes are read from the file before the bytes are decoded into text.
    InsertText(DecodeImportText(ReadImportFile(name, kMaxWordListFileBytes)));
}

// The Excel and Word buttons only show instructions; true selects the Excel ones.
void Tpajcovat::ZExceluClick() { ShowImportInstructions(this, true); }

void Tpajcovat::ZWorduClick() { ShowImportInstructions(this, false); }

// Clears kept_ as well, so nothing from earlier texts stays in the import.
void Tpajcovat::VymazatClick()
{
    kept_.clear();
    pending_.clear();
    sample_ = false;
    SetTextColour(zdroj, Qt::black);
    loading_ = true;
    zdroj->clear();
    loading_ = false;
    Convert();
}

void Tpajcovat::vlozitClick()
{
    // With CheckBox4 the source is replaced by what OrezatDoVyskytuRetezce returns for the marker
    // in Edit1 and the current text. Convert then runs once, explicitly.
    if (CheckBox4->isChecked()) {
        loading_ = true;
        zdroj->setPlainText(OrezatDoVyskytuRetezce(Edit1->text(), zdroj->toPlainText()));
        loading_ = false;
    }
    Convert();
}

void Tpajcovat::ProvestClick()
{
    if (!Session->IsOpen() || !DMan) {
        mq::MessageBox(UiTexts::NoDatabaseOpen, UiTexts::PajcovatCaption, mq::Buttons::Ok, mq::Icon::Information);
        return;
    }
    // Cards are filed in a folder of the tree, or no folder would ever list them.
    const TBranchPath path = EditorSeams.CurrentBranchPath();
    if (!EditorSeams.BranchExists(path)) {
        mq::MessageBox(UiTexts::NoFolderSelected, UiTexts::CaptionInfo, mq::Buttons::Ok, mq::Icon::Information);
        return;
    }
    // The cards are prepared on a copy, so pending_ is changed only by the clearing after the
    // import.
    std::vector<TVocabulary> list = pending_;
    for (TVocabulary& card : list) {
        card.BranchPath = path;
        // The combo index is stored as the language code, the same mapping NovyImport uses in the
        // other direction.
        card.QuestionLanguage = static_cast<std::uint16_t>(JazykOtazky->currentIndex());
        card.AnswerLanguage = static_cast<std::uint16_t>(JazykOdpovedi->currentIndex());
        card.LearningState = 0;
    }
    // The count is taken before the random branch empties the list; the board check below uses it.
    const std::size_t count = list.size();
    if (VJakemPoradi->currentIndex() == 1) {
        while (!list.empty()) {
            // Each pass adds the card at the index mq::Random draws for the current size and
            // removes it, so each card is added once, in a shuffled order.
            const auto at = static_cast<std::size_t>(mq::Random(static_cast<int>(list.size())));
            DMan->AddWord(list[at]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
        }
    } else {
        for (const TVocabulary& card : list)
            DMan->AddWord(card);
    }
    // The forecast is recomputed once, after all the cards are added.
    DMan->ComputeForecast();
    EditorSeams.NaplnBunky(path);
    // Options are saved only after a completed import, not when the form is merely closed.
    ulozitNastaveni();
    kept_.clear();
    pending_.clear();
    // Both lists were cleared first, so the closed form holds no pairs.
    close();
    // A bulk import has its own board and flag: the editor's board for new
    // cards stays due.
    if (PictureBoardDue(1, int(count)))
        ShowCongratulationBoard(1);
}

void Tpajcovat::ulozitNastaveni()
{
    // This order maps the radios to ImportOptions 0 to 4; nactiNastaveni must use the same order.
    QRadioButton* radios[5] = {RadioButton15, RadioButton14, RadioButton12, RadioButton11, RadioButton13};
    for (int i = 0; i < 5; ++i)
        EditorSettings.ImportOptions[std::size_t(i)] = radios[i]->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions[5] = CheckBox2->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions[6] = CheckBox1->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions[7] = RadioButton7->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions[8] = RadioButton8->isChecked() ? 1 : 0;
    // An empty Edit2 leaves the stored separator unchanged.
    if (!Edit2->text().isEmpty())
        EditorSettings.ImportSeparator = Edit2->text().at(0).unicode();
    EditorSettings.ImportOptions2[0] = CheckBox4->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions2[1] = CheckBox5->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions2[2] = CheckBox6->isChecked() ? 1 : 0;
    EditorSettings.ImportOptions2[3] = CheckBox3->isChecked() ? 1 : 0;
    // The marker is stored in Reklama->Text0 only while Reklama exists, cut to kMarkerLength
    // characters.
    if (Reklama)
        Reklama->Text0 = Edit1->text().left(kMarkerLength);
    // The editor settings are written only while the editor form exists.
    if (FEditor)
        TFEditor::UlozNastaveni();
}

void Tpajcovat::nactiNastaveni()
{
    QRadioButton* radios[5] = {RadioButton15, RadioButton14, RadioButton12, RadioButton11, RadioButton13};
    for (int i = 0; i < 5; ++i)
        radios[i]->setChecked(EditorSettings.ImportOptions[std::size_t(i)] == 1);
    CheckBox2->setChecked(EditorSettings.ImportOptions[5] == 1);
    CheckBox1->setChecked(EditorSettings.ImportOptions[6] == 1);
    RadioButton7->setChecked(EditorSettings.ImportOptions[7] == 1);
    RadioButton8->setChecked(EditorSettings.ImportOptions[8] == 1);
    // The radio buttons above share the form; the splitting mode stays on.
    RadioButton4->setAutoExclusive(false);
    RadioButton4->setChecked(true);
    // A stored separator of zero leaves Edit2 as it is.
    if (EditorSettings.ImportSeparator != 0)
        Edit2->setText(QString(QChar(EditorSettings.ImportSeparator)));
    CheckBox4->setChecked(EditorSettings.ImportOptions2[0] == 1);
    CheckBox5->setChecked(EditorSettings.ImportOptions2[1] == 1);
    CheckBox6->setChecked(EditorSettings.ImportOptions2[2] == 1);
    CheckBox3->setChecked(EditorSettings.ImportOptions2[3] == 1);
    if (Reklama)
        Edit1->setText(Reklama->Text0.left(kMarkerLength));
}

void OpenWordListImport()
{
    // fresh holds for a first creation or a hidden form; a visible form is only raised, keeping
    // its pairs, place and size.
    const bool fresh = !pajcovat || !pajcovat->isVisible();
    if (!pajcovat)
        CreateForm(pajcovat);
    else if (!pajcovat->isVisible())
        pajcovat->NovyImport();
    if (fresh) {
        // Over the program, at its designed size where the screen has room
        // for it; a narrow screen takes the options in two rows.
        const int room = RoomOnScreen(pajcovat).width();
        // Four columns are tried first, with the captions shrunk to fit. If the form is still
        // wider than the screen, it falls back to two columns and fits the captions again.
        pajcovat->ArrangeOptions(4);
        pajcovat->FitPageCaptions(room);
        if (pajcovat->minimumSizeHint().width() > room) {
            pajcovat->ArrangeOptions(2);
            pajcovat->FitPageCaptions(room);
        }
        // 820 by 560 is the designed size that FitOnScreen is asked for.
        FitOnScreen(pajcovat, QSize(820, 560));
    }
    pajcovat->show();
    pajcovat->raise();
    pajcovat->activateWindow();
}
