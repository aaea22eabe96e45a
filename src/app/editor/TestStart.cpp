// The pick screen (6): the test type, the options, and the start of a test;
// the learning commands and the main window's study commands that lead here.
#include "app/editor/UEditor.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/MainWindowParts.h"
#include "app/editor/UMenuZk.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "app/tree/FormStrom.h"
#include "common/EventPump.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/HelpBar.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

namespace {

// A stored card text as a one-line list shows it.
QString OneLine(const QString& text)
{
    QString shown = text;
    return shown.replace(QChar(0x00B6), QStringLiteral(" | "));
}

// The picture of a test-list item by the card's learning state and knowledge.
int TestItemImage(const TVocabulary& card)
{
    switch (card.LearningState) {
    case 0:
        return 0;
    case 1:
        return 1;
    default: {
        const int base = card.LearningState == 2 ? 2 : 3;
        if (card.KnowledgeLevel > 20000)
            return base + 4;
        if (card.KnowledgeLevel > 10000)
            return base + 2;
        return base;
    }
    }
}

// However the start ends, the overlay goes and the bar comes back.
struct StartGuard {
    ~StartGuard()
    {
        if (FNavigacni)
            FNavigacni->show();
        if (MainWindowParts.Window)
            MainWindowParts.PrekryvaciPanel->hide();
    }
};

// Clicks on the test-type tiles, and the hover of the tiles, the options and
// the start button (which brings up the study-options pop-up).
class PickScreenMouse : public QObject {
public:
    explicit PickScreenMouse(TFEditor* editor) : QObject(editor), e_(editor) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool start = watched == e_->TestStart.Zkousej;
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
            if (watched == e_->IZk[0])
                e_->IZk1Click();
            else if (watched == e_->IZk[1])
                e_->IZk2Click();
            else if (watched == e_->IZk[2])
                e_->IZk3Click();
            else
                return false;
            return true;
        case QEvent::Enter:
            if (start) {
                if (NastaveniZkouseni_NEW && Zkouseni && Zkouseni->QueueLength() > 0) {
                    NastaveniZkouseni_NEW->SetStartHovered(true);
                    NastaveniZkouseni_NEW->ShowAbove(e_->TestStart.Zkousej);
                }
            } else {
                mq::HelpBar(UiTexts::LearningOptionsHelp);
            }
            return false;
        case QEvent::Leave:
            if (start && NastaveniZkouseni_NEW)
                NastaveniZkouseni_NEW->SetStartHovered(false);
            return false;
        case QEvent::Resize:
            // The tiles share the panel's width whatever the slide makes of it.
            if (watched == e_->TestStart.panelTypuZkouseni)
                e_->TypyZkouseniResize();
            return false;
        case QEvent::KeyPress:
            // Delete takes the selected folder off the test's folder list.
            if (watched == e_->TestStart.ListView2 && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
                delete e_->TestStart.ListView2->currentItem();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

private:
    TFEditor* e_;
};

} // namespace

void TFEditor::SetUpTestStart()
{
    for (int i = 0; i < 3; ++i) {
        IZk[i] = new QLabel(TestStart.panelTypuZkouseni);
        IZk[i]->setObjectName(QStringLiteral("IZk%1").arg(i + 1));
        IZk[i]->setAlignment(Qt::AlignCenter);
    }
    auto* mouse = new PickScreenMouse(this);
    pickMouse_ = mouse;
    for (QObject* o :
         std::initializer_list<QObject*>{IZk[0], IZk[1], IZk[2], TestStart.panelTypuZkouseni, TestStart.Zkousej})
        o->installEventFilter(mouse);
    TestStart.ListView2->installEventFilter(mouse);
    // A double click takes a folder off the list, as Delete does.
    connect(TestStart.ListView2, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem* item) { delete item; });
    FrMenuZk = new TFrMenuZk(TestStart.FrMenuZk1);
    DockClient(FrMenuZk, TestStart.FrMenuZk1);
    // Another knowledge range builds a test of that type afresh.
    connect(FrMenuZk->c2, &QComboBox::currentIndexChanged, this, [this] {
        if (TestType == 3 && Screen == TEditorScreen::TestPick)
            TestSelectionChanged = 1;
    });
    connect(TestStart.Zkousej, &QPushButton::clicked, this, [this] { ZkousejClick(); });
    connect(TestStart.BtnEditDrill, &QPushButton::clicked, this, [this] { BtnEditDrillClick(); });
    connect(MainWindowParts.Uceninovych1, &QAction::triggered, this, [this] { StudyCommand(1); });
    connect(MainWindowParts.Procvicovaniklasicke1, &QAction::triggered, this, [this] { StudyCommand(2); });
    connect(MainWindowParts.Procvicenidleznalosti1, &QAction::triggered, this, [this] { StudyCommand(3); });
    connect(MainWindowParts.Postupne, &QAction::triggered, this, [this] { PostupneClick(); });
    connect(MainWindowParts.Nahodne, &QAction::triggered, this, [this] { NahodneClick(); });
    connect(MainWindowParts.UceniPoBlocich, &QAction::triggered, this, [this] { UceniPoBlocichClick(); });
    connect(MainWindowParts.Denniprocviceni1, &QAction::triggered, this, [] {
        if (FNavigacni)
            FNavigacni->IcodtMouseUp();
    });
    WireEngineCounters();
    SetUpStudySlide();
}

void TFEditor::SetUpStudySlide()
{
    StudySlide = new TStudySlide(this);
    TestStart.panelTypuZkouseni->setMinimumHeight(60);
    TestStart.panelTypuZkouseni->setMaximumHeight(150);
    // Enter on the study slide starts as its Start does; the keys are the
    // slide's while it shows, elsewhere they belong to the boxes and lists.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        new QShortcut(
            key, StudySlide->ZalozkaUceni_hlavniKomponenty(), this,
            [this] {
                if (Screen == TEditorScreen::TestPick)
                    StartUceniClick();
            },
            Qt::WindowShortcut);
    if (PaintEngine)
        StudySlide->HandTo(PaintEngine->Controls());
}

void TFEditor::WireEngineCounters()
{
    if (!Zkouseni)
        return;
    Zkouseni->CountTestStart = [] {
        if (Reklama)
            ++Reklama->Counter9;
    };
    Zkouseni->CountDailyPracticeStart = [] {
        if (Reklama)
            ++Reklama->Counter8;
    };
}

void TFEditor::IZk1Click()
{
    VyberZkKlik(1);
    TypyZkouseni(1);
    TestType = 1;
}

void TFEditor::IZk2Click()
{
    VyberZkKlik(2);
    TypyZkouseni(2);
    TestType = 2;
}

void TFEditor::IZk3Click()
{
    VyberZkKlik(3);
    TypyZkouseni(3);
    TestType = 3;
}

void TFEditor::VyberZkKlik(int type)
{
    if (type < 1 || type > 3)
        return;
    // The type decides which cards of the picked folders are built into the
    // test: another type builds it afresh (none chosen builds as "Study new").
    // The study options stay as the user set them in their pop-up.
    if (std::max(TestType, 1) != type)
        TestSelectionChanged = 1;
    TestType = type;
    FrMenuZk->ShowRowsFor(type);
    TestStart.PCVetveKeZK->setEnabled(true);
    FrMenuZk->Zobrazeni();
}

void TFEditor::BuildTest(const std::vector<TBranchPath>& paths)
{
    // "Study new" takes what the pop-up's "Only new flashcards" asks for: the
    // new cards, or every card. The two other types take learnt cards only:
    // all of them, or those of a knowledge range (the whole range unless the
    // user chose one), the worst known first.
    // The learnt cards are the range mode's; its limit is (range + 1) x 3000,
    // so range 10 leaves none out, fully known cards included. (The Daily
    // practice's mode takes the same states, but the mode tells the sides of
    // a practice from a test's.)
    constexpr int kWholeRange = 9;
    constexpr int kNoLimit = 10;
    const int type = TestType; // the build lets the user click meanwhile
    std::int32_t mode = TestOptions.OnlyNew == 1 ? kModeNewCards : kModeAllCards;
    std::int32_t range = 0;
    if (type == 2) {
        mode = kModeBelowLevel;
        range = kNoLimit;
    } else if (type == 3) {
        mode = kModeBelowLevel;
        range = FrMenuZk->c2->currentIndex() >= 0 ? FrMenuZk->c2->currentIndex() : kWholeRange;
    }
    std::uint8_t capReached = 0;
    Zkouseni->StartTest(mode, 0, TestOptions.RandomOrder, 0, range, paths, 0, 0, capReached);
    if (type == 3)
        Zkouseni->OrderWorstKnownFirst();
}

void TFEditor::TypyZkouseni(int type)
{
    QWidget* panel = TestStart.panelTypuZkouseni;
    const int w = panel->width() / 3 - 1;
    const QString captions[3] = {UiTexts::StudyNew, UiTexts::StudyStudiedBefore, UiTexts::WorstKnownStudiedBefore};
    for (int i = 0; i < 3; ++i) {
        IZk[i]->setGeometry(i * (w + 1), 0, w, std::max(20, panel->height()));
        QImage tile = LoadSkinPicture(QStringLiteral("images/navigacni/TypZkouseni0%1.bmp").arg(i + 1));
        QPixmap picture(std::max(1, w), std::max(1, panel->height()));
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        if (i + 1 == type) {
            // The chosen tile: three nested rounded frames in the frame colours.
            const QColor colours[3] = {mq::ColorToQColor(0x643C3C), mq::ColorToQColor(0xA06363),
                                       mq::ColorToQColor(0xE4E4E4)};
            for (int k = 0; k < 3; ++k)
                p.setBrush(colours[k]), p.setPen(Qt::NoPen),
                    p.drawRoundedRect(QRect(k, k, w - 2 * k, picture.height() - 2 * k), 9, 9);
        } else {
            p.fillRect(picture.rect(), mq::ColorToQColor(0xF4ECEC));
        }
        p.setPen(Qt::black);
        // The caption at the bottom, whole: a short or narrow tile sets it
        // smaller until its lines take at most two fifths of the tile and
        // every word fits across it.
        const int textWidth = std::max(1, w - 4);
        QFont font = p.font();
        const auto extent = [&](const QFont& f) {
            return QFontMetrics(f).boundingRect(QRect(0, 0, textWidth, 1000), Qt::AlignHCenter | Qt::TextWordWrap,
                                                captions[i]);
        };
        const int captionRoom = std::min(48, std::max(20, picture.height() * 2 / 5));
        while (font.pointSizeF() > 6 && (extent(font).height() > captionRoom || extent(font).width() > textWidth))
            font.setPointSizeF(font.pointSizeF() - 0.5);
        p.setFont(font);
        const int textHeight = extent(font).height();
        const QRect caption(2, picture.height() - textHeight - 4, textWidth, textHeight);
        p.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, captions[i]);
        // The picture above it, made smaller where the tile is short, so
        // that it never covers the caption.
        if (!tile.isNull()) {
            tile = tile.convertToFormat(QImage::Format_ARGB32);
            QImage mask = tile.createMaskFromColor(qRgb(255, 255, 255), Qt::MaskOutColor);
            tile.setAlphaChannel(mask);
            const QSize room(textWidth, caption.top() - 4 - 3);
            if (room.width() > 0 && room.height() > 0) {
                if (tile.width() > room.width() || tile.height() > room.height())
                    tile = tile.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
                p.drawImage((w - tile.width()) / 2, 4, tile);
            }
        }
        p.end();
        IZk[i]->setPixmap(picture);
        IZk[i]->setProperty("chosen", i + 1 == type);
    }
    const QString help[3] = {UiTexts::TestTypeNewHelp, UiTexts::TestTypeLearntHelp, UiTexts::TestTypeRangeHelp};
    if (type >= 1 && type <= 3)
        FrMenuZk->Help(help[type - 1]);
}

void TFEditor::TypyZkouseniResize() { TypyZkouseni(TestType); }

void TFEditor::ZkousejClick()
{
    if (!Reklama || !Zkouseni)
        return;
    Reklama->ByteC = 1; // the first test was started: the first-use blink ends
    TitleBeforeTest = MainWindowParts.Window->windowTitle();
    StartGuard guard;
    MainWindowParts.PrekryvaciPanel->show();
    MainWindowParts.PrekryvaciPanel->raise();
    mq::ProcessMessages();
    if (!AdStockReady() || !TreeHasFolders() || !TestChoicesMade())
        return;
    // A test is never a Daily practice, however the last practice was left.
    DailyPracticeRunning = 0;
    StartDrill();
}

bool TFEditor::AdStockReady()
{
    // With advertisements on, a test needs an item in stock: the update comes first.
    if (Reklama->AdsEnabled != 1 || Reklama->HasPendingAd())
        return true;
    OpenAdUpdateDialog();
    return false;
}

bool TFEditor::TreeHasFolders()
{
    if (!Fstrom || Fstrom->Tree.Count() > 0)
        return true;
    GradedCount = 0;
    mq::MessageBox(UiTexts::NoFolderSelected, UiTexts::CaptionInfo);
    if (FNavigacni)
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kVyberZk);
    return false;
}

bool TFEditor::TestChoicesMade()
{
    // The repeat-after and range choices are asked for only where their frame
    // is on screen; the study slide's test starts with repeat-after "2" and
    // builds a range test over the whole range unless one was chosen.
    const bool asked = FrMenuZk->isVisible();
    const bool repeatChosen = !asked || FrMenuZk->C1->currentIndex() >= 0;
    const bool rangeChosen = !asked || FrMenuZk->c2->currentIndex() >= 0;
    QString missing;
    if (TestType < 1 || TestType > 3)
        missing = UiTexts::ChooseTestType;
    else if (!repeatChosen || (TestType == 3 && !rangeChosen))
        missing = UiTexts::IncompleteTestChoices;
    if (missing.isEmpty())
        return true;
    mq::MessageBox(missing, UiTexts::IncompleteInputCaption);
    if (FNavigacni)
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kVyberZk);
    return false;
}

void TFEditor::StartDrill()
{
    GradedCount = 0;
    DueTodayCount = DMan->CountDueWords();
    NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    // Both drill layouts are built once before the first question shows; an
    // empty queue has ended the run already and left the drill.
    if (Screen == TEditorScreen::SelfGradedDrill) {
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
        mq::ProcessMessages();
        NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
        mq::ProcessMessages();
        NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Question);
    }
}

void TFEditor::ResetTestLayout()
{
    const bool written = TestMethod == 2;
    LayoutPass(written ? TEditorScreen::WrittenDrill : TEditorScreen::SelfGradedDrill);
    if (SkinInUse())
        PaintEngine->LayoutLearning(false, written);
}

void TFEditor::UkonciZkClick()
{
    if (Zkouseni && (Screen == TEditorScreen::SelfGradedDrill || Screen == TEditorScreen::WrittenDrill))
        Zkouseni->WriteBackFront();
    NastavVzhled(TEditorScreen::TestPick);
}

namespace {

// The learning commands drill the test as it was built, from wherever the
// user is: its cards are not gathered afresh from the selected folder. The
// random command draws from a newly seeded generator from here on.
void StartLearning(TFEditor& editor, bool random)
{
    if (!Zkouseni || !Session->IsOpen() || Zkouseni->QueueLength() <= 0)
        return;
    if (IsDrill(editor.Screen))
        return;
    // A card being typed is not given up unasked.
    if (IsCardEditing(editor.Screen) && FNavigacni && FNavigacni->CardUnsaved()
        && mq::MessageBox(UiTexts::QuitEditingQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo) != mq::IdYes)
        return;
    if (random)
        mq::Randomize();
    editor.TitleBeforeTest = editor.window()->windowTitle();
    editor.StartDrill();
}

} // namespace

void TFEditor::PostupneClick() { StartLearning(*this, false); }
void TFEditor::NahodneClick() { StartLearning(*this, true); }
void TFEditor::UceniPoBlocichClick() { StartLearning(*this, false); }

bool TFEditor::MayLeaveDrill()
{
    if ((TestMethod != 1 && TestMethod != 2)
        || (Screen != TEditorScreen::SelfGradedDrill && Screen != TEditorScreen::WrittenDrill))
        return true;
    if (mq::MessageBox(UiTexts::StopRunningLearning, UiTexts::CaptionInfo, mq::Buttons::YesNo) != mq::IdYes)
        return false;
    if (Session->DatabaseChosenFlag() == 0) {
        NastavVzhled(TestMethod == 1 ? TEditorScreen::SelfGradedDrill : TEditorScreen::WrittenDrill,
                     TTestStep::Question);
        return false;
    }
    // The card being asked keeps what the user did with it.
    Zkouseni->WriteBackFront();
    return true;
}

void TFEditor::StudyCommand(int type)
{
    PickLayoutPending = 1;
    if (FNavigacni)
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kVyberZk);
    if (!MayLeaveDrill())
        return;
    if ((Screen == TEditorScreen::NewCard || Screen == TEditorScreen::EditCard) && FNavigacni
        && FNavigacni->CardUnsaved()
        && mq::MessageBox(UiTexts::QuitEditingQuestion, UiTexts::CaptionInfo, mq::Buttons::YesNo) != mq::IdYes) {
        FNavigacni->NavigIcoSpravaSel(TFNavigacni::kSeznam);
        return;
    }
    if (Screen != TEditorScreen::TestPick)
        NastavVzhled(TEditorScreen::TestPick);
    // The folder selected in the tree is picked, with its sub-folders, in the
    // pick tree: the test is built of it, with the cards of the chosen type.
    if (Fstrom && Fstrom->SelectedNode() >= 0)
        Fstrom->PickBranch(Fstrom->SelectedNode());
    VyberZkKlik(type);
    TypyZkouseni(type);
    TestType = type;
}

void TFEditor::PickBranchForTest(const QString& name, int node)
{
    if (node < 0) {
        NastavVzhled(TEditorScreen::TestPick);
        TestStart.ListView2->clear();
        return;
    }
    auto* item = new QTreeWidgetItem(TestStart.ListView2, {name});
    item->setData(0, Qt::UserRole, node);
    item->setData(0, Qt::UserRole + 1, 0); // image 0
}

int TFEditor::ListBuiltTest(const std::function<bool()>& stillValid)
{
    QTreeWidget* list = TestStart.ListView3;
    list->clear();
    const TTestQueue& queue = Zkouseni->Queue();
    const bool swap = TestOptions.Switch == 1;
    constexpr int kPumpEvery = 50;
    int count = 0;
    for (const TVygenerovaneSlovicko& entry : queue) {
        if (count > 0 && count % kPumpEvery == 0) {
            mq::ProcessMessages();
            // The pump may have brought a new pick, closed the database or
            // changed its cards: the list would show what is no longer so.
            if (!stillValid() || Zkouseni->QueueLength() != static_cast<int>(queue.size())) {
                list->clear();
                return -1;
            }
        }
        const QString question = OneLine(entry.card.Question);
        const QString answer = OneLine(entry.card.Answer);
        auto* item = new QTreeWidgetItem(list, {QString(), swap ? answer : question, swap ? question : answer});
        item->setData(0, Qt::UserRole, entry.index);
        item->setData(0, Qt::UserRole + 1, TestItemImage(entry.card));
        ++count;
    }
    return count;
}

void TFEditor::ShowTestBuild()
{
    TestStart.Label5->setVisible(Session->TestBuilding());
    // A pick started afresh queues nothing yet.
    if (!Session->TestBuilding() && Session->QueuedCards() == 0 && !Session->TestCardsFound())
        TestStart.ListView3->clear();
}
