/*
 * Keeps, for each folder, the ascending positions of its cards, reached through an open-addressed
 * table of slots probed linearly from a hash of the folder's key; a slot holds the number of a
 * list in lists_. ListNumber finds or makes a folder's list and remembers the last one found;
 * Build fills everything at once, and Remove, Move, MoveMany, Take and Put keep every list
 * ascending as cards leave, move or arrive. Only Build discards lists: a folder emptied by Take
 * keeps its slot and an empty list.
 */
#include "store/FolderIndex.h"

#include <algorithm>

// The table grows to at least 64 slots and then doubles, so its size stays a power of two and size
// - 1 works as a mask; list numbers stay as they were, so lists_ is untouched.
void TFolderIndex::Grow()
{
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(std::max<std::size_t>(64, old.size() * 2), Slot{});
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& s : old) {
        if (s.list == kFree)
            continue;
        std::size_t at = Home(s.key);
        while (slots_[at].list != kFree)
            at = (at + 1) & mask;
        slots_[at] = s;
    }
}

// No slot is ever freed short of Build, so the first free slot met ends the probe chain.
std::uint32_t TFolderIndex::Find(std::uint64_t key) const
{
    if (slots_.empty())
        return kFree;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Home(key); slots_[at].list != kFree; at = (at + 1) & mask)
        if (slots_[at].key == key)
            return slots_[at].list;
    return kFree;
}

std::vector<int>* TFolderIndex::Existing(const TBranchPath& path)
{
    const std::uint32_t list = Find(Key(path));
    return list == kFree ? nullptr : &lists_[list];
}

std::vector<int>& TFolderIndex::ListOf(const TBranchPath& path) { return lists_[ListNumber(path)]; }

std::uint32_t TFolderIndex::ListNumber(const TBranchPath& path)
{
    const std::uint64_t key = Key(path);
    // lastList_ of kFree means nothing is remembered, so a matching lastKey_ alone is not enough.
    if (lastList_ != kFree && key == lastKey_)
        return lastList_;
    std::uint32_t list = Find(key);
    if (list == kFree) {
        // At most half the slots in use keeps the probes short.
        if (2 * (lists_.size() + 1) > slots_.size())
            Grow();
        // Taken after Grow, which may have changed the table's size.
        const std::size_t mask = slots_.size() - 1;
        std::size_t at = Home(key);
        while (slots_[at].list != kFree)
            at = (at + 1) & mask;
        list = static_cast<std::uint32_t>(lists_.size());
        slots_[at] = Slot{key, list};
        lists_.emplace_back();
    }
    lastKey_ = key;
    lastList_ = list;
    return list;
}

void TFolderIndex::Build(const tData& cards)
{
    slots_.clear();
    lists_.clear();
    size_ = 0;
    lastList_ = kFree;
    // Each card's list is found first and every list is then made at its
    // size: letting thousands of lists double their way up, one card at a
    // time, costs the open more than finding each card's list twice.
    std::vector<std::uint32_t> listOf(cards.size());
    // Grow may run inside this loop; the list numbers already stored stay valid.
    for (std::size_t i = 0; i < cards.size(); ++i)
        listOf[i] = ListNumber(cards[i].BranchPath);
    std::vector<std::uint32_t> counts(lists_.size());
    for (const std::uint32_t list : listOf)
        ++counts[list];
    for (std::size_t list = 0; list < lists_.size(); ++list)
        lists_[list].reserve(counts[list]);
    for (std::size_t i = 0; i < cards.size(); ++i)
        lists_[listOf[i]].push_back(static_cast<int>(i));
    size_ = cards.size();
}

void TFolderIndex::Append(const tData& cards, std::size_t from)
{
    for (std::size_t i = from; i < cards.size(); ++i)
        ListOf(cards[i].BranchPath).push_back(static_cast<int>(i));
    size_ = std::max(size_, cards.size());
}

void TFolderIndex::Remove(const TBranchPath& path, int position)
{
    if (std::vector<int>* list = Existing(path)) {
        // The binary search relies on every list being ascending.
        const auto at = std::lower_bound(list->begin(), list->end(), position);
        if (at != list->end() && *at == position)
            list->erase(at);
    }
    // Every list is scanned so that each later position moves up one place, as the table's cards
    // did.
    for (std::vector<int>& list : lists_)
        for (auto it = std::upper_bound(list.begin(), list.end(), position); it != list.end(); ++it)
            --*it;
    --size_;
}

void TFolderIndex::Move(int position, const TBranchPath& from, const TBranchPath& to)
{
    if (from == to)
        return;
    if (std::vector<int>* list = Existing(from)) {
        const auto at = std::lower_bound(list->begin(), list->end(), position);
        if (at != list->end() && *at == position)
            list->erase(at);
    }
    std::vector<int>& into = ListOf(to);
    // Inserting at the lower bound keeps the list ascending.
    into.insert(std::lower_bound(into.begin(), into.end(), position), position);
}

void TFolderIndex::MoveMany(const std::vector<int>& positions, const std::vector<TBranchPath>& from,
                            const TBranchPath& to)
{
    // Each folder the cards leave loses them in one pass over its list.
    std::vector<std::pair<std::uint32_t, int>> leaving;
    leaving.reserve(positions.size());
    for (std::size_t k = 0; k < positions.size(); ++k)
        leaving.emplace_back(Find(Key(from[k])), positions[k]);
    // Sorted by list, then position: each folder's leaving cards form one run in ascending order,
    // so the pass below walks the run and the folder's list side by side.
    std::sort(leaving.begin(), leaving.end());
    for (std::size_t k = 0; k < leaving.size();) {
        const std::uint32_t list = leaving[k].first;
        std::size_t end = k;
        while (end < leaving.size() && leaving[end].first == list)
            ++end;
        // A card whose old folder has no list has nothing to leave.
        if (list != kFree) {
            std::vector<int>& cards = lists_[list];
            std::size_t next = k;
            // Both the list and the run ascend, so next only moves forward and each list is read
            // once.
            std::erase_if(cards, [&](int position) {
                while (next < end && leaving[next].second < position)
                    ++next;
                return next < end && leaving[next].second == position;
            });
        }
        k = end;
    }
    Put(to, positions);
}

std::vector<int> TFolderIndex::Take(const TBranchPath& path)
{
    std::vector<int>* list = Existing(path);
    if (!list)
        return {};
    std::vector<int> taken = std::move(*list);
    // The moved-from list is cleared to a known empty state; the folder keeps its slot.
    list->clear();
    return taken;
}

void TFolderIndex::Put(const TBranchPath& path, const std::vector<int>& positions)
{
    if (positions.empty())
        return;
    std::vector<int>& into = ListOf(path);
    const auto middle = static_cast<std::ptrdiff_t>(into.size());
    into.insert(into.end(), positions.begin(), positions.end());
    // Both parts are ascending, so merging them keeps the whole list ascending.
    std::inplace_merge(into.begin(), into.begin() + middle, into.end());
}

const std::vector<int>& TFolderIndex::Cards(const TBranchPath& path) const
{
    // An empty list shared by every folder without one, so that the const lookup never makes a
    // list.
    static const std::vector<int> none;
    const std::uint32_t list = Find(Key(path));
    return list == kFree ? none : lists_[list];
}
