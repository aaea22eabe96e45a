#include "app/tree/TreeDrag.h"

namespace TreeDrag {

namespace {

constexpr int kLeftMargin = 1;
constexpr int kRightMargin = 5;
constexpr int kBarIndent = 3;

} // namespace

Gap FindGap(const NodeAt& N, int Y, int S)
{
    const int above2 = N(Y - 2), above = N(Y - 1), here = N(Y), below = N(Y + 1), below2 = N(Y + 2);
    const bool clearOfS = above != S && here != S && below != S;
    if (below != here && clearOfS)
        return BottomRow;
    if (above != here && clearOfS)
        return TopRow;
    if (here == S)
        return NoGap;
    if (below == S)
        return AboveS1;
    if (below2 == S)
        return AboveS2;
    if (above == S)
        return BelowS1;
    if (above2 == S)
        return BelowS2;
    return NoGap;
}

int LineRow(Gap gap, int Y)
{
    switch (gap) {
    case TopRow:
    case AboveS1:
    case BelowS2:
        return Y - 1;
    default:
        return Y;
    }
}

std::vector<QLine> DropLineStrokes(int y, int W)
{
    const int left = kLeftMargin;
    const int right = W - 1 - kRightMargin; // W - 6
    return {
        QLine(left + kBarIndent, y, right, y),   QLine(left, y + 1, right, y + 1),
        QLine(left, y - 3, left, y + 4),         QLine(left + 1, y - 2, left + 1, y + 3),
        QLine(left + 2, y - 1, left + 2, y + 2), QLine(right + 1, y - 3, right + 1, y + 4),
        QLine(right, y - 2, right, y + 3),       QLine(right - 1, y - 1, right - 1, y + 2),
    };
}

bool NoDropAt(const TFolderTree& tree, int S, int node) { return S >= 0 && node >= 0 && tree.IsInside(node, S); }

bool DepthTestPasses(const TFolderTree& tree, int P, int S)
{
    if (P < 0)
        return true;
    return tree.Node(P).Level + tree.SubtreeHeight(S) <= kMaxBranchLevel;
}

namespace {

bool Full(const TFolderTree& tree, int folder) { return tree.ChildCount(folder) >= kMaxBranchChildren; }

// The limits for S landing in folder P (-1: top level) when a line placed it.
// The folder under the pointer was checked before; the landing folder is
// checked as well, since the line may put S into the next row's folder, which
// must not get a 126th branch. S that only changes its place in P adds none.
DropPlan::Kind CheckLanding(const TFolderTree& tree, int P, int S)
{
    if (tree.Parent(S) != P && Full(tree, P))
        return DropPlan::RefuseCount;
    if (!DepthTestPasses(tree, P, S))
        return DropPlan::RefuseDepth;
    return DropPlan::Position;
}

} // namespace

DropPlan PlanOntoDrop(const TFolderTree& tree, int S, int T)
{
    DropPlan plan;
    // Onto itself or its own sub-branch is no move at all, so no limit is told.
    if (S < 0 || T < 0 || tree.IsInside(T, S))
        return plan;
    // A full folder takes no drop onto it, also not from its own sub-branch,
    // which would only become its last one.
    if (Full(tree, T)) {
        plan.kind = DropPlan::RefuseCount;
        return plan;
    }
    if (!DepthTestPasses(tree, T, S)) {
        plan.kind = DropPlan::RefuseDepth;
        return plan;
    }
    plan.kind = DropPlan::Onto;
    plan.target = T;
    return plan;
}

DropPlan PlanLineDrop(const TFolderTree& tree, const NodeAt& N, int Y, int S)
{
    DropPlan plan;
    const int here = N(Y);
    if (S < 0 || here < 0)
        return plan;
    // The folder of the row under the pointer is checked first, wherever the
    // line then puts S.
    if (Full(tree, tree.Parent(here))) {
        plan.kind = DropPlan::RefuseCount;
        return plan;
    }
    int A = -1;
    int B = -1;
    if (N(Y + 2) != here) {
        A = here;
        B = N(Y + 2);
    } else if (N(Y - 2) != here) {
        A = N(Y - 2);
        B = here;
    } else {
        plan.clearLine = true;
        A = here;
    }
    const int levelA = A >= 0 ? tree.Node(A).Level : -1;
    const int levelB = B >= 0 ? tree.Node(B).Level : -1;
    int D = A;
    if (A >= 0 && B >= 0)
        D = levelA < levelB ? B : A;
    else if (B >= 0)
        D = B;

    const bool deeperAboveS = S == B && A >= 0 && levelA > levelB;
    if ((S == A || S == B) && !deeperAboveS)
        return plan;
    const int P = tree.Parent(D);
    if (P == S || tree.IsInside(D, S))
        return plan;
    const DropPlan::Kind landing = CheckLanding(tree, P, S);
    if (landing != DropPlan::Position) {
        plan.kind = landing;
        return plan;
    }
    plan.kind = DropPlan::Position;
    plan.parent = P;
    // Before B when B exists and A is not deeper; else last in A's folder.
    plan.before = (B >= 0 && (A < 0 || levelA <= levelB)) ? B : -1;
    return plan;
}

bool PlainItemBrush(bool treeIsDragSource, bool lineShown, int lineIndex, int item)
{
    return treeIsDragSource && lineShown && item == lineIndex;
}

FormPlacement ResizeLayout(int CW, int CH, int downloadTextWidth, int downloadHeight, int overlayWidth,
                           int overlayHeight)
{
    FormPlacement p;
    p.Tree = QRect(44, 32, CW - 55, CH - 61);
    int width = downloadTextWidth + 3;
    // The test leaves 30 pixels, the narrowed box 25: as the form always had it.
    if (width > p.Tree.width() - 30)
        width = p.Tree.width() - 25;
    const int top = p.Tree.top() + p.Tree.height();
    p.Download = QRect(CW - width - 10, top, width, downloadHeight);
    p.Overlay = QRect(p.Download.left() - overlayWidth, top, overlayWidth, overlayHeight);
    return p;
}

} // namespace TreeDrag
