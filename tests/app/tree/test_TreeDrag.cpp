// The folder tree's drag rules and resize layout, without any widget.
#include "app/tree/TreeDrag.h"
#include "common/Messages.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using namespace TreeDrag;

// Rows of 10 pixels: row r covers y = 10r .. 10r + 9 and shows node rows[r].
NodeAt Rows(std::vector<int> rows)
{
    return [rows = std::move(rows)](int y) {
        if (y < 0 || y / 10 >= static_cast<int>(rows.size()))
            return -1;
        return rows[static_cast<std::size_t>(y / 10)];
    };
}

TEST(TreeDragGap, CasesInTheirOrder)
{
    // Visible rows show nodes 0..4; the dragged branch S is node 2 (row 2, y 20..29).
    const NodeAt N = Rows({0, 1, 2, 3, 4});
    const struct {
        int Y;
        Gap gap;
        int lineRow;
    } cases[] = {
        {9, BottomRow, 9},   // last pixel row of row 0, S nowhere near
        {10, TopRow, 9},     // first pixel row of row 1... but N(Y+1) is 1 and N(Y-1) is 0
        {5, NoGap, 0},       // middle of a row
        {19, AboveS1, 18},   // N(Y+1) is S: the bar right above S's row
        {18, AboveS2, 18},   // N(Y+2) is S
        {30, BelowS1, 30},   // N(Y-1) is S: the bar right below S's row
        {31, BelowS2, 30},   // N(Y-2) is S
        {25, NoGap, 0},      // on S itself
        {32, NoGap, 0},      // three pixels below S: the middle of a row
        {49, BottomRow, 49}, // bottom row of the last row: N(Y+1) is none
        {0, TopRow, -1},     // top row of the first row: N(Y-1) is none
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Y);
        const Gap gap = FindGap(N, c.Y, 2);
        EXPECT_EQ(gap, c.gap);
        if (gap != NoGap) {
            EXPECT_EQ(LineRow(gap, c.Y), c.lineRow);
        }
    }
}

TEST(TreeDragLine, BarAndWedgesCoverTheirPixels)
{
    std::set<std::pair<int, int>> pixels;
    for (const QLine& l : DropLineStrokes(50, 100)) {
        ASSERT_TRUE(l.x1() == l.x2() || l.y1() == l.y2());
        for (int x = std::min(l.x1(), l.x2()); x <= std::max(l.x1(), l.x2()); ++x)
            for (int y = std::min(l.y1(), l.y2()); y <= std::max(l.y1(), l.y2()); ++y)
                pixels.insert({x, y});
    }
    std::set<std::pair<int, int>> expected;
    for (int x = 4; x <= 94; ++x)
        expected.insert({x, 50});
    for (int x = 1; x <= 94; ++x)
        expected.insert({x, 51});
    const struct {
        int x, from, to;
    } strokes[] = {{1, 47, 54}, {2, 48, 53}, {3, 49, 52}, {95, 47, 54}, {94, 48, 53}, {93, 49, 52}};
    for (const auto& s : strokes)
        for (int y = s.from; y <= s.to; ++y)
            expected.insert({s.x, y});
    EXPECT_EQ(pixels, expected);
}

TEST(TreeDragLayout, TreeDownloadBoxAndOverlay)
{
    const struct {
        int CW, CH, text;
        QRect tree, download;
    } cases[] = {
        {300, 400, 250, QRect(44, 32, 245, 339), QRect(70, 371, 220, 18)},  // too wide: 25 narrower than the tree
        {300, 400, 100, QRect(44, 32, 245, 339), QRect(187, 371, 103, 18)}, // fits: text + 3
        {300, 400, 212, QRect(44, 32, 245, 339), QRect(75, 371, 215, 18)},  // exactly the tree - 30
        {300, 400, 213, QRect(44, 32, 245, 339), QRect(70, 371, 220, 18)},  // one more: narrowed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const FormPlacement p = ResizeLayout(c.CW, c.CH, c.text, 18, 40, 30);
        EXPECT_EQ(p.Tree, c.tree);
        EXPECT_EQ(p.Download, c.download);
        EXPECT_EQ(p.Overlay, QRect(c.download.left() - 40, c.download.top(), 40, 30));
    }
}

// A tree from "level name" lines.
TFolderTree TreeOf(std::initializer_list<int> levels)
{
    TFolderTree tree;
    std::vector<int> open;
    for (int level : levels) {
        const int node =
            level == 0 ? tree.NewRootBranch() : tree.NewSubBranch(open[static_cast<std::size_t>(level - 1)]);
        open.resize(static_cast<std::size_t>(level) + 1);
        open[static_cast<std::size_t>(level)] = node;
    }
    return tree;
}

TEST(TreeDragDrop, OntoABranch)
{
    // 0 A, 1 A1, 2 A2, 3 B, 4 B1
    const TFolderTree tree = TreeOf({0, 1, 1, 0, 1});
    using K = DropPlan::Kind;
    const struct {
        int S, T;
        K kind;
    } cases[] = {
        {3, 1, K::Onto},                         // B under A1
        {0, 1, K::Nothing},                      // into its own sub-branch
        {0, 0, K::Nothing},                      // onto itself
        {1, 0, K::Onto},                         // A1 already in A: becomes its last
        {1, 4, K::Onto},    {1, -1, K::Nothing}, // no branch under the pointer
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.S << " onto " << c.T);
        const DropPlan p = PlanOntoDrop(tree, c.S, c.T);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == K::Onto) {
            EXPECT_EQ(p.target, c.T);
        }
    }
}

TEST(TreeDragDrop, LimitsOfTheLandingFolder)
{
    TFolderTree deep = TreeOf({0, 1, 2, 3, 4, 5, 6, 7, 0, 1});
    mq::PreparedAnswers answers;
    EXPECT_EQ(PlanOntoDrop(deep, 8, 6).kind, DropPlan::RefuseDepth); // height 2 under level 6
    EXPECT_EQ(PlanOntoDrop(deep, 9, 6).kind, DropPlan::Onto);        // height 1 under level 6
    EXPECT_EQ(PlanOntoDrop(deep, 9, 7).kind, DropPlan::RefuseDepth); // nothing under level 7
    EXPECT_TRUE(DepthTestPasses(deep, -1, 0));

    EXPECT_TRUE(answers.asked().empty()); // the plans tell nothing themselves
}

// A full folder F (125 sub-branches) beside the top-level branches G and H;
// every row visible, 10 pixels each: F at row 0, its children at rows 1-125,
// G at row 126, H at row 127.
TEST(TreeDragDrop, AFullFolderTakesNoDropThatEndsInIt)
{
    TFolderTree full;
    const int F = full.NewRootBranch();
    for (int i = 0; i < kMaxBranchChildren; ++i)
        full.NewSubBranch(F);
    const int G = full.NewRootBranch();
    const int H = full.NewRootBranch();
    const int child = full.Children(F)[3];
    std::vector<int> rows;
    for (int i = 0; i < full.Count(); ++i)
        rows.push_back(i);
    const NodeAt N = Rows(rows);
    using K = DropPlan::Kind;

    EXPECT_EQ(PlanOntoDrop(full, H, F).kind, K::RefuseCount);
    EXPECT_EQ(PlanOntoDrop(full, child, F).kind, K::RefuseCount); // onto its own parent
    EXPECT_EQ(PlanOntoDrop(full, child, G).kind, K::Onto);

    const struct {
        const char* what;
        int S, Y;
        K kind;
    } lines[] = {
        {"between two of F's branches, from outside", H, 29, K::RefuseCount},
        {"between two of F's branches, one of them moving", child, 29, K::RefuseCount},
        // The row under the pointer is G, whose folder has room; the line puts
        // S last into F, the folder of the deeper row above.
        {"top of G under F's last branch, from outside", H, 1260, K::RefuseCount},
        {"top of G under F's last branch, one of F's own", child, 1260, K::Position},
        {"between G and H", child, 1269, K::Position},
    };
    for (const auto& c : lines) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(PlanLineDrop(full, N, c.Y, c.S).kind, c.kind);
    }
}

TEST(TreeDragDrop, BetweenTwoBranches)
{
    // 0 A, 1 A1, 2 A1a, 3 A2, 4 B, 5 C; every row visible, 10 pixels each.
    const TFolderTree tree = TreeOf({0, 1, 2, 1, 0, 0});
    const NodeAt N = Rows({0, 1, 2, 3, 4, 5});
    using K = DropPlan::Kind;
    const struct {
        const char* what;
        int S, Y;
        K kind;
        int parent, before;
    } cases[] = {
        {"bottom of A1a, next row shallower: last in A1", 5, 29, K::Position, 1, -1},
        {"bottom of A, next row its first child: before A1", 5, 9, K::Position, 0, 1},
        {"bottom of B, next row its sibling: before C", 3, 49, K::Position, -1, 5},
        {"top row of the first row: first top-level branch", 5, 0, K::Position, -1, 0},
        {"bottom row of the last row: last top-level branch", 1, 59, K::Position, -1, -1},
        {"just above S (B) with a deeper row above: last in A's folder of A2", 4, 39, K::Position, 0, -1},
        {"just above S (A1) with a shallower row above: nothing", 1, 9, K::Nothing, -1, -1},
        {"just above S (A2) with a deeper row above: last in A1", 3, 29, K::Position, 1, -1},
        {"just below S: nothing", 4, 50, K::Nothing, -1, -1},
        {"into its own sub-branch: nothing", 0, 19, K::Nothing, -1, -1},
        {"no row under the pointer", 1, 75, K::Nothing, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const DropPlan p = PlanLineDrop(tree, N, c.Y, c.S);
        EXPECT_EQ(p.kind, c.kind);
        if (c.kind == K::Position) {
            EXPECT_EQ(p.parent, c.parent);
            EXPECT_EQ(p.before, c.before);
        }
    }
}

TEST(TreeDragDrop, LineWithoutAGapAroundDropsAfterTheRow)
{
    // The pointer rests in the middle of a row although a line is shown: the
    // line is dropped and the branch goes last into that row's folder.
    const TFolderTree tree = TreeOf({0, 0, 0});
    const DropPlan p = PlanLineDrop(tree, Rows({0, 1, 2}), 15, 2);
    EXPECT_TRUE(p.clearLine);
    EXPECT_EQ(p.kind, DropPlan::Position);
    EXPECT_EQ(p.parent, -1);
    EXPECT_EQ(p.before, -1);
}

TEST(TreeDragDraw, HighlightIsDroppedOnlyAtTheLinesNode)
{
    EXPECT_TRUE(PlainItemBrush(true, true, 4, 4));
    EXPECT_FALSE(PlainItemBrush(true, true, 4, 5));
    EXPECT_FALSE(PlainItemBrush(true, false, 4, 4));
    EXPECT_FALSE(PlainItemBrush(false, true, 4, 4));
}

} // namespace
