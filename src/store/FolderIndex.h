#pragma once

// The cards of each folder, by their positions in the card table, in table
// order. The card store keeps one beside its table, so that listing a folder
// reads that folder's cards and no others.

#include "store/format/VcbRecords.h"

#include <cstdint>
#include <cstring>
#include <vector>

class TFolderIndex {
public:
    // Every card of `cards` indexed afresh.
    void Build(const tData& cards);
    // The cards from position `from` on, which follow every card indexed.
    void Append(const tData& cards, std::size_t from);
    // The card at `position` left the table (it was in `path`); each later
    // card moved up one place.
    void Remove(const TBranchPath& path, int position);
    // The card at `position` went from folder `from` to folder `to`.
    void Move(int position, const TBranchPath& from, const TBranchPath& to);
    // The cards at `positions` (ascending, each once) went from the folders
    // `from` (one for each) to folder `to`.
    void MoveMany(const std::vector<int>& positions, const std::vector<TBranchPath>& from, const TBranchPath& to);
    // The cards of folder `path`, which leave it: Take and Put together move
    // whole folders.
    std::vector<int> Take(const TBranchPath& path);
    // Cards (ascending) that came into folder `path`.
    void Put(const TBranchPath& path, const std::vector<int>& positions);
    // Positions of the cards of `path`, in table order.
    const std::vector<int>& Cards(const TBranchPath& path) const;
    // Number of cards indexed.
    std::size_t Size() const { return size_; }

    // A folder path as one number, and a hash of that number in which every
    // byte of the path counts, for tables of folders.
    // Inline: the open looks up every card's folder.
    static std::uint64_t Key(const TBranchPath& path)
    {
        std::uint64_t key;
        std::memcpy(&key, path.data(), sizeof key);
        return key;
    }
    static std::uint64_t Hash(std::uint64_t key)
    {
        // The finish of MurmurHash3: paths that differ in any byte spread over
        // the whole table, whatever the level they differ at.
        key ^= key >> 33;
        key *= 0xFF51AFD7ED558CCDull;
        key ^= key >> 33;
        key *= 0xC4CEB9FE1A85EC53ull;
        return key ^ (key >> 33);
    }

private:
    std::size_t Home(std::uint64_t key) const { return std::size_t(Hash(key)) & (slots_.size() - 1); }
    // The number of the folder's list; kFree when it has none.
    std::uint32_t Find(std::uint64_t key) const;
    std::vector<int>* Existing(const TBranchPath& path);
    // The folder's list, made when it has none, and its number.
    std::vector<int>& ListOf(const TBranchPath& path);
    std::uint32_t ListNumber(const TBranchPath& path);
    void Grow();

    // Open addressing over the folders' keys; a slot's list is lists_[slot.list].
    struct Slot {
        std::uint64_t key = 0;
        std::uint32_t list = kFree;
    };
    static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
    std::vector<Slot> slots_;
    std::vector<std::vector<int>> lists_;
    std::size_t size_ = 0;
    // The folder found last: cards of one folder often stand together.
    std::uint64_t lastKey_ = 0;
    std::uint32_t lastList_ = kFree;
};
