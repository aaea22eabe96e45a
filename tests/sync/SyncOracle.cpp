/*
 * Merges a PC and a phone folder tree, with their card tables, into one tree and card list. The
 * last-sync branch id and card id tell what both sides already shared from what is new on one
 * side. OracleMerge checks ids, seeds the counters and hands copies to an Oracle. Its Run makes
 * three passes: PC folders in list order with their cards, then folders new on the phone, then
 * cards no folder claimed. Folders and cards that cannot be placed go under a fixed unsort root.
 * Conflicts are settled through TSyncQuestions. Node lists are read in pre-order, each folder
 * followed by its subtree.
 */
#include "SyncOracle.h"

#include "common/Exceptions.h"
#include "store/uloc.h"

#include <algorithm>
#include <limits>

namespace {

struct Oracle {
    TDMan pc, phone;
    TSyncNodes pcNodes, phoneNodes, phoneAsRead, merged;
    // Branch ids up to L and card ids up to lastCard existed at the last sync. Larger ones are new
    // on the side that has them.
    std::int32_t L = 0, lastCard = 0;
    // Kept 64 bits wide so FreshId sees the count pass the 32-bit maximum instead of wrapping.
    std::int64_t counter = 0;
    std::int32_t nextCardId = 0;
    // Counts only cards merged from both sides inside a matched folder. Merges into the unsort
    // folder are not counted.
    std::int32_t mergedCount = 0;
    std::uint8_t orphan = 0, overflow = 0;
    // Number of children of the unsort root, starting at 1 for the unsort cards folder. It is also
    // the merged index of that root's last child.
    int unsortCount = 1;
    tData cards;
    // Phone paths, as read, of folders matched with a PC folder. In the last pass, an old phone
    // card left unclaimed in one of these is not rescued even when changed.
    std::vector<TBranchPath> phoneFoldersMerged;
    QString location;
    TSyncQuestions* questions = nullptr;

    static int CompareTexts(const QString& a, const QString& b)
    {
        // Texts of unequal length never match. Equal lengths are compared only up to the first NUL
        // in either, so "ab\0x" and "ab\0y" count as the same.
        if (a.size() != b.size())
            return 0;
        for (qsizetype i = 0; i < a.size(); ++i) {
            if (a[i].unicode() == 0 || b[i].unicode() == 0)
                break;
            if (a[i] != b[i])
                return 0;
        }
        return 1;
    }

    static int Find(const TSyncNodes& nodes, std::int32_t id)
    {
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].BranchId == id)
                return static_cast<int>(i);
        return -1;
    }

    // Follows the parent ids upwards through the same list.
    static TBranchPath NodePath(const TSyncNodes& nodes, int index)
    {
        // Each level's slot gets SiblingIndex + 1, and deeper slots stay 0. A level-2 node with
        // index 0, under a level-1 node with index 3, under a top node with index 1, gives {2, 4,
        // 1, 0, ...}. Parents are found by id, and each must be exactly one level up.
        TBranchPath path{};
        int at = index;
        for (;;) {
            const TSyncNode& n = nodes[static_cast<std::size_t>(at)];
            path[static_cast<std::size_t>(n.Level)] = static_cast<std::uint8_t>(n.SiblingIndex + 1);
            if (n.Level == 0)
                return path;
            const int parent = Find(nodes, n.ParentId);
            if (parent < 0 || nodes[static_cast<std::size_t>(parent)].Level != n.Level - 1)
                throw std::logic_error("oracle: broken parent chain");
            at = parent;
        }
    }

    // Unlike NodePath, this takes as parent the nearest earlier entry with a lower level, which
    // holds in a pre-order list. A, B and C at levels 0 to 2 give "A\B\C\".
    static QString LocationOf(const TSyncNodes& nodes, int index)
    {
        QString text;
        int at = index;
        for (;;) {
            const TSyncNode& n = nodes[static_cast<std::size_t>(at)];
            text = n.Name + QStringLiteral("\\") + text;
            if (n.Level == 0)
                return text;
            int i = at - 1;
            while (nodes[static_cast<std::size_t>(i)].Level >= n.Level)
                --i;
            at = i;
        }
    }

    std::int32_t FreshId()
    {
        counter = counter + 1;
        // Skips the two ids reserved for the unsort root and its cards folder. The counter never
        // goes back, so each id is issued once.
        while (counter == 2000000000 || counter == 2000000001)
            counter = counter + 1;
        if (counter > std::numeric_limits<std::int32_t>::max())
            throw Exception(UiTexts::SyncDamagedDatabase);
        return static_cast<std::int32_t>(counter);
    }

    void MergeCard(const TVocabulary& p, const TVocabulary& f, TVocabulary& m)
    {
        // Starts from the PC card with both change flags cleared. The PC card id and the fields
        // not set below are kept.
        m = p;
        m.StateChanged = 0;
        m.TextsChanged = 0;
        // State is clamped to 0..3, plus 4 when that side changed it. PC state 5 unchanged gives
        // row 3; phone state 1 changed gives column 5. A table value below 4 is the merged state;
        // anything else is a conflict to ask about.
        const int row = std::min<int>(p.LearningState, 3) + (p.StateChanged == 1 ? 4 : 0);
        const int column = std::min<int>(f.LearningState, 3) + (f.StateChanged == 1 ? 4 : 0);
        const int t = SyncStateMergeTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
        bool stateConflict = false;
        if (t < 4)
            m.LearningState = static_cast<std::uint8_t>(t);
        else
            stateConflict = true;

        bool textConflict = false;
        // If the phone left the texts alone, the PC's are kept. If only the phone changed them,
        // the phone's are taken. Otherwise equal texts keep the PC's and differing ones conflict.
        if (f.TextsChanged == 0) {
            m.Question = p.Question;
            m.Answer = p.Answer;
        } else if (p.TextsChanged == 0 && f.TextsChanged == 1) {
            m.Question = f.Question;
            m.Answer = f.Answer;
        } else if (CompareTexts(p.Question, f.Question) == 1 && CompareTexts(p.Answer, f.Answer) == 1) {
            m.Question = p.Question;
            m.Answer = p.Answer;
        } else {
            textConflict = true;
        }

        // Languages never conflict: they stay the PC's unless only the phone changed its texts.
        if (p.QuestionLanguage == f.QuestionLanguage && p.AnswerLanguage == f.AnswerLanguage) {
            m.QuestionLanguage = p.QuestionLanguage;
            m.AnswerLanguage = p.AnswerLanguage;
        } else if (f.TextsChanged == 1 && p.TextsChanged == 0) {
            m.QuestionLanguage = f.QuestionLanguage;
            m.AnswerLanguage = f.AnswerLanguage;
        } else {
            m.QuestionLanguage = p.QuestionLanguage;
            m.AnswerLanguage = p.AnswerLanguage;
        }

        if (textConflict || stateConflict) {
            TSyncCardChoice choice;
            // On a text conflict both original cards are offered. On a state conflict alone, m
            // with its settled texts and languages is offered, with the text flag false.
            const bool ok = textConflict ? questions->CardContent(p, f, location, true, stateConflict, choice)
                                         : questions->CardContent(m, f, location, false, true, choice);
            if (ok) {
                m.Question = choice.Question;
                m.Answer = choice.Answer;
                if (textConflict && choice.Chosen == TSyncCardChoice::Side::Phone) {
                    m.QuestionLanguage = f.QuestionLanguage;
                    m.AnswerLanguage = f.AnswerLanguage;
                }
                if (textConflict && choice.Chosen == TSyncCardChoice::Side::Pc) {
                    m.QuestionLanguage = p.QuestionLanguage;
                    m.AnswerLanguage = p.AnswerLanguage;
                }
                if (stateConflict) {
                    // Only the low bit of the chosen state is used; 2 is added when either side
                    // stands at 2 or more. A chosen 1 with the PC at 3 gives 3; with both sides
                    // below 2 it gives 1.
                    int s = choice.LearningState & 1;
                    if (std::min<int>(p.LearningState, 3) >= 2 || std::min<int>(f.LearningState, 3) >= 2)
                        s += 2;
                    m.LearningState = static_cast<std::uint8_t>(s);
                }
            } else {
                // When declined, texts and clamped state fall back to the PC side, and languages
                // stay as decided above.
                if (textConflict) {
                    m.Question = p.Question;
                    m.Answer = p.Answer;
                }
                if (stateConflict)
                    m.LearningState = static_cast<std::uint8_t>(std::min<int>(p.LearningState, 3));
            }
        }

        // Progress fields take the larger value of the two sides, whatever else was decided.
        m.DueDay = std::max(p.DueDay, f.DueDay);
        m.KnowledgeLevel = std::max(p.KnowledgeLevel, f.KnowledgeLevel);
        m.TimesTested = std::max(p.TimesTested, f.TimesTested);
        m.LastTestDay = std::max(p.LastTestDay, f.LastTestDay);
        m.CardId = p.CardId;
    }

    void AppendNew(const TVocabulary& c, const TBranchPath& path)
    {
        // New cards get consecutive ids from lastCard + 1, whatever id they had on their side.
        TVocabulary copy = c;
        copy.BranchPath = path;
        if (nextCardId == std::numeric_limits<std::int32_t>::max())
            throw Exception(UiTexts::SyncDamagedDatabase); // no room for the next last-sync id
        copy.CardId = nextCardId;
        nextCardId = nextCardId + 1;
        cards.push_back(copy);
    }

    void MergePcCards(const TBranchPath& pcPath, const TBranchPath& newPath, bool withPhone,
                      const TBranchPath& phonePath)
    {
        for (TVocabulary& p : pc.CardTable) {
            if (!TDMan::SamePath(p.BranchPath, pcPath))
                continue;
            // A new PC card is copied with a fresh id. A shared card missing from the phone table
            // is only marked, so it never reaches the output. A shared card still on the phone is
            // merged into this folder, wherever the phone keeps it.
            if (p.CardId > lastCard) {
                AppendNew(p, newPath);
                p.MergeMarker = 1;
                continue;
            }
            const int k = phone.IndexOfId(p.CardId);
            if (k < 0) {
                p.MergeMarker = 1;
                continue;
            }
            TVocabulary m;
            MergeCard(p, phone.CardTable[static_cast<std::size_t>(k)], m);
            m.BranchPath = newPath;
            cards.push_back(m);
            mergedCount = mergedCount + 1;
            p.MergeMarker = 1;
            phone.CardTable[static_cast<std::size_t>(k)].MergeMarker = 1;
        }
        // When the folder exists on the phone too, the phone's new cards in that phone folder join
        // the same merged folder.
        if (withPhone) {
            phoneFoldersMerged.push_back(phonePath);
            for (TVocabulary& f : phone.CardTable) {
                if (f.CardId > lastCard && TDMan::SamePath(f.BranchPath, phonePath)) {
                    AppendNew(f, newPath);
                    f.MergeMarker = 1;
                }
            }
        }
    }

    void AddNewPhoneCards(const TBranchPath& phonePath, const TBranchPath& newPath)
    {
        std::size_t i = 0;
        // Removal shifts the next card into slot i, so i advances only when nothing was removed. f
        // is a copy because removal would invalidate a reference. Removed cards never reach the
        // last pass.
        while (i < phone.CardTable.size()) {
            const TVocabulary f = phone.CardTable[i];
            if (f.CardId > lastCard && TDMan::SamePath(f.BranchPath, phonePath)) {
                AppendNew(f, newPath);
                phone.RemoveWordAt(static_cast<int>(i));
            } else {
                ++i;
            }
        }
    }

    // Inserted after the unsort root's children; false when it has no room left.
    bool PlaceOrphan(TSyncNode n)
    {
        // The unsort root holds 125 children at most, counting its cards folder. Beyond that the
        // node is not placed, overflow is set, and its cards are left to the last pass.
        if (unsortCount >= 125) {
            overflow = 1;
            return false;
        }
        orphan = 1;
        n.BranchId = FreshId();
        n.Level = 1;
        n.ParentId = 2000000000;
        n.SiblingIndex = unsortCount;
        n.Taken = 0;
        // Goes right after the unsort root's last child, at index unsortCount + 1, which becomes
        // the new unsortCount.
        merged.insert(merged.begin() + unsortCount + 1, n);
        unsortCount = unsortCount + 1;
        return true;
    }

    int ChildCount(int p) const
    {
        int count = 0;
        // Counts direct children by scanning p's subtree until an entry at p's level or higher.
        for (std::size_t i = static_cast<std::size_t>(p) + 1; i < merged.size(); ++i) {
            if (merged[i].Level <= merged[static_cast<std::size_t>(p)].Level)
                break;
            if (merged[i].Level == merged[static_cast<std::size_t>(p)].Level + 1)
                count = count + 1;
        }
        return count;
    }

    void Run()
    {
        nextCardId = lastCard + 1;
        TSyncNode root;
        root.Name = QStringLiteral("!!  U N S O R T  !!");
        root.BranchId = 2000000000;
        TSyncNode unsortCards;
        unsortCards.Level = 1;
        unsortCards.Name = QStringLiteral("!! UnsortVocabularies !!");
        unsortCards.BranchId = 2000000001;
        unsortCards.ParentId = 2000000000;
        // merged starts with the unsort root at index 0 and its cards folder at index 1. Their ids
        // can neither appear in input (CheckIds) nor be issued (FreshId).
        merged = {root, unsortCards};
        // Holds the next sibling index per level for placed PC folders. Slot 0 starts at 1 because
        // the unsort root takes top-level index 0.
        std::array<std::int32_t, 8> sibling{1, 0, 0, 0, 0, 0, 0, 0};

        for (std::size_t i = 0; i < pcNodes.size(); ++i) {
            const TSyncNode& p = pcNodes[i];
            TSyncNode rec = p;
            int f = -1;
            if (p.BranchId <= L) {
                f = Find(phoneNodes, p.BranchId);
                // A folder shared at the last sync but missing on the phone is skipped. Its
                // subfolders then find no placed parent, and its cards are left to the last pass.
                if (f < 0)
                    continue;
                const TSyncNode& fn = phoneNodes[static_cast<std::size_t>(f)];
                bool phoneRecord = false;
                // The phone's name, rename flag and Value win when only the phone renamed the
                // folder, or when both renamed it differently and the answer is 2.
                if (fn.Renamed != 0 && p.Renamed == 0) {
                    phoneRecord = true;
                } else if (p.Renamed != 0 && fn.Renamed != 0) {
                    if (CompareTexts(p.Name, fn.Name) == 0) {
                        location = LocationOf(pcNodes, static_cast<int>(i));
                        phoneRecord = questions->FolderName(p.Name, fn.Name, location) == 2;
                    }
                }
                if (phoneRecord) {
                    rec.Name = fn.Name;
                    rec.Renamed = fn.Renamed;
                    rec.Value = fn.Value;
                }
            }
            int placedAt;
            bool placed = false;
            const bool homeless = Find(merged, p.ParentId) < 0 && p.Level != 0;
            // The level-0 count leaves out the unsort root: after three PC top folders, sibling[0]
            // is 4 and children is 3.
            const int children = p.Level == 0 ? sibling[0] - 1 : sibling[static_cast<std::size_t>(p.Level)];
            if (homeless || children >= 125) {
                // A missing parent and a full level both make an orphan, but only a full level
                // sets overflow.
                if (!homeless)
                    overflow = 1;
                if (!PlaceOrphan(rec))
                    continue;
                placedAt = unsortCount;
            } else {
                rec.SiblingIndex = sibling[static_cast<std::size_t>(p.Level)];
                merged.push_back(rec);
                placedAt = static_cast<int>(merged.size()) - 1;
                placed = true;
            }
            location = LocationOf(pcNodes, static_cast<int>(i));
            // phoneAsRead keeps the phone parent ids that the second pass rewrites in phoneNodes.
            // Both lists share indexes because phoneNodes is never resized.
            const TBranchPath phonePath = f >= 0 ? NodePath(phoneAsRead, f) : TBranchPath{};
            MergePcCards(NodePath(pcNodes, static_cast<int>(i)), NodePath(merged, placedAt), f >= 0, phonePath);
            if (placed) {
                // A placed folder opens a new subtree, so deeper levels count siblings from 0
                // again.
                sibling[static_cast<std::size_t>(p.Level)] += 1;
                for (int k = p.Level + 1; k < 8; ++k)
                    sibling[static_cast<std::size_t>(k)] = 0;
            }
        }

        for (std::size_t i = 0; i < phoneNodes.size(); ++i) {
            const TSyncNode f = phoneNodes[i];
            // The second pass takes only folders new on the phone; shared ones were handled with
            // their PC counterparts.
            if (f.BranchId <= L)
                continue;
            TSyncNode n = f;
            int insertAt;
            if (f.Level == 0) {
                // top counts the unsort root, so it is the next top-level index: with the unsort
                // root and three PC folders, top is 4.
                int top = 0;
                for (const TSyncNode& m : merged)
                    if (m.Level == 0)
                        top = top + 1;
                if (top - 1 >= 125) {
                    overflow = 1;
                    PlaceOrphan(n);
                    continue;
                }
                n.SiblingIndex = top;
                n.Level = 0;
                n.ParentId = 0;
                insertAt = static_cast<int>(merged.size());
            } else {
                // The parent is looked up only when it existed at the last sync, or is a new phone
                // folder already placed, whose children were repointed and marked Taken. Otherwise
                // this folder becomes an orphan.
                const int p = (f.ParentId <= L || f.Taken == 1) ? Find(merged, f.ParentId) : -1;
                if (p < 0) {
                    PlaceOrphan(n);
                    continue;
                }
                const TSyncNode parent = merged[static_cast<std::size_t>(p)];
                // A parent at level 7 can take no children, and no folder holds more than 125.
                if (parent.Level >= 7 || ChildCount(p) >= 125) {
                    overflow = 1;
                    PlaceOrphan(n);
                    continue;
                }
                // Insertion goes after the parent's whole subtree, making the new folder its last
                // child.
                insertAt = p + 1;
                while (insertAt < static_cast<int>(merged.size())
                       && merged[static_cast<std::size_t>(insertAt)].Level > parent.Level)
                    ++insertAt;
                n.SiblingIndex = ChildCount(p);
                n.Level = parent.Level + 1;
                n.ParentId = parent.BranchId;
            }
            n.BranchId = FreshId();
            n.Taken = 0;
            // Children pointing at the phone id are repointed to the merged id. Taken keeps a
            // repointed child from being claimed again by a later phone folder whose own id equals
            // the issued one.
            for (TSyncNode& child : phoneNodes) {
                if (child.ParentId == f.BranchId && child.Taken == 0) {
                    child.ParentId = n.BranchId;
                    child.Taken = 1;
                }
            }
            merged.insert(merged.begin() + insertAt, n);
            AddNewPhoneCards(NodePath(phoneAsRead, static_cast<int>(i)), NodePath(merged, insertAt));
        }

        // Path of the unsort cards folder, the unsort root's first child. The last pass puts every
        // leftover card here and sets the orphan flag.
        const TBranchPath unsortPath{1, 1, 0, 0, 0, 0, 0, 0};
        location = LocationOf(merged, 1);
        for (TVocabulary& p : pc.CardTable) {
            if (p.MergeMarker == 1)
                continue;
            // Among unclaimed PC cards: new ones get a fresh id; shared ones still on the phone
            // are merged, uncounted; PC-only ones stay only if changed on the PC.
            if (p.CardId > lastCard) {
                orphan = 1;
                AppendNew(p, unsortPath);
                continue;
            }
            const int k = phone.IndexOfId(p.CardId);
            if (k >= 0) {
                orphan = 1;
                TVocabulary m;
                MergeCard(p, phone.CardTable[static_cast<std::size_t>(k)], m);
                m.BranchPath = unsortPath;
                cards.push_back(m);
                phone.CardTable[static_cast<std::size_t>(k)].MergeMarker = 1;
            } else if (p.StateChanged == 1 || p.TextsChanged == 1) {
                orphan = 1;
                TVocabulary copy = p;
                copy.BranchPath = unsortPath;
                cards.push_back(copy);
            }
        }
        for (const TVocabulary& f : phone.CardTable) {
            if (f.MergeMarker == 1)
                continue;
            // Among unclaimed phone cards: new ones always stay. Old ones stay only when changed
            // and their phone folder was not matched with a PC folder.
            if (f.CardId > lastCard) {
                orphan = 1;
                AppendNew(f, unsortPath);
                continue;
            }
            bool folderMerged = false;
            for (const TBranchPath& path : phoneFoldersMerged)
                if (TDMan::SamePath(path, f.BranchPath))
                    folderMerged = true;
            if ((f.StateChanged == 1 || f.TextsChanged == 1) && !folderMerged) {
                orphan = 1;
                TVocabulary copy = f;
                copy.BranchPath = unsortPath;
                cards.push_back(copy);
            }
        }
    }
};

void CheckIds(const TSyncNodes& nodes)
{
    // Rejects the two reserved ids and any id seen earlier in the same list.
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].BranchId == 2000000000 || nodes[i].BranchId == 2000000001)
            throw Exception(UiTexts::SyncDamagedDatabase);
        for (std::size_t j = 0; j < i; ++j)
            if (nodes[i].BranchId == nodes[j].BranchId)
                throw Exception(UiTexts::SyncDamagedDatabase);
    }
}

} // namespace

OracleResult OracleMerge(TDMan pc, TDMan phone, TSyncNodes pcNodes, TSyncNodes phoneNodes, std::int32_t pcTreeLastSync,
                         std::int32_t pcMaxBranchId, TSyncQuestions& questions)
{
    // Parameters arrive by value, so the merge markers are reset on copies and the caller's data
    // stays as it was.
    CheckIds(pcNodes);
    CheckIds(phoneNodes);
    Oracle o;
    o.L = pcTreeLastSync;
    o.lastCard = pc.Header.LastSyncCardId;
    // The counter starts at the highest of the last-sync id, the PC max branch id and every PC
    // node id, so no fresh id repeats a PC folder's id.
    o.counter = std::max(pcTreeLastSync, pcMaxBranchId);
    for (const TSyncNode& n : pcNodes)
        o.counter = std::max<std::int64_t>(o.counter, n.BranchId);
    if (o.lastCard == std::numeric_limits<std::int32_t>::max())
        throw Exception(UiTexts::SyncDamagedDatabase); // the next card id becomes the last-sync id
    for (TVocabulary& c : pc.CardTable)
        c.MergeMarker = 0;
    for (TVocabulary& c : phone.CardTable)
        c.MergeMarker = 0;
    o.pc = std::move(pc);
    o.phone = std::move(phone);
    o.pcNodes = std::move(pcNodes);
    // Copied before the move so it keeps the phone's parent ids as read.
    o.phoneAsRead = phoneNodes;
    o.phoneNodes = std::move(phoneNodes);
    o.questions = &questions;
    o.Run();

    OracleResult r;
    r.Nodes = o.merged;
    r.Cards = o.cards;
    // The last branch id issued, or the starting maximum when none was.
    r.NewMaxBranchId = static_cast<std::int32_t>(o.counter);
    r.NewLastSyncCardId = o.nextCardId;
    r.MergedCount = o.mergedCount;
    r.OrphanFlag = o.orphan;
    r.OverflowFlag = o.overflow;
    return r;
}
