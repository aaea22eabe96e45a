// A new user's first days, through the real widgets on a real X server: a
// database of two languages made in the New-database dialog and opened from the
// start board's list, a folder and a sub-folder, thirty cards typed in, a
// self-graded test graded by buttons and keys, a written test with right, wrong
// and empty answers; then the program is closed, started again some days later,
// and the Daily practice offers exactly the cards the grades made due. Each step
// checks the card table and the files, not just the screen.
//
// Like the screenshot test, it runs itself again on its own Xvfb;
// MQ_SCREENS_DIR keeps the pictures (docs/screens).
#include "ShownWindows.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UNew.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/imports/uPajcovac.h"
#include "app/layout/UBoxVocabulary.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FolderTreeModel.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"
#include "widgets/ShapeButton.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <set>

namespace {

const char* const kChildVariable = "MQ_JOURNEY_CHILD";
constexpr int kFirstDay = 46000;
constexpr int kLaterDay = kFirstDay + 6;
constexpr int kCards = 30;

QString AssetsDir() { return QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets")); }

void Settle(int ms = 150);

// A user's click: at the centre of `target` on the screen, delivered to
// whatever widget the display has there, which must be the target (or a part
// of it), not something lying over it.
void ClickAt(QWidget* target, QPoint at = QPoint(-1, -1))
{
    ASSERT_TRUE(target->isVisible()) << target->objectName().toStdString();
    const QPoint global = target->mapToGlobal(at.x() < 0 ? target->rect().center() : at);
    QWidget* hit = QApplication::widgetAt(global);
    ASSERT_TRUE(hit == target || (hit && target->isAncestorOf(hit)))
        << target->objectName().toStdString() << " is covered by "
        << (hit ? hit->objectName().toStdString() + " (" + hit->metaObject()->className() + ")"
                : std::string("nothing"));
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFromGlobal(global));
    Settle();
}

// The share of a picture label's pixels that the screen shows as its picture.
double ShownShare(const QLabel* image)
{
    const QImage want = image->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    const QPoint at = image->mapToGlobal(QPoint(0, 0));
    const QImage got =
        QGuiApplication::primaryScreen()->grabWindow(0, at.x(), at.y(), want.width(), want.height()).toImage();
    if (want.isNull() || got.size() != want.size())
        return 0;
    int same = 0;
    for (int y = 0; y < want.height(); ++y)
        for (int x = 0; x < want.width(); ++x) {
            const QColor a = want.pixelColor(x, y);
            const QColor b = got.pixelColor(x, y);
            if (a.alpha() < 255
                || (std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8
                    && std::abs(a.blue() - b.blue()) < 8))
                ++same;
        }
    return double(same) / (want.width() * want.height());
}

void Settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

class Journey {
public:
    explicit Journey(QString shots) : shots_(std::move(shots)) {}

    void Start()
    {
        CreateProgramObjects();
        CreateProgramForms();
        FMain->setGeometry(0, 0, 1000, 700);
        FMain->show();
        DismissWelcomeBoard();
        Settle(300);
    }

    // Picks the database of that name in the start board's list and opens it
    // with the board's Open button.
    static void OpenFromList(const QString& name)
    {
        QTreeWidget* list = FEditor->DatabaseList.LDatabaze();
        const QList<QTreeWidgetItem*> rows = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(rows.size(), 1);
        list->scrollToItem(rows[0]);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(rows[0]).center());
        ASSERT_EQ(list->currentItem(), rows[0]);
        QTest::mouseClick(FEditor->DatabaseList.ButOpen(), Qt::LeftButton);
        Settle();
    }

    // The language a drill box says its side is in.
    static QString BoxLanguage(QWidget* memo)
    {
        for (const TBoxRecord& box : BoxVocabulary->Boxes())
            if (box.Control == memo)
                return box.LanguageName->text();
        return QStringLiteral("(no box)");
    }

    void Stop()
    {
        FMain->close();
        Settle();
        FreeProgramForms();
        FreeProgramObjects();
    }

    void Shoot(const char* name)
    {
        Settle();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(shot.copy(FMain->frameGeometry())
                        .save(shots_ + QStringLiteral("/journey-") + QLatin1String(name) + QStringLiteral(".png")));
    }

    // A window of the program in front of the main window, with what it covers.
    void ShootWindow(const char* name, const QWidget* window)
    {
        Settle();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        const QRect area = FMain->frameGeometry().united(window->frameGeometry());
        EXPECT_TRUE(
            shot.copy(area).save(shots_ + QStringLiteral("/journey-") + QLatin1String(name) + QStringLiteral(".png")));
    }

    // A board alone, under a name of its own.
    void ShootBoard(const char* file, const QWidget* board)
    {
        Settle();
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        EXPECT_TRUE(shot.copy(board->frameGeometry()).save(shots_ + QLatin1Char('/') + QLatin1String(file)));
    }

    // The card file as it is on disk now.
    static TDMan OnDisk(const QString& file)
    {
        TDMan store;
        store.LoadFromFile(file);
        return store;
    }

    QString shots_;
};

TEST(XvfbJourneyChild, ANewUsersFirstDays)
{
    const QString out = qEnvironmentVariable(kChildVariable);
    if (out.isEmpty())
        GTEST_SKIP() << "runs inside the Xvfb journey test";
    mq::SetHotKeyDisplay(QString());
    mq::SetRandomSource([](int) { return 0; });
    mqtest::TempWorkDir dir;
    mqtest::CopyTree(AssetsDir() + QStringLiteral("/images"), dir.file(QStringLiteral("images")));
    mq::PreparedAnswers answers;
    mq::ScopedClock clock(kFirstDay + 0.4);
    Journey j(out);
    j.Start();
    j.Shoot("1-start");

    // The Create button's dialog, cancelled: the board's buttons still answer.
    ClickAt(FEditor->DatabaseList.ButNew());
    ASSERT_NE(FNew, nullptr);
    ClickAt(FNew->Cancel);
    Settle();
    ASSERT_EQ(FNew, nullptr);

    // A database of two languages from the start board's Create button: the
    // dialog saves it at once, with a root folder of its name.
    ClickAt(FEditor->DatabaseList.ButNew());
    ASSERT_NE(FNew, nullptr);
    ASSERT_TRUE(FNew->isVisible());
    QTest::keyClicks(FNew->Edit1, QStringLiteral("Spanish"));
    FNew->ComboBox2->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("English"), FNew->ComboBox2)); // known
    FNew->ComboBox1->setCurrentIndex(FEditor->VyberVCombu(QStringLiteral("Spanish"), FNew->ComboBox1)); // learnt
    j.Shoot("2-new-database");
    QTest::mouseClick(FNew->OK, Qt::LeftButton);
    Settle();
    EXPECT_EQ(FNew, nullptr);
    ASSERT_EQ(DatabaseOpen, 1);
    // The card list of the new database.
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 4);
    // The root folder waits in rename for a name of the user's own; Escape
    // keeps the database's.
    EXPECT_TRUE(Fstrom->Tree_View1->Renaming());
    if (QWidget* rename = QApplication::focusWidget(); rename && Fstrom->Tree_View1->Renaming())
        QTest::keyClick(rename, Qt::Key_Escape);
    Settle();
    EXPECT_FALSE(Fstrom->Tree_View1->Renaming());
    const QString base = dir.file(QStringLiteral("DATA/VCL/V001"));
    ASSERT_EQ(QDir::cleanPath(DatabasePath), QDir::cleanPath(base));
    {
        const TDMan saved = Journey::OnDisk(base + QStringLiteral(".VCB"));
        EXPECT_EQ(saved.Header.Name, QStringLiteral("Spanish"));
        EXPECT_EQ(saved.Header.Language1, 0); // English, the language known
        EXPECT_EQ(saved.Header.Language2, 1); // Spanish, the language learnt
        EXPECT_TRUE(saved.CardTable.empty());
        TFolderTree tree;
        tree.LoadFromFile(base + QStringLiteral(".TRE"));
        ASSERT_EQ(tree.Count(), 1);
        EXPECT_EQ(tree.Node(0).Name, QStringLiteral("Spanish"));
    }

    // To the card list and closed from the navigation bar (the close dialog
    // saves), then opened again from the start board's list.
    ClickAt(FNavigacni->ICOSeznam);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    QTimer::singleShot(300, [] {
        if (auto* dialog = dynamic_cast<TDialog_NavratNaDatabazi*>(QApplication::activeModalWidget()))
            QTest::mouseClick(dialog->Ulozit, Qt::LeftButton);
    });
    ClickAt(FNavigacni->ICOKrizek);
    ASSERT_EQ(DatabaseOpen, 0);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
    EXPECT_EQ(EditorSettings.UzavreniDatab, 1); // the dialog asks next time too
    j.OpenFromList(QStringLiteral("Spanish"));
    ASSERT_EQ(DatabaseOpen, 1);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    ClickAt(FNavigacni->ICOSeznam);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    ASSERT_EQ(Fstrom->Tree.Count(), 1);
    EXPECT_EQ(DMan->Header.Language2, 1);
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), 1);
    EXPECT_EQ(FEditor->Languages.NewCardAnswerLanguage(), 0);

    // A folder and a sub-folder in it.
    int animals = -1;
    ASSERT_TRUE(Fstrom->KliknutiNaPridejSubDirectoryRozsirene(0, QStringLiteral("Animals"), animals));
    int pets = -1;
    ASSERT_TRUE(Fstrom->KliknutiNaPridejSubDirectoryRozsirene(animals, QStringLiteral("Pets"), pets));
    ASSERT_EQ(Fstrom->Tree.Count(), 3);
    Fstrom->SelectNode(pets);
    Settle();

    // Thirty cards typed into the memos, each stored by "Create next".
    FEditor->CardList.SeznamInfo()->Click();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    for (int i = 0; i < kCards; ++i) {
        QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("perro%1").arg(i));
        QTest::keyClicks(FEditor->CardEdit.MAnglicky(), QStringLiteral("dog%1").arg(i));
        FEditor->CardEdit.Vlozit()->Click();
    }
    j.Shoot("3-new-card");
    FEditor->CardEdit.Bstorno()->Click();
    Settle();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    // New cards are congratulated; the user reads the board and goes on.
    auto* board = ShownWindow<TTabuleSObrazkem>();
    ASSERT_NE(board, nullptr);
    EXPECT_FALSE(FMain->isEnabled());
    j.ShootWindow("3-congratulation", board);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    Settle();
    EXPECT_TRUE(FMain->isEnabled());
    ASSERT_EQ(DMan->CardTable.size(), std::size_t(kCards));
    const TBranchPath petsPath = Fstrom->Tree.PathOf(pets);
    for (int i = 0; i < kCards; ++i) {
        const TVocabulary& c = DMan->CardTable[std::size_t(i)];
        EXPECT_EQ(c.Question, QStringLiteral("perro%1").arg(i));
        EXPECT_EQ(c.Answer, QStringLiteral("dog%1").arg(i));
        EXPECT_EQ(c.BranchPath, petsPath);
        EXPECT_EQ(c.LearningState, 0);
        EXPECT_EQ(c.QuestionLanguage, 1); // asked in the language learnt
        EXPECT_EQ(c.AnswerLanguage, 0);
    }
    // Saved from the menu, the cards and folders are in the files.
    FMain->Uloz1->trigger();
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().back().text, QStringLiteral("Database was saved."));
    {
        TFolderTree tree;
        tree.LoadFromFile(base + QStringLiteral(".TRE"));
        const TDMan saved = Journey::OnDisk(base + QStringLiteral(".VCB"));
        ASSERT_EQ(tree.Count(), 3);
        EXPECT_EQ(tree.Node(1).Name, QStringLiteral("Animals"));
        EXPECT_EQ(tree.Node(2).Name, QStringLiteral("Pets"));
        EXPECT_EQ(tree.Node(2).Level, 2);
        ASSERT_EQ(saved.CardTable.size(), std::size_t(kCards));
        for (int i = 0; i < kCards; ++i) {
            EXPECT_EQ(saved.CardTable[std::size_t(i)].Question, QStringLiteral("perro%1").arg(i));
            EXPECT_EQ(saved.CardTable[std::size_t(i)].BranchPath, petsPath);
        }
    }
    j.Shoot("4-card-list");

    // The import from the main menu; the user reads both instruction boards,
    // opened with the form's buttons, and closes the import unused. Each board
    // shows its picture of what to mark.
    QMenuBar* bar = FMain->menuBar();
    ClickAt(bar, bar->actionGeometry(FMain->Editace1->menuAction()).center());
    ASSERT_TRUE(FMain->Editace1->isVisible());
    ClickAt(FMain->Editace1, FMain->Editace1->actionGeometry(FMain->MenuImport).center());
    ASSERT_NE(pajcovat, nullptr);
    ASSERT_TRUE(pajcovat->isVisible());
    const struct {
        TShapeButton* button;
        const char* file;
    } boards[] = {{pajcovat->ZExcelu, "import-excel-board.png"}, {pajcovat->ZWordu, "import-word-board.png"}};
    for (const auto& b : boards) {
        SCOPED_TRACE(b.file);
        ClickAt(b.button);
        auto* instructions = ShownWindow<TImportWord>();
        ASSERT_NE(instructions, nullptr);
        EXPECT_GT(ShownShare(instructions->Image1), 0.98);
        j.ShootBoard(b.file, instructions);
        ClickAt(instructions->BOk);
        EXPECT_EQ(ShownWindow<TImportWord>(), nullptr);
    }
    pajcovat->close();
    Settle();
    EXPECT_EQ(DMan->CardTable.size(), std::size_t(kCards));

    // The study slide from the navigation bar: the folder picked in its pick
    // tree with the mouse (with its sub-folder), the type of test chosen, and
    // its Start pressed.
    ClickAt(FNavigacni->ICOVyberZk);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    ASSERT_EQ(FEditor->PaintEngine->LayoutMode, 2);
    QTreeView* picks = Fstrom->TreeView1;
    const QModelIndex animalsRow = Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(animals));
    picks->scrollTo(animalsRow);
    Settle();
    ClickAt(picks->viewport(), picks->visualRect(animalsRow).center());
    ClickAt(FEditor->TestStart.IZk(1)); // studied before: every card
    ClickAt(FEditor->TestStart.IZk(0)); // no, new ones
    Settle(600);                        // the build runs on the pick tree's timer
    EXPECT_EQ(Fstrom->PickModel->PickedNodes(), (std::vector<int>{animals, pets}));
    ASSERT_EQ(Zkouseni->QueueLength(), kCards);
    EXPECT_EQ(Fstrom->PocetVybranychSlovicek->text(), QString::number(kCards));
    EXPECT_EQ(FEditor->TestType, 1);
    j.Shoot("5-pick");
    ClickAt(FEditor->TestStart.StartUceni());
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    ASSERT_EQ(FEditor->SubMode, TTestStep::Question);

    // Self-graded: ten cards, by buttons and by keys.
    TDrillScreen& d = FEditor->Drill;
    std::map<int, int> grades; // card index -> last grade
    for (int n = 0; n < 10; ++n) {
        const int asked = FEditor->EditedCardIndex;
        EXPECT_EQ(d.MZKC()->toPlainText(), QStringLiteral("perro%1").arg(asked));
        if (n % 2 == 0)
            QTest::mouseClick(d.BtnZobrazOdpoved(), Qt::LeftButton);
        else
            QTest::keyClick(d.BtnZobrazOdpoved(), Qt::Key_Space);
        ASSERT_EQ(FEditor->SubMode, TTestStep::Answer);
        EXPECT_EQ(d.MZKA()->toPlainText(), QStringLiteral("dog%1").arg(asked));
        EXPECT_EQ(Journey::BoxLanguage(d.MZKC()), QStringLiteral("Spanish"));
        EXPECT_EQ(Journey::BoxLanguage(d.MZKA()), QStringLiteral("English"));
        if (n == 2)
            j.Shoot("6-self-graded-answer");
        const int grade = n % 3 + 1;
        TSmoothButton* buttons[3] = {d.BZnalost1(), d.BZnalost2(), d.BZnalost3()};
        if (n < 5)
            QTest::mouseClick(buttons[grade - 1], Qt::LeftButton);
        else
            QTest::keyClick(d.BZnalost1(), Qt::Key(Qt::Key_A + grade - 1));
        grades[asked] = grade;
        EXPECT_EQ(DMan->CardTable[std::size_t(asked)].TimesTested >= 1, true);
    }
    EXPECT_EQ(Reklama->GradeLog.size(), 10);

    // Written: right, wrong and empty answers, reached with the method
    // switch's picture above the boxes.
    ClickAt(d.PrepinaciTlacImag());
    ASSERT_EQ(FEditor->Screen, TEditorScreen::WrittenDrill);
    const char* kinds[3] = {"right", "wrong", "empty"};
    for (int n = 0; n < 6; ++n) {
        const int asked = FEditor->EditedCardIndex;
        EXPECT_EQ(d.MPisZKC()->toPlainText(), QStringLiteral("perro%1").arg(asked));
        EXPECT_EQ(Journey::BoxLanguage(d.MPisZKC()), QStringLiteral("Spanish"));
        d.MPisZKA()->selectAll();
        const QString typed = n % 3 == 0 ? QStringLiteral("DOG%1").arg(asked)
            : n % 3 == 1                 ? QStringLiteral("cat")
                                         : QString();
        if (typed.isEmpty())
            QTest::keyClick(d.MPisZKA(), Qt::Key_Delete);
        else
            QTest::keyClicks(d.MPisZKA(), typed);
        QTest::keyClick(d.MPisZKA(), Qt::Key_Return);
        SCOPED_TRACE(kinds[n % 3]);
        EXPECT_EQ(FEditor->SubMode, n % 3 == 0 ? TTestStep::Right : TTestStep::Wrong);
        if (n == 1)
            j.Shoot("7-written-wrong");
        // Space takes the grade offered: 1 when right, 3 when wrong.
        QTest::keyClick(n % 3 == 0 ? d.BZnalost1() : d.BZnalost3(), Qt::Key_Space);
        grades[asked] = n % 3 == 0 ? 1 : 3;
        EXPECT_EQ(FEditor->Screen, TEditorScreen::WrittenDrill);
    }

    // Close: the grades reach the files.
    std::set<int> learnt;
    for (const auto& [index, grade] : grades) {
        const TVocabulary& c = DMan->CardTable[std::size_t(index)];
        if (c.LearningState == 2)
            learnt.insert(index);
    }
    ASSERT_FALSE(learnt.empty());
    j.Stop();
    {
        const TDMan saved = Journey::OnDisk(dir.file(QStringLiteral("DATA/VCL/V001.VCB")));
        ASSERT_EQ(saved.CardTable.size(), std::size_t(kCards));
        for (int i = 0; i < kCards; ++i) {
            const TVocabulary& c = saved.CardTable[std::size_t(i)];
            EXPECT_EQ(c.LearningState == 2, learnt.count(i) == 1) << i;
            EXPECT_EQ(c.TimesTested >= 1, grades.count(i) == 1) << i;
        }
    }

    // Some days later the Daily practice offers exactly the learnt cards now due.
    clock.set(kLaterDay + 0.4);
    j.Start();
    j.OpenFromList(QStringLiteral("Spanish"));
    ASSERT_EQ(DatabaseOpen, 1);
    std::set<int> due;
    for (int i = 0; i < kCards; ++i)
        if (TDMan::IsDue(DMan->CardTable[std::size_t(i)], kLaterDay))
            due.insert(i);
    EXPECT_EQ(due, learnt);
    EXPECT_EQ(FEditor->DueTodayCount, int(due.size()));
    ASSERT_TRUE(FNavigacni->Allowed(TFNavigacni::kDt));
    // The open database's board offers the Daily training: its Start begins it.
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(Session->DueCount(), int(due.size()));
    ClickAt(FEditor->TestStart.StartDT());
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(FEditor->DailyPracticeRunning, 1);
    std::set<int> offered;
    for (const TVygenerovaneSlovicko& entry : Zkouseni->Queue())
        offered.insert(entry.index);
    EXPECT_EQ(offered, due);
    j.Shoot("8-daily-practice");
    for (std::size_t n = 0; n < due.size(); ++n) {
        QTest::keyClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::Key_Space);
        QTest::keyClick(FEditor->Drill.BZnalost1(), Qt::Key_1);
    }
    ASSERT_FALSE(answers.asked().empty());
    EXPECT_EQ(answers.asked().back().text,
              QStringLiteral("You have managed all \"Daily training\" planned for today."));
    EXPECT_EQ(FEditor->DueTodayCount, 0);
    j.Stop();
    const TDMan saved = Journey::OnDisk(dir.file(QStringLiteral("DATA/VCL/V001.VCB")));
    for (int i : due) {
        EXPECT_GT(saved.CardTable[std::size_t(i)].DueDay, kLaterDay) << i;
        EXPECT_EQ(saved.CardTable[std::size_t(i)].LastTestDay, kLaterDay) << i;
    }
    mq::SetRandomSource({});
}

TEST(XvfbJourney, ANewUsersFirstDaysOnARealDisplay)
{
    mqtest::XvfbServer server;
    if (server.display().isEmpty())
        GTEST_SKIP() << "Xvfb missing";
    const mqtest::ScreensFolder screens;
    const QString out = screens.path();
    QProcessEnvironment env;
    env.insert(QString::fromLatin1(kChildVariable), out);
    // The shared GL contexts the browser needs load the X server's GL driver, which is
    // unloaded before the leak check: its one allocation can be neither named nor
    // suppressed. Our own code's leaks are checked by the offscreen tests.
    const auto run =
        server.runQt(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=XvfbJourneyChild.*")},
                     env, QStringLiteral(":detect_leaks=0"), 240000);
    const QByteArray& log = run.log;
    ASSERT_TRUE(run.finished) << log.constData();
    EXPECT_EQ(run.exitCode, 0) << log.constData();
    EXPECT_TRUE(log.contains("[  PASSED  ] 1 test")) << log.constData();
}

} // namespace
