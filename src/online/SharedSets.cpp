/*
 * Turns a folder and everything below it into the folder and card lists a share sends, draws the
 * example text shown with a share, and puts a downloaded set into the tree and the card store.
 * BuildShare relies on the tree's display order, where a folder's descendants follow it in one
 * run, so each folder's list position is its node index minus the shared node's index.
 * MergeDownloadedSet relies on the opposite rule from the download, a parent before its children:
 * it creates folders in list order and then adds cards folder by folder.
 */
#include "online/SharedSets.h"

#include "common/Random.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/uloc.h"

#include <QHash>

namespace {

std::uint64_t PathKey(const TBranchPath& path)
{
    // Each path byte shifts in from the right, so the path {2, 5} gives the key 0x0205.
    std::uint64_t key = 0;
    for (std::uint8_t b : path)
        key = (key << 8) | b;
    return key;
}

QString ExampleText(const QString& text)
{
    QString shown = text;
    // The pilcrow is replaced first, so the " | " counts toward the 25 characters. A 30-character
    // text comes out as 25 characters and "...".
    shown.replace(QChar(0x00B6), QStringLiteral(" | "));
    if (shown.size() > 25)
        shown = shown.left(25) + QStringLiteral("...");
    return shown;
}

} // namespace

void BuildShare(const TFolderTree& tree, const TDMan& store, int node, TTREE& folders, TVoc& cards, int& depth)
{
    folders.clear();
    cards.clear();
    const int level = tree.Node(node).Level;
    int deepest = level;
    QHash<std::uint64_t, int> positionOfPath;
    // The run stops at the first node that is not deeper than the shared folder, which is where
    // its subtree ends in display order.
    for (int n = node; n < tree.Count() && (n == node || tree.Node(n).Level > level); ++n) {
        TTreRec folder;
        folder.Name = tree.Node(n).Name;
        // List position equals node index minus `node`, because every node of the run adds exactly
        // one folder. With node 10, node 12 whose parent is node 11 gets Parent 1.
        folder.Parent = n == node ? -1 : tree.Parent(n) - node;
        folder.Path = tree.PathOf(n);
        folder.Node = n;
        deepest = std::max(deepest, tree.Node(n).Level);
        positionOfPath.insert(PathKey(folder.Path), static_cast<int>(folders.size()));
        folders.push_back(std::move(folder));
    }
    // The number of levels spanned: a shared folder with no sub-folders gives 1, one with
    // grandchildren gives 3.
    depth = deepest - level + 1;
    const TBranchPath root = folders.front().Path;
    for (const TVocabulary& card : store.CardTable) {
        // The prefix test cheaply skips cards outside the subtree before the hash lookup by full
        // path.
        if (!TDMan::PathPrefixMatch(root, card.BranchPath, level))
            continue;
        const auto found = positionOfPath.constFind(PathKey(card.BranchPath));
        if (found == positionOfPath.constEnd())
            continue; // a card addressed to no folder is not shown anywhere either
        TVocRec rec;
        rec.Question = card.Question;
        rec.Answer = card.Answer;
        rec.Language1 = card.QuestionLanguage;
        rec.Language2 = card.AnswerLanguage;
        rec.Folder = found.value();
        cards.push_back(std::move(rec));
    }
}

QString GenerateExample(const TVoc& cards)
{
    if (cards.empty())
        return QString();
    const int count = static_cast<int>(cards.size());
    // The two draws are independent, so both halves of the example can come from the same card.
    const TVocRec& first = cards[static_cast<std::size_t>(mq::Random(count))];
    const TVocRec& second = cards[static_cast<std::size_t>(mq::Random(count))];
    return ExampleText(first.Question) + QStringLiteral(" - ") + ExampleText(first.Answer) + QStringLiteral(" ; ")
        + ExampleText(second.Question) + QStringLiteral(" - ") + ExampleText(second.Answer);
}

int DownloadRootFolder(TFolderTree& tree)
{
    // Children of -1 are the top-level folders; the first one with the name is reused.
    for (int node : tree.Children(-1)) {
        if (tree.Node(node).Name == UiTexts::DownloadRootName)
            return node;
    }
    if (tree.ChildCount(-1) >= kMaxBranchChildren)
        return -1;
    return tree.NewRootBranch(UiTexts::DownloadRootName);
}

TMergeResult MergeDownloadedSet(TFolderTree& tree, TDMan& store, int target, TTREE& folders, TVoc& cards)
{
    int depth = 0;
    {
        // Parents come before children, so each parent's level is known when its child is reached;
        // the first folder is level 1.
        std::vector<int> level(folders.size(), 1);
        for (std::size_t i = 1; i < folders.size(); ++i)
            level[i] = level[static_cast<std::size_t>(folders[i].Parent)] + 1;
        for (int l : level)
            depth = std::max(depth, l);
    }
    // Depth is checked against the target's own level: a target at level 2 takes a set of at most
    // kMaxBranchLevel - 2 levels.
    if (tree.Node(target).Level + depth > kMaxBranchLevel)
        return TMergeResult::TooDeep;
    if (tree.ChildCount(target) >= kMaxBranchChildren - 1)
        return TMergeResult::TooManySubfolders;

    // Paths of existing folders do not move when a last sub-folder is added,
    // while absolute indices after it do: parents are found again by path.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        // The parent's Path was replaced by the new folder's path in an earlier pass of this loop,
        // so the lookup finds the folder made for it.
        const int parent = i == 0 ? target : tree.NodeOfPath(folders[static_cast<std::size_t>(folders[i].Parent)].Path);
        const int node = tree.NewSubBranch(parent, folders[i].Name);
        // A negative node means NewSubBranch made no folder.
        if (node < 0)
            throw ECommunication(QStringLiteral("Server exchange failed: the set does not fit the tree"));
        folders[i].Node = node;
        folders[i].Path = tree.PathOf(node);
    }

    // Cards are grouped by folder so that the store receives them folder by folder, in their list
    // order within each folder.
    std::vector<std::vector<std::size_t>> cardsOfFolder(folders.size());
    for (std::size_t c = 0; c < cards.size(); ++c)
        cardsOfFolder[static_cast<std::size_t>(cards[c].Folder)].push_back(c);
    store.CardTable.reserve(store.CardTable.size() + cards.size());
    for (std::size_t f = 0; f < folders.size(); ++f) {
        for (std::size_t c : cardsOfFolder[f]) {
            // The texts move into the store untouched: with a large set in
            // scattered folder order, reaching into each text again costs
            // more than all the rest of the merge.
            TVocabulary card;
            card.Question = std::move(cards[c].Question);
            card.Answer = std::move(cards[c].Answer);
            // The card takes the path of the newly made folder, not the path it had in the list.
            card.BranchPath = folders[f].Path;
            card.QuestionLanguage = cards[c].Language1;
            card.AnswerLanguage = cards[c].Language2;
            store.AddWord(std::move(card));
        }
    }
    return TMergeResult::Merged;
}
