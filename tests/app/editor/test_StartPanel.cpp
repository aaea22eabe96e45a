// The start buttons, the small links and the poll panel of the work form.
#include "RunningProgram.h"
#include "UrlCatcher.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/UMessageForms.h"
#include "app/editor/UNastaveniZkouseni_NEW.h"
#include "app/editor/UNavigacni.h"
#include "app/imports/uHledaniSlovicek.h"
#include "app/online/UInternetBrowser.h"
#include "app/shell/Application.h"

#include "app/editor/URightClick_Sipka.h"
#include "app/layout/Upaint.h"
#include "common/Days.h"
#include "store/UDman.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"
#include "widgets/UCernaBublina.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <algorithm>

namespace {

class StartPanel : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        OpenDatabase();
    }

    // A test with a card still to ask: the drill ends an empty one at once.
    static void StartOneCardTest()
    {
        constexpr std::int32_t kModeAllCards = 4;
        TVocabulary card;
        card.Question = QStringLiteral("q");
        card.Answer = QStringLiteral("a");
        DMan->AddWord(card);
        std::uint8_t capReached = 0;
        Zkouseni->StartTest(kModeAllCards, 0, 0, 0, 0, {card.BranchPath}, 1, 0, capReached);
    }

    rReklamaVSouboru Poll() const
    {
        rReklamaVSouboru r;
        r.Id = 7;
        r.Texts = {"Which do you like?", "", ""};
        r.OptionCount = 3;
        r.Options = {"Red", "Green", "Blue", "", "", "", ""};
        return r;
    }

    UrlCatcher browser_;
};

// The start board's links to the site: the search for other users' cards
// stands beside the feedback link and opens the site's search page.
TEST_F(StartPanel, TheStartBoardLinksToTheSearchForCards)
{
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    QLabel* search = FEditor->TestStart.StahujDatabZWebu();
    QLabel* feedback = FEditor->DatabaseList.pisteRediteli();
    ASSERT_TRUE(search->isVisible());
    ASSERT_TRUE(feedback->isVisible());
    EXPECT_EQ(search->text(), QStringLiteral("Find flashcards on the Memoquill web"));
    EXPECT_EQ(search->parentWidget(), feedback->parentWidget());
    EXPECT_EQ(search->y(), feedback->y());
    EXPECT_LT(search->x() + search->width(), feedback->x());
    EXPECT_GE(search->x(), 0);
    EXPECT_GE(search->width(), search->sizeHint().width());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(search, &enter);
    EXPECT_EQ(FMain->HelpLabel->Caption().trimmed(), UiTexts::SearchLinkHint);
    QTest::mouseClick(search, Qt::LeftButton, {}, search->rect().center());
    EXPECT_EQ(browser_.opened, QStringList{TFEditor::SiteAddress() + "/search"});
    // On the smallest window it keeps clear of the buttons' column, shortened.
    FMain->resize(530, 400);
    QApplication::processEvents();
    ASSERT_TRUE(search->isVisible());
    const QRect link(search->mapToGlobal(QPoint(0, 0)), search->size());
    for (QWidget* button : {static_cast<QWidget*>(FEditor->DatabaseList.ButOpen()),
                            static_cast<QWidget*>(FEditor->DatabaseList.ButDel())})
        EXPECT_FALSE(link.intersects(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    EXPECT_LT(search->x() + search->width(), feedback->x());
    EXPECT_TRUE(search->text().startsWith(QStringLiteral("Find flashcards"))) << search->text().toStdString();
    EXPECT_TRUE(search->text().endsWith(QChar(0x2026))) << search->text().toStdString();
    // The open database's screens have their own links.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    EXPECT_FALSE(search->isVisible());
}

TEST_F(StartPanel, PollButtonsStoreTheAnswerAndGoOnWithTheTest)
{
    Reklama->Polls.push_back(Poll());
    FEditor->PollPanel->ShowPollPanel(true, 0);
    EXPECT_TRUE(FEditor->PollPanel->Anketa()->toPlainText().startsWith("Which do you like?"));
    EXPECT_EQ(FEditor->PollPanel->ANKETNI(1)->text(), "Green");
    EXPECT_FALSE(FEditor->PollPanel->ANKETNI(2)->isHidden());
    EXPECT_TRUE(FEditor->PollPanel->ANKETNI(3)->isHidden());

    const std::int32_t runs = Reklama->RunCounter;
    StartOneCardTest();
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Right);
    FEditor->PollPanel->ANKETNI(1)->click();
    EXPECT_EQ(Reklama->Polls[0].Answer, FEditor->PollPanel->PollAnswerCode(1));
    EXPECT_EQ(Reklama->Polls[0].DayAnswered, mq::Today());
    EXPECT_EQ(Reklama->RunCounter, runs + 1);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
}

TEST_F(StartPanel, ContinueStoresSeenAndAdLinksOpenOnlyWhenLongEnough)
{
    rReklamaVSouboru ad;
    ad.Texts = {"News", "More cards", " [Find more >>]https://www.memoquill.com/search]"};
    ad.Answer = 9;
    Reklama->Ads = {ad};
    FEditor->PollPanel->ShowPollPanel(false, 0);
    EXPECT_EQ(FEditor->PollPanel->CurrentAdLink(), "https://www.memoquill.com/search");
    QTest::mouseClick(FEditor->PollPanel->Anketa()->viewport(), Qt::LeftButton);
    EXPECT_EQ(browser_.opened, QStringList{"https://www.memoquill.com/search"});

    StartOneCardTest();
    FEditor->NastavVzhled(TEditorScreen::WrittenDrill, TTestStep::Question);
    FEditor->POKRACUJPOREKLAMEClick();
    EXPECT_EQ(Reklama->Ads[0].Answer, 0);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question); // sub-mode 1 of screen 5 stays
    FEditor->NastavVzhled(TEditorScreen::SelfGradedDrill, TTestStep::Answer);
    FEditor->POKRACUJPOREKLAMEClick();
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);

    // A link of two letters is no address.
    ad.Texts = {"News", " [Here]ab]"};
    Reklama->Ads = {ad};
    FEditor->PollPanel->ShowPollPanel(false, 0);
    ASSERT_EQ(FEditor->PollPanel->CurrentAdLink(), "ab");
    FEditor->otevriReklamLink();
    EXPECT_EQ(browser_.opened.size(), 1);
}

TEST_F(StartPanel, DailyTrainingStartsOnlyWithDueCardsAndItsBalloonSaysSo)
{
    // The balloon draws its arrow from the skin.
    mqtest::CopyTree(QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border")),
                     dir_->path() + "/images/border");
    EditorSettings.HintBalloons = 1;
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(FEditor->TestStart.StartDT(), &enter);
    ASSERT_NE(BalloonDailyTraining, nullptr);
    EXPECT_EQ(BalloonDailyTraining->ALabel1->Caption(), UiTexts::NoCardsDueToday);
    FEditor->StartDTClick();
    EXPECT_EQ(FEditor->DailyPracticeRunning, 0);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
    EXPECT_EQ(FEditor->TestStart.StartButtonPressed(), 0);

    TVocabulary due;
    due.BranchPath = Path({1});
    const int index = DMan->AddWord(due);
    DMan->CardTable[std::size_t(index)].Question = QStringLiteral("due question");
    DMan->CardTable[std::size_t(index)].LearningState = 2;
    DMan->CardTable[std::size_t(index)].DueDay = mq::Today() - 1;
    // Pressed on the open database's board, as a user does.
    FEditor->PaintEngine->LayoutOpenDatabase(1);
    EXPECT_TRUE(FEditor->StudySlide->DueCountLabel()->isVisible());
    QTest::mouseClick(FEditor->TestStart.StartDT(), Qt::LeftButton);
    EXPECT_EQ(Session->DueCount(), 1);
    // The board said beforehand what the Daily training plans today.
    EXPECT_EQ(FEditor->StudySlide->DueCountLabel()->text(),
              QStringLiteral("1 flashcard\nplanned in Daily training repetition on today."));
    EXPECT_EQ(FEditor->TestStart.StartButtonPressed(), 1);
    // The Daily practice runs on the due card, its question asked.
    EXPECT_EQ(FEditor->DailyPracticeRunning, 1);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    EXPECT_EQ(FEditor->SubMode, TTestStep::Question);
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 3);
    ASSERT_EQ(Zkouseni->QueueLength(), 1);
    EXPECT_EQ(Zkouseni->FrontIndex(), index);
    EXPECT_EQ(FEditor->Drill.MZKC()->toPlainText(), QStringLiteral("due question"));
    QApplication::sendEvent(FEditor->TestStart.StartDT(), &enter);
    EXPECT_TRUE(BalloonDailyTraining->ALabel1->Caption().startsWith(UiTexts::ThereAre + " "));
    // The hint goes with the pointer.
    ASSERT_TRUE(BalloonDailyTraining->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(FEditor->TestStart.StartDT(), &leave);
    for (int tick = 0; tick < 40 && BalloonDailyTraining->isVisible(); ++tick)
        BalloonDailyTraining->Timer1Timer();
    EXPECT_FALSE(BalloonDailyTraining->isVisible());
}

TEST_F(StartPanel, StudyBalloonSaysWhyNothingIsQueuedAndItsLinkOpensTheTestOptions)
{
    mqtest::CopyTree(QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border")),
                     dir_->path() + "/images/border");
    EditorSettings.HintBalloons = 1;
    QEvent enter(QEvent::Enter);
    // Nothing picked yet.
    QApplication::sendEvent(FEditor->TestStart.StartUceni(), &enter);
    ASSERT_NE(BalloonStudy, nullptr);
    EXPECT_EQ(BalloonStudy->ALabel1->Caption(), UiTexts::ChooseCardsToStudy);

    // The picked folder holds only learnt cards: a test of new cards finds none.
    TVocabulary learnt;
    learnt.BranchPath = Path({1});
    const int index = DMan->AddWord(learnt);
    DMan->CardTable[std::size_t(index)].LearningState = 2;
    TestOptions.OnlyNew = 1;
    FNavigacni->ICOVyberZkMouseUp();
    Fstrom->PickMouseDown();
    Fstrom->PickBranch(0);
    Fstrom->Timer_ZkouseniTimer();
    ASSERT_EQ(Zkouseni->QueueLength(), 0);
    ASSERT_EQ(Zkouseni->CardsFound, 1);
    QApplication::sendEvent(FEditor->TestStart.StartUceni(), &enter);
    EXPECT_EQ(BalloonStudy->ALabel1->Caption(), UiTexts::NoNewCardsInFolders);
    ASSERT_FALSE(NastaveniZkouseni_NEW->isVisible());
    BalloonStudy->ALabel1Address(QStringLiteral("other")); // another link opens nothing
    EXPECT_FALSE(NastaveniZkouseni_NEW->isVisible());
    BalloonStudy->ALabel1Address(QStringLiteral("Akce1"));
    EXPECT_TRUE(NastaveniZkouseni_NEW->isVisible());
    // The balloon fades out once its link is followed.
    std::vector<int> fade;
    for (int i = 0; i < 100 && BalloonStudy->Timer1->isActive(); ++i) {
        BalloonStudy->Timer1Timer();
        fade.push_back(BalloonStudy->Alpha());
    }
    ASSERT_FALSE(fade.empty());
    EXPECT_EQ(fade.back(), 0);
    // The options shown from the link stay for the pointer to reach them,
    // and do not stay over another screen.
    for (int tick = 0; tick < 20; ++tick)
        NastaveniZkouseni_NEW->Timer1Timer();
    EXPECT_TRUE(NastaveniZkouseni_NEW->isVisible());
    QTest::mouseClick(FNavigacni->ICOSeznam, Qt::LeftButton);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_FALSE(NastaveniZkouseni_NEW->isVisible());

    // Back on the pick screen the folder is picked and taken off again with
    // the mouse: nothing is picked, and the balloon says so.
    QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
    QTreeView* tree = Fstrom->TreeView1;
    const QPoint folder =
        tree->visualRect(Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(0))).center();
    for (const QString& says : {UiTexts::NoNewCardsInFolders, UiTexts::ChooseCardsToStudy}) {
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, folder);
        Fstrom->Timer_ZkouseniTimer();
        QApplication::sendEvent(FEditor->TestStart.StartUceni(), &enter);
        EXPECT_EQ(BalloonStudy->ALabel1->Caption(), says);
    }
}

// After a Daily practice the board tells what is due as it now is: its
// caption, its count and its balloon; its Start stays grey under the pointer.
TEST_F(StartPanel, TheBoardTellsWhatIsDueAfterAPractice)
{
    mqtest::CopyTree(QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border")),
                     dir_->path() + "/images/border");
    EditorSettings.HintBalloons = 1;
    TVocabulary due;
    due.BranchPath = Path({1});
    const int index = DMan->AddWord(due);
    DMan->CardTable[std::size_t(index)].LearningState = 2;
    DMan->CardTable[std::size_t(index)].DueDay = mq::Today() - 1;
    FEditor->NastavVzhled(TEditorScreen::CardList);
    QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
    QLabel* start = FEditor->TestStart.StartDT();
    ASSERT_TRUE(start->isVisible());
    EXPECT_TRUE(FEditor->StudySlide->LZ_DenniProcviceni()->text().endsWith("(1)"));
    const QImage green = start->pixmap().toImage();

    QTest::mouseClick(start, Qt::LeftButton);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    QTest::mouseClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::LeftButton);
    QTest::mouseClick(FEditor->Drill.BZnalost1(), Qt::LeftButton);
    ASSERT_TRUE(Asked(UiTexts::EndDailyTrainingDone));
    ASSERT_EQ(FEditor->PaintEngine->LayoutMode, 2);
    EXPECT_TRUE(FEditor->StudySlide->LZ_DenniProcviceni()->text().endsWith("(0)"));
    EXPECT_TRUE(FEditor->StudySlide->DueCountLabel()->text().startsWith("0 "));
    const QImage grey = start->pixmap().toImage();
    EXPECT_NE(grey, green);
    for (const QEvent::Type hover : {QEvent::Enter, QEvent::Leave}) {
        QEvent event(hover);
        QApplication::sendEvent(start, &event);
        if (hover == QEvent::Enter) {
            EXPECT_EQ(BalloonDailyTraining->ALabel1->Caption(), UiTexts::NoCardsDueToday);
        }
        EXPECT_EQ(start->pixmap().toImage(), grey) << int(hover);
    }
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(start->pixmap().toImage(), grey);
}

// The picture hint stays while an advertisement runs in the poll panel; any
// other time the open database's board closes it.
TEST_F(StartPanel, PictureHintStaysOnlyWhileAnAdvertisementRuns)
{
    FMain->resize(1000, 700);
    FRightClick_Sipka->show();
    FEditor->PollPanel->Anketa()->show();
    ASSERT_TRUE(FEditor->PollPanel->Anketa()->isVisible());
    FEditor->PaintEngine->LayoutOpenDatabase(3);
    EXPECT_TRUE(FRightClick_Sipka->isVisible());
    FEditor->PollPanel->Anketa()->hide();
    FEditor->PaintEngine->LayoutOpenDatabase(3);
    EXPECT_FALSE(FRightClick_Sipka->isVisible());
}

// A link must never do nothing: when no browser starts, the user gets the
// address to open by hand, once; when the browser starts, nothing is asked.
TEST_F(StartPanel, FeedbackLinkTellsTheAddressWhenNoBrowserStarts)
{
    const QString address = TFEditor::SiteAddress() + "/feedback";
    QLabel* link = FEditor->DatabaseList.pisteRediteli();
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(browser_.opened, QStringList{address});
    EXPECT_TRUE(answers_.asked().empty());

    browser_.Refuse();
    QTest::mouseClick(link, Qt::LeftButton);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::WebBrowserNotStarted.arg(address));
    EXPECT_TRUE(answers_.asked()[0].text.contains(address));
    EXPECT_EQ(browser_.opened, QStringList{address});
}

// A box asked from a click stands centred over the main window wherever the
// window stands and however large it is, also when no window of the program is
// active (a click under no window manager activates none) or another one is;
// near the screen's edge the box stays on the screen.
TEST_F(StartPanel, MessageBoxesStandCentredOverTheMainWindow)
{
    InstallQtMessageBoxes();
    browser_.Refuse();
    QLabel* link = FEditor->DatabaseList.pisteRediteli();
    const QRect screen = FMain->screen()->availableGeometry();
    FMain->WMHotKey(FMain->HotKey2); // the dictionary pop-up, a window of its own
    ASSERT_NE(HledaniPolozek, nullptr);
    HledaniPolozek->move(0, 0);
    const struct {
        QRect place;
        QWidget* active;
    } cases[] = {
        {{0, 0, 530, 400}, nullptr},
        {{260, 190, 530, 400}, nullptr},
        {{40, 30, 720, 540}, HledaniPolozek},
        {{600, 460, 200, 140}, nullptr}, // the box would pass the screen's corner
    };
    for (const auto& c : cases) {
        FMain->setGeometry(c.place);
        QApplication::setActiveWindow(c.active);
        QApplication::processEvents();
        QRect shown;
        QTimer::singleShot(0, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->frameGeometry();
                box->accept();
            }
        });
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_FALSE(shown.isEmpty()) << c.place.x() << "," << c.place.y();
        const QRect main = FMain->frameGeometry();
        QPoint centred = main.center() - QPoint(shown.width() / 2, shown.height() / 2);
        centred.setX(std::clamp(centred.x(), screen.left(), screen.right() + 1 - shown.width()));
        centred.setY(std::clamp(centred.y(), screen.top(), screen.bottom() + 1 - shown.height()));
        EXPECT_LE((shown.topLeft() - centred).manhattanLength(), 4)
            << c.place.x() << "," << c.place.y() << ": at " << shown.x() << "," << shown.y() << " not " << centred.x()
            << "," << centred.y();
        EXPECT_TRUE(screen.contains(shown))
            << c.place.x() << "," << c.place.y() << " screen " << screen.width() << "x" << screen.height() << " box "
            << shown.width() << "x" << shown.height() << " main " << main.x() << "," << main.y() << " " << main.width()
            << "x" << main.height();
    }
    mq::SetMessageHandler(nullptr);
}

TEST_F(StartPanel, LinksOpenTheSitesPagesAndTheCatalogue)
{
    QTest::mouseClick(FEditor->DatabaseList.pisteRediteli(), Qt::LeftButton);
    FEditor->StahujDatabZWebuClick();
    EXPECT_EQ(browser_.opened,
              (QStringList{TFEditor::SiteAddress() + "/feedback", TFEditor::SiteAddress() + "/search"}));

    // On the card editor an unsaved card may hold the user back: Cancel keeps
    // the card on screen and opens nothing. (The catalogue window itself needs
    // its browser engine: the command census opens it.)
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("unsaved"));
    bool asked = false;
    QTimer::singleShot(0, [&asked] {
        if (auto* dialog = dynamic_cast<TDialog_UlozSlovicko*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->Storno->click();
        }
    });
    ASSERT_TRUE(FEditor->Label4->isVisible());
    QTest::mouseClick(FEditor->Label4, Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(FInternetBrowser, nullptr); // no catalogue window was made
    EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);
    EXPECT_EQ(FEditor->CardEdit.MCesky()->toPlainText(), QStringLiteral("unsaved"));

    // The board's "Make flashcards" leads to the card list; the typed card
    // is given up on the way to the board.
    QTimer::singleShot(0, [] {
        if (auto* dialog = dynamic_cast<TDialog_UlozSlovicko*>(QApplication::activeModalWidget()))
            dialog->Ne->click();
    });
    QTest::mouseClick(FNavigacni->ICOVyberZk, Qt::LeftButton);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    QTest::mouseClick(FEditor->TestStart.StartUprava(), Qt::LeftButton);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

} // namespace
