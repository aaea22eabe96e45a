// The main window's menu commands that reach the work form through the
// wiring unit, driven in the running program.
#include "MenuClicks.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/session/DatabaseSession.h"

#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UNastaveni.h"
#include "app/online/AccountStore.h"
#include "store/uloc.h"
#include "widgets/ALabel.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeView>

#include <functional>

namespace {

using MainMenu = RunningProgram;

TEST_F(MainMenu, ManageTheDatabaseShowsTheCardListUnlessTheUserKeepsAnUnsavedCard)
{
    OpenDatabase();
    // Marks the database as chosen, as an open does.
    Session->MarkChosen(); // as an open sets it
    FEditor->NastavVzhled(TEditorScreen::CardList);
    // A folder is selected first so that a new card can be made in it.
    Fstrom->SelectNode(0);
    FEditor->NastavVzhled(TEditorScreen::NewCard);
    ASSERT_TRUE(FMain->Zobrazseznamdatabaze1->isEnabled());
    // Typing into the question field leaves an unsaved card for the menu command to ask about.
    QTest::keyClicks(FEditor->CardEdit.MCesky(), QStringLiteral("unsaved"));

    answers_.push(mq::IdNo); // keep editing
    // With No queued, the quit-editing question is asked and the new-card screen stays.
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_TRUE(Asked(UiTexts::QuitEditingQuestion));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::NewCard);

    answers_.push(mq::IdYes);
    // With Yes the card is dropped and the command shows the card list.
    FMain->Zobrazseznamdatabaze1->trigger();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
}

TEST_F(MainMenu, DatabasePropertiesAreOfferedOnlyWithADatabaseOpen)
{
    // No database is open at the first start, so the properties command is off.
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
    OpenDatabase();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    EXPECT_TRUE(FMain->vlastnostiDatabaze->isEnabled());
    // Going back to the database list turns it off again, though the database was opened.
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    EXPECT_FALSE(FMain->vlastnostiDatabaze->isEnabled());
}

// The Daily training board tells about the open database's cards; with no
// database open the command says to open one instead of claiming nothing was
// studied.
TEST_F(MainMenu, DailyTrainingInformationNeedsAnOpenDatabase)
{
    // Looked up afresh each time, because the board is made when the command runs and is gone once
    // it closes.
    const auto shownBoard = [] { return ShownWindow<TFDTInfo>(); };
    ASSERT_TRUE(FMain->Informaceodennmprocvien1->isEnabled());
    FMain->Informaceodennmprocvien1->trigger();
    // Without a database the command gives only one message box, with the board's caption, and
    // opens no board.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::NoDatabaseOpen);
    EXPECT_EQ(answers_.asked()[0].caption, UiTexts::DTInfoCaption);
    EXPECT_EQ(shownBoard(), nullptr);
    // The main window stays enabled, so the message leaves no modal lock behind.
    EXPECT_TRUE(FMain->isEnabled());

    OpenDatabase();
    FMain->Informaceodennmprocvien1->trigger();
    // The count stays 1: with a database open the command asks nothing and shows the board.
    EXPECT_EQ(answers_.asked().size(), 1u);
    TFDTInfo* board = shownBoard();
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->ALabel1->Caption(), UiTexts::DTInfoNotStudied);
    QTest::mouseClick(board->BOk, Qt::LeftButton);
    EXPECT_EQ(shownBoard(), nullptr);
}

// What the Database and Edit menus offer where the user is, seen as they open.
TEST_F(MainMenu, DatabaseAndEditMenusOfferTheirCommandsWhereTheyApply)
{
    const struct {
        const char* name;
        bool open;
        std::function<void()> go;
        // The states expected for the Database menu's revert command, its Import submenu and the
        // Edit menu's download command.
        bool revert, import, download;
    } cases[] = {
        {"start board", false, [] {}, false, false, false},
        {"card list, no folder selected", true,
         [] {
             FEditor->NastavVzhled(TEditorScreen::CardList);
             Fstrom->Tree_View1->clearSelection();
             Fstrom->Tree_View1->setCurrentIndex({});
         },
         true, true, false},
        {"card list, a folder selected", true,
         [] {
             FEditor->NastavVzhled(TEditorScreen::CardList);
             Fstrom->SelectNode(0);
         },
         true, true, true},
        {"new card", true, [] { FEditor->NastavVzhled(TEditorScreen::NewCard); }, true, true, false},
        {"study slide", true, [] { FEditor->NastavVzhled(TEditorScreen::TestPick); }, true, true, false},
        // The merged database is the sync's: its files are not the user's to go back to.
        {"sync review", true,
         [] {
             // With NewStamp set, the card list request gives the sync review case, where revert
             // must be off.
             DMan->NewStamp = 1;
             FEditor->NastavVzhled(TEditorScreen::CardList);
         },
         false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs on a freshly set-up program, so the screen and menus of the case before
        // do not carry over.
        TearDown();
        SetUp();
        if (c.open)
            OpenDatabase();
        c.go();
        // The menus are opened down to the item, so the enabled states read are those shown while
        // the menus are open, and the menus are closed again before the Edit menu is read.
        const std::vector<QMenu*> database = OpenMenusTo(FMain, FMain->Navratkulozene1);
        ASSERT_FALSE(database.empty());
        EXPECT_EQ(FMain->Navratkulozene1->isEnabled(), c.revert);
        EXPECT_EQ(FMain->Importy->menuAction()->isEnabled(), c.import);
        CloseMenus(database);
        // A disabled Edit menu cannot be opened, so then the download command only has to be
        // expected off.
        if (FMain->Editace1->menuAction()->isEnabled()) {
            const std::vector<QMenu*> edit = OpenMenusTo(FMain, FMain->MenuStahnoutDatabaze);
            EXPECT_EQ(FMain->MenuStahnoutDatabaze->isEnabled(), c.download);
            CloseMenus(edit);
        } else {
            EXPECT_FALSE(c.download);
        }
    }
}

// The work form's about box and settings stand in Help and Settings.
TEST_F(MainMenu, AboutAndGeneralSettingsOpenTheirWindows)
{
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Oprogramu));
    TAboutBox_New* about = ShownWindow<TAboutBox_New>();
    ASSERT_NE(about, nullptr);
    QTest::mouseClick(about->BOk, Qt::LeftButton);
    QApplication::processEvents();
    // The about box is gone after OK and the main window is enabled again.
    EXPECT_EQ(ShownWindow<TAboutBox_New>(), nullptr);
    EXPECT_TRUE(FMain->isEnabled());

    QWidget* shownTab = nullptr;
    QWidget* generalTab = nullptr;
    // The settings dialog is modal, so the check runs from a zero timer inside its event loop; it
    // notes the shown tab and presses Cancel, which lets the menu click return.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TFNastaveni*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        shownTab = dialog->PCNastaveni->currentWidget();
        generalTab = dialog->TabSheet4;
        QTest::mouseClick(dialog->Storno, Qt::LeftButton);
    });
    // General settings open the dialog on its general tab.
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Generalsettings1));
    EXPECT_NE(generalTab, nullptr);
    EXPECT_EQ(shownTab, generalTab);
}

TEST_F(MainMenu, DeleteFlashcardShowsCtrlDOnlyWhileTheKeyIsNotTheDictionarys)
{
    // While the global hot keys are on, the menu item carries no Ctrl+D shortcut.
    ASSERT_TRUE(AccountStore.UseGlobalHotKeys);
    EXPECT_TRUE(FMain->Smazslovicko1->shortcut().isEmpty());

    // The switch is saved off and the forms are made again, so the start reads it; Ctrl+D then
    // stands on the delete command.
    SaveGlobalHotKeysSwitch(false);
    FreeProgramForms();
    CreateProgramForms();
    EXPECT_FALSE(AccountStore.UseGlobalHotKeys);
    EXPECT_EQ(FMain->Smazslovicko1->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
}

} // namespace
