// The information boards, where the running program opens them.
#include "RunningProgram.h"
#include "app/session/DatabaseSession.h"

#include "app/editor/Screens.h"
#include "app/editor/UMenuZk.h"
#include "app/layout/Upaint.h"
#include "app/online/uAktualizaceReklamyDialog.h"
#include "app/tree/FolderTreeModel.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/ShapeButton.h"
#include "widgets/SmoothButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

// Starts and stops the program in one working folder, the welcome board left
// to the test.
class Welcome : public RunningProgram {
protected:
    Welcome() : RunningProgram(false) {}

    static void Start() { RunningProgram::Start(StartAs::WelcomeBoardUp); }
    // The main window closed by its close box, as a user leaves.
    static void Stop()
    {
        if (FMain)
            FMain->close();
        RunningProgram::Stop();
    }
};

TEST_F(Welcome, GreetsEveryStartUntilItsBoxIsUnticked)
{
    CreateProgramObjects();
    CreateProgramForms();
    QApplication::processEvents();
    // It waits for the main window, to stand in front of it.
    EXPECT_EQ(ShownWindow<TStartTabule>(), nullptr);
    FMain->show();
    QApplication::processEvents();
    auto* board = ShownWindow<TStartTabule>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->windowTitle(), "WELCOME");
    EXPECT_EQ(board->Label1->text(), ShownText(UiTexts::WelcomeText));
    EXPECT_TRUE(board->CheckBox1->isChecked());
    EXPECT_FALSE(FMain->isEnabled());
    board->BOk->click();
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Reklama->WelcomeBoard, 1);
    // Back on the start board, where nothing is open to edit or study.
    for (QMenu* menu : {FMain->Editace1, FMain->ProcvicovaniZnalosti1})
        EXPECT_FALSE(menu->menuAction()->isEnabled()) << menu->objectName().toStdString();
    Stop();

    Start();
    board = ShownWindow<TStartTabule>();
    ASSERT_NE(board, nullptr);
    QTest::mouseClick(board->Label7, Qt::LeftButton); // the label beside the box toggles it
    EXPECT_FALSE(board->CheckBox1->isChecked());
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    EXPECT_EQ(Reklama->WelcomeBoard, 0);
    EXPECT_TRUE(FMain->isEnabled());
    Stop();

    Start();
    EXPECT_EQ(ShownWindow<TStartTabule>(), nullptr);
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_TRUE(answers_.asked().empty());
}

// The unticked box holds whichever way the user leaves: closing the window
// or the Database menu's Exit.
TEST_F(Welcome, AnUntickedBoxHoldsAfterEitherWayOut)
{
    for (const bool exit : {false, true}) {
        SCOPED_TRACE(exit ? "exit" : "close");
        QFile::remove(dir_->file(QStringLiteral("reklama.ini")));
        Start();
        auto* board = ShownWindow<TStartTabule>();
        ASSERT_NE(board, nullptr);
        QTest::mouseClick(board->CheckBox1, Qt::LeftButton);
        ASSERT_FALSE(board->CheckBox1->isChecked());
        QTest::mouseClick(board->BOk, Qt::LeftButton);
        if (exit) {
            answers_.push(mq::IdYes);
            mqtest::ProgramEnd end;
            FMain->Konec1Click();
            EXPECT_EQ(end.code(), 0);
            FreeProgramForms();
            FreeProgramObjects();
        } else {
            Stop();
        }
        Start();
        EXPECT_EQ(ShownWindow<TStartTabule>(), nullptr);
        EXPECT_EQ(Reklama->WelcomeBoard, 0);
        Stop();
    }
}

// The program shut while the board is still up frees it with the rest.
TEST_F(Welcome, AnOpenBoardGoesWithTheProgram)
{
    Start();
    ASSERT_NE(ShownWindow<TStartTabule>(), nullptr);
    Stop();
    EXPECT_EQ(ShownWindow<TStartTabule>(), nullptr);
}

class PictureBoard : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        InstallPicture(QStringLiteral("images/pozadi/UkazkaSdileniEnglish.bmp"));
        OpenDatabase();
        Session->SelectFolder(Path({1}));
        FEditor->NastavVzhled(TEditorScreen::CardList);
    }

    // A new card typed and stored on the new-card screen, then "Done".
    static void CreateCardAndFinish(const QString& question)
    {
        FEditor->NastavVzhled(TEditorScreen::NewCard);
        TCardEditScreen& e = FEditor->CardEdit;
        e.MCesky()->setPlainText(question);
        e.MAnglicky()->setPlainText(QStringLiteral("answer"));
        QTest::mouseClick(e.Vlozit(), Qt::LeftButton);
        QTest::mouseClick(e.Bstorno(), Qt::LeftButton);
    }
};

TEST_F(PictureBoard, NewCardsOfTheEditorCongratulateUntilTheBoardIsTickedAway)
{
    CreateCardAndFinish(QStringLiteral("dog"));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    auto* board = ShownWindow<TTabuleSObrazkem>();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->windowTitle(), "Info");
    EXPECT_EQ(board->ALabel1->Caption(), UiTexts::NewFlashcardsCongratulation);
    EXPECT_EQ(board->CheckBox1->text(), "Don't show this again");
    EXPECT_FALSE(board->CheckBox1->isChecked());
    ASSERT_FALSE(board->Image1->pixmap().isNull());
    // The picture sits under the text, centred, inside the board.
    EXPECT_GT(board->Image1->y(), board->ALabel1->geometry().bottom());
    EXPECT_LE(board->Image1->geometry().bottom(), board->height());
    EXPECT_NEAR(board->Image1->geometry().center().x(), board->width() / 2, 1);
    EXPECT_FALSE(FMain->isEnabled());

    QTest::mouseClick(board->BOk, Qt::LeftButton); // not ticked: shown again next time
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Reklama->PictureBoard1, 0);

    CreateCardAndFinish(QStringLiteral("cat"));
    board = ShownWindow<TTabuleSObrazkem>();
    ASSERT_NE(board, nullptr);
    board->CheckBox1->setChecked(true);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    EXPECT_EQ(Reklama->PictureBoard1, 1);
    EXPECT_EQ(Reklama->PictureBoard2, 0);

    CreateCardAndFinish(QStringLiteral("cow"));
    EXPECT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr);
    EXPECT_EQ(DMan->CardTable.size(), 3u);
}

TEST_F(PictureBoard, LeavingWithoutANewCardShowsNone)
{
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    QTest::mouseClick(FEditor->CardEdit.Bstorno(), Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr);
}

// The editor counts the cards stored since it was opened: opened again, it
// has stored none until a card is stored, however many it stored before.
TEST_F(PictureBoard, AnEditorOpenedAgainCountsOnlyItsOwnCards)
{
    CreateCardAndFinish(QStringLiteral("dog"));
    auto* board = ShownWindow<TTabuleSObrazkem>();
    ASSERT_NE(board, nullptr);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    ASSERT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr);
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    EXPECT_EQ(FEditor->CardEdit.CardSavedInEditor(), 0);
    QTest::mouseClick(FEditor->CardEdit.Bstorno(), Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(ShownWindow<TTabuleSObrazkem>(), nullptr);
}

// A test start with advertisements on and none left in stock asks for the
// update first and starts nothing.
TEST_F(PictureBoard, TestStartWithTheAdStockRunOutOpensTheAdUpdate)
{
    TVocabulary card;
    card.Question = QStringLiteral("q");
    card.Answer = QStringLiteral("a");
    card.BranchPath = Path({1});
    DMan->AddWord(card);
    Reklama->AdsEnabled = 1;
    for (rReklamaVSouboru& ad : Reklama->Ads)
        ad.DayAnswered = 40000;
    auto start = [] {
        FEditor->NastavVzhled(TEditorScreen::TestPick);
        // The folder picked in the pick tree (a pick stays while the screen
        // does), and the build its timer runs.
        if (Fstrom->PickModel->PickedNodes().empty())
            Fstrom->PickMouseUp(0, Qt::NoModifier);
        Fstrom->Timer_ZkouseniTimer();
        ASSERT_EQ(Zkouseni->QueueLength(), 1);
        FEditor->IZk1Click();
        FEditor->TestStart.FrMenuZk()->C1->setCurrentIndex(0);
        FEditor->TestStart.Zkousej()->click();
    };
    start();
    auto* dialog = ShownWindow<TAktualizaceReklamy>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Advertisement update needed");
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_FALSE(FMain->PrekryvaciPanel->isVisible());
    dialog->close();
    QApplication::processEvents();

    Reklama->Ads.front().DayAnswered = 0; // one item pending again
    start();
    EXPECT_EQ(ShownWindow<TAktualizaceReklamy>(), nullptr);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
}

// The card editor's daily-practice switch: its hot picture and the meaning of
// its state while under the pointer, the new state's on a click.
TEST_F(PictureBoard, DailyPracticeSwitchShowsItsStateUnderThePointer)
{
    for (const char* name : {"StavDTEnable", "StavDTEnableMouse", "StavDTDisable", "StavDTDisableMouse"})
        InstallPicture(QStringLiteral("images/navigacni/") + QLatin1String(name) + QStringLiteral(".bmp"));
    const auto showing = [](const char* name) {
        const QImage expected =
            LoadSkinPicture(QStringLiteral("images/navigacni/") + QLatin1String(name) + QStringLiteral(".bmp"));
        return !expected.isNull() && FEditor->CardEdit.PouzitVDT()->MainBitmap() == expected;
    };
    const auto hover = [](bool in) {
        QEvent e(in ? QEvent::Enter : QEvent::Leave);
        QApplication::sendEvent(FEditor->CardEdit.PouzitVDT(), &e);
    };
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    if (!FEditor->CardEdit.DailyPractice())
        FEditor->CardEdit.PouzitVDT()->click();
    hover(true);
    EXPECT_TRUE(showing("StavDTEnableMouse"));
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::IncludeInDailyTraining + " ");
    FEditor->CardEdit.PouzitVDT()->click();
    EXPECT_FALSE(FEditor->CardEdit.DailyPractice());
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::DontIncludeInDailyTraining + " ");
    hover(true);
    EXPECT_TRUE(showing("StavDTDisableMouse"));
    hover(false);
    EXPECT_TRUE(showing("StavDTDisable"));
}

} // namespace
