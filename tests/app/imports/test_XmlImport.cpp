// The work form's import of a collection export.
#include "MenuClicks.h"
#include "RunningProgram.h"
#include "app/session/DatabaseSession.h"

#include "app/imports/importPrubeh.h"
#include "common/Exceptions.h"
#include "store/uloc.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the work form's Supermemo1 menu item from end to end. Each test queues a file choice with
// Choose, clicks the item, and then checks the folder tree, the card table, the session's branch,
// the listed cards and the progress window the import leaves open. Answers queued in answers_ are
// used up by the dialogs the click raises, so a choice must be queued before the click that needs
// it. Questions and warnings shown are recorded in answers_.asked(), so an empty list shows the
// import ran without asking anything.
class XmlImport : public RunningProgram {
protected:
    void SetUp() override { RunningProgram::SetUp(); }

    // Pushes one answer for the next file dialog; below, an empty QString is the choice under
    // which the click must import nothing.
    void Choose(const QString& path) { answers_.pushChoice(path); }
};

TEST_F(XmlImport, TopicsBecomeFoldersAfterTheTreesOwnAndItemsCards)
{
    Choose(mqtest::FixturePath("imports/collection.xml"));
    // Database > Import > the collection: offered once a database is open.
    EXPECT_FALSE(ClickMenuItem(FMain, FMain->Supermemo1));
    OpenDatabase();
    // The card list screen is shown first so that the selected folder's cards can be counted
    // through FEditor->CardList afterwards.
    FEditor->NastavVzhled(TEditorScreen::CardList);
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Supermemo1));
    const TFolderTree& tree = Fstrom->Tree;
    // Three nodes: the tree's own node 0 and the two folders made from the file's topics.
    ASSERT_EQ(tree.Count(), 3);
    EXPECT_EQ(tree.Node(1).Name, "French");
    EXPECT_EQ(tree.Node(2).Name, "Verbs");
    EXPECT_EQ(DMan->CardTable.size(), 3u);
    EXPECT_TRUE(TDMan::SamePath(DMan->CardTable[1].BranchPath, Path({2, 1})));
    // The first imported folder is selected and its cards listed.
    EXPECT_EQ(Fstrom->SelectedNode(), 1);
    EXPECT_EQ(Session->CurrentBranchPath(), Path({2}));
    EXPECT_EQ(FEditor->CardList.ListedCardCount(), 2);
    // A well-formed file raises no question or warning.
    EXPECT_TRUE(answers_.asked().empty());

    // The progress window stays with what came in until its OK.
    auto* progress = ShownWindow<TImport_Prubeh>();
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(progress->windowTitle(), "Import - průběh");
    EXPECT_EQ(progress->Label1->text(), "0%");
    EXPECT_EQ(progress->Label2->text(), "100%");
    EXPECT_EQ(progress->ProgressBar1->value(), 100);
    // The file name, then the two totals, which match the tree and card table checked above: two
    // new folders and three cards.
    ASSERT_EQ(progress->ListBox1->count(), 3);
    EXPECT_EQ(progress->ListBox1->item(0)->text(), "collection.xml");
    EXPECT_EQ(progress->ListBox1->item(1)->text(), "Folders created: 2");
    EXPECT_EQ(progress->ListBox1->item(2)->text(), "Flashcards imported: 3");
    // The window stays until OK is clicked, and it is gone afterwards.
    QTest::mouseClick(progress->OK, Qt::LeftButton);
    EXPECT_EQ(ShownWindow<TImport_Prubeh>(), nullptr);
}

TEST_F(XmlImport, OverflowIsToldOnceAndCancelOrNoDatabaseDoNothing)
{
    OpenDatabase();
    FEditor->NastavVzhled(TEditorScreen::CardList);
    // The innermost element is one item; each loop pass wraps everything in one more topic titled
    // L, so the card ends up ten topics deep.
    QString text = "<SuperMemoElement><Type>Item</Type><Question>q</Question><Answer>a</Answer></SuperMemoElement>";
    for (int level = 0; level < 10; ++level)
        text = "<SuperMemoElement><Title>L</Title><Type>Topic</Type>" + text + "</SuperMemoElement>";
    const QString path = dir_->path() + "/deep.xml";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
    f.close();
    Choose(path);
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Supermemo1));
    // Ten topic levels give only eight folders besides node 0.
    EXPECT_EQ(Fstrom->Tree.Count(), 1 + 8);
    // One dialog in all, although two of the ten levels made no folder.
    EXPECT_EQ(answers_.asked().size(), 1u);
    EXPECT_TRUE(Asked(UiTexts::XmlImportOverflow));

    // With an empty choice the click still succeeds (the item is offered), but no card is added:
    // the table keeps the one card from the deep file.
    Choose(QString());
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Supermemo1));
    EXPECT_EQ(DMan->CardTable.size(), 1u);

    // A file that cannot be read takes its progress window away and tells why.
    ShownWindow<TImport_Prubeh>()->close();
    // Lets the close take effect, so that the ShownWindow check below sees only a window opened by
    // the next import.
    QApplication::processEvents();
    Choose(dir_->path() + "/missing.xml");
    ASSERT_TRUE(ClickMenuItem(FMain, FMain->Supermemo1));
    EXPECT_EQ(ShownWindow<TImport_Prubeh>(), nullptr);
    // Two messages in all: the overflow one from above and the read failure, which names the file.
    ASSERT_EQ(answers_.asked().size(), 2u);
    EXPECT_TRUE(answers_.asked().back().text.contains(QStringLiteral("missing.xml")))
        << answers_.asked().back().text.toStdString();
    EXPECT_EQ(DMan->CardTable.size(), 1u);

    // Without a database there is nothing to import into: the item is not offered.
    Session->Close(false);
    // The number of file choices made so far; a disabled item must not open the file dialog, so
    // this count must not change.
    const std::size_t filesAsked = answers_.chosen().size();
    EXPECT_FALSE(ClickMenuItem(FMain, FMain->Supermemo1));
    EXPECT_EQ(answers_.chosen().size(), filesAsked);
}

} // namespace
