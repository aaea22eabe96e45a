// The main window's menu commands that reach the work form through the
// wiring unit, driven in the running program.
#include "RunningProgram.h"

#include "app/online/AccountStore.h"
#include "store/uloc.h"

#include <QAction>
#include <QTest>
#include <QTextEdit>

namespace {

using MainMenu = RunningProgram;

TEST_F(MainMenu, ManageTheDatabaseShowsTheCardListUnlessTheUserKeepsAnUnsavedCard)
{
    OpenDatabase();
    DatabaseChosenFlag = 1; // as an open sets it
    FEditor->NastavVzhled(1, 0);
    Fstrom->SelectNode(0);
    FEditor->NastavVzhled(2, 0);
    ASSERT_TRUE(FMain->Zobrazseznamdatabaze1->isEnabled());
    QTest::keyClicks(FEditor->CardEdit.MCesky, QStringLiteral("unsaved"));

    answers_.push(mq::IdNo); // keep editing
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_TRUE(Asked(UiTexts::QuitEditingQuestion));
    EXPECT_EQ(FEditor->Screen, 2);

    answers_.push(mq::IdYes);
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_EQ(FEditor->Screen, 1);
}

TEST_F(MainMenu, DatabasePropertiesAreOfferedOnlyWithADatabaseOpen)
{
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
    OpenDatabase();
    FEditor->NastavVzhled(1, 0);
    EXPECT_TRUE(FMain->vlastnostiDatabaze->isEnabled());
    FEditor->NastavVzhled(0, 0);
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
}

TEST_F(MainMenu, DeleteFlashcardShowsCtrlDOnlyWhileTheKeyIsNotTheDictionarys)
{
    ASSERT_TRUE(UseGlobalHotKeys);
    EXPECT_TRUE(FMain->Smazslovicko1->shortcut().isEmpty());

    SaveGlobalHotKeysSwitch(false);
    FreeProgramForms();
    CreateProgramForms();
    EXPECT_FALSE(UseGlobalHotKeys);
    EXPECT_EQ(FMain->Smazslovicko1->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

} // namespace
