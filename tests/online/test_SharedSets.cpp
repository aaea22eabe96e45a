/*
 * Tests the shared-set functions on small databases built per test. BuildShare flattens a folder
 * subtree and its cards for upload. GenerateExample makes a short text preview of cards.
 * ValidateDownloadedSet checks a received set. MergeDownloadedSet grafts a set under a target
 * folder, and leaves the database unchanged when it refuses. In every flat set a folder names its
 * parent by index into the same list, with -1 for the set's root, and each card names its folder
 * by such an index.
 */
#include "OnlineTestSupport.h"
#include "common/Messages.h"
#include "common/Random.h"
#include "online/SharedSets.h"

#include <gtest/gtest.h>

using namespace mqtest;

namespace {

// A chain of folders `levels` deep below a new top-level folder; returns the deepest.
int Chain(TestDatabase& db, int levels)
{
    // The first folder is at the top level (parent -1), and each later one is a child of the one
    // before it, so levels 3 builds L0/L1/L2 and returns L2.
    int node = db.Folder(-1, QStringLiteral("L0"));
    for (int i = 1; i < levels; ++i)
        node = db.Folder(node, QStringLiteral("L%1").arg(i));
    return node;
}

// Each entry takes the next value of `parents` as its parent and is named f0, f1, ... by its own
// index, because t.size() is read before the push; Folders({-1, 0, 0}) is a root with two
// children.
TTREE Folders(std::initializer_list<int> parents)
{
    TTREE t;
    for (int p : parents) {
        TTreRec r;
        r.Parent = p;
        r.Name = QStringLiteral("f%1").arg(t.size());
        t.push_back(r);
    }
    return t;
}

TEST(SharedSets, ShareListsTheFolderItsSubfoldersAndTheirCardsWithTheDepth)
{
    TestDatabase db;
    const int animals = MakeAnimals(db);
    TTREE folders;
    TVoc cards;
    int depth = 0;
    // BuildShare fills the flat folder list, the cards and the depth of the subtree rooted at
    // `animals`; the expected numbers below follow from the tree MakeAnimals builds.
    BuildShare(db.Tree, db.Store, animals, folders, cards, depth);
    EXPECT_EQ(depth, 3);
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0].Parent, -1);
    EXPECT_EQ(folders[2].Name, QStringLiteral("Cats"));
    EXPECT_EQ(folders[2].Parent, 1);
    EXPECT_EQ(folders[3].Parent, 0);
    ASSERT_EQ(cards.size(), 5u); // the card of "Other" stays home
    EXPECT_EQ(cards[3].Question, QStringLiteral("lev"));
    // Folder is an index into `folders` (here Cats, at index 2), not a node of the database tree.
    EXPECT_EQ(cards[3].Folder, 2);
    EXPECT_EQ(cards[3].Language1, 5);
}

TEST(SharedSets, ExampleShowsLineBreaksAsBarsAndCutsLongTexts)
{
    // The pilcrow in the first question becomes " | ", and the 30-letter question is cut to 25
    // letters plus "...". Question and answer are joined by " - " and cards by " ; ".
    TVoc cards(2);
    cards[0].Question = QString::fromUtf16(u"a\u00B6b");
    cards[0].Answer = QStringLiteral("x");
    cards[1].Question = QString(30, QLatin1Char('q'));
    cards[1].Answer = QStringLiteral("y");
    // Fixes the random draws so that the example takes card 0 and then card 1, which makes the
    // whole string predictable.
    mq::ScriptedRandom draws({0, 1});
    EXPECT_EQ(GenerateExample(cards),
              QStringLiteral("a | b - x ; ") + QString(25, QLatin1Char('q')) + QStringLiteral("... - y"));
}

TEST(SharedSets, DownloadedSetsAreCheckedBeforeUse)
{
    struct Case {
        const char* what;
        TTREE folders;
        int cardFolder;
        int depth;
        bool good;
    };
    // A root with 126 direct children, so that a folder with that many sub-folders can be shown to
    // be refused.
    TTREE wide = Folders({-1});
    for (int i = 0; i < 126; ++i)
        wide.push_back(Folders({0}).front());
    const Case cases[] = {
        {"a tree", Folders({-1, 0, 1, 0}), 3, 3, true},
        {"no folders", {}, 0, 1, false},
        {"root with a parent", Folders({0}), 0, 1, false},
        {"parent after its child", Folders({-1, 2, 0}), 0, 3, false},
        {"a second root", Folders({-1, -1}), 0, 2, false},
        {"deeper than it says", Folders({-1, 0, 1}), 0, 2, false},
        {"card outside the set", Folders({-1, 0}), 2, 2, false},
        {"card at a negative folder", Folders({-1}), -1, 1, false},
        {"126 sub-folders", wide, 0, 2, false},
        {"depth beyond eight levels", Folders({-1}), 0, 9, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has one card, placed in cardFolder; it passes only when that index is in [0,
        // folders.size()).
        TVoc cards(1);
        cards[0].Folder = c.cardFolder;
        if (c.good)
            EXPECT_NO_THROW(ValidateDownloadedSet(c.folders, cards, c.depth));
        else
            EXPECT_THROW(ValidateDownloadedSet(c.folders, cards, c.depth), ECommunication);
    }
}

TEST(SharedSets, MergeRefusesASetThatWouldGoTooDeepAndChangesNothing)
{
    for (int level : {4, 5}) {
        SCOPED_TRACE(level);
        TestDatabase db;
        // Chain(level + 1) ends on `level`, counting the top as 0. At level 4 the three merged
        // levels reach the eighth level, 5 + 3 = 8 folders in all; at level 5 they would reach a
        // ninth and are refused.
        const int target = Chain(db, level + 1); // the target is on `level`
        TTREE folders = Folders({-1, 0, 1});     // depth 3
        TVoc cards(1);
        const QStringList before = db.Snapshot();
        const TMergeResult r = MergeDownloadedSet(db.Tree, db.Store, target, folders, cards);
        if (level == 4) {
            EXPECT_EQ(r, TMergeResult::Merged);
            EXPECT_EQ(db.Tree.Count(), level + 1 + 3);
        } else {
            EXPECT_EQ(r, TMergeResult::TooDeep);
            // Snapshot equality shows that a refused merge adds no folders and no cards.
            EXPECT_EQ(db.Snapshot(), before);
        }
    }
}

// The target already has 124 children, and the set's root would be one more, so the merge is
// refused as a whole.
TEST(SharedSets, MergeRefusesAFolderWith124SubfoldersAndChangesNothing)
{
    TestDatabase db;
    const int target = db.Folder(-1, QStringLiteral("T"));
    for (int i = 0; i < 124; ++i)
        db.Folder(target, QStringLiteral("s%1").arg(i));
    TTREE folders = Folders({-1});
    const QStringList before = db.Snapshot();
    TVoc cards(1);
    EXPECT_EQ(MergeDownloadedSet(db.Tree, db.Store, target, folders, cards), TMergeResult::TooManySubfolders);
    EXPECT_EQ(db.Snapshot(), before);
}

TEST(SharedSets, MergeFindsParentsByPathAsIndicesShift)
{
    TestDatabase db;
    const int target = db.Folder(-1, QStringLiteral("T"));
    // Children of the first folder come after a later sibling: absolute indices
    // shift as folders are added, paths do not.
    TTREE folders = Folders({-1, 0, 0, 1});
    TVoc cards(2);
    cards[0].Question = QStringLiteral("deep");
    cards[0].Answer = QStringLiteral("x");
    cards[0].Folder = 3;
    cards[1].Question = QStringLiteral("top");
    cards[1].Folder = 2;
    ASSERT_EQ(MergeDownloadedSet(db.Tree, db.Store, target, folders, cards), TMergeResult::Merged);
    // Snapshot lists folders depth-first, with one leading space per level below T, and then the
    // cards with the name of their folder. f3 lands under f1 even though f2 was added between
    // them.
    EXPECT_EQ(db.Snapshot(),
              (QStringList{QStringLiteral("T"), QStringLiteral(" f0"), QStringLiteral("  f1"), QStringLiteral("   f3"),
                           QStringLiteral("  f2"), QStringLiteral("top =   [0/0] in f2"),
                           QStringLiteral("deep = x [0/0] in f3")}));
}

TEST(SharedSets, DownloadRootIsReusedAtTopLevel)
{
    TestDatabase db;
    db.Folder(-1, QStringLiteral("A"));
    // The first call makes a top-level folder named "- Downloaded -". The second call returns that
    // same folder, so the top level holds only A and it.
    const int first = DownloadRootFolder(db.Tree);
    EXPECT_EQ(db.Tree.Node(first).Name, QStringLiteral("- Downloaded -"));
    EXPECT_EQ(DownloadRootFolder(db.Tree), first);
    EXPECT_EQ(db.Tree.ChildCount(-1), 2);
}

} // namespace
