#pragma once

// The pixel and placement rules of dragging a branch inside the folder tree,
// and the tree form's resize layout, worked out without any widget: the tree
// form only applies what these return, so each rule is checked on its own.

#include "store/UFolderTree.h"

#include <QLine>
#include <QRect>

#include <functional>
#include <vector>

namespace TreeDrag {

// N(y): the absolute index of the node whose row holds pixel row y (at the
// pointer's x), -1 when there is none.
using NodeAt = std::function<int(int y)>;

// Where the pointer may rest for an insertion line, for pointer row Y and the
// dragged branch S; the first case that holds wins.
enum Gap : int {
    NoGap = 0,
    BottomRow = 1, // N(Y+1) differs from N(Y), S none of N(Y-1), N(Y), N(Y+1)
    TopRow = 2,    // N(Y-1) differs from N(Y), likewise
    AboveS1 = 3,   // N(Y) is not S, N(Y+1) is
    AboveS2 = 4,   // N(Y) is not S, N(Y+2) is
    BelowS1 = 5,   // N(Y) is not S, N(Y-1) is
    BelowS2 = 6,   // N(Y) is not S, N(Y-2) is
};
Gap FindGap(const NodeAt& N, int Y, int S);

// The pixel row the line is drawn for in a gap case.
int LineRow(Gap gap, int Y);

// The insertion line for row y on a tree W pixels wide: a two-pixel bar with a
// wedge of three strokes at each end. Each stroke includes both ends.
std::vector<QLine> DropLineStrokes(int y, int W);

// True when the node is S or lies inside S: the no-drop cursor there.
bool NoDropAt(const TFolderTree& tree, int S, int node);

// Whether S (with its sub-branches) may become a sub-branch of P; no P (-1) passes.
bool DepthTestPasses(const TFolderTree& tree, int P, int S);

// What a drop does. Refusals are told by the caller with the matching message.
struct DropPlan {
    enum Kind { Nothing, RefuseCount, RefuseDepth, Onto, Position };
    Kind kind = Nothing;
    int target = -1;        // Onto: the branch S becomes the last sub-branch of
    int parent = -1;        // Position: the folder S lands in (-1: the top level)
    int before = -1;        // Position: S goes before this node, -1: last
    bool clearLine = false; // the line's gap had closed: DropLineShown := 0
    bool operator==(const DropPlan&) const = default;
};

// A drop without an insertion line, onto T = N(Y).
DropPlan PlanOntoDrop(const TFolderTree& tree, int S, int T);
// A drop with a line shown: between the two branches around the gap at Y.
DropPlan PlanLineDrop(const TFolderTree& tree, const NodeAt& N, int Y, int S);

// Whether an item is drawn without the drop-target highlight: while the tree's
// own drag shows a line, the node the line was drawn at is not highlighted.
bool PlainItemBrush(bool treeIsDragSource, bool lineShown, int lineIndex, int item);

// The form's placements on a client area of CW x CH.
struct FormPlacement {
    QRect Tree;
    QRect Download;
    QRect Overlay;
    bool operator==(const FormPlacement&) const = default;
};
// downloadTextWidth: the width of the download box's text in its font;
// the heights and the overlay's width are the controls' own.
FormPlacement ResizeLayout(int CW, int CH, int downloadTextWidth, int downloadHeight, int overlayWidth,
                           int overlayHeight);

} // namespace TreeDrag
