#pragma once

// What the share and download forms do with the folder tree and the card store,
// apart from the forms so that it runs without a display.

#include "online/Communicate.h"

class TDMan;
class TFolderTree;

// The folder list, card list and depth of folder `node` shared with all its
// sub-folders. Folders in display order, each parent given as its position in
// the list; cards in card order, each in the first folder of the list with its path.
void BuildShare(const TFolderTree& tree, const TDMan& store, int node, TTREE& folders, TVoc& cards, int& depth);

// Two cards drawn at random, "q1 - a1 ; q2 - a2"; each text shows its line
// breaks as " | " and is cut to 25 characters followed by "...".
QString GenerateExample(const TVoc& cards);

enum class TMergeResult { Merged, TooDeep, TooManySubfolders };

// The root folder "- Downloaded -": the first top-level folder of that name, or
// a new one. -1 when the top level has no room for it.
int DownloadRootFolder(TFolderTree& tree);

// Adds a downloaded set (already validated) below folder `target`: each folder
// becomes a new last sub-folder of the target or of the folder made for its
// parent, and each card goes into the folder made for its own, with its texts
// as they are (the download trims them as they arrive). The limits are checked
// before anything is added, so a refused set changes nothing. Fills each
// folder's Path and Node; the cards' texts move into the store.
TMergeResult MergeDownloadedSet(TFolderTree& tree, TDMan& store, int target, TTREE& folders, TVoc& cards);
