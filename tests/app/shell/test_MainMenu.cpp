// The main window's menu commands that reach the work form through the
// wiring unit, driven in the running program.
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/UInfoBoards.h"
#include "app/online/AccountStore.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTextEdit>

namespace {

using MainMenu = RunningProgram;

TEST_F(MainMenu, ManageTheDatabaseShowsTheCardListUnlessTheUserKeepsAnUnsavedCard)
{
    OpenDatabase();
    Session->MarkChosen(); // as an open sets it
    FEditor->NastavVzhled(TEditorScreen::CardList);
    Fstrom->SelectNode(0);
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    ASSERT_TRUE(FMain->Zobrazseznamdatabaze1->isEnabled());
    QTest::keyClicks(FEditor->CardEdit.MCesky, QStringLiteral("unsaved"));

    answers_.push(mq::IdNo); // keep editing
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_TRUE(Asked(UiTexts::QuitEditingQuestion));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);

    answers_.push(mq::IdYes);
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

TEST_F(MainMenu, DatabasePropertiesAreOfferedOnlyWithADatabaseOpen)
{
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
    OpenDatabase();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    EXPECT_TRUE(FMain->vlastnostiDatabaze->isEnabled());
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
}

// The Daily training board tells about the open database's cards; with no
// database open the command says to open one instead of claiming nothing was
// studied.
TEST_F(MainMenu, DailyTrainingInformationNeedsAnOpenDatabase)
{
    const auto shownBoard = [] { return ShownWindow<TFDTInfo>(); };
    ASSERT_TRUE(FMain->Informaceodennmprocvien1->isEnabled());
    FMain->Informaceodennmprocvien1->trigger();
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::NoDatabaseOpen);
    EXPECT_EQ(answers_.asked()[0].caption, UiTexts::DTInfoCaption);
    EXPECT_EQ(shownBoard(), nullptr);
    EXPECT_TRUE(FMain->isEnabled());

    OpenDatabase();
    FMain->Informaceodennmprocvien1->trigger();
    EXPECT_EQ(answers_.asked().size(), 1u);
    TFDTInfo* board = shownBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->ALabel1->Caption(), UiTexts::DTInfoNotStudied);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    EXPECT_EQ(shownBoard(), nullptr);
}

TEST_F(MainMenu, DeleteFlashcardShowsCtrlDOnlyWhileTheKeyIsNotTheDictionarys)
{
    ASSERT_TRUE(AccountStore.UseGlobalHotKeys);
    EXPECT_TRUE(FMain->Smazslovicko1->shortcut().isEmpty());

    SaveGlobalHotKeysSwitch(false);
    FreeProgramForms();
    CreateProgramForms();
    EXPECT_FALSE(AccountStore.UseGlobalHotKeys);
    EXPECT_EQ(FMain->Smazslovicko1->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

} // namespace
