// The folder tree's shape, its limits and the card re-addressing that follows
// every change of it.
#include "UFolderTreeTestSupport.h"

#include "common/Messages.h"
#include "store/UFolderTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <utility>

namespace {

using Shapes = std::vector<std::string>;

// Builds a tree from lines whose leading spaces give the level: {"A", " A1"}.
void Build(TFolderTree& tree, const std::vector<const char*>& lines)
{
    // lastAt[k] is the node last made at level k. A line at level k goes under lastAt[k - 1], so
    // lines must not go more than one level deeper than the line before. The eight slots match the
    // tree's eight levels.
    std::vector<int> lastAt(8, -1);
    for (const char* line : lines) {
        const QString text = QString::fromUtf8(line);
        int level = 0;
        while (text[level] == QLatin1Char(' '))
            ++level;
        const QString name = text.mid(level);
        // Sub-branches are appended after their parent's existing subtree, so node numbers come
        // out in the same depth-first order as the lines.
        const int node = level == 0 ? tree.NewRootBranch(name) : tree.NewSubBranch(lastAt[level - 1], name);
        // Inside a void helper, ASSERT_GE only leaves Build, and the test goes on.
        ASSERT_GE(node, 0) << line;
        lastAt[static_cast<std::size_t>(level)] = node;
    }
}

// One card per folder, its question the folder's name.
void OneCardPerFolder(const TFolderTree& tree, TDMan& store)
{
    // Each card's question is its folder's name, so PathOfCard can find the card by that name
    // later.
    for (int i = 0; i < tree.Count(); ++i)
        store.AddWord(CardIn(tree.PathOf(i), tree.Node(i).Name));
}

// A chain of `levels` nested branches L0, L1, ...
void Chain(TFolderTree& tree, int levels)
{
    // Nodes 0 to levels - 1 are nested one in the next, so the node L_k sits at level k.
    int node = tree.NewRootBranch(QStringLiteral("L0"));
    for (int level = 1; level < levels; ++level)
        node = tree.NewSubBranch(node, QStringLiteral("L%1").arg(level));
}

using Expected = std::vector<std::pair<const char*, TBranchPath>>;

void ExpectCardPaths(const TDMan& store, const Expected& expected, const char* what)
{
    // kGone is the expected path of a card whose folder was deleted along with it.
    for (const auto& [question, path] : expected)
        EXPECT_EQ(PathOfCard(store, QString::fromUtf8(question)), path) << what << ": card " << question;
}

} // namespace

TEST(FolderTree, PathsAndPlacesOfNodes)
{
    TFolderTree tree;
    Build(tree, {"A", " A1", " A2", "  A2a", " A3", "B"});

    // Nodes in depth-first order: A 0, A1 1, A2 2, A2a 3, A3 4, B 5. Each path lists 1-based
    // sibling positions from the top level down.
    const TBranchPath paths[] = {Path({1}), Path({1, 1}), Path({1, 2}), Path({1, 2, 1}), Path({1, 3}), Path({2})};
    const std::vector<TBranchPath> all = tree.AllPaths();
    for (int i = 0; i < tree.Count(); ++i) {
        TBranchPath p;
        // rekonstrukceVrstvyZadanehoNodu fills in the same path that AllPaths and PathOf give.
        tree.rekonstrukceVrstvyZadanehoNodu(i, p);
        EXPECT_EQ(p, paths[i]) << i;
        EXPECT_EQ(all[static_cast<std::size_t>(i)], paths[i]) << i;
        EXPECT_EQ(tree.NodeOfPath(paths[i]), i) << i;
    }
    // A path that points past the last sibling at any level yields -1.
    EXPECT_EQ(tree.NodeOfPath(Path({1, 4})), -1);
    EXPECT_EQ(tree.NodeOfPath(Path({3})), -1);

    EXPECT_EQ(tree.Parent(3), 2);
    EXPECT_EQ(tree.Parent(5), -1);
    // SiblingIndex is 0-based, so A3, the third child of A, gives 2. Children(-1) lists the
    // top-level branches.
    EXPECT_EQ(tree.SiblingIndex(4), 2);
    EXPECT_EQ(tree.Children(-1), (std::vector<int>{0, 5}));
    EXPECT_EQ(tree.Children(0), (std::vector<int>{1, 2, 4}));
    // SubtreeEnd is one past the last descendant. A's subtree covers nodes 0 to 4, so it ends at
    // B, node 5. SubtreeHeight counts levels, including the node itself: A, A2 and A2a make 3, and
    // the leaf B makes 1.
    EXPECT_EQ(tree.SubtreeEnd(0), 5);
    EXPECT_EQ(tree.SubtreeHeight(0), 3);
    EXPECT_EQ(tree.SubtreeHeight(5), 1);
    EXPECT_TRUE(tree.IsInside(3, 0));
    EXPECT_FALSE(tree.IsInside(5, 0));

    TFolderTree deep;
    Chain(deep, 8);
    EXPECT_EQ(deep.PathOf(7), Path({1, 1, 1, 1, 1, 1, 1, 1}));
}

TEST(FolderTree, NewBranchesTakeTheNextIdAndTheDefaultName)
{
    TFolderTree tree;
    tree.MaxBranchId = 41;
    std::uint64_t notices = 0;
    tree.OnChanged = [&] { ++notices; };

    // The four new branches take ids 42 to 45 in the order they are created. A branch made without
    // a name is called "new", and a name longer than 31 characters is cut to 31.
    const int a = tree.NewRootBranch();
    const int sub = tree.NewSubBranch(a, QString(40, QLatin1Char('n')));
    const int b = tree.NewRootBranch(QStringLiteral("B"));
    // "late" goes in after the existing sub-branch of a, at node 2, which pushes B down to node 3.
    // Node numbers follow the tree, while BranchTable entries follow the order of creation.
    const int late = tree.NewSubBranch(a, QStringLiteral("late"));

    EXPECT_EQ(Shape(tree), (Shapes{"0 new", "1 " + std::string(31, 'n'), "1 late", "0 B"}));
    EXPECT_EQ(std::vector<int>({a, sub, b, late}), std::vector<int>({0, 1, 2, 2}));
    EXPECT_EQ(tree.MaxBranchId, 45);
    EXPECT_EQ(tree.Record(2).Id, 45);
    EXPECT_EQ(tree.Record(3).Id, 44);
    EXPECT_EQ(tree.Record(3).Renamed, 0);
    // "late" was the fourth entry made, so node 2's Data is 3. The difference between node index
    // and table index is why records are reached through Data.
    EXPECT_EQ(tree.Node(2).Data, 3) << "a node points at its own table entry";
    // OnChanged fires once for each change and Generation goes up in step with it, so the four
    // creations give 4 of each.
    EXPECT_EQ(notices, 4u);
    EXPECT_EQ(tree.Generation(), 4u);

    // After a tree that held a synchronisation folder was opened, the next id
    // would be a reserved one.
    tree.MaxBranchId = kSyncBranchId1 - 1;
    tree.NewRootBranch();
    EXPECT_EQ(tree.Record(4).Id, 2000000002);
    EXPECT_FALSE(tree.IsSyncBranch(4));
}

TEST(FolderTree, LimitsRefuseWithTheirMessageAndChangeNothing)
{
    const QString depth = QStringLiteral("The maximum subfolders depth level limit is 8. You have reached this limit.");
    const QString count =
        QStringLiteral("The maximum number of subfolders in one folder is 125. You have reached this limit.");
    struct Case {
        const char* what;
        void (*build)(TFolderTree&);
        int (*add)(TFolderTree&);
        QString message; // empty: allowed
    } cases[] = {
        {"under level 7", [](TFolderTree& t) { Chain(t, 8); }, [](TFolderTree& t) { return t.NewSubBranch(7); }, depth},
        {"under level 6", [](TFolderTree& t) { Chain(t, 7); }, [](TFolderTree& t) { return t.NewSubBranch(6); }, {}},
        {"126th sub-branch",
         [](TFolderTree& t) {
             const int p = t.NewRootBranch();
             for (int i = 0; i < 125; ++i)
                 t.NewSubBranch(p);
         },
         [](TFolderTree& t) { return t.NewSubBranch(0); }, count},
        {"125th sub-branch",
         [](TFolderTree& t) {
             const int p = t.NewRootBranch();
             for (int i = 0; i < 124; ++i)
                 t.NewSubBranch(p);
         },
         [](TFolderTree& t) { return t.NewSubBranch(0); },
         {}},
        {"126th top-level branch",
         [](TFolderTree& t) {
             for (int i = 0; i < 125; ++i)
                 t.NewRootBranch();
         },
         [](TFolderTree& t) { return t.NewRootBranch(); }, count},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        c.build(tree);
        const int before = tree.Count();
        const std::int32_t maxId = tree.MaxBranchId;
        const std::uint64_t generation = tree.Generation();
        // PreparedAnswers collects the messages shown while it lives, without anyone having to
        // answer them.
        mq::PreparedAnswers answers;

        const int node = c.add(tree);
        if (c.message.isEmpty()) {
            // An allowed branch comes out as the last node, index Count before the call, and shows
            // no message.
            EXPECT_EQ(node, before) << c.what;
            EXPECT_TRUE(answers.asked().empty()) << c.what;
            continue;
        }
        // A refusal shows one "Info" message and leaves everything as it was: the node count,
        // Generation, and MaxBranchId, so no id is used up.
        EXPECT_EQ(node, -1) << c.what;
        EXPECT_EQ(tree.Count(), before) << c.what;
        EXPECT_EQ(tree.MaxBranchId, maxId) << c.what;
        EXPECT_EQ(tree.Generation(), generation) << c.what;
        ASSERT_EQ(answers.asked().size(), 1u) << c.what;
        EXPECT_EQ(answers.asked()[0].text, c.message) << c.what;
        EXPECT_EQ(answers.asked()[0].caption, QStringLiteral("Info")) << c.what;
    }
}

TEST(FolderTree, RenameRules)
{
    const QString tooLong = QStringLiteral(
        "You have overrun the maximum name length which is 31 letters.\rThe name will be shortened to 31 letters.");
    struct Case {
        QString text;
        std::uint8_t flagBefore;
        QString name;
        std::uint8_t flagAfter;
        bool told;
    } cases[] = {
        {QString(), 0, QStringLiteral("new"), 1, false},
        {QStringLiteral("Verbs"), 0, QStringLiteral("Verbs"), 1, false},
        {QString(31, QLatin1Char('x')), 0, QString(31, QLatin1Char('x')), 1, false},
        {QString(32, QLatin1Char('y')), 0, QString(31, QLatin1Char('y')), 0, true},
        {QString(40, QLatin1Char('z')), 0, QString(31, QLatin1Char('z')), 0, true},
        {QString(40, QLatin1Char('z')), 1, QString(31, QLatin1Char('z')), 1, true},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        tree.NewRootBranch(QStringLiteral("old"));
        tree.BranchTable[0].Renamed = c.flagBefore;
        mq::PreparedAnswers answers;

        EXPECT_EQ(tree.Rename(0, c.text), c.name) << c.text.toStdString();
        EXPECT_EQ(tree.Node(0).Name, c.name);
        EXPECT_EQ(tree.Record(0).Renamed, c.flagAfter) << c.text.toStdString();
        ASSERT_EQ(answers.asked().size(), c.told ? 1u : 0u) << c.text.toStdString();
        if (c.told) {
            EXPECT_EQ(answers.asked()[0].text, tooLong);
            EXPECT_EQ(answers.asked()[0].caption, QStringLiteral("Info"));
        }
    }
}

TEST(FolderTree, DeleteRemovesTheBranchWithItsCardsAndRenumbersLaterSiblings)
{
    TFolderTree tree;
    TDMan store;
    // Nodes: P 0, A 1, B 2, B1 3, C 4, C1 5, Q 6. Ids 1 to 7 follow the order of creation, so C
    // has id 5.
    Build(tree, {"P", " A", " B", "  B1", " C", "  C1", "Q"});
    OneCardPerFolder(tree, store);
    const std::size_t entries = tree.BranchTable.size();

    // Deleting B takes B1 and both their cards with it. C moves up from place 3 to place 2 under
    // P, and C1's path follows it.
    tree.Delete(2, store);

    EXPECT_EQ(Shape(tree), (Shapes{"0 P", "1 A", "1 C", "2 C1", "0 Q"}));
    ExpectCardPaths(store,
                    {{"P", Path({1})},
                     {"A", Path({1, 1})},
                     {"B", kGone},
                     {"B1", kGone},
                     {"C", Path({1, 2})},
                     {"C1", Path({1, 2, 1})},
                     {"Q", Path({2})}},
                    "delete");
    EXPECT_EQ(store.CardTable.size(), 5u);
    // The BranchTable entries are not removed, and after the delete Record(2), now C's, still
    // carries id 5.
    EXPECT_EQ(tree.BranchTable.size(), entries) << "entries of deleted branches stay until the next open";
    EXPECT_EQ(tree.Record(2).Id, 5) << "C keeps its own entry";
}

TEST(FolderTree, MoveOntoABranchMakesItTheLastSubBranchAndCarriesItsCards)
{
    struct Case {
        const char* what;
        std::vector<const char*> tree;
        int dragged, target;
        int result;
        Shapes shape;
        Expected cards;
    } cases[] = {
        {"onto an earlier branch",
         {"A", " A1", "B", " B1", "C"},
         2,
         0,
         2,
         {"0 A", "1 A1", "1 B", "2 B1", "0 C"},
         {{"A", Path({1})}, {"A1", Path({1, 1})}, {"B", Path({1, 2})}, {"B1", Path({1, 2, 1})}, {"C", Path({2})}}},
        {"onto its own folder",
         {"A", " A1", " A2"},
         1,
         0,
         2,
         {"0 A", "1 A2", "1 A1"},
         {{"A1", Path({1, 2})}, {"A2", Path({1, 1})}}},
        {"into a later sibling's sub-branch",
         {"A", " A1", "B", " B1"},
         0,
         3,
         2,
         {"0 B", "1 B1", "2 A", "3 A1"},
         {{"A", Path({1, 1, 1})}, {"A1", Path({1, 1, 1, 1})}, {"B", Path({1})}, {"B1", Path({1, 1})}}},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        TDMan store;
        Build(tree, c.tree);
        OneCardPerFolder(tree, store);
        const std::int32_t draggedId = tree.Record(c.dragged).Id;

        EXPECT_EQ(tree.MoveOntoBranch(c.dragged, c.target, store), c.result) << c.what;
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
        EXPECT_EQ(tree.Record(c.result).Id, draggedId) << c.what << ": the branch keeps its identity";
        ExpectCardPaths(store, c.cards, c.what);
    }
}

TEST(FolderTree, MoveOntoABranchIsRefusedAsAWhole)
{
    const QString depth = QStringLiteral("The maximum subfolders depth level limit is 8. You have reached this limit.");
    const QString count =
        QStringLiteral("The maximum number of subfolders in one folder is 125. You have reached this limit.");
    struct Case {
        const char* what;
        int dragged, target;
        QString message; // empty: refused without a word
    } cases[] = {
        {"onto itself", 0, 0, {}},
        {"into its own sub-branch", 0, 1, {}},
        {"two levels under level 6", 8, 6, depth},
        {"into a full folder", 8, 10, count},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        TDMan store;
        // Nodes: L0 to L6 at 0 to 6, X 7, X1 8, X1a 9, and F 10 with 125 sub-branches at 11 to
        // 135.
        Chain(tree, 7);                                        // L0..L6 at 0..6
        const int x = tree.NewRootBranch(QStringLiteral("X")); // 7
        tree.NewSubBranch(tree.NewSubBranch(x, QStringLiteral("X1")), QStringLiteral("X1a"));
        const int full = tree.NewRootBranch(QStringLiteral("F")); // 10, full
        for (int i = 0; i < 125; ++i)
            tree.NewSubBranch(full);
        OneCardPerFolder(tree, store);
        const Shapes shape = Shape(tree);
        const std::uint64_t generation = tree.Generation();
        mq::PreparedAnswers answers;

        // A refusal changes no part of the tree, its Generation or any card path.
        EXPECT_EQ(tree.MoveOntoBranch(c.dragged, c.target, store), -1) << c.what;
        EXPECT_EQ(Shape(tree), shape) << c.what;
        EXPECT_EQ(tree.Generation(), generation) << c.what;
        ExpectCardPaths(store, {{"L0", Path({1})}, {"X1", Path({2, 1})}, {"X1a", Path({2, 1, 1})}}, c.what);
        ASSERT_EQ(answers.asked().size(), c.message.isEmpty() ? 0u : 1u) << c.what;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(answers.asked()[0].text, c.message) << c.what;
        }
    }
}

TEST(FolderTree, MoveToAPositionKeepsTheSubtreeAndReaddressesTheCards)
{
    // A0 A1 1 A2 2 B 3 B1 4 C 5
    struct Case {
        const char* what;
        int node, parent, before;
        int result;
        Shapes shape;
        Expected cards;
    } cases[] = {
        {"last top-level branch to the top",
         5,
         -1,
         0,
         0,
         {"0 C", "0 A", "1 A1", "1 A2", "0 B", "1 B1"},
         {{"C", Path({1})}, {"A", Path({2})}, {"A2", Path({2, 2})}, {"B", Path({3})}, {"B1", Path({3, 1})}}},
        {"into a later sibling, before its sub-branch",
         0,
         3,
         4,
         1,
         {"0 B", "1 A", "2 A1", "2 A2", "1 B1", "0 C"},
         {{"B", Path({1})},
          {"A", Path({1, 1})},
          {"A1", Path({1, 1, 1})},
          {"A2", Path({1, 1, 2})},
          {"B1", Path({1, 2})},
          {"C", Path({2})}}},
        {"out to the top level, last",
         1,
         -1,
         -1,
         5,
         {"0 A", "1 A2", "0 B", "1 B1", "0 C", "0 A1"},
         {{"A1", Path({4})}, {"A2", Path({1, 1})}, {"C", Path({3})}}},
        {"before its earlier sibling",
         2,
         0,
         1,
         1,
         {"0 A", "1 A2", "1 A1", "0 B", "1 B1", "0 C"},
         {{"A1", Path({1, 2})}, {"A2", Path({1, 1})}}},
        {"where it already is",
         2,
         0,
         -1,
         2,
         {"0 A", "1 A1", "1 A2", "0 B", "1 B1", "0 C"},
         {{"A1", Path({1, 1})}, {"A2", Path({1, 2})}, {"B1", Path({2, 1})}}},
        {"into its own sub-branch",
         0,
         1,
         -1,
         -1,
         {"0 A", "1 A1", "1 A2", "0 B", "1 B1", "0 C"},
         {{"A", Path({1})}, {"A1", Path({1, 1})}}},
        {"before itself", 3, -1, 3, -1, {"0 A", "1 A1", "1 A2", "0 B", "1 B1", "0 C"}, {{"B", Path({2})}}},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        TDMan store;
        Build(tree, {"A", " A1", " A2", "B", " B1", "C"});
        OneCardPerFolder(tree, store);
        const std::int32_t id = tree.Record(c.node).Id;

        EXPECT_EQ(tree.MoveToPosition(c.node, c.parent, c.before, store), c.result) << c.what;
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
        if (c.result >= 0) {
            EXPECT_EQ(tree.Record(c.result).Id, id) << c.what;
        }
        ExpectCardPaths(store, c.cards, c.what);
    }
}

TEST(FolderTree, MoveToAPositionHonoursTheLimits)
{
    TFolderTree tree;
    TDMan store;
    Chain(tree, 7);                                        // L6 at level 6
    const int x = tree.NewRootBranch(QStringLiteral("X")); // 7, with X1 under it
    tree.NewSubBranch(x, QStringLiteral("X1"));
    mq::PreparedAnswers answers;

    // Under L6, X would put X1 at level 8, so the move is refused with the depth message and X
    // stays at the top level.
    EXPECT_EQ(tree.MoveToPosition(x, 6, -1, store), -1);
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text,
              QStringLiteral("The maximum subfolders depth level limit is 8. You have reached this limit."));
    EXPECT_EQ(tree.Node(7).Level, 0);

    // X1 alone fits at level 7. It lands right after L6, at index 7, and X moves down to 8.
    EXPECT_EQ(tree.MoveToPosition(8, 6, -1, store), 7) << "a branch without sub-branches fits under level 6";
    EXPECT_EQ(tree.Node(7).Level, 7);
}

TEST(FolderTree, RemoveSyncBranchesDeletesThemWithTheirCards)
{
    struct Case {
        const char* what;
        std::vector<const char*> tree;
        std::vector<std::pair<int, std::int32_t>> ids; // node, branch id
        Shapes shape;
        Expected cards;
    } cases[] = {
        {"the second inside the first",
         {"X", "S1", " S2", "Y"},
         {{1, kSyncBranchId1}, {2, kSyncBranchId2}},
         {"0 X", "0 Y"},
         {{"X", Path({1})}, {"S1", kGone}, {"S2", kGone}, {"Y", Path({2})}}},
        {"side by side, with sub-branches",
         {"X", "S1", " Z", "S2", "Y", " Y1"},
         {{1, kSyncBranchId1}, {3, kSyncBranchId2}},
         {"0 X", "0 Y", "1 Y1"},
         {{"S1", kGone}, {"Z", kGone}, {"S2", kGone}, {"Y", Path({2})}, {"Y1", Path({2, 1})}}},
    };
    for (const Case& c : cases) {
        TFolderTree tree;
        TDMan store;
        Build(tree, c.tree);
        for (const auto& [node, id] : c.ids)
            tree.BranchTable[static_cast<std::size_t>(tree.Node(node).Data)].Id = id;
        OneCardPerFolder(tree, store);

        // Each marked branch goes with its whole subtree and the subtree's cards. A sync branch
        // inside another one is handled too. Later branches move up, so Y becomes 2.
        tree.RemoveSyncBranches(store);
        EXPECT_EQ(Shape(tree), c.shape) << c.what;
        ExpectCardPaths(store, c.cards, c.what);
    }

    TFolderTree only;
    TDMan store;
    only.NewRootBranch(QStringLiteral("S"));
    only.BranchTable[0].Id = kSyncBranchId1;
    only.MaxBranchId = 7;
    // When the only branch is removed, one default "new" branch is created in its place, taking
    // the next id: 7 + 1 = 8.
    only.RemoveSyncBranches(store);
    EXPECT_EQ(Shape(only), Shapes{"0 new"});
    EXPECT_EQ(only.Record(0).Id, 8);
}

TEST(FolderTree, NullStartsTheCountersOfANewDatabase)
{
    TFolderTree tree;
    TDMan store;
    tree.NewRootBranch();
    tree.LastSyncBranchId = 9;
    store.Header.HighestCardId = 12;
    store.Header.LastSyncCardId = 10;
    store.Header.Forecast.fill(3);

    // Null resets every id counter and empties the branch table (last index -1). Only the front of
    // the forecast is cleared: [16] becomes 0 while [17] keeps its 3.
    tree.Null(store);
    EXPECT_EQ(tree.MaxBranchId, 0);
    EXPECT_EQ(tree.LastSyncBranchId, 0u);
    EXPECT_EQ(tree.BranchTableLastIndex(), -1);
    EXPECT_EQ(tree.Count(), 0);
    EXPECT_EQ(store.Header.HighestCardId, 0);
    EXPECT_EQ(store.Header.LastSyncCardId, 0);
    EXPECT_EQ(store.Header.Forecast[16], 0) << "forecast entries 1 to 17";
    EXPECT_EQ(store.Header.Forecast[17], 3);
    // After Null, numbering starts over: the first branch is node 0 with id 1.
    EXPECT_EQ(tree.NewRootBranch(), 0);
    EXPECT_EQ(tree.Record(0).Id, 1);
}

// Whatever the tree goes through, every card stays with the branch it was
// filed under: after each step, the card named after a branch id holds the
// path of the node with that id.
// The store's index of the cards of each folder follows every change of the
// cards and folders, the card file read again and cards appended to the table
// directly included.
TEST(FolderTree, TheFolderIndexFollowsEveryChange)
{
    // Node numbers of the tree below.
    enum { A, A1, A2, A2a, B, C };
    // ExpectFolderIndexAgrees checks the store's index for each listed folder against the card
    // table. Each case makes one kind of change that the index has to follow.
    const std::vector<const char*> shape = {"A", " A1", " A2", "  A2a", "B", "C"};
    const struct {
        const char* change;
        std::function<void(TFolderTree&, TDMan&)> make;
    } cases[] = {
        {"a card added", [](TFolderTree& t, TDMan& s) { s.AddWord(CardIn(t.PathOf(B), QStringLiteral("new"))); }},
        {"a card edited into another folder",
         [](TFolderTree& t, TDMan& s) {
             // Card 4 was filed under B (node 4) in round 0, and the edit moves it to C.
             TVocabulary c = s.CardTable[4];
             c.BranchPath = t.PathOf(C);
             s.UpdateWord(c);
         }},
        {"a card deleted", [](TFolderTree&, TDMan& s) { s.DeleteWord(3); }},
        {"a card removed for the merge", [](TFolderTree&, TDMan& s) { s.RemoveWordAt(0); }},
        {"selected cards deleted",
         [](TFolderTree&, TDMan& s) {
             TCardListSnapshot list;
             list.Captions = {QStringLiteral("1"), QStringLiteral("5"), QStringLiteral("17")};
             list.SelectedFlags = {true, true, true};
             s.DeleteSelectedWords(list, 3);
         }},
        {"cards dropped on a folder",
         [](TFolderTree& t, TDMan& s) {
             // Index 7 is listed twice, and such a repeat must not leave the index out of step
             // with the table.
             s.MoveCardsTo({0, 7, 2, 7, 9}, t.PathOf(A2a));
         }},
        {"a folder's cards moved", [](TFolderTree& t, TDMan& s) { s.MoveWords(t.PathOf(A1), t.PathOf(B)); }},
        {"a folder deleted", [](TFolderTree& t, TDMan& s) { t.Delete(A2, s); }},
        {"a folder dropped on a folder", [](TFolderTree& t, TDMan& s) { ASSERT_GE(t.MoveOntoBranch(A, C, s), 0); }},
        {"a folder moved among its siblings",
         [](TFolderTree& t, TDMan& s) { ASSERT_GE(t.MoveToPosition(A2, A, A1, s), 0); }},
        {"a folder moved a level up", [](TFolderTree& t, TDMan& s) { ASSERT_GE(t.MoveToPosition(A2, -1, B, s), 0); }},
        {"the card file read again", [](TFolderTree&, TDMan& s) { s.LoadFromBytes(s.SaveToBytes()); }},
        {"cards appended to the table",
         [](TFolderTree& t, TDMan& s) {
             // These cards skip AddWord, so the index must notice cards pushed straight into
             // CardTable.
             s.CardTable.push_back(CardIn(t.PathOf(C), QStringLiteral("x")));
             s.CardTable.push_back(CardIn(t.PathOf(A), QStringLiteral("y")));
         }},
        {"folders put back after a move",
         [](TFolderTree& t, TDMan& s) {
             // The card paths are saved, the folders are moved, and then the saved paths are
             // written back, so the index has to follow both steps.
             const std::vector<TBranchPath> paths = s.CardPaths();
             ASSERT_GE(t.MoveOntoBranch(B, A2a, s), 0);
             s.RestoreCardPaths(paths);
         }},
    };
    for (const auto& c : cases) {
        TFolderTree tree;
        TDMan store;
        Build(tree, shape);
        // Three cards in each folder, the folders' cards standing apart in the table.
        for (int round = 0; round < 3; ++round)
            for (int node = 0; node < tree.Count(); ++node)
                store.AddWord(CardIn(tree.PathOf(node), tree.Node(node).Name + QString::number(round)));
        std::vector<TBranchPath> folders = tree.AllPaths();
        ExpectFolderIndexAgrees(store, std::string("before ") + c.change, folders);
        c.make(tree, store);
        // The folder list keeps the paths from before the change as well, so a folder that has
        // vanished must show no cards.
        for (const TBranchPath& path : tree.AllPaths())
            folders.push_back(path);
        ExpectFolderIndexAgrees(store, c.change, folders);
    }
}

TEST(FolderTree, CardsFollowTheirBranchThroughAnyRunOfChanges)
{
    std::mt19937 rng(1212);
    TFolderTree tree;
    TDMan store;
    mq::PreparedAnswers answers; // limits may be met; they only refuse
    auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
    // Each card's question is its branch's id, so the card can be found again however the branch's
    // path changes.
    auto fileCardUnder = [&](int node) {
        store.AddWord(CardIn(tree.PathOf(node), QString::number(tree.Record(node).Id)));
    };
    for (int i = 0; i < 6; ++i)
        fileCardUnder(tree.NewRootBranch());
    int moves = 0, deepest = 0;

    for (int step = 0; step < 400; ++step) {
        const int n = tree.Count();
        // Mostly growth and moves; a delete takes a whole subtree.
        const int roll = pick(20);
        // With fewer than 4 nodes the run always grows. Otherwise roll 0–7 (40%) adds a branch, 8
        // (5%) deletes a subtree, 9–13 (25%) drops one branch onto another, and 14–19 (30%) moves
        // one to a position.
        const int op = n < 4 || roll < 8 ? 0 : roll < 9 ? 1 : roll < 14 ? 2 : 3;
        if (op == 0) {
            // pick(n + 1) - 1 ranges over -1 to n - 1, where -1 means the top level. Refused
            // additions return -1 and file no card.
            const int parent = pick(n + 1) - 1;
            const int node = parent < 0 ? tree.NewRootBranch() : tree.NewSubBranch(parent);
            if (node >= 0)
                fileCardUnder(node);
        } else if (op == 1) {
            tree.Delete(pick(n), store);
        } else if (op == 2) {
            moves += tree.MoveOntoBranch(pick(n), pick(n), store) >= 0;
        } else {
            const int node = pick(n);
            const int parent = pick(n + 1) - 1;
            const std::vector<int> children = tree.Children(parent);
            // The slot picks a child to stand in front of. One slot past the last child gives -1,
            // which means "last".
            const int slot = pick(static_cast<int>(children.size()) + 1);
            const int before = slot < static_cast<int>(children.size()) ? children[static_cast<std::size_t>(slot)] : -1;
            moves += tree.MoveToPosition(node, parent, before, store) >= 0;
        }
        for (const TTreeNode& t : tree.Nodes())
            deepest = std::max(deepest, t.Level);

        std::size_t filed = 0;
        for (int i = 0; i < tree.Count(); ++i) {
            const TBranchPath path = PathOfCard(store, QString::number(tree.Record(i).Id));
            if (path == kGone)
                continue;
            ++filed;
            // For each branch, its card must sit at that branch's current path.
            ASSERT_EQ(path, tree.PathOf(i)) << "step " << step << " op " << op << " node " << i;
        }
        // Every card in the table must belong to a living branch, so the cards of deleted branches
        // must be gone.
        ASSERT_EQ(filed, store.CardTable.size()) << "step " << step << ": cards of deleted branches stay behind";
        ExpectFolderIndexAgrees(store, "step " + std::to_string(step) + " op " + std::to_string(op), tree.AllPaths());
        // The first failure stops the run, so it does not report hundreds of failures that follow
        // from it.
        if (HasFailure())
            return;
    }
    // The run must have been a real one.
    EXPECT_GT(moves, 100);
    EXPECT_GE(deepest, 4);
    EXPECT_GT(tree.Count(), 10);
}
