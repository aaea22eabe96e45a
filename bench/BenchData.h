#pragma once

// Data the benchmarks share: random card texts and the large folder tree.

#include "store/UFolderTree.h"

#include <QString>

#include <random>

namespace bench {

// Latin letters with Czech ones among them, `shortest` to `longest` units.
inline QString RandomText(std::mt19937& rng, int shortest = 10, int longest = 60)
{
    std::uniform_int_distribution<int> length(shortest, longest);
    std::uniform_int_distribution<int> letter(0x61, 0x17E);
    QString t(length(rng), Qt::Uninitialized);
    for (QChar& c : t)
        c = QChar(static_cast<char16_t>(letter(rng)));
    return t;
}

// Grows `tree` to `folders` folders: a new top-level folder every 40th, every
// 50th starts a chain down to the eighth level (the deepest paths), the rest
// hang under a random earlier folder with room for them.
inline void GrowLargeTree(TFolderTree& tree, std::mt19937& rng, int folders)
{
    while (tree.Count() < folders) {
        const int count = tree.Count();
        if (count == 0 || count % 40 == 0) {
            tree.NewRootBranch(RandomText(rng, 3, 20));
            continue;
        }
        int parent = std::uniform_int_distribution<int>(0, count - 1)(rng);
        if (count % 50 == 1) {
            parent = count - 1;
            while (tree.Node(parent).Level < 7 && tree.Count() < folders)
                parent = tree.NewSubBranch(parent, RandomText(rng, 3, 20));
            continue;
        }
        if (tree.Node(parent).Level < 7 && tree.ChildCount(parent) < 125)
            tree.NewSubBranch(parent, RandomText(rng, 3, 20));
    }
}

} // namespace bench
