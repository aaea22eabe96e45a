/*
 * Drives the program's database list, its dialogs and its file handling from end to end inside a
 * temporary working folder. Each Databases test writes .VCB card files and .TRE tree files made by
 * MakeDatabase into DATA/VCL, starts the program through RunningProgram, and then presses buttons,
 * triggers menus or sends keys. It checks the list rows, the bytes on disk, globals such as
 * DatabaseOpen, DMan and Fstrom, and the messages recorded by answers_. Replies to the program's
 * questions are queued with answers_.push before the call that asks them. Settle and BackupWritten
 * let posted events, deferred deletions and the background backup finish before anything is
 * checked.
 */
#include "MenuClicks.h"
#include "RunningProgram.h"
#include "ShownWindows.h"
#include "app/dialogs/FOpen.h"
#include "app/dialogs/UDialogAnoNe.h"
#include "app/dialogs/UDialogOk.h"
#include "app/dialogs/UDialog_NavratNaDatabazi.h"
#include "app/dialogs/UInfoBoards.h"
#include "app/dialogs/UMessageForms.h"
#include "app/dialogs/UNew.h"
#include "app/dialogs/UPrejmenuj.h"
#include "app/dialogs/uBackUpDialog.h"
#include "app/editor/UEditor.h"
#include "app/editor/UNavigacni.h"
#include "app/layout/Upaint.h"
#include "app/session/DatabaseSession.h"
#include "app/shell/Application.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "platform/HotKeys.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "store/UZkouseni.h"
#include "store/format/VcbFile.h"
#include "store/uloc.h"
#include "support/TestSupport.h"
#include "widgets/ALabel.h"
#include "widgets/GDIPicture.h"
#include "widgets/UCernaBublina.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

namespace {

using mqtest::TempWorkDir;

// The open's backup is written while the user goes on: what a user sees a
// moment later.
void BackupWritten()
{
    // The wait is capped at 10 s, so a backup that never finishes makes the later file checks fail
    // instead of hanging the test run.
    QElapsedTimer waited;
    waited.start();
    while (THardDiskSync::BackupPending() && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // One more pass once BackupPending is false, so events posted as the backup ended are handled
    // before the caller looks at the backup files.
    QCoreApplication::processEvents();
}

// Brings the event queue to rest so that dialogs the program closed are really gone; the tests
// then expect pointers such as FNew or FPrejmenuj to be null.
void Settle()
{
    QApplication::processEvents();
    // Plain processEvents does not run DeferredDelete events, so widgets queued with deleteLater
    // would outlive the check without this explicit send.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A second pass handles whatever the deletions and the first pass posted in turn.
    QApplication::processEvents();
}

// The bytes of a database: one folder per name, `cards` cards in the first one.
struct DatabaseImage {
    // The card file's bytes, which Put writes as <base>.VCB.
    QByteArray vcb;
    // The tree file's bytes, which Put writes as <base>.TRE; they are built from the store, so
    // they match its cards.
    QByteArray tre;
};

// The language codes default to 0 and 1. An empty folders list gives a database with no folder at
// all, and cards = 0 gives one with no cards. The cards are named q0/a0, q1/a1 and so on.
DatabaseImage MakeDatabase(const QString& name, int cards, quint16 language1 = 0, quint16 language2 = 1,
                           const QStringList& folders = {QStringLiteral("Words")})
{
    TDMan store;
    TFolderTree tree;
    store.Header.Name = name;
    store.Header.Language1 = language1;
    store.Header.Language2 = language2;
    for (const QString& folder : folders)
        tree.NewRootBranch(folder);
    TVocabulary card;
    // The path's first element 1 puts every card under the first root folder and the zeros leave
    // it at that level; a second or third folder stays empty.
    card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < cards; ++i) {
        card.Question = QStringLiteral("q%1").arg(i);
        card.Answer = QStringLiteral("a%1").arg(i);
        store.AddWord(card);
    }
    // The tree is saved against the store that holds the cards, so both halves come from the same
    // data.
    return {store.SaveToBytes(), tree.SaveToBytes(store)};
}

// Picks a language in a language box by its code.
void Pick(QComboBox* box, int code)
{
    // The box's entries carry three leading spaces before the language name, so the search text is
    // built the same way. An ASSERT inside a void helper returns only from Pick: the caller
    // carries on with the box unchanged and the failure recorded.
    const int index = box->findText(QStringLiteral("   ") + LanguageNames.at(code));
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
}

// The fixture adds to RunningProgram helpers that lay out database files, read the list rows, and
// drive the create dialog. It is built with RunningProgram(false).
class Databases : public RunningProgram {
protected:
    // Each test lays out its database files first, then starts the program.
    Databases() : RunningProgram(false) {}

    // Settling after the base teardown destroys the widgets the program queued for deletion, so
    // none of them leak into the next test.
    void TearDown() override
    {
        RunningProgram::TearDown();
        Settle();
    }

    // The program's first windows and timers are processed before the test looks at the list.
    void Start()
    {
        RunningProgram::Start();
        Settle();
    }

    // Both files go under DATA/VCL with the same base name, for example "V001" gives
    // DATA/VCL/V001.VCB and DATA/VCL/V001.TRE.
    void Put(const QString& base, const DatabaseImage& image)
    {
        dir().write(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".VCB"), image.vcb);
        dir().write(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".TRE"), image.tre);
    }

    // The tree widget on the database list screen; every row helper below reads it.
    QTreeWidget* List() { return FEditor->DatabaseList.LDatabaze(); }

    // The working folder holds only the database V001 as given, spoilt by
    // `spoil`, and the list shows it.
    void Fresh(const DatabaseImage& image, const std::function<void(TempWorkDir&)>& spoil)
    {
        // Removing the whole DATA folder also drops backups and files left by earlier cases, so
        // each case starts from V001 alone.
        QDir(dir().file(QStringLiteral("DATA"))).removeRecursively();
        Put(QStringLiteral("V001"), image);
        spoil(dir());
        // A rescan of the session's folder, so the list shows the spoilt files and not the state
        // from before.
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
    }

    // Both the current item and the selected flag are set, as a click would set them, before a
    // list command is invoked.
    void Select(int row)
    {
        List()->setCurrentItem(List()->topLevelItem(row));
        List()->topLevelItem(row)->setSelected(true);
    }

    // Each row is read as column 0 and column 2 joined by '/', for example "Spanish/V001". For
    // entries that cannot be read, column 0 carries the reason in place of the name.
    QStringList Rows()
    {
        QStringList rows;
        for (int i = 0; i < List()->topLevelItemCount(); ++i)
            rows << List()->topLevelItem(i)->text(0) + QLatin1Char('/') + List()->topLevelItem(i)->text(2);
        return rows;
    }

    // Fills the create dialog the user opened and presses OK.
    void CreateThroughDialog(const QString& name, int language1, int language2)
    {
        // If FNew is null, the ASSERT ends only this helper, and the caller's own checks then
        // fail.
        FEditor->DatabaseList.ButNew()->Click();
        ASSERT_NE(FNew, nullptr);
        EXPECT_TRUE(FNew->isVisible());
        EXPECT_EQ(FNew->windowModality(), Qt::ApplicationModal);
        FNew->Edit1->setText(name);
        // ComboBox2 takes the first language and ComboBox1 the second: CreateThroughDialog with 0
        // and 1 gives a header with Language1 0 and Language2 1.
        Pick(FNew->ComboBox2, language1);
        Pick(FNew->ComboBox1, language2);
        FNew->OK->click();
        // Settling lets the closed dialog be deleted, so callers can expect FNew to be null.
        Settle();
    }

    TVcbHeader Header(const QString& base)
    {
        // Only the header of the card file is read, which is enough to check a name or the
        // languages after a create or a rename.
        return VcbFile::ReadHeader(dir().file(QStringLiteral("DATA/VCL/") + base + QStringLiteral(".VCB")));
    }

    // After dir_ is reset, the full-disk test works through disk.work() and not through this.
    TempWorkDir& dir() { return *dir_; }

    // The balloons' frames, as scripts/run copies the skin.
    void InstallBorderPictures()
    {
        // The border images are taken from the assets two levels above the fixtures folder and
        // copied into images/border of the working folder.
        mqtest::CopyTree(QDir::cleanPath(QStringLiteral(MQ_FIXTURES_DIR "/../../assets/images/border")),
                         dir_->path() + QStringLiteral("/images/border"));
    }
};

// Runs `act` once the next modal dialog is up.
void WhenModal(std::function<void(QWidget*)> act)
{
    // A zero timer fires once control is back in an event loop, which here is the modal loop of
    // the ShowModal or exec call made right after. So this must be armed before the blocking call.
    // If no modal widget is up, the ASSERT leaves the lambda and act is skipped.
    QTimer::singleShot(0, [act] {
        QWidget* modal = QApplication::activeModalWidget();
        ASSERT_NE(modal, nullptr);
        act(modal);
    });
}

// One user's whole path through a database: create, close, open, rename, restore, delete, and a
// restart that finds nothing.
TEST_F(Databases, ANewUserCreatesOpensClosesRenamesRestoresAndDeletes)
{
    Start();
    ASSERT_EQ(List()->topLevelItemCount(), 0);

    // Create: the name is required, then the languages.
    FEditor->DatabaseList.ButNew()->Click();
    ASSERT_NE(FNew, nullptr);
    // OK with an empty name is refused first; with a name but no languages, the languages are
    // asked for next. Both refusals are recorded without any reply queued.
    FNew->OK->click();
    FNew->Edit1->setText(QStringLiteral("Spanish"));
    FNew->OK->click();
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::FillInDatabaseName);
    EXPECT_EQ(answers_.asked()[1].text, UiTexts::SelectLanguages);
    FNew->Cancel->click();
    Settle();
    EXPECT_EQ(FNew, nullptr);
    // Cancel leaves nothing open and no database made.
    EXPECT_EQ(DatabaseOpen, 0);

    CreateThroughDialog(QStringLiteral("Spanish"), 0, 1);
    EXPECT_EQ(FNew, nullptr);
    ASSERT_EQ(DatabaseOpen, 1);
    // The first free file name, V001, is taken for the new database.
    EXPECT_TRUE(DatabasePath.endsWith(QStringLiteral("DATA/VCL/V001")));
    EXPECT_EQ(Session->DatabaseChosenFlag(), 1);
    // The new database's card list, named in the window's title.
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Spanish - Memoquill PC"));
    // Saved at once, with its languages and a root folder of its name.
    TVcbHeader header = Header(QStringLiteral("V001"));
    EXPECT_EQ(header.Name, QStringLiteral("Spanish"));
    EXPECT_EQ(header.Language1, 0);
    EXPECT_EQ(header.Language2, 1);
    EXPECT_EQ(header.NewDatabase, 1);
    ASSERT_EQ(Fstrom->Tree.Count(), 1);
    EXPECT_EQ(Fstrom->Tree.Node(0).Name, QStringLiteral("Spanish"));
    EXPECT_EQ(Fstrom->SelectedNode(), 0); // its rename is checked on a real display (journey)
    // The question language of a new card is the database's second language (1) and the answer
    // language is its first (0).
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), 1);
    EXPECT_EQ(FEditor->Languages.NewCardAnswerLanguage(), 0);

    // A card, then close with saving.
    TVocabulary card;
    card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
    card.Question = QStringLiteral("hola");
    DMan->AddWord(card);
    // Yes is queued for CloseDatabaseAsk, so the close saves the card just added.
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::CloseDatabaseAsk);
    EXPECT_EQ(DatabaseOpen, 0);
    // Closing empties the card table and the tree in memory, while the list keeps one row for the
    // file.
    EXPECT_TRUE(DMan->CardTable.empty());
    EXPECT_EQ(Fstrom->Tree.Count(), 0);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Spanish/V001")});

    // Open: a backup first, then the database with its card.
    Select(0);
    // The open writes the restore point DATA/DatabaseBackUp/V001.obn in the background;
    // BackupWritten waits for it before its existence is checked.
    FEditor->DatabaseList.ButOpen()->Click();
    ASSERT_EQ(DatabaseOpen, 1);
    ASSERT_EQ(DMan->CardTable.size(), 1u);
    EXPECT_EQ(Session->CurrentDatabaseName(), QStringLiteral("Spanish"));
    EXPECT_EQ(FEditor->FirstFilledFolder, 0);
    BackupWritten();
    EXPECT_TRUE(dir().exists(QStringLiteral("DATA/DatabaseBackUp/V001.obn")));

    // The card goes; the database is closed with the change saved.
    DMan->DeleteWord(0);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    Settle();

    // Rename through the dialog.
    Select(0);
    // The rename dialog starts with the current name; OK writes the new name into the card file's
    // header, and the list keeps row 0 current.
    FEditor->DatabaseList.ButReNam()->Click();
    ASSERT_NE(FPrejmenuj, nullptr);
    EXPECT_EQ(FPrejmenuj->Edit1->text(), QStringLiteral("Spanish"));
    FPrejmenuj->Edit1->setText(QStringLiteral("Español"));
    FPrejmenuj->OK->click();
    Settle();
    EXPECT_EQ(FPrejmenuj, nullptr);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Español/V001")});
    EXPECT_EQ(List()->currentItem(), List()->topLevelItem(0));
    EXPECT_EQ(Header(QStringLiteral("V001")).Name, QStringLiteral("Español"));

    // Restore the point the open made: the card comes back.
    Select(0);
    // The first row of the backup dialog is the last restore point. Pressing Ano with no row
    // chosen only asks ChooseBackupPoint. With the row chosen and Yes queued, the restore asks
    // through the program's own dialog under RestoreAskCaption.
    FEditor->DatabaseList.backUpDatabaze()->trigger();
    ASSERT_NE(BackUpDialog, nullptr);
    EXPECT_EQ(BackUpDialog->windowTitle(), QStringLiteral("Database backups - \"Español\""));
    ASSERT_GE(BackUpDialog->ListView1->topLevelItemCount(), 1);
    EXPECT_EQ(BackUpDialog->ListView1->topLevelItem(0)->text(1), UiTexts::LastRestorePoint);
    BackUpDialog->Ano->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::ChooseBackupPoint);
    BackUpDialog->ListView1->setCurrentItem(BackUpDialog->ListView1->topLevelItem(0));
    answers_.push(mq::IdYes);
    BackUpDialog->Ano->click();
    EXPECT_TRUE(answers_.asked().back().ownDialog);
    EXPECT_EQ(answers_.asked().back().caption, UiTexts::RestoreAskCaption);
    Settle();
    EXPECT_EQ(BackUpDialog, nullptr);
    // The whole file comes back, the name it had then included.
    FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Spanish/V001")});
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(DMan->CardTable.size(), 1u);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();

    // Delete: asked first; files, backups and restore points go.
    Select(0);
    // No keeps every file; the Yes that follows removes the card file, the tree file and the
    // restore point.
    answers_.push(mq::IdNo);
    FEditor->ButDelClick();
    EXPECT_EQ(answers_.asked().back().text.toStdString(),
              "Do you really want to delete the whole database \"Spanish\" including all its branches and flashcards?");
    EXPECT_TRUE(dir().exists(QStringLiteral("DATA/VCL/V001.VCB")));
    answers_.push(mq::IdYes);
    FEditor->ButDelClick();
    EXPECT_EQ(List()->topLevelItemCount(), 0);
    for (const char* gone : {"DATA/VCL/V001.VCB", "DATA/VCL/V001.TRE", "DATA/DatabaseBackUp/V001.obn"})
        EXPECT_FALSE(dir().exists(QString::fromLatin1(gone))) << gone;
    // The help line ends with a space after the start text.
    EXPECT_EQ(FMain->HelpLabel->Caption(), UiTexts::StartByCreatingNewDatabase + QLatin1Char(' '));
    EXPECT_TRUE(answers_.allUsed());

    // After a restart the program finds nothing, as the user left it.
    FreeProgramForms();
    FreeProgramObjects();
    Start();
    EXPECT_EQ(List()->topLevelItemCount(), 0);
}

// The language boxes are chosen from the keyboard: the typed letters find the
// language by its name, whatever the case, and never a section's caption.
TEST_F(Databases, TypingALanguageNameChoosesItInTheDatabaseDialog)
{
    constexpr int kEnglish = 0, kSpanish = 1, kFrench = 2;
    Start();
    // French is put into the "My languages" section of the boxes before the dialog is made.
    Reklama->NumberList = {kFrench};
    FEditor->DatabaseList.ButNew()->Click();
    ASSERT_NE(FNew, nullptr);
    FNew->activateWindow();
    // Key clicks reach a widget only in the active window, so the dialog must be active before
    // typing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(FNew));
    QTest::keyClicks(FNew->Edit1, "Words");
    // Tab moves the focus from the name field to ComboBox2, the box of the first language.
    QTest::keyClick(FNew->Edit1, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), FNew->ComboBox2)
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
    QTest::keyClicks(FNew->ComboBox2, "English");
    EXPECT_EQ(Loc->LanguageIndex(FNew->ComboBox2->currentText()), kEnglish);
    QTest::qWait(QApplication::keyboardInputInterval() + 50); // a new search, not "Englishsp"
    QTest::keyClicks(FNew->ComboBox1, "sPAN");
    EXPECT_EQ(Loc->LanguageIndex(FNew->ComboBox1->currentText()), kSpanish);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // "My languages" holds French: the letters find it there.
    QTest::keyClicks(FNew->ComboBox1, "fr");
    // The typed letters find the French entry of the "My languages" section at row 1 of the box.
    EXPECT_EQ(FNew->ComboBox1->currentIndex(), 1);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    // Typing a section caption's first word must still land on a language: LanguageIndex of the
    // current text is not negative.
    for (const char* caption : {"My", "All"}) {
        QTest::keyClicks(FNew->ComboBox1, caption);
        EXPECT_GE(Loc->LanguageIndex(FNew->ComboBox1->currentText()), 0) << caption;
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
    }
    QTest::keyClicks(FNew->ComboBox1, "Spanish");
    FNew->OK->click();
    Settle();
    ASSERT_EQ(DatabaseOpen, 1);
    // The first box gave Language1, English, and the second gave Language2, Spanish.
    EXPECT_EQ(DMan->Header.Language1, kEnglish);
    EXPECT_EQ(DMan->Header.Language2, kSpanish);
}

TEST_F(Databases, ACreatedDatabaseIsFoundAgainAfterARestart)
{
    Start();
    // Codes 2 and 7 are written on create and must still be in the header, with the root folder
    // named after the database, once the program has started again.
    CreateThroughDialog(QStringLiteral("Capitals"), 2, 7);
    FMain->close();
    FreeProgramForms();
    FreeProgramObjects();
    Start();
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Capitals/V001")});
    Select(0);
    FEditor->ButOpenClick();
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(DMan->Header.Language1, 2);
    EXPECT_EQ(DMan->Header.Language2, 7);
    EXPECT_EQ(Fstrom->Tree.Node(0).Name, QStringLiteral("Capitals"));
}

// The open ends on the open database's board with its study slide, where the
// first-time balloon points at the pick tree three seconds later and stays.
TEST_F(Databases, AnOpenShowsTheStudySlideAndTheFirstTimeBalloon)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Words"), 3));
    // The balloon draws its border from the skin.
    InstallBorderPictures();
    Start();
    // The setting is changed after Start, before the open that shows the balloon.
    EditorSettings.FirstTimeBalloon = 1;
    Select(0);
    FEditor->DatabaseList.ButOpen()->Click();
    Settle();
    ASSERT_EQ(DatabaseOpen, 1);
    // The open lands on layout mode 2 with the TestPick screen and the pick tree showing.
    EXPECT_EQ(FEditor->PaintEngine->LayoutMode, 2);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::TestPick);
    EXPECT_TRUE(Fstrom->TreeView1->isVisible());
    ASSERT_TRUE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
    // The timer's ticks, 100 ms each: the balloon appears at the thirtieth.
    for (int tick = 1; tick < 30; ++tick) {
        FEditor->Timer_HintaPoOtevreniDatabazeTimer();
        ASSERT_TRUE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive()) << tick;
    }
    EXPECT_FALSE(BalloonFirstTime->isVisible());
    FEditor->Timer_HintaPoOtevreniDatabazeTimer();
    EXPECT_TRUE(BalloonFirstTime->isVisible());
    EXPECT_EQ(BalloonFirstTime->ALabel1->Caption(), UiTexts::FirstTimeHere);
    // It goes when the board does.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    FEditor->Timer_HintaPoOtevreniDatabazeTimer();
    EXPECT_FALSE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
}

// A press in the pick tree, where the first-time balloon points, puts the
// balloon away for good: it does not come back at the next open.
TEST_F(Databases, APressInThePickTreeEndsTheFirstTimeBalloon)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Words"), 3));
    InstallBorderPictures();
    Start();
    EditorSettings.FirstTimeBalloon = 1;
    Select(0);
    FEditor->DatabaseList.ButOpen()->Click();
    Settle();
    // Thirty ticks are the number that brings the balloon up, as the test above shows.
    for (int tick = 1; tick <= 30; ++tick)
        FEditor->Timer_HintaPoOtevreniDatabazeTimer();
    ASSERT_TRUE(BalloonFirstTime->isVisible());
    QTreeView* picks = Fstrom->TreeView1;
    // The first root node's index is mapped from TreeModel through the PickModel proxy to get its
    // rectangle in the view, and the click goes to that rectangle's centre.
    const QRect folder = picks->visualRect(Fstrom->PickModel->mapFromSource(Fstrom->TreeModel->IndexOfNode(0)));
    QTest::mouseClick(picks->viewport(), Qt::LeftButton, Qt::NoModifier, folder.center());
    EXPECT_FALSE(BalloonFirstTime->isVisible());
    // The press clears FirstTimeBalloon, so the next open, after the close, leaves the balloon
    // timer stopped.
    EXPECT_EQ(EditorSettings.FirstTimeBalloon, 0);

    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    Select(0);
    FEditor->DatabaseList.ButOpen()->Click();
    Settle();
    EXPECT_FALSE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
}

TEST_F(Databases, ListIsSortedByNameAndShowsBaseNames)
{
    // The file names run opposite to the names: V002's "Alpha" must come first, so the sort is by
    // the header name and not by the file name.
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Zeta"), 0));
    Put(QStringLiteral("V002"), MakeDatabase(QStringLiteral("Alpha"), 0));
    Start();
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Alpha/V002"), QStringLiteral("Zeta/V001")}));
}

// An entry that cannot be read stays in the list, captioned with why, and
// opening it says the same.
TEST_F(Databases, EntriesThatCannotBeReadAreListedWithTheirReason)
{
    const DatabaseImage good = MakeDatabase(QStringLiteral("Good"), 1);
    Put(QStringLiteral("V001"), good);
    // Their tree files are whole; their card files are a folder and a link.
    dir().write(QStringLiteral("DATA/VCL/V002.TRE"), good.tre);
    dir().write(QStringLiteral("DATA/VCL/V003.TRE"), good.tre);
    ASSERT_TRUE(QDir().mkpath(dir().file(QStringLiteral("DATA/VCL/V002.VCB"))));
    ASSERT_TRUE(QFile::link(dir().file(QStringLiteral("gone.VCB")), dir().file(QStringLiteral("DATA/VCL/V003.VCB"))));
    Start();
    const QStringList rows = Rows();
    // The unreadable entries are not dropped: three rows, and the order of the two bad ones is not
    // assumed.
    ASSERT_EQ(rows.size(), 3);
    EXPECT_TRUE(rows.contains(QStringLiteral("Good/V001")));
    const struct {
        const char* base;
        const char* reason;
    } cases[] = {{"V002", "V002.VCB: Is a directory"}, {"V003", "V003.VCB: it is a link to "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.base);
        // Each bad row is found by its base name at the end of the row text.
        const auto row = std::find_if(rows.begin(), rows.end(),
                                      [&](const QString& r) { return r.endsWith(QString::fromLatin1(c.base)); });
        ASSERT_NE(row, rows.end());
        EXPECT_TRUE(row->contains(QString::fromLatin1(c.reason))) << row->toStdString();
        // Selecting that row and opening it gives a message with the same reason as the row, and
        // nothing opens.
        Select(int(row - rows.begin()));
        FEditor->ButOpenClick();
        ASSERT_FALSE(answers_.asked().empty());
        EXPECT_TRUE(answers_.asked().back().text.contains(QString::fromLatin1(c.reason)))
            << answers_.asked().back().text.toStdString();
        EXPECT_EQ(DatabaseOpen, 0);
    }
}

TEST_F(Databases, DamagedFilesLeaveNothingOpen)
{
    const DatabaseImage good = MakeDatabase(QStringLiteral("Good"), 3);
    // A card file whose header is not one is listed by its file name and why.
    const struct {
        const char* what;
        QByteArray vcb, tre;
        const char* listed;
    } cases[] = {
        {"card file", QByteArray("not a card file at all"), good.tre, "V001 (damaged: Database error)"},
        {"tree file", good.vcb, QByteArray(10, '\x7f'), "Good"},
        {"tree file missing", good.vcb, QByteArray(), "Good"},
    };
    Start();
    // The cases share one program start; each case writes its own files over the last case's and
    // rescans.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        dir().write(QStringLiteral("DATA/VCL/V001.VCB"), c.vcb);
        // An empty tree in a case means the tree file is removed, not written empty.
        if (c.tre.isEmpty())
            QFile::remove(dir().file(QStringLiteral("DATA/VCL/V001.TRE")));
        else
            dir().write(QStringLiteral("DATA/VCL/V001.TRE"), c.tre);
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        EXPECT_EQ(Rows(), QStringList{QString::fromLatin1(c.listed) + QStringLiteral("/V001")});
        Select(0);
        const std::size_t before = answers_.asked().size();
        FEditor->ButOpenClick();
        // Exactly one message per failed open, DatabaseDamaged, with the start screen and no
        // covering panel left.
        ASSERT_EQ(answers_.asked().size(), before + 1);
        EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseDamaged);
        EXPECT_EQ(DatabaseOpen, 0);
        EXPECT_EQ(Session->DatabaseOpenedOnce(), 0);
        EXPECT_TRUE(DMan->CardTable.empty());
        EXPECT_EQ(Fstrom->Tree.Count(), 0);
        EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
        EXPECT_TRUE(FMain->PrekryvaciPanel->isHidden());
        // Nothing a later save could write over the files.
        FEditor->SaveNowClick();
        EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.VCB")), c.vcb);
    }
}

// Database -> Save changes on a disk that is full: the save fails and says
// why, no "Database was saved.", and both files stay as they were.
TEST_F(Databases, TheStartFinishesACutRestoreBeforeListing)
{
    const DatabaseImage before = MakeDatabase(QStringLiteral("Before"), 2);
    const DatabaseImage restored = MakeDatabase(QStringLiteral("Restored"), 3);
    Put(QStringLiteral("V001"), before);
    // The .new pair and the stray numbered file are what a restore cut off part way leaves. After
    // the start only V001.VCB and V001.TRE remain, and they hold the restored bytes, named
    // "Restored".
    dir().write(QStringLiteral("DATA/VCL/V001.VCB.new"), restored.vcb);
    dir().write(QStringLiteral("DATA/VCL/V001.TRE.new"), restored.tre);
    dir().write(QStringLiteral("DATA/VCL/100000.vcb"), before.vcb);
    Start();
    EXPECT_EQ(QDir(dir().file(QStringLiteral("DATA/VCL"))).entryList(QDir::Files),
              (QStringList{QStringLiteral("V001.TRE"), QStringLiteral("V001.VCB")}));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Restored/V001")});
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.TRE")), restored.tre);
}

// A sync the phone never confirmed (the program ended first) is undone by the
// next start, which says so before it lists the databases as they were.
TEST_F(Databases, TheStartUndoesASyncThePhoneNeverConfirmed)
{
    const DatabaseImage before = MakeDatabase(QStringLiteral("Before"), 2);
    Put(QStringLiteral("V001"), before);
    // The snapshot records "Before"; the merged V001 and the new V002 written afterwards stand for
    // a sync that ended unconfirmed.
    THardDiskSync().PcSnapshot();
    // What the merge had written when the program ended.
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Merged"), 4));
    Put(QStringLiteral("V002"), MakeDatabase(QStringLiteral("From the phone"), 1));
    Start();
    // The start asks one message, removes V002, and puts back V001's bytes from the snapshot.
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_EQ(answers_.asked()[0].text, UiTexts::SyncUnfinishedUndone);
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("Before/V001")});
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.VCB")), before.vcb);
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.TRE")), before.tre);
    // Undone once: the next start has nothing to say.
    FreeProgramForms();
    FreeProgramObjects();
    Start();
    // The recorded messages outlive the restart, so a count still at one means the second start
    // said nothing.
    EXPECT_EQ(answers_.asked().size(), 1u);
}

// "Manage the database" after an open from the list leads to the cards, and a
// database opened again over itself is saved from its own tree first.
TEST_F(Databases, ManageTheDatabaseAndAReopenKeepTheFoldersOnDisk)
{
    Put(QStringLiteral("V001"),
        MakeDatabase(QStringLiteral("Words"), 3, 0, 1, {QStringLiteral("Words"), QStringLiteral("Phrases")}));
    Start();
    Select(0);
    FEditor->DatabaseList.ButOpen()->Click();
    Settle();
    ASSERT_EQ(DatabaseOpen, 1);
    ASSERT_EQ(Fstrom->Tree.Count(), 2);
    // The tree file as it is right after the open, to be compared after the reopen.
    const QByteArray tre = dir().read(QStringLiteral("DATA/VCL/V001.TRE"));
    const std::size_t askedAtOpen = answers_.asked().size();

    // The menu command leaves the database open on the card list with the Edit menu enabled, and
    // asks nothing.
    FMain->Zobrazseznamdatabaze1->trigger();
    Settle();
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_TRUE(FMain->Editace1->isEnabled());
    EXPECT_EQ(answers_.asked().size(), askedAtOpen);

    // The same database picked again on the start board.
    DMan->CardTable[0].Answer = QStringLiteral("changed");
    FEditor->NastavVzhled(TEditorScreen::DatabaseList);
    Settle();
    Select(0);
    FEditor->DatabaseList.ButOpen()->Click();
    Settle();
    ASSERT_EQ(DatabaseOpen, 1);
    for (const mq::MessageRequest& asked : answers_.asked())
        EXPECT_NE(asked.text, UiTexts::NoFolderInDatabase);
    // The reopen leaves the tree file byte for byte as it was, keeps both folders and the changed
    // answer, and every card still points into folder 1.
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.TRE")), tre);
    ASSERT_EQ(Fstrom->Tree.Count(), 2);
    ASSERT_EQ(DMan->CardTable.size(), 3u);
    EXPECT_EQ(DMan->CardTable[0].Answer, QStringLiteral("changed"));
    for (const TVocabulary& card : DMan->CardTable)
        EXPECT_EQ(card.BranchPath[0], 1) << card.Question.toStdString();
}

TEST_F(Databases, SavingOnAFullDiskKeepsTheFilesAndSaysSo)
{
    // The working folder comes from the small disk in this test, so the fixture's own folder is
    // released.
    dir_.reset();
    // A 2 MiB (2 × 1024 × 1024 bytes) disk; when it cannot be mounted, the test is skipped with
    // the reason.
    mqtest::SmallDisk disk(2 * 1024 * 1024);
    if (!disk.mounted())
        GTEST_SKIP() << disk.whyNot().toStdString();
    const DatabaseImage image = MakeDatabase(QStringLiteral("Full disk"), 60);
    disk.work().write(QStringLiteral("DATA/VCL/V001.VCB"), image.vcb);
    disk.work().write(QStringLiteral("DATA/VCL/V001.TRE"), image.tre);
    Start();
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    DMan->CardTable[0].Answer = QStringLiteral("changed");
    // Once the disk is full, the save must throw EInOutError carrying the system's text; returning
    // normally is a failure.
    disk.Fill();
    try {
        FMain->Uloz1Click();
        ADD_FAILURE() << "the save did not fail";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("No space left on device"))) << e.message().toStdString();
    }
    for (const mq::MessageRequest& asked : answers_.asked())
        EXPECT_NE(asked.text, UiTexts::DatabaseWasSaved);
    // Both files keep their bytes and the database stays open with the unsaved change.
    EXPECT_EQ(disk.work().read(QStringLiteral("DATA/VCL/V001.VCB")), image.vcb);
    EXPECT_EQ(disk.work().read(QStringLiteral("DATA/VCL/V001.TRE")), image.tre);
    EXPECT_EQ(DatabaseOpen, 1) << "the changes stay open for a save with room";
    // The program is freed here while `disk` is still in scope, rather than later in TearDown.
    FreeProgramForms();
    FreeProgramObjects();
}

// A damaged card file opened once in each of ten periods: the good copy of
// the period before stays, the one the message tells the user to restore.
TEST_F(Databases, FailedOpensLeaveTheGoodBackups)
{
    constexpr std::int32_t kFirst = 556422;
    // The clock is held at a set value; each loop round moves it on by one step of the same form,
    // so each failed open falls in a new period.
    mq::ScopedClock clock((kFirst + 0.5) / 12.0);
    const DatabaseImage good = MakeDatabase(QStringLiteral("Good"), 3);
    Put(QStringLiteral("V001"), good);
    Start();
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    BackupWritten();
    // The good database is closed before its card file is spoilt, so only the first period has a
    // good backup.
    FEditor->ZavriDatabazi(false);
    dir().write(QStringLiteral("DATA/VCL/V001.VCB"), "not a card file at all");
    for (int period = 1; period <= kBackupsKept; ++period) {
        clock.set((kFirst + period + 0.5) / 12.0);
        Select(0);
        FEditor->ButOpenClick();
        ASSERT_EQ(answers_.asked().back().text, UiTexts::DatabaseDamaged);
    }
    const QString backups = QStringLiteral("DATA/DatabaseBackUp/V001/");
    // After every period has failed, the backup folder holds only the first period's pair, named
    // by kFirst, and its card file is the good one.
    EXPECT_EQ(QDir(dir().file(backups)).entryList(QDir::Files), (QStringList{"556422.tre", "556422.vcb"}));
    EXPECT_EQ(dir().read(backups + QStringLiteral("556422.vcb")), good.vcb);
}

// A 2 GB card or tree file is refused before it is read or copied, with a
// message that says so rather than "damaged".
TEST_F(Databases, AFileNoDatabaseCanHaveIsRefusedAndSaysSo)
{
    const DatabaseImage good = MakeDatabase(QStringLiteral("Huge"), 3);
    for (const char* file : {"V001.VCB", "V001.TRE"}) {
        SCOPED_TRACE(file);
        Put(QStringLiteral("V001"), good);
        QFile big(dir().file(QStringLiteral("DATA/VCL/") + QString::fromLatin1(file)));
        // qint64(2) << 30 is 2,147,483,648 bytes, the "2048 MB" in the message; resize makes a
        // sparse file, so no disk space is used.
        ASSERT_TRUE(big.resize(qint64(2) << 30)); // sparse
        // The program is started in the first round only; the second round rescans the same
        // running program.
        if (!FMain)
            Start();
        FEditor->prohledaniDatabazi(TDatabaseSession::Folder());
        Select(0);
        FEditor->ButOpenClick();
        ASSERT_FALSE(answers_.asked().empty());
        const QString told = answers_.asked().back().text;
        EXPECT_TRUE(told.contains(QStringLiteral("is 2048 MB, larger than any database this program can hold")))
            << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(file))) << told.toStdString();
        EXPECT_EQ(DatabaseOpen, 0);
        // No backup file may exist for V001: either the folder is missing or it is empty.
        EXPECT_FALSE(dir().exists(QStringLiteral("DATA/DatabaseBackUp/V001"))
                     && !QDir(dir().file(QStringLiteral("DATA/DatabaseBackUp/V001"))).entryList(QDir::Files).isEmpty());
    }
}

// Files that are there but cannot be read are no damage: the message says
// what is wrong, with the file's name and the system's reason.
TEST_F(Databases, UnreadableFilesSayWhyInsteadOfDamaged)
{
    const DatabaseImage good = MakeDatabase(QStringLiteral("Good"), 3);
    std::unique_ptr<mqtest::NamedPipe> pipe;
    // pipeFor builds a spoiler that replaces the named file by a FIFO. The FIFO is held in `pipe`
    // so the case can check it afterwards.
    const auto pipeFor = [&pipe](const char* name) {
        return [&pipe, name](TempWorkDir& d) {
            const QString path = d.file(QStringLiteral("DATA/VCL/") + QLatin1String(name));
            QFile::remove(path);
            pipe = std::make_unique<mqtest::NamedPipe>(path);
        };
    };
    const struct {
        const char* what;
        std::function<void(TempWorkDir&)> spoil;
        // needsNoRoot marks the case that the root user would pass through, since root reads files
        // whatever their permissions.
        bool needsNoRoot;
        const char* reason;
    } cases[] = {
        {"a folder where the tree file should be",
         [](TempWorkDir& d) {
             QFile::remove(d.file(QStringLiteral("DATA/VCL/V001.TRE")));
             QDir().mkpath(d.file(QStringLiteral("DATA/VCL/V001.TRE")));
         },
         false, "V001.TRE: Is a directory"},
        {"a named pipe where the tree file should be", pipeFor("V001.TRE"), false, "V001.TRE: Is a named pipe"},
        {"a named pipe where the card file should be", pipeFor("V001.VCB"), false, "V001.VCB: Is a named pipe"},
        {"no right to read the card file",
         [](TempWorkDir& d) { QFile::setPermissions(d.file(QStringLiteral("DATA/VCL/V001.VCB")), {}); }, true,
         "V001.VCB"},
        {"a link to a card file that is gone",
         [](TempWorkDir& d) {
             QFile::remove(d.file(QStringLiteral("DATA/VCL/V001.VCB")));
             QFile::link(d.file(QStringLiteral("gone/V001.VCB")), d.file(QStringLiteral("DATA/VCL/V001.VCB")));
         },
         false, "V001.VCB: it is a link to "},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsNoRoot && ::geteuid() == 0)
            continue; // root reads whatever the permissions say
        Fresh(good, c.spoil);
        // A card file that cannot be read is listed with the reason.
        const QString listed = List()->topLevelItem(0)->text(0);
        // Only the card-file cases change the list caption to "V001 (Cannot read file…"; with a
        // spoilt tree file the row keeps the name "Good".
        if (QString::fromLatin1(c.reason).startsWith(QStringLiteral("V001.VCB"))) {
            EXPECT_TRUE(listed.startsWith(QStringLiteral("V001 (Cannot read file"))) << listed.toStdString();
        } else {
            EXPECT_EQ(listed, QStringLiteral("Good"));
        }
        Select(0);
        const std::size_t before = answers_.asked().size();
        FEditor->ButOpenClick();
        ASSERT_EQ(answers_.asked().size(), before + 1);
        const QString told = answers_.asked().back().text;
        // The message starts with the fixed first line, ends that line with '\r', and then names
        // the file and the system's reason.
        EXPECT_TRUE(told.startsWith(QStringLiteral("This database cannot be opened.\r"))) << told.toStdString();
        EXPECT_TRUE(told.contains(QString::fromLatin1(c.reason))) << told.toStdString();
        EXPECT_EQ(DatabaseOpen, 0);
        // Opening a FIFO for reading blocks until a writer opens it, so the open must not have
        // opened the pipe. The pipe is released before the next case.
        if (pipe) {
            EXPECT_FALSE(pipe->opened()) << "the open waited on the pipe";
            pipe.reset();
        }
    }
    // A disk that fails while the files are read.
    Fresh(good, [](TempWorkDir&) {});
    Select(0);
    {
        // The read failure lasts only for this block, so it hits this one open, and the message
        // names V001.TRE with the I/O error.
        const mq::ScopedReadFailure badDisk(0);
        FEditor->ButOpenClick();
    }
    EXPECT_TRUE(answers_.asked().back().text.contains(QStringLiteral("V001.TRE: Input/output error")))
        << answers_.asked().back().text.toStdString();
    EXPECT_EQ(DatabaseOpen, 0);
}

// A backup folder nobody can write to costs the backup, never the database.
TEST_F(Databases, AReadOnlyBackupFolderStillOpensTheDatabase)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Good"), 3));
    // The backup folder is made read-only for the test; when that cannot be set up, the test is
    // skipped.
    mqtest::ReadOnlyFolder readOnly(dir().file(QStringLiteral("DATA/DatabaseBackUp")));
    if (!readOnly.mounted())
        GTEST_SKIP() << readOnly.whyNot().toStdString();
    Start();
    Select(0);
    FEditor->ButOpenClick();
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(DMan->CardTable.size(), 3u);
    // The database opens with its three cards, and the only message explains that no backup was
    // made, with the system's reason.
    ASSERT_EQ(answers_.asked().size(), 1u);
    const QString told = answers_.asked().back().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("No backup of this database could be made"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("Read-only file system"))) << told.toStdString();
    FreeProgramForms();
    FreeProgramObjects();
}

// A card file cut short opens with what could be read, says so, and is saved
// over only when the user agrees; its backup keeps it as it was.
TEST_F(Databases, ACardFileCutShortIsToldAndNotSavedOverUnasked)
{
    const DatabaseImage image = MakeDatabase(QStringLiteral("Cut"), 60);
    // The last 5 bytes are removed, which cuts the file inside a card; all 60 cards are still
    // read, as the message reports.
    const QByteArray cut = image.vcb.left(image.vcb.size() - 5);
    Put(QStringLiteral("V001"), {cut, image.tre});
    Start();
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(DMan->CardTable.size(), 60u);
    ASSERT_EQ(answers_.asked().size(), 1u);
    EXPECT_TRUE(answers_.asked()[0].text.contains(QStringLiteral("it ends inside a card.\r60 cards were read.")))
        << answers_.asked()[0].text.toStdString();
    // No to saving over the card file that is not whole makes the save throw, and the file keeps
    // its cut bytes.
    answers_.push(mq::IdNo);
    EXPECT_THROW(FMain->Uloz1Click(), Exception);
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_EQ(answers_.asked()[1].text, UiTexts::SaveOverCardFileNotWholeAsk);
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.VCB")), cut);
    BackupWritten();
    const QStringList copies =
        QDir(dir().file(QStringLiteral("DATA/DatabaseBackUp/V001"))).entryList({QStringLiteral("*.vcb")});
    ASSERT_EQ(copies.size(), 1);
    // The open's backup holds the card file exactly as cut.
    EXPECT_EQ(dir().read(QStringLiteral("DATA/DatabaseBackUp/V001/") + copies[0]), cut);
    // Yes lets the save write over the cut file, and it reports DatabaseWasSaved.
    answers_.push(mq::IdYes);
    FMain->Uloz1Click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseWasSaved);
    EXPECT_NE(dir().read(QStringLiteral("DATA/VCL/V001.VCB")), cut);
}

// A tree file cut short opens with the folders it still holds, names the
// database and the cards left without a folder, and is saved over only when
// the user agrees; the open's backup keeps it as it was.
TEST_F(Databases, ATreeFileCutShortIsToldAndNotSavedOverUnasked)
{
    const DatabaseImage image = MakeDatabase(QStringLiteral("Cut tree"), 0, 0, 1,
                                             {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")});
    // Twenty cards are added to each of folders 1, 2 and 3, 60 in all, over the card file
    // MakeDatabase made without cards.
    TDMan store;
    store.LoadFromBytes(image.vcb);
    TVocabulary card;
    for (int folder = 1; folder <= 3; ++folder) {
        card.BranchPath = {static_cast<std::uint8_t>(folder), 0, 0, 0, 0, 0, 0, 0};
        for (int i = 0; i < 20; ++i)
            store.AddWord(card);
    }
    const QByteArray cut = image.tre.left(image.tre.size() - 75 - 30); // the third folder and half the second
    Put(QStringLiteral("V001"), {store.SaveToBytes(), cut});
    Start();
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    // Only the first folder is left in the tree, so the 40 cards of folders 2 and 3 have no
    // folder, which both the message and the save question give as 40.
    EXPECT_EQ(Fstrom->Tree.Count(), 1);
    ASSERT_EQ(answers_.asked().size(), 1u);
    const QString told = answers_.asked()[0].text;
    EXPECT_TRUE(told.contains(QStringLiteral("of the database \"Cut tree\" does not hold the folders of 40 of its")))
        << told.toStdString();
    // As with the card file, No refuses the save, and the tree file and its backup keep the cut
    // bytes.
    answers_.push(mq::IdNo);
    EXPECT_THROW(FMain->Uloz1Click(), Exception);
    EXPECT_EQ(answers_.asked().back().text, UiTexts::SaveOverTreeFileNotWholeAsk.arg(40));
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.TRE")), cut);
    BackupWritten();
    const QStringList copies =
        QDir(dir().file(QStringLiteral("DATA/DatabaseBackUp/V001"))).entryList({QStringLiteral("*.tre")});
    ASSERT_EQ(copies.size(), 1);
    EXPECT_EQ(dir().read(QStringLiteral("DATA/DatabaseBackUp/V001/") + copies[0]), cut);
}

TEST_F(Databases, OpeningWithoutLanguagesAsksForThemAndMissingDictionariesDoNotStopIt)
{
    // English to Czech has a dictionary name, but no files are there.
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Words"), 2, 0, 8));
    // Sorted by name, the rows are Unset (0), Wild (1) and Words (2), so Select(2) opens V001.
    Put(QStringLiteral("V002"), MakeDatabase(QStringLiteral("Unset"), 2, kLanguageUnset, kLanguageUnset));
    Put(QStringLiteral("V003"), MakeDatabase(QStringLiteral("Wild"), 2, 500, 65000));
    Start();
    Select(2);
    FEditor->ButOpenClick();
    EXPECT_EQ(DatabaseOpen, 1);
    // Dictionary files that are missing do not stop the open; nothing is loaded.
    EXPECT_EQ(Session->Dictionaries().Loaded, 0);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    // With the pair's files in place, the next open loads them.
    const QByteArray dictionary = mqtest::ReadFixture(QStringLiteral("fuzz/dicload/plain.dic"));
    // The same fixture is written as both the forward and the reverse dictionary of the pair.
    dir().write(QStringLiteral("Dict/English-Czech.dic"), dictionary);
    dir().write(QStringLiteral("Dict/English-Czech_rev.dic"), dictionary);
    Select(2);
    FEditor->ButOpenClick();
    // The dictionaries are read on a worker: the open never waits for them.
    Session->DictionaryLoader()->Finish();
    EXPECT_EQ(Session->Dictionaries().Loaded, 1);
    EXPECT_EQ(Session->Dictionaries().SourceLanguage, 0);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();

    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    // A database with unset languages opens and then shows the properties dialog, with its name
    // filled in and no second language chosen.
    ASSERT_NE(FNew, nullptr); // properties, after the tree is loaded
    EXPECT_EQ(Fstrom->Tree.Count(), 1);
    EXPECT_EQ(FNew->Edit1->text(), QStringLiteral("Unset"));
    EXPECT_EQ(FNew->ComboBox1->currentIndex(), -1);
    // Choosing 0 and 3 sets the languages, clears LanguagesUnset, and makes 3 the question
    // language of new cards.
    Pick(FNew->ComboBox2, 0);
    Pick(FNew->ComboBox1, 3);
    FNew->OK->click();
    Settle();
    EXPECT_EQ(DMan->LanguagesUnset, 0);
    EXPECT_EQ(DMan->Header.Language2, 3);
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), 3);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();

    // Codes beyond the language table index nothing and are asked for again.
    Select(1);
    FEditor->ButOpenClick();
    ASSERT_EQ(DatabaseOpen, 1);
    // Codes 500 and 65000 give -1 for both card languages, load no dictionary, and bring up the
    // dialog with no choice made.
    EXPECT_EQ(FEditor->Languages.NewCardQuestionLanguage(), -1);
    EXPECT_EQ(FEditor->Languages.NewCardAnswerLanguage(), -1);
    EXPECT_EQ(Session->Dictionaries().Loaded, 0);
    ASSERT_NE(FNew, nullptr);
    EXPECT_EQ(FNew->ComboBox2->currentIndex(), -1);
    FNew->Cancel->click();
    Settle();
}

TEST_F(Databases, OpeningShowsTheHintBalloons)
{
    InstallBorderPictures();
    TDMan store;
    TFolderTree tree;
    store.Header.Name = QStringLiteral("Due");
    store.Header.Language1 = 0;
    store.Header.Language2 = 1;
    tree.NewRootBranch(QStringLiteral("Words"));
    TVocabulary card;
    card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 3; ++i)
        store.AddWord(card);
    // LearningState 2 and DueDay 1 make all three cards due.
    for (TVocabulary& learnt : store.CardTable) {
        learnt.LearningState = 2;
        learnt.DueDay = 1; // long due
    }
    Put(QStringLiteral("V001"), {store.SaveToBytes(), tree.SaveToBytes(store)});
    Start();

    // Cards due, balloons on, first time over: the due-count balloon hangs under Daily training.
    EditorSettings.FirstTimeBalloon = 0;
    EditorSettings.HintBalloons = 1;
    Select(0);
    FEditor->ButOpenClick();
    ASSERT_EQ(Session->DueCount(), 3);
    // With the first time over, only the due-count balloon is armed, with arrow angle 180, and the
    // first-time timer stays stopped.
    EXPECT_TRUE(BalloonDailyTraining->DelayedShowArmed());
    EXPECT_EQ(BalloonDailyTraining->ArrowAngle(), 180);
    EXPECT_FALSE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();

    // The first time: the folder balloon comes after 3 s and goes when the
    // open-database layout is left.
    EditorSettings.FirstTimeBalloon = 1;
    Select(0);
    FEditor->ButOpenClick();
    EXPECT_TRUE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
    for (int i = 0; i < 30; ++i)
        FEditor->Timer_HintaPoOtevreniDatabazeTimer();
    // After 30 ticks the first-time balloon is pinned and visible, with arrow angle 0.
    EXPECT_TRUE(BalloonFirstTime->Pinned());
    EXPECT_TRUE(BalloonFirstTime->isVisible());
    EXPECT_EQ(BalloonFirstTime->ArrowAngle(), 0);
    // Setting LayoutMode to 0 stands for leaving the open-database layout: the next tick stops the
    // timer, and 20 of the balloon's own timer steps hide it.
    FEditor->PaintEngine->LayoutMode = 0;
    FEditor->Timer_HintaPoOtevreniDatabazeTimer();
    EXPECT_FALSE(FEditor->Timer_HintaPoOtevreniDatabaze->isActive());
    for (int step = 0; step < 20; ++step)
        BalloonFirstTime->Timer1Timer();
    EXPECT_FALSE(BalloonFirstTime->isVisible());
}

TEST_F(Databases, ADatabaseWithoutFoldersOpensWithAWarning)
{
    // An empty folders list gives a card file and a tree file with no folder.
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("Empty"), 0, 0, 1, {}));
    Start();
    Select(0);
    FEditor->ButOpenClick();
    EXPECT_EQ(DatabaseOpen, 1);
    ASSERT_FALSE(answers_.asked().empty());
    // The warning is checked by its literal text and caption, not by a UiTexts constant.
    EXPECT_EQ(answers_.asked().back().text, QStringLiteral("Databáze neobsahuje žádnou složku!"));
    EXPECT_EQ(answers_.asked().back().caption, QStringLiteral("Varování"));
}

TEST_F(Databases, CommandsWithoutASelectedRowSaySo)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 0));
    Start();
    // Opening with no row selected asks nothing and opens nothing.
    FEditor->ButOpenClick(); // nothing happens
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_TRUE(answers_.asked().empty());
    // Rename, delete and backup with no row selected each say NoDatabaseSelected.
    for (QAction* command : {FEditor->DatabaseList.Pejmenovat1(), FEditor->DatabaseList.Smazat1(),
                             FEditor->DatabaseList.backUpDatabaze()}) {
        command->trigger();
        EXPECT_EQ(answers_.asked().back().text, UiTexts::NoDatabaseSelected);
    }
    // A save with nothing open still says DatabaseWasSaved.
    FEditor->SaveNowClick();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseWasSaved);
}

TEST_F(Databases, KeysOfTheListOpenAndDelete)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 1));
    Start();
    Select(0);
    // Return on the list opens the selected database.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(List(), &enter);
    EXPECT_EQ(DatabaseOpen, 1);
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    Select(0);
    answers_.push(mq::IdNo);
    // Delete on the list asks the delete question; the No queued before it keeps the files.
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(List(), &del);
    EXPECT_TRUE(answers_.asked().back().text.startsWith(UiTexts::DeleteDatabaseAsk1));
}

TEST_F(Databases, RevertBringsBackTheSavedStateAndAFailedOneLeavesNothingOpen)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 2));
    Start();
    Select(0);
    FEditor->ButOpenClick();
    DMan->DeleteWord(0);
    answers_.push(mq::IdYes);
    // Revert with Yes reloads the saved file, so the deleted card is back and the database stays
    // open.
    FEditor->Zahodneulozenezmeny1Click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::RevertDatabaseAsk);
    EXPECT_EQ(DMan->CardTable.size(), 2u);
    EXPECT_EQ(DatabaseOpen, 1);

    // Once the file on disk is spoilt, the revert says DatabaseDamaged, closes the database with
    // an empty tree, and leaves the spoilt file as it is.
    dir().write(QStringLiteral("DATA/VCL/V001.VCB"), "broken");
    answers_.push(mq::IdYes);
    FEditor->Zahodneulozenezmeny1Click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseDamaged);
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(Fstrom->Tree.Count(), 0);
    EXPECT_EQ(dir().read(QStringLiteral("DATA/VCL/V001.VCB")), QByteArray("broken"));
}

// Database > Revert: the saved cards and folders come back with the first
// folder's cards listed, and a test built from the unsaved ones is forgotten.
TEST_F(Databases, RevertFromTheMainMenuListsTheSavedDatabasesFirstFolder)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 2, 0, 1, {"Words", "More"}));
    Start();
    EXPECT_FALSE(ClickMenuItem(FMain, FMain->Navratkulozene1)); // nothing to go back to
    Select(0);
    FEditor->ButOpenClick();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    // A second folder is chosen, a card is deleted and an unsaved root folder is added; the test
    // started from that card has one question queued.
    Fstrom->SelectNode(1);
    DMan->DeleteWord(0);
    Fstrom->Tree.NewRootBranch(QStringLiteral("unsaved"));
    std::uint8_t capReached = 0;
    Zkouseni->StartTest(4, 0, 0, 0, 0, {DMan->CardTable[0].BranchPath}, 1, 0, capReached);
    ASSERT_EQ(Zkouseni->QueueLength(), 1);

    // No to the revert question changes nothing: the deleted card stays deleted.
    answers_.push(mq::IdNo);
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Navratkulozene1));
    EXPECT_EQ(DMan->CardTable.size(), 1u);

    answers_.push(mq::IdYes);
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Navratkulozene1));
    EXPECT_EQ(answers_.asked().back().text, UiTexts::RevertChangesAsk);
    // Yes brings back 2 cards and 2 folders, selects the first folder with both cards listed, and
    // empties the test queue.
    EXPECT_EQ(DMan->CardTable.size(), 2u);
    EXPECT_EQ(Fstrom->Tree.Count(), 2);
    EXPECT_EQ(FEditor->Screen, TEditorScreen::CardList);
    EXPECT_EQ(Fstrom->SelectedNode(), 0);
    EXPECT_EQ(FEditor->CardList.ListedCardCount(), 2);
    EXPECT_EQ(Zkouseni->QueueLength(), 0);
}

// One form of the window's caption whoever sets it, and the navigation bar
// names nothing once the database is closed.
TEST_F(Databases, WindowTitleNamesTheScreensDatabaseInOneForm)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 2));
    Start();
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Welcome - Memoquill PC"));
    Select(0);
    FEditor->ButOpenClick();
    const struct {
        TEditorScreen screen;
        const char* title;
    } cases[] = {
        {TEditorScreen::TestPick, "One - Memoquill PC"},
        {TEditorScreen::CardList, "One - Memoquill PC"},
        {TEditorScreen::NewCard, "One - Memoquill PC"},
        {TEditorScreen::TestPick, "One - Memoquill PC"},
    };
    // Opening sets the title to the database name; each screen, TestPick again included, keeps the
    // same form.
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("One - Memoquill PC"));
    for (const auto& c : cases) {
        FEditor->NastavVzhled(c.screen);
        EXPECT_EQ(FMain->windowTitle(), QString::fromUtf8(c.title)) << int(c.screen);
    }
    FEditor->NastavVzhled(TEditorScreen::CardList);
    // The navigation bar names something while the database is open, and nothing once it is
    // closed.
    EXPECT_FALSE(FNavigacni->Popis->text().trimmed().isEmpty());
    // With UzavreniDatab at 0, the menu's close asks no question.
    EditorSettings.UzavreniDatab = 0; // closes without asking
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Zavritdatabazi1));
    EXPECT_EQ(FEditor->Screen, TEditorScreen::DatabaseList);
    EXPECT_EQ(FMain->windowTitle(), QStringLiteral("Welcome - Memoquill PC"));
    EXPECT_TRUE(FNavigacni->Popis->text().isEmpty());
}

TEST_F(Databases, SyncConfirmationStoresTheDatabaseWithoutItsReviewFolders)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 1));
    Start();
    Select(0);
    FEditor->ButOpenClick();
    // One folder from MakeDatabase plus the added "extra" gives 2, so the tree in memory is what
    // the confirmation writes to disk before it closes the database.
    Fstrom->Tree.NewRootBranch(QStringLiteral("extra"));
    FEditor->PotvrzeniSynchroManualSouboru();
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_TRUE(DMan->CardTable.empty());
    TFolderTree tree;
    tree.LoadFromFile(dir().file(QStringLiteral("DATA/VCL/V001.TRE")));
    EXPECT_EQ(tree.Count(), 2);
}

TEST_F(Databases, OpenDialogListsOpensAndDeletes)
{
    Start();
    FEditor->OpenClick();
    ASSERT_NE(FOtevriD, nullptr);
    // With no database, the open dialog's list is empty and its rename and delete buttons are
    // disabled.
    EXPECT_EQ(FOtevriD->ListView1->topLevelItemCount(), 0);
    EXPECT_FALSE(FOtevriD->PrejmenujDatabazi->isEnabled());
    EXPECT_FALSE(FOtevriD->smazDatabazi->isEnabled());
    FOtevriD->close();
    Settle();

    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 1));
    Put(QStringLiteral("V002"), MakeDatabase(QStringLiteral("Two"), 2));
    FEditor->OpenClick();
    ASSERT_EQ(FOtevriD->ListView1->topLevelItemCount(), 2);
    QTreeWidgetItem* second = FOtevriD->ListView1->topLevelItem(1);
    // The second column of each row holds the fixed text "popis databaze".
    EXPECT_EQ(second->text(1), QStringLiteral("popis databaze"));
    FOtevriD->ListView1->setCurrentItem(second);
    // Making a row current shows its name and base name in the two labels.
    EXPECT_EQ(FOtevriD->Label1->text(), QStringLiteral("Two"));
    EXPECT_EQ(FOtevriD->Label2->text(), QStringLiteral("V002"));
    EXPECT_TRUE(FOtevriD->smazDatabazi->isEnabled());
    answers_.push(mq::IdYes);
    // Yes to the delete question removes V002's files and its row; OK on the remaining row then
    // opens "One".
    FOtevriD->smazDatabazi->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::OpenDeleteAsk);
    EXPECT_FALSE(dir().exists(QStringLiteral("DATA/VCL/V002.TRE")));
    ASSERT_EQ(FOtevriD->ListView1->topLevelItemCount(), 1);
    FOtevriD->ListView1->setCurrentItem(FOtevriD->ListView1->topLevelItem(0));
    FOtevriD->OK->click();
    Settle();
    EXPECT_EQ(FOtevriD, nullptr);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(Session->CurrentDatabaseName(), QStringLiteral("One"));
    EXPECT_EQ(Session->DatabaseChosenFlag(), 1);

    // The open database cannot be deleted from under itself.
    FEditor->OpenClick();
    FOtevriD->ListView1->setCurrentItem(FOtevriD->ListView1->topLevelItem(0));
    answers_.push(mq::IdYes);
    // The open database cannot be deleted from the dialog: the refusal names it and its card file
    // stays.
    FOtevriD->smazDatabazi->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseIsOpenRefusal.arg(QStringLiteral("One")));
    EXPECT_TRUE(dir().exists(QStringLiteral("DATA/VCL/V001.VCB")));
    FOtevriD->close();
}

TEST_F(Databases, EnterAndEscapeInTheNameFields)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 0));
    Start();
    const auto key = [](QWidget* w, int k) {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(w, &press);
    };
    Select(0);
    FEditor->ButReNamClick();
    FPrejmenuj->Edit1->setText(QStringLiteral("Two"));
    // Escape in the name field cancels the rename, so the header keeps "One"; Return confirms it
    // and writes "Two".
    key(FPrejmenuj->Edit1, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(FPrejmenuj, nullptr);
    EXPECT_EQ(Header(QStringLiteral("V001")).Name, QStringLiteral("One"));
    Select(0);
    FEditor->ButReNamClick();
    FPrejmenuj->Edit1->setText(QStringLiteral("Two"));
    key(FPrejmenuj->Edit1, Qt::Key_Return);
    Settle();
    EXPECT_EQ(FPrejmenuj, nullptr);
    EXPECT_EQ(Header(QStringLiteral("V001")).Name, QStringLiteral("Two"));

    FEditor->ButNewClick();
    FNew->Edit1->setText(QStringLiteral("Three"));
    // Escape closes the create dialog with nothing made.
    key(FNew->Edit1, Qt::Key_Escape);
    Settle();
    EXPECT_EQ(FNew, nullptr);
    EXPECT_EQ(DatabaseOpen, 0);
    FEditor->ButNewClick();
    FNew->Edit1->setText(QStringLiteral("Three"));
    Pick(FNew->ComboBox2, 0);
    Pick(FNew->ComboBox1, 0);
    // Return creates the database; V001 is taken, so it gets V002. The same code is accepted for
    // both languages.
    key(FNew->Edit1, Qt::Key_Return);
    Settle();
    EXPECT_EQ(FNew, nullptr);
    EXPECT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(Header(QStringLiteral("V002")).Name, QStringLiteral("Three"));
}

// The list shows databases by name alone: a new database, a rename or the
// open database's properties that would take the name of another one ask
// first; No leaves the dialog open, Yes takes the name.
TEST_F(Databases, ANameAnotherDatabaseHasIsAskedAbout)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 0));
    Put(QStringLiteral("V002"), MakeDatabase(QStringLiteral("Two"), 0));
    Start();
    FEditor->DatabaseList.ButNew()->Click();
    ASSERT_NE(FNew, nullptr);
    FNew->Edit1->setText(QStringLiteral("One"));
    Pick(FNew->ComboBox2, 0);
    Pick(FNew->ComboBox1, 1);
    // No to DatabaseNameInUse keeps the dialog open and makes no V003; Yes then makes V003 under
    // the name in use.
    answers_.push(mq::IdNo);
    FNew->OK->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseNameInUse.arg(QStringLiteral("One")));
    EXPECT_NE(FNew, nullptr);
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_FALSE(dir().exists(QStringLiteral("DATA/VCL/V003.VCB")));
    answers_.push(mq::IdYes);
    FNew->OK->click();
    Settle();
    EXPECT_EQ(FNew, nullptr);
    ASSERT_EQ(DatabaseOpen, 1);
    EXPECT_EQ(Header(QStringLiteral("V003")).Name, QStringLiteral("One"));

    // The open database keeps its own name unasked; another's is asked about.
    const std::size_t asked = answers_.asked().size();
    // OK with the open database's own name asks nothing; taking "Two" asks, and No keeps the name
    // "One".
    FMain->vlastnostiDatabaze->trigger();
    ASSERT_NE(FNew, nullptr);
    FNew->OK->click();
    Settle();
    EXPECT_EQ(answers_.asked().size(), asked);
    FMain->vlastnostiDatabaze->trigger();
    FNew->Edit1->setText(QStringLiteral("Two"));
    answers_.push(mq::IdNo);
    FNew->OK->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseNameInUse.arg(QStringLiteral("Two")));
    EXPECT_EQ(Session->CurrentDatabaseName(), QStringLiteral("One"));
    FNew->Cancel->click();
    answers_.push(mq::IdYes);
    FEditor->CloseDatabaze1Click();
    Settle();

    // Rename: Two may keep its name; taking One's is asked about.
    const int two = Rows().indexOf(QStringLiteral("Two/V002"));
    ASSERT_GE(two, 0);
    Select(two);
    FEditor->DatabaseList.ButReNam()->Click();
    ASSERT_NE(FPrejmenuj, nullptr);
    // OK on Two's own name renames without a question, so the last message is still the close
    // question.
    FPrejmenuj->OK->click();
    Settle();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::CloseDatabaseAsk); // nothing asked since
    Select(Rows().indexOf(QStringLiteral("Two/V002")));
    FEditor->DatabaseList.ButReNam()->Click();
    FPrejmenuj->Edit1->setText(QStringLiteral("One"));
    // No to taking "One" keeps the dialog open and the header at "Two"; every queued answer has
    // been used.
    answers_.push(mq::IdNo);
    FPrejmenuj->OK->click();
    EXPECT_EQ(answers_.asked().back().text, UiTexts::DatabaseNameInUse.arg(QStringLiteral("One")));
    EXPECT_NE(FPrejmenuj, nullptr);
    EXPECT_EQ(Header(QStringLiteral("V002")).Name, QStringLiteral("Two"));
    FPrejmenuj->Cancel->click();
    Settle();
    EXPECT_TRUE(answers_.allUsed());
}

// File names run from V001 to V999 (the list finds only those), in whatever
// letter case a folder copied from Windows has them. With none free, a new
// database is refused with the reason before anything changes.
TEST_F(Databases, WithoutAFreeFileNameNoDatabaseIsMade)
{
    Start();
    // The base names are padded to three digits: n = 1 gives "v001.vcb" (odd numbers in lower
    // case) and n = 2 gives "V002.VCB" (even numbers in upper case), so all 999 names are taken.
    for (int n = 1; n <= 999; ++n)
        dir().write(
            QString::fromLatin1(n % 2 ? "DATA/VCL/v%1.vcb" : "DATA/VCL/V%1.VCB").arg(n, 3, 10, QLatin1Char('0')), "x");
    FEditor->DatabaseList.ButNew()->Click();
    ASSERT_NE(FNew, nullptr);
    FNew->Edit1->setText(QStringLiteral("Thousandth"));
    Pick(FNew->ComboBox2, 0);
    Pick(FNew->ComboBox1, 1);
    // The refusal is answered with Ok; the dialog stays open, nothing is opened, and the folder
    // still holds exactly the 999 files.
    answers_.push(mq::IdOk);
    FNew->OK->click();
    ASSERT_FALSE(answers_.asked().empty());
    EXPECT_EQ(answers_.asked().back().text, UiTexts::NoFreeDatabaseName);
    // The dialog stays open, for another try or Cancel.
    ASSERT_NE(FNew, nullptr);
    EXPECT_EQ(DatabaseOpen, 0);
    EXPECT_EQ(Fstrom->Tree.Count(), 0);
    EXPECT_TRUE(DMan->Header.Name.isEmpty());
    EXPECT_EQ(QDir(dir().file(QStringLiteral("DATA/VCL"))).entryList(QDir::Files).size(), 999);
    FNew->Cancel->click();
}

// RenameCardFile rewrites only the name field: bytes 0–18 stay, byte 19 holds the name's length in
// bytes, bytes 20–59 hold the UTF-16LE name padded with zeros, and bytes 60 on stay.
TEST(RenameCardFile, WritesTheNameFieldAndKeepsEveryOtherByte)
{
    TempWorkDir dir;
    QByteArray file;
    // 200 bytes that differ from one another, so any byte moved or overwritten outside the name
    // field shows up.
    for (int i = 0; i < 200; ++i)
        file.append(char(i * 7 + 3));
    dir.write(QStringLiteral("V001.VCB"), file);
    const struct {
        QString name;
        int lengthByte;
    } cases[] = {{QStringLiteral("ABCDEFGHIJKLMNOPQRST"), 40}, {QStringLiteral("Abc"), 6}};
    for (const auto& c : cases) {
        RenameCardFile(dir.file(QStringLiteral("V001.VCB")), c.name);
        const QByteArray now = dir.read(QStringLiteral("V001.VCB"));
        ASSERT_EQ(now.size(), file.size());
        EXPECT_EQ(now.left(19), file.left(19));
        EXPECT_EQ(quint8(now[19]), c.lengthByte);
        EXPECT_EQ(mq::FromUtf16Le(now.constData() + 20, c.name.size()), c.name);
        EXPECT_EQ(now.mid(20 + 2 * c.name.size(), 40 - 2 * c.name.size()), QByteArray(40 - 2 * c.name.size(), '\0'));
        EXPECT_EQ(now.mid(60), file.mid(60));
    }
    // Twenty-one characters, 42 bytes, do not fit the field and throw EInOutError.
    EXPECT_THROW(RenameCardFile(dir.file(QStringLiteral("V001.VCB")), QString(21, QLatin1Char('x'))), EInOutError);
    dir.write(QStringLiteral("V002.VCB"), QByteArray(30, 'x'));
    // A 30-byte file is too short to hold the field; it throws, and the file keeps its bytes.
    EXPECT_THROW(RenameCardFile(dir.file(QStringLiteral("V002.VCB")), QStringLiteral("A")), EInOutError);
    EXPECT_EQ(dir.read(QStringLiteral("V002.VCB")), QByteArray(30, 'x'));
}

// --- the shared dialogs

TEST(SharedDialogs, ButtonsKeysAndClosingGiveTheirResultCodes)
{
    // Each case arms WhenModal before ShowModal blocks and compares the code returned: 1 for yes
    // or ok, 2 for no, 3 for cancel.
    TFDialogAnoNe anoNe;
    TFdialogOk ok;
    TDialog_UlozSlovicko ulozit;
    const auto key = [](int k) {
        return [k](QWidget* w) {
            QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
            QApplication::sendEvent(w, &press);
        };
    };
    // Closing a dialog gives its negative choice: 2 for the yes/no dialog and 3 for the save-card
    // dialog; closing the ok dialog still gives 1.
    const auto close = [](QWidget* w) { w->close(); };
    const struct {
        const char* what;
        TDialogForm* dialog;
        std::function<void(QWidget*)> act;
        int expected;
    } cases[] = {
        {"yes", &anoNe, [&](QWidget*) { anoNe.Ano->click(); }, 1},
        {"no", &anoNe, [&](QWidget*) { anoNe.Ne->click(); }, 2},
        {"yes by Enter", &anoNe, key(Qt::Key_Return), 1},
        {"Escape is no", &anoNe, key(Qt::Key_Escape), 2},
        {"closed is no", &anoNe, close, 2},
        {"ok", &ok, [&](QWidget*) { ok.BOk->click(); }, 1},
        {"ok closed", &ok, close, 1},
        {"save card yes", &ulozit, [&](QWidget*) { ulozit.Ano->click(); }, 1},
        {"save card no", &ulozit, [&](QWidget*) { ulozit.Ne->click(); }, 2},
        {"save card cancel", &ulozit, [&](QWidget*) { ulozit.Storno->click(); }, 3},
        {"save card closed", &ulozit, close, 3},
        {"save card Escape", &ulozit, key(Qt::Key_Escape), 3},
    };
    for (const auto& c : cases) {
        WhenModal(c.act);
        EXPECT_EQ(c.dialog->ShowModal(), c.expected) << c.what;
    }
    // A '\r' in the text is shown as a line break, and the button takes the text it is given.
    ok.SetTexts(QStringLiteral("line 1\rline 2"), QStringLiteral("Info"), QStringLiteral("Fine"));
    EXPECT_EQ(ok.Label1->text(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(ok.BOk->text(), QStringLiteral("Fine"));
    // The three dialogs have fixed sizes.
    EXPECT_EQ(anoNe.size(), QSize(496, 119));
    EXPECT_EQ(ok.size(), QSize(468, 108));
    EXPECT_EQ(ulozit.size(), QSize(382, 99));
}

TEST(SharedDialogs, TheMessageServiceAsksTheProgramsOwnQuestionsInItsYesNoDialog)
{
    TFDialogAnoNe dialog;
    // The program's question goes to this dialog once the Qt message boxes are installed; the
    // handler and the global are both reset at the end so no later test uses the dialog.
    FDialogAnoNe = &dialog;
    InstallQtMessageBoxes();
    for (const bool yes : {true, false}) {
        WhenModal([&](QWidget* w) {
            EXPECT_EQ(w, &dialog);
            (yes ? dialog.Ano : dialog.Ne)->click();
        });
        EXPECT_EQ(mq::ProgramQuestion(QStringLiteral("Restore?\rReally?"), QStringLiteral("Caption"),
                                      QStringLiteral("Yes"), QStringLiteral("No")),
                  yes ? mq::IdYes : mq::IdNo);
        // The text turns '\r' into '\n', and the caption and the yes button's text are taken from
        // the call.
        EXPECT_EQ(dialog.Label1->text(), QStringLiteral("Restore?\nReally?"));
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Caption"));
        EXPECT_EQ(dialog.Ano->text(), QStringLiteral("Yes"));
    }
    mq::SetMessageHandler(nullptr);
    FDialogAnoNe = nullptr;
}

TEST(SharedDialogs, CloseDatabaseDialogStoresItsChoiceOnlyOnSave)
{
    const struct {
        const char* what;
        quint8 before;
        bool toggle;
        // Button 0 stands for the close box; the others index the buttons array.
        int button; // 1 save, 2 don't save, 3 cancel, 0 close box
        int expected;
        quint8 after;
    } cases[] = {
        {"save, box left checked", 0, false, 1, 1, 0},
        {"save, box unchecked", 0, true, 1, 1, 1},
        {"don't save leaves it", 1, true, 2, 2, 1},
        {"cancel", 1, false, 3, 3, 1},
        {"closed", 1, false, 0, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EditorSettings.UzavreniDatab = c.before;
        TDialog_NavratNaDatabazi dialog;
        // The check box is checked when UzavreniDatab is 0.
        EXPECT_EQ(dialog.CheckBox1->isChecked(), c.before == 0);
        WhenModal([&](QWidget*) {
            if (c.toggle) {
                // The label beside the box toggles it.
                QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                // A mouse release on Label2 toggles the box, as a click on the label would.
                QApplication::sendEvent(dialog.Label2, &release);
            }
            QPushButton* buttons[] = {nullptr, dialog.Ulozit, dialog.Neukladat, dialog.Storno};
            if (c.button == 0)
                dialog.close();
            else
                buttons[c.button]->click();
        });
        EXPECT_EQ(dialog.ShowModal(), c.expected);
        // Only Save stores the box: 0 toggled becomes 1, while "don't save", cancel and close keep
        // the old value even after a toggle.
        EXPECT_EQ(EditorSettings.UzavreniDatab, c.after);
    }
    // The settings are reset so later tests do not see the last case's value.
    EditorSettings = {};
}

TEST(SharedDialogs, ServerMessageIsLaidOutAroundItsTexts)
{
    TLogzprava box;
    box.zprava->setText(QStringLiteral("x"));
    // A text this short is not shown as an error line, so the error label stays hidden.
    box.Chybove_Hlaseni->setText(QStringLiteral("ab")); // too short to be an error line
    box.ZpravaStart();
    // With only the message showing, the box is 150 wide, the message sits at (30, 10), the button
    // is centred with x = (150 − its width) / 2, and the height is message + 20 + button + 10.
    EXPECT_EQ(box.width(), 150);
    EXPECT_TRUE(box.Chybove_Hlaseni->isHidden());
    EXPECT_EQ(box.zprava->pos(), QPoint(30, 10));
    EXPECT_EQ(box.BZnalost1->x(), (150 - box.BZnalost1->width()) / 2);
    EXPECT_EQ(box.height(), box.zprava->height() + 20 + box.BZnalost1->height() + 10);

    box.zprava->setText(QStringLiteral("A message of the server that is rather long"));
    box.Chybove_Hlaseni->setText(QStringLiteral("Error"));
    box.ZpravaStart();
    // With the error line showing, the width is the wider of the two texts plus 60, the error line
    // comes first at (30, 10), and the message and the button are placed below it.
    const int w = std::max(box.zprava->width(), box.Chybove_Hlaseni->width());
    EXPECT_EQ(box.width(), w + 60);
    EXPECT_EQ(box.Chybove_Hlaseni->pos(), QPoint(30, 10));
    EXPECT_EQ(box.zprava->y(), box.Chybove_Hlaseni->height() + 20);
    EXPECT_EQ(box.BZnalost1->y(), box.zprava->height() + 20 + box.Chybove_Hlaseni->height() + 10);

    box.FadeOut();
    // One fade-out step leaves Alpha at 59.
    EXPECT_EQ(box.Alpha(), 59);
}

TEST_F(Databases, BoardsDisableTheMainWindowAndStoreTheirChoice)
{
    Start();
    TStartTabule welcome;
    Reklama->WelcomeBoard = 1;
    // The welcome board disables the main window until OK; the unchecked box stores WelcomeBoard
    // as 0.
    welcome.CheckBox1->setChecked(false);
    welcome.ShowBoard();
    EXPECT_FALSE(FMain->isEnabled());
    welcome.BOk->click();
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Reklama->WelcomeBoard, 0);

    // One rule for the picture board after an import: more than four cards.
    Reklama->PictureBoard2 = 0;
    // The picture board is due only from 5 imported cards on: 4 is not due and 5 is.
    EXPECT_FALSE(PictureBoardDue(1, 4));
    EXPECT_TRUE(PictureBoardDue(1, 5));
    TTabuleSObrazkem board;
    board.Show(UiTexts::CongratulationText, QStringLiteral("missing.bmp"), 1);
    EXPECT_FALSE(FMain->isEnabled());
    // Checking the box and pressing OK sets PictureBoard2 to 1, after which even 100 cards do not
    // bring the board back.
    board.CheckBox1->setChecked(true);
    board.BOk->click();
    EXPECT_TRUE(FMain->isEnabled());
    EXPECT_EQ(Reklama->PictureBoard2, 1);
    EXPECT_FALSE(PictureBoardDue(1, 100));

    TFDTInfo info;
    info.NaplnText(0);
    EXPECT_TRUE(info.ALabel1->Caption().contains(QStringLiteral("3xseno")));
    info.CheckBox1->setChecked(true);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape on the check box hides the info board and stores the checked box as NoDTInfo 1.
    QApplication::sendEvent(info.CheckBox1, &escape);
    EXPECT_TRUE(info.isHidden());
    EXPECT_EQ(EditorSettings.NoDTInfo, 1);
    EXPECT_TRUE(FMain->isEnabled());

    TAboutBox_New about;
    about.ShowBoard();
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    // Space hides the about board; its size is fixed.
    QApplication::sendEvent(&about, &space);
    EXPECT_TRUE(about.isHidden());
    EXPECT_EQ(about.size(), QSize(289, 165));
    EXPECT_TRUE(FMain->isEnabled());
}

TEST_F(Databases, CloseFromTheMainMenuAsksWhenTheSettingsSaySo)
{
    Put(QStringLiteral("V001"), MakeDatabase(QStringLiteral("One"), 2));
    Start();
    Select(0);
    FEditor->ButOpenClick();
    DMan->DeleteWord(0);
    // With UzavreniDatab at 1, the menu's close shows the close dialog; the armed WhenModal
    // presses Neukladat in it.
    EditorSettings.UzavreniDatab = 1;
    WhenModal([](QWidget* w) { static_cast<TDialog_NavratNaDatabazi*>(w)->Neukladat->click(); });
    FMain->Zavritdatabazi1->trigger();
    EXPECT_EQ(DatabaseOpen, 0);
    TDMan store;
    store.LoadFromFile(dir().file(QStringLiteral("DATA/VCL/V001.VCB")));
    // The close does not save, so the file still holds both cards, the deleted one included.
    EXPECT_EQ(store.CardTable.size(), 2u); // not saved
}

} // namespace
