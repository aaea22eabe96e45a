#include "app/imports/uHledaniSlovicek.h"

#include "app/dialogs/DialogLook.h"
#include "app/editor/EditorSeams.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"
#include "widgets/SmoothButton.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <qdrawutil.h>

THledaniPolozek* HledaniPolozek = nullptr;

namespace {

// The card search lists at most this many cards and lets messages run after
// every so many. A search through a large table goes in pieces of this many
// milliseconds, messages running in between: with the list's paint and the
// keys that come meanwhile, the window is never held longer than a display
// frame.
constexpr int kMaxListed = 39;
constexpr int kPumpEvery = 20;
constexpr int kPieceMs = 5;
// On a screen lower than this the list gives up its height first.
constexpr QSize kDesignedSize(520, 440);

template <class T> T* Make(QWidget* parent, const char* name)
{
    auto* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QString Shown(const QString& text) { return QString(text).replace(QChar(0x00B6), QStringLiteral(" | ")); }

// The label's font shrinks until its text fits its width.
void FitText(QLabel* label, const QString& text)
{
    QFont font = label->font();
    font.setPointSize(12);
    const int width = std::max(label->width(), 40);
    while (font.pointSize() > 6 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSize(font.pointSize() - 1);
    label->setFont(font);
    label->setText(text);
}

std::uint16_t StoreLanguage(int which)
{
    if (!DMan)
        return kLanguageUnset;
    return which == 1 ? DMan->Header.Language1 : DMan->Header.Language2;
}

} // namespace

THledaniPolozek::THledaniPolozek(QWidget* parent) : TForm(parent)
{
    setObjectName(QStringLiteral("HledaniPolozek"));
    setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint);
    Edit1 = Make<QLineEdit>(this, "Edit1");
    Edit1->installEventFilter(this);
    ListView2 = Make<QTreeWidget>(this, "ListView2");
    ListView2->setRootIsDecorated(false);
    ListView2->setColumnCount(2);
    ListView2->installEventFilter(this);
    CheckBox1 = Make<QCheckBox>(this, "CheckBox1");
    CheckBox2 = Make<QCheckBox>(this, "CheckBox2");
    CheckBox3 = Make<QCheckBox>(this, "CheckBox3");
    overit = Make<QPushButton>(this, "overit");
    Prohodit = Make<QPushButton>(this, "Prohodit");
    JakoNovouKart = Make<QPushButton>(this, "JakoNovouKart");
    zavrit = Make<QPushButton>(this, "zavrit");
    SmoothButton1 = Make<TSmoothButton>(this, "SmoothButton1");
    SmoothButton2 = Make<TSmoothButton>(this, "SmoothButton2");
    SmoothButton3 = Make<TSmoothButton>(this, "SmoothButton3");
    const char* questionNames[3] = {"otazka1", "otazka2", "otazka3"};
    const char* answerNames[3] = {"odpoved1", "odpoved2", "odpoved3"};
    for (int i = 0; i < 3; ++i) {
        otazka[i] = Make<QLabel>(this, questionNames[i]);
        odpoved[i] = Make<QLabel>(this, answerNames[i]);
        otazka[i]->setMinimumWidth(150);
        odpoved[i]->setMinimumWidth(150);
    }
    Nadpis = Make<QLabel>(this, "Nadpis");
    VlastniKarty = Make<QLabel>(this, "VlastniKarty");
    JazykZ = Make<QLabel>(this, "JazykZ");
    JazykDo = Make<QLabel>(this, "JazykDo");
    NicNenalezeno = Make<QLabel>(this, "NicNenalezeno");
    NicNenalezeno->hide();
    // Light words on the dark frame; the boxes and the list keep their own.
    QPalette light = palette();
    light.setColor(QPalette::WindowText, Qt::white);
    setPalette(light);
    for (QLabel* language : {JazykZ, JazykDo}) {
        QPalette dark = language->palette();
        dark.setColor(QPalette::WindowText, Qt::black);
        language->setPalette(dark);
    }
    NemaSlovnik = Make<QLabel>(this, "NemaSlovnik");
    NemaSlovnik->setAlignment(Qt::AlignCenter);
    NemaSlovnik->hide();
    for (QLabel* language : {JazykZ, JazykDo})
        language->setContentsMargins(8, 2, 8, 2);

    auto* languages = new QHBoxLayout;
    languages->addWidget(JazykZ);
    languages->addWidget(Edit1, 1);
    languages->addWidget(JazykDo);
    languages->addWidget(Prohodit);
    auto* lines = new QGridLayout;
    TSmoothButton* adds[3] = {SmoothButton1, SmoothButton2, SmoothButton3};
    for (int i = 0; i < 3; ++i) {
        adds[i]->setFixedSize(28, 22);
        lines->addWidget(otazka[i], i, 0);
        lines->addWidget(odpoved[i], i, 1);
        lines->addWidget(adds[i], i, 2);
    }
    lines->addWidget(NemaSlovnik, 0, 0, 3, 3);
    auto* options = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3, overit})
        options->addWidget(w);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NicNenalezeno);
    bottom->addStretch();
    bottom->addWidget(JakoNovouKart);
    bottom->addWidget(zavrit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Nadpis);
    layout->addLayout(languages);
    layout->addLayout(lines);
    layout->addWidget(VlastniKarty);
    layout->addLayout(options);
    layout->addWidget(ListView2, 1);
    layout->addLayout(bottom);
    resize(kDesignedSize);

    searchPieces_ = new QTimer(this);
    searchPieces_->setSingleShot(true);
    searchPieces_->setInterval(0);
    connect(searchPieces_, &QTimer::timeout, this, [this] { NextSearchPiece(); });
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    connect(overit, &QPushButton::clicked, this, [this] { overitClick(); });
    connect(ListView2, &QTreeWidget::itemDoubleClicked, this, [this] { ListView2DblClick(); });
    connect(SmoothButton1, &TSmoothButton::clicked, this, [this] { SmoothButton1Click(); });
    connect(SmoothButton2, &TSmoothButton::clicked, this, [this] { SmoothButton2Click(); });
    connect(SmoothButton3, &TSmoothButton::clicked, this, [this] { SmoothButton3Click(); });
    connect(JakoNovouKart, &QPushButton::clicked, this, [this] { JakoNovouKartClick(); });
    connect(Prohodit, &QPushButton::clicked, this, [this] { ProhoditClick(); });
    connect(zavrit, &QPushButton::clicked, this, [this] { zavritClick(); });
    // Dictionaries that arrive while the pop-up is up answer what was typed.
    if (Session->DictionaryLoader())
        connect(Session->DictionaryLoader(), &TDictionaryLoader::HandedOver, this, [this] {
            if (!isVisible())
                return;
            ShowDictionaryState();
            LookUp();
        });
}

THledaniPolozek::~THledaniPolozek() = default;

void THledaniPolozek::FormCreate()
{
    setWindowTitle(UiTexts::HledaniCaption);
    Direction = 0;
    Nadpis->setText(UiTexts::HledaniCaption);
    VlastniKarty->setText(UiTexts::HledaniOwnFlashcards);
    CheckBox1->setText(UiTexts::HledaniWholeWords);
    CheckBox2->setText(UiTexts::HledaniCaseSensitive);
    CheckBox3->setText(UiTexts::HledaniDiacritics);
    overit->setText(UiTexts::BtnStart);
    Prohodit->setText(UiTexts::HledaniSwitch);
    JakoNovouKart->setText(UiTexts::HledaniAsNewCard);
    zavrit->setText(UiTexts::BtnClose);
    NicNenalezeno->setText(UiTexts::HledaniNothingFound);
    NemaSlovnik->setText(UiTexts::HledaniNoDictionary);
    for (TSmoothButton* add : {SmoothButton1, SmoothButton2, SmoothButton3})
        add->SetCaption(QStringLiteral("+"));
    Edit1->setPlaceholderText(UiTexts::HledaniPlaceholder);
    ShowLine(0, QStringLiteral("le voiture"), QStringLiteral("auto"));
    ShowLine(1, QStringLiteral("la francaisse"), QStringLiteral("francouzka"));
    ShowLine(2, QStringLiteral("pour tojours"), QString());
    NastavitJazyk();
}

// The pop-up searches the open database's own copy of its dictionaries.
TDicLoad* THledaniPolozek::Dictionary() const
{
    return Direction == 1 ? Session->Dictionaries().Reverse.get() : Session->Dictionaries().Forward.get();
}

bool THledaniPolozek::HasDictionary() const { return Dictionary() != nullptr; }

void THledaniPolozek::ShowDictionaryState()
{
    // While the pair is still being read the first line says so.
    const bool available = HasDictionary() || Session->Dictionaries().Loading == 1;
    TSmoothButton* adds[3] = {SmoothButton1, SmoothButton2, SmoothButton3};
    for (int i = 0; i < 3; ++i) {
        otazka[i]->setVisible(available);
        odpoved[i]->setVisible(available);
        adds[i]->setVisible(available);
        // The sample lines of a new window are no words of a missing dictionary.
        if (!available)
            ShowLine(i, QString(), QString());
    }
    NemaSlovnik->setVisible(!available);
    update();
}

void THledaniPolozek::paintEvent(QPaintEvent*)
{
    // The pictures are read once: the window is painted again while the
    // user types and while a card search fills its list.
    if (!picturesRead_) {
        border_ = QPixmap::fromImage(LoadSkinPicture(QStringLiteral("images/border/programdesign-13.png")));
        highlight_ = LoadSkinPicture(QStringLiteral("images/border/zvyrazneniRadku.png"));
        white_ = LoadSkinPicture(QStringLiteral("images/border/programDesign-white_small.png"));
        picturesRead_ = true;
    }
    QPainter painter(this);
    // The frame keeps its corners; only its edges and middle stretch.
    if (!border_.isNull()) {
        const int corner = std::min(border_.width(), border_.height()) / 3;
        const QMargins margins(corner, corner, corner, corner);
        qDrawBorderPixmap(&painter, rect(), margins, border_);
    }
    // The found word's line stands out; the language labels sit on white.
    if (!highlight_.isNull() && otazka[0]->isVisible() && !otazka[0]->text().isEmpty())
        painter.drawImage(otazka[0]->geometry().united(odpoved[0]->geometry()).adjusted(-4, -1, 4, 1), highlight_);
    if (!white_.isNull())
        for (const QLabel* language : {JazykZ, JazykDo})
            painter.drawImage(language->geometry(), white_);
}

void THledaniPolozek::ShowLine(int line, const QString& headword, const QString& translations)
{
    FitText(otazka[line], headword);
    FitText(odpoved[line], translations);
}

void THledaniPolozek::Edit1Change()
{
    Typing = 1;
    LookUp();
}

void THledaniPolozek::LookUp()
{
    TDicLoad* dictionary = Dictionary();
    if (!dictionary) {
        LastPosition = -1;
        ShowDictionaryState();
        // Until the dictionaries are read the first line says so.
        ShowLine(0, Session->Dictionaries().Loading == 1 ? UiTexts::HledaniDictionaryLoading : QString(), QString());
        for (int i = 1; i < 3; ++i)
            ShowLine(i, QString(), QString());
        return;
    }
    LastPosition = dictionary->Find(Edit1->text());
    for (int i = 0; i < 3; ++i) {
        const int at = LastPosition + i;
        if (LastPosition == -1 || at >= dictionary->Count())
            ShowLine(i, QString(), QString());
        else
            ShowLine(i, dictionary->GetWord(at), dictionary->GetTranslation(at));
    }
}

int THledaniPolozek::SearchLanguage() const { return StoreLanguage(Direction == 1 ? 2 : 1); }

bool THledaniPolozek::SameTable() const
{
    return DMan && DMan->TableGeneration() == lastSearch_.Generation && DMan->CardTable.size() == lastSearch_.Cards;
}

bool THledaniPolozek::Narrows(const QString& pattern, bool matchCase, bool fold, bool whole, int language) const
{
    // A whole word within a longer text need not be a whole word itself.
    const TLastCardSearch& last = lastSearch_;
    return last.Valid && !whole && last.MatchCase == matchCase && last.Fold == fold && last.Language == language
        && SameTable() && pattern.contains(last.Pattern);
}

void THledaniPolozek::overitClick()
{
    mq::ReentryGuard guard(searching_);
    if (!guard.entered())
        return;
    // A search still going gives way to this one (no piece of it is running).
    searchPieces_->stop();
    running_.reset();
    ListView2->show();
    ListView2->clear();
    const QString text = Edit1->text();
    if (text.isEmpty() || !DMan)
        return;
    Typing = 0;
    const int language = SearchLanguage();
    const bool matchCase = CheckBox2->isChecked();
    const bool fold = !CheckBox3->isChecked();
    const bool whole = CheckBox1->isChecked();
    const QString pattern = FoldSearchText(text, matchCase, fold);
    auto run = std::make_unique<TRunningSearch>(pattern, matchCase, language, whole, fold);
    run->Text = text;
    // While the text grows, the cards the last search passed over without a
    // find are not looked at again.
    if (Narrows(pattern, matchCase, fold, whole, language)) {
        run->Earlier = std::move(lastSearch_.Found);
        run->Next = std::size_t(lastSearch_.Reached);
    }
    lastSearch_ = TLastCardSearch{
        !whole, pattern, matchCase, fold, language, DMan->TableGeneration(), DMan->CardTable.size(), {}, 0};
    running_ = std::move(run);
    SearchPiece();
}

bool THledaniPolozek::ListFound(int index)
{
    const TVocabulary& card = DMan->CardTable[std::size_t(index)];
    const bool questionSide = card.QuestionLanguage == running_->Language;
    auto* item = new QTreeWidgetItem(QStringList{Shown(questionSide ? card.Question : card.Answer),
                                                 Shown(questionSide ? card.Answer : card.Question)});
    item->setData(0, Qt::UserRole, index);
    ListView2->addTopLevelItem(item);
    lastSearch_.Found.push_back(index);
    const int listed = ++running_->Listed;
    if (listed == kMaxListed)
        return false;
    if (listed % kPumpEvery == 0) {
        const std::uint64_t search = searchNumber_;
        mq::ProcessMessages();
        return search == searchNumber_ && GoOn();
    }
    return true;
}

bool THledaniPolozek::GoOn()
{
    // Messages ran: they may have closed the database or changed its table.
    if (!SameTable()) {
        lastSearch_.Valid = false;
        return false;
    }
    return !Typing && isVisible();
}

void THledaniPolozek::SearchPiece()
{
    TRunningSearch& run = *running_;
    const std::uint64_t search = searchNumber_;
    TLastCardSearch& last = lastSearch_;
    const QDeadlineTimer deadline(kPieceMs, Qt::PreciseTimer);
    bool going = true;
    while (going && run.EarlierDone < run.Earlier.size()) {
        const int index = run.Earlier[run.EarlierDone++];
        last.Reached = index + 1;
        going = !run.Finder.Holds(DMan->CardTable[std::size_t(index)]) || ListFound(index);
    }
    while (going) {
        last.Reached = int(run.Next);
        const int index = run.Finder.Next(DMan->CardTable, run.Next, deadline);
        last.Reached = int(run.Next);
        if (index >= 0) {
            going = ListFound(index);
            continue;
        }
        if (run.Next < DMan->CardTable.size()) {
            // The time of this piece is up: messages run, then the next piece.
            searchPieces_->start();
            return;
        }
        going = false;
    }
    // A search that gave way while messages ran ends without its last step.
    if (search != searchNumber_) {
        running_.reset();
        return;
    }
    EndSearch();
}

void THledaniPolozek::NextSearchPiece()
{
    mq::ReentryGuard guard(searching_);
    if (!guard.entered() || !running_)
        return;
    if (!GoOn()) {
        EndSearch();
        return;
    }
    SearchPiece();
}

void THledaniPolozek::EndSearch()
{
    EditorSeams.LastSearchText = running_->Text;
    running_.reset();
    if (ListView2->topLevelItemCount() > 0) {
        ListView2->setCurrentItem(ListView2->topLevelItem(0));
        NicNenalezeno->hide();
        ListView2->setFocus();
    } else {
        NicNenalezeno->show();
    }
}

void THledaniPolozek::StopSearch()
{
    searchPieces_->stop();
    ++searchNumber_;
    // A piece that is running sees the new number when its messages return.
    if (!searching_)
        running_.reset();
}

void THledaniPolozek::ListView2DblClick()
{
    QTreeWidgetItem* item = ListView2->currentItem();
    if (!item || !DMan)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    hide();
    EditorSeams.StopPendingTimer();
    mq::ProcessMessages();
    // The pump may have changed the table: a card that is gone is not shown.
    if (!DMan || index < 0 || index >= int(DMan->CardTable.size()))
        return;
    const TBranchPath path = DMan->CardTable[std::size_t(index)].BranchPath;
    EditorSeams.ShowCard(index);
    if (Fstrom) {
        const int node = Fstrom->Tree.NodeOfPath(path);
        if (node >= 0)
            EditorSeams.SelectBranch(node);
    }
    EditorSeams.NaplnBunky(path);
    close();
}

void THledaniPolozek::QuickAddLine(int line)
{
    hide();
    const QString headword = otazka[line]->text();
    const QString translations = odpoved[line]->text();
    if (Direction == 0)
        EditorSeams.NewCardWithTexts(translations, headword);
    else
        EditorSeams.NewCardWithTexts(headword, translations);
}

void THledaniPolozek::JakoNovouKartClick()
{
    QTreeWidgetItem* item = ListView2->currentItem();
    if (!item || !DMan)
        return;
    const int index = item->data(0, Qt::UserRole).toInt();
    if (index < 0 || index >= int(DMan->CardTable.size()))
        return;
    const TVocabulary& card = DMan->CardTable[std::size_t(index)];
    const QString question = TDMan::PilcrowToLineBreaks(card.Question);
    const QString answer = TDMan::PilcrowToLineBreaks(card.Answer);
    hide();
    EditorSeams.NewCardWithTexts(question, answer);
}

void THledaniPolozek::ProhoditClick()
{
    StopSearch();
    Direction = Direction == 0 ? 1 : 0;
    NastavitJazyk();
    ShowDictionaryState();
    // The found cards were listed searched side first under the old
    // direction's captions; the text that found them goes too, and a list of
    // no search is empty, so they go rather than stand under the wrong names.
    ListView2->clear();
    NicNenalezeno->hide();
    Edit1->clear();
    Edit1->setFocus();
}

void THledaniPolozek::CheckBox2Click() { CheckBox2->toggle(); }

void THledaniPolozek::CheckBox3Click() { CheckBox3->toggle(); }

void THledaniPolozek::zavritClick() { hide(); }

void THledaniPolozek::NastavitJazyk()
{
    const int from = SearchLanguage();
    const int to = StoreLanguage(Direction == 1 ? 1 : 2);
    const auto name = [](int code) {
        return Loc ? Loc->LanguageName(static_cast<qint16>(code)) : LanguageNames.value(code);
    };
    JazykZ->setText(name(from) + QStringLiteral(":"));
    JazykDo->setText(QStringLiteral("-> ") + name(to));
    // A found card shows its side in the searched language first, whichever
    // side of the card that is: the columns are named by language, as the
    // words "question" and "answer" would be true of half the cards only.
    ListView2->setHeaderLabels({name(from), name(to)});
}

bool THledaniPolozek::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == Edit1 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            overitClick();
            return true;
        }
        if (watched == ListView2 && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ListView2DblClick();
            return true;
        }
        if (key == Qt::Key_Escape) {
            zavritClick();
            return true;
        }
    }
    return TForm::eventFilter(watched, event);
}

// Cards may change while the window is away or not in use: a search then
// looks at them all again.
void THledaniPolozek::hideEvent(QHideEvent* event)
{
    lastSearch_.Valid = false;
    StopSearch();
    TForm::hideEvent(event);
}

void THledaniPolozek::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !isActiveWindow())
        lastSearch_.Valid = false;
    TForm::changeEvent(event);
}

void THledaniPolozek::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        zavritClick();
        return;
    }
    TForm::keyPressEvent(event);
}

void StartHledani()
{
    if (!HledaniPolozek)
        CreateForm(HledaniPolozek);
    HledaniPolozek->NastavitJazyk();
    HledaniPolozek->ShowDictionaryState();
    if (!HledaniPolozek->Placed) {
        FitOnScreen(HledaniPolozek, kDesignedSize);
        HledaniPolozek->Placed = true;
    }
    HledaniPolozek->show();
    HledaniPolozek->raise();
    HledaniPolozek->activateWindow();
    HledaniPolozek->Edit1->setFocus();
}
