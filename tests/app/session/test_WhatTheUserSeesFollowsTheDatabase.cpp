// What the program shows of the open database (the balloons over the start
// buttons, the status bar) is worked out from the database when it changes,
// never kept from an earlier state of it.
#include "RunningProgram.h"
#include "app/editor/UNavigacni.h"
#include "app/session/DatabaseSession.h"

#include "common/Days.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UZkouseni.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "widgets/ALabel.h"
#include "widgets/UCernaBublina.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace {

class WhatTheUserSees : public RunningProgram {
protected:
    void SetUp() override
    {
        RunningProgram::SetUp();
        // The balloons draw their arrows from the skin.
        mqtest::CopyTree(QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border")),
                         dir_->path() + "/images/border");
        EditorSettings.HintBalloons = 1;
        EditorSettings.FirstTimeBalloon = 0;
    }

    // A database on disk with one folder: a card of the Daily training due
    // today, and a learnt card kept out of the Daily training.
    void OpenFromTheList()
    {
        TDMan store;
        TFolderTree tree;
        store.Header.Name = QStringLiteral("Verbs");
        store.Header.Language1 = kEnglish;
        store.Header.Language2 = kFrench;
        tree.NewRootBranch(QStringLiteral("Words"));
        for (const int dueDay : {mq::Today() - 1, mq::Today() + 30}) {
            TVocabulary card;
            card.BranchPath = Path({1});
            card.Question = QStringLiteral("q%1").arg(dueDay);
            card.Answer = QStringLiteral("a");
            card.LearningState = dueDay < mq::Today() ? 2 : 3;
            card.DueDay = dueDay;
            card.TimesTested = 1;
            card.KnowledgeLevel = 9000;
            store.AddWord(card);
        }
        dir_->write(QStringLiteral("DATA/VCL/V001.VCB"), store.SaveToBytes());
        dir_->write(QStringLiteral("DATA/VCL/V001.TRE"), tree.SaveToBytes(store));
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        QTreeWidget* list = FEditor->DatabaseList.LDatabaze();
        ASSERT_EQ(list->topLevelItemCount(), 1);
        list->setCurrentItem(list->topLevelItem(0));
        QTest::mouseClick(FEditor->DatabaseList.ButOpen(), Qt::LeftButton);
        ASSERT_TRUE(Session->IsOpen());
    }

    static QString Hover(QLabel* startButton, TCernaBublina* balloon)
    {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(startButton, &enter);
        return balloon ? balloon->ALabel1->Caption() : QString();
    }
};

TEST_F(WhatTheUserSees, TheDailyTrainingBalloonCountsWhatIsDueNow)
{
    OpenFromTheList();
    EXPECT_TRUE(Hover(FEditor->TestStart.StartDT(), BalloonDailyTraining).startsWith(UiTexts::ThereAre + " "));
    QTest::mouseClick(FEditor->TestStart.StartDT(), Qt::LeftButton);
    ASSERT_EQ(FEditor->Screen, TEditorScreen::SelfGradedDrill);
    QTest::mouseClick(FEditor->Drill.BtnZobrazOdpoved(), Qt::LeftButton);
    QTest::mouseClick(FEditor->Drill.BZnalost1(), Qt::LeftButton); // the practice's one card, known
    ASSERT_TRUE(Asked(UiTexts::EndDailyTrainingDone)) << "the practice did not end";
    EXPECT_EQ(Session->DueCount(), 0);
    EXPECT_EQ(Hover(FEditor->TestStart.StartDT(), BalloonDailyTraining), UiTexts::NoCardsDueToday);
}

TEST_F(WhatTheUserSees, TheStudyBalloonForgetsTheLastPicksBuild)
{
    OpenFromTheList();
    TestOptions.OnlyNew = 1; // the folder's cards are all learnt: none for a test of new cards
    FNavigacni->ICOVyberZkMouseUp();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    Fstrom->PickMouseDown();
    Fstrom->PickBranch(0);
    Fstrom->Timer_ZkouseniTimer();
    EXPECT_EQ(Hover(FEditor->TestStart.StartUceni(), BalloonStudy), UiTexts::NoNewCardsInFolders);

    // Away to the card list and back: a new pick, nothing picked yet.
    FNavigacni->ICOSeznamMouseUp();
    FNavigacni->ICOVyberZkMouseUp();
    ASSERT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_EQ(Hover(FEditor->TestStart.StartUceni(), BalloonStudy), UiTexts::ChooseCardsToStudy);
}

TEST_F(WhatTheUserSees, TheStatusBarShowsNothingOnceTheDatabaseIsClosed)
{
    OpenFromTheList();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Fstrom->SelectNode(0);
    EXPECT_EQ(FMain->StatusPanels[0]->text(), UiTexts::StatusCards + QStringLiteral("2"));
    answers_.push(mq::IdYes); // "close the database?"
    FEditor->findChild<QAction*>(QStringLiteral("CloseDatabaze1"))->trigger();
    ASSERT_FALSE(Session->IsOpen());
    for (QLabel* panel : FMain->StatusPanels)
        EXPECT_TRUE(panel->text().isEmpty()) << qPrintable(panel->text());
}

} // namespace
