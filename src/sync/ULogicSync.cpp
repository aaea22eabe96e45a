#include "sync/ULogicSync.h"

#include "common/Arith.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/UReklama.h"
#include "store/uloc.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

TLogicSync* LogicSync = nullptr;
QStringList ProcessedPcNames;

// clang-format off
const std::array<std::array<std::uint8_t, 8>, 8> SyncStateMergeTable = {{
    {0, 255, 2, 255, 0, 1, 2, 3},
    {255, 1, 255, 3, 0, 1, 2, 3},
    {2, 255, 2, 255, 2, 3, 2, 3},
    {255, 3, 255, 3, 2, 3, 2, 3},
    {0, 0, 2, 2, 0, 127, 2, 127},
    {1, 1, 3, 3, 127, 1, 2, 3},
    {2, 2, 2, 2, 2, 127, 2, 127},
    {3, 3, 3, 3, 3, 3, 127, 3},
}};
// clang-format on

namespace {

constexpr std::int32_t kMaxId = std::numeric_limits<std::int32_t>::max();

[[noreturn]] void Damaged() { throw Exception(UiTexts::SyncDamagedDatabase); }

std::uint64_t PathKey(const TBranchPath& p)
{
    std::uint64_t k = 0;
    for (std::uint8_t b : p)
        k = (k << 8) | b;
    return k;
}

// Two folders with one id would swap cards; the reserved ids belong to the
// merge's own folders.
void CheckTreeIds(const TSyncNodes& nodes)
{
    std::unordered_set<std::int32_t> seen;
    seen.reserve(nodes.size());
    for (const TSyncNode& n : nodes) {
        if (n.BranchId == kUnsortRootId || n.BranchId == kUnsortCardsId || !seen.insert(n.BranchId).second)
            Damaged();
    }
}

// Paths of the nodes of a tree as read (pre-order, levels and sibling positions).
std::vector<TBranchPath> PathsAsRead(const TSyncNodes& nodes)
{
    std::vector<TBranchPath> out;
    out.reserve(nodes.size());
    TBranchPath current{};
    for (const TSyncNode& n : nodes) {
        const auto level = static_cast<std::size_t>(n.Level);
        current[level] = static_cast<std::uint8_t>(n.SiblingIndex + 1);
        for (std::size_t k = level + 1; k < current.size(); ++k)
            current[k] = 0;
        out.push_back(current);
    }
    return out;
}

bool Changed(const TVocabulary& c) { return c.StateChanged != 0 || c.TextsChanged != 0; }

// The first card of each old id: a plain table when the ids lie close together,
// as they do in every database the program writes, else a hash map.
class FirstCardOfId {
public:
    FirstCardOfId(const tData& cards, std::int32_t lastCard)
    {
        std::int64_t lowest = lastCard;
        std::size_t old = 0;
        for (const TVocabulary& c : cards) {
            if (c.CardId <= lastCard) {
                lowest = std::min<std::int64_t>(lowest, c.CardId);
                ++old;
            }
        }
        const std::int64_t span = static_cast<std::int64_t>(lastCard) - lowest + 1;
        dense_ = span <= 4 * static_cast<std::int64_t>(old) + 4096;
        lowest_ = lowest;
        if (dense_)
            table_.assign(static_cast<std::size_t>(span), -1);
        else
            hashed_.reserve(old);
        for (std::size_t i = 0; i < cards.size(); ++i) {
            const std::int32_t id = cards[i].CardId;
            if (id > lastCard)
                continue;
            if (dense_) {
                int& slot = table_[static_cast<std::size_t>(id - lowest_)];
                if (slot < 0)
                    slot = static_cast<int>(i);
            } else {
                hashed_.emplace(id, static_cast<int>(i));
            }
        }
    }
    // -1 when no card has the id; only old ids are asked for.
    int operator()(std::int32_t id) const
    {
        if (dense_) {
            const std::int64_t at = static_cast<std::int64_t>(id) - lowest_;
            return at < 0 || at >= static_cast<std::int64_t>(table_.size()) ? -1 : table_[static_cast<std::size_t>(at)];
        }
        const auto it = hashed_.find(id);
        return it == hashed_.end() ? -1 : it->second;
    }

private:
    bool dense_ = false;
    std::int64_t lowest_ = 0;
    std::vector<int> table_;
    std::unordered_map<std::int32_t, int> hashed_;
};

// The merged tree while it grows: every placement makes a node the last child
// of its parent, so the display order is the pre-order of this tree.
class MergedTree {
public:
    static constexpr int kTop = -1;

    MergedTree()
    {
        TSyncNode root;
        root.Name = UiTexts::SyncUnsortRoot;
        root.BranchId = kUnsortRootId;
        TSyncNode cards;
        cards.Level = 1;
        cards.Name = UiTexts::SyncUnsortCards;
        cards.BranchId = kUnsortCardsId;
        cards.ParentId = kUnsortRootId;
        Add(kTop, std::move(root));
        Add(0, std::move(cards));
    }

    int Find(std::int32_t id) const
    {
        const auto it = byId_.find(id);
        return it == byId_.end() ? -1 : it->second;
    }
    int ChildCount(int parent) const { return static_cast<int>(Children(parent).size()); }
    const TSyncNode& Node(int m) const { return nodes_[static_cast<std::size_t>(m)].node; }
    const TBranchPath& PathOf(int m) const { return nodes_[static_cast<std::size_t>(m)].path; }

    // Appends `node` as the last child of `parent` (kTop: a top-level folder);
    // the node's level, sibling index and parent id must already say so.
    int Add(int parent, TSyncNode node)
    {
        Entry e;
        if (parent != kTop)
            e.path = PathOf(parent);
        e.path[static_cast<std::size_t>(node.Level)] = static_cast<std::uint8_t>(node.SiblingIndex + 1);
        byId_[node.BranchId] = static_cast<int>(nodes_.size());
        e.node = std::move(node);
        nodes_.push_back(std::move(e));
        const int m = static_cast<int>(nodes_.size()) - 1;
        Children(parent).push_back(m);
        return m;
    }

    TSyncNodes PreOrder() const
    {
        TSyncNodes out;
        out.reserve(nodes_.size());
        std::vector<std::pair<const std::vector<int>*, std::size_t>> stack{{&top_, 0}};
        while (!stack.empty()) {
            auto& [list, next] = stack.back();
            if (next == list->size()) {
                stack.pop_back();
                continue;
            }
            const int m = (*list)[next++];
            out.push_back(Node(m));
            stack.emplace_back(&nodes_[static_cast<std::size_t>(m)].children, 0);
        }
        return out;
    }

private:
    struct Entry {
        TSyncNode node;
        TBranchPath path{};
        std::vector<int> children;
    };
    std::vector<int>& Children(int parent)
    {
        return parent == kTop ? top_ : nodes_[static_cast<std::size_t>(parent)].children;
    }
    const std::vector<int>& Children(int parent) const
    {
        return parent == kTop ? top_ : nodes_[static_cast<std::size_t>(parent)].children;
    }

    std::vector<Entry> nodes_;
    std::vector<int> top_;
    std::unordered_map<std::int32_t, int> byId_;
};

} // namespace

std::uint8_t SyncMergedState(const TVocabulary& pc, const TVocabulary& phone)
{
    const int row = ClampedState(pc.LearningState) + (pc.StateChanged == 1 ? 4 : 0);
    const int column = ClampedState(phone.LearningState) + (phone.StateChanged == 1 ? 4 : 0);
    return SyncStateMergeTable[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)];
}

TLogicSync::TLogicSync(TDMan& store, TFolderTree& tree, TReklama& reklama, TSyncQuestions& questions,
                       TSyncEditorHooks hooks)
    : WorkFolder(mq::WorkDir()), store_(store), tree_(tree), reklama_(reklama), questions_(questions),
      hooks_(std::move(hooks))
{
}

// ------------------------------------------------------------ trees

TSyncNodes TLogicSync::ReadTree(const QByteArray& bytes, std::int32_t& maxBranchId, std::int32_t& lastSyncId)
{
    TFolderTree tree;
    maxBranchId = tree.LoadFromBytes(bytes);
    lastSyncId = static_cast<std::int32_t>(tree.LastSyncBranchId);
    TSyncNodes nodes;
    nodes.reserve(static_cast<std::size_t>(tree.Count()));
    std::array<std::int32_t, kMaxBranchLevel + 1> position{};
    std::array<std::int32_t, kMaxBranchLevel + 1> parentId{};
    int previous = 0;
    for (int i = 0; i < tree.Count(); ++i) {
        const TTreeNode& t = tree.Node(i);
        const TBranchRecord& r = tree.Record(i);
        const auto level = static_cast<std::size_t>(t.Level);
        position[level] = (i == 0 || t.Level > previous) ? 0 : position[level] + 1;
        previous = t.Level;
        TSyncNode n;
        n.SiblingIndex = position[level];
        n.Level = t.Level;
        n.Name = t.Name;
        n.BranchId = r.Id;
        n.Renamed = r.Renamed;
        n.Value = r.Value;
        n.ParentId = level == 0 ? 0 : parentId[level - 1];
        parentId[level] = r.Id;
        nodes.push_back(std::move(n));
    }
    return nodes;
}

void TLogicSync::ReadPhoneTree(const QString& path)
{
    std::int32_t maxId = 0;
    PhoneNodes = ReadTree(mq::ReadWholeFile(path), maxId, PhoneTreeLastSyncId);
}

void TLogicSync::ReadPcTree(const QString& path)
{
    PcNodes = ReadTree(mq::ReadWholeFile(path), PcMaxBranchId, PcTreeLastSyncId);
}

QString TLogicSync::LocationOf(const TSyncNodes& nodes, int index)
{
    QStringList names;
    int level = nodes[static_cast<std::size_t>(index)].Level + 1;
    for (int i = index; i >= 0 && level > 0; --i) {
        const TSyncNode& n = nodes[static_cast<std::size_t>(i)];
        if (n.Level < level) {
            names.prepend(n.Name);
            level = n.Level;
        }
    }
    QString text;
    for (const QString& name : names)
        text += name + QLatin1Char('\\');
    return text;
}

int TLogicSync::CompareTexts(const QString& a, const QString& b)
{
    if (a.size() != b.size())
        return 0;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i] == QChar(u'\0') || b[i] == QChar(u'\0'))
            return 1;
        if (a[i] != b[i])
            return 0;
    }
    return 1;
}

// ------------------------------------------------------------ cards

void TLogicSync::MergeCard(const TVocabulary& pc, const TVocabulary& phone, TVocabulary& merged)
{
    merged = pc;
    merged.StateChanged = 0;
    merged.TextsChanged = 0;

    const std::uint8_t state = SyncMergedState(pc, phone);
    const bool stateConflict = state >= 4;
    if (!stateConflict)
        merged.LearningState = state;

    bool textConflict = false;
    if (phone.TextsChanged == 1 && pc.TextsChanged == 0) {
        merged.Question = phone.Question;
        merged.Answer = phone.Answer;
    } else if (phone.TextsChanged == 1) {
        textConflict = CompareTexts(pc.Question, phone.Question) == 0 || CompareTexts(pc.Answer, phone.Answer) == 0;
    }

    const bool sameLanguages = pc.QuestionLanguage == phone.QuestionLanguage && pc.AnswerLanguage == phone.AnswerLanguage;
    if (!sameLanguages && phone.TextsChanged == 1 && pc.TextsChanged == 0) {
        merged.QuestionLanguage = phone.QuestionLanguage;
        merged.AnswerLanguage = phone.AnswerLanguage;
    }

    if (textConflict || stateConflict) {
        TSyncCardChoice choice;
        const TVocabulary& first = textConflict ? pc : merged;
        if (questions_.CardContent(first, phone, LocationText, textConflict, stateConflict, choice)) {
            merged.Question = choice.Question;
            merged.Answer = choice.Answer;
            // The languages belong to the texts the user picked.
            if (textConflict && choice.Chosen == TSyncCardChoice::Side::Phone) {
                merged.QuestionLanguage = phone.QuestionLanguage;
                merged.AnswerLanguage = phone.AnswerLanguage;
            } else if (textConflict && choice.Chosen == TSyncCardChoice::Side::Pc) {
                merged.QuestionLanguage = pc.QuestionLanguage;
                merged.AnswerLanguage = pc.AnswerLanguage;
            }
            if (stateConflict) {
                const bool graded = ClampedState(pc.LearningState) >= 2 || ClampedState(phone.LearningState) >= 2;
                merged.LearningState = static_cast<std::uint8_t>((choice.LearningState & 1) + (graded ? 2 : 0));
            }
        } else if (stateConflict) {
            // Closed without a choice: the PC's variant (its texts are in merged already).
            merged.LearningState = ClampedState(pc.LearningState);
        }
    }

    merged.DueDay = std::max(pc.DueDay, phone.DueDay);
    merged.KnowledgeLevel = std::max(pc.KnowledgeLevel, phone.KnowledgeLevel);
    merged.TimesTested = std::max(pc.TimesTested, phone.TimesTested);
    merged.LastTestDay = std::max(pc.LastTestDay, phone.LastTestDay);
    merged.CardId = pc.CardId;
}

// ------------------------------------------------------------ the tree merge

void TLogicSync::MergeBranchTree()
{
    CheckTreeIds(PcNodes);
    CheckTreeIds(PhoneNodes);
    PhoneTreeLastSyncId = PcTreeLastSyncId;
    const std::int32_t L = PcTreeLastSyncId;
    const std::int32_t lastCard = PcCopy.LastSyncCardId;
    const tData& pcCards = PcCopy.CardTable;
    const tData& phoneCards = PhoneCopy.CardTable;

    // Fresh folder ids lie above every PC id, so no two folders of the result
    // share one; ids and card numbers must fit in 32 bits.
    std::int64_t counter = std::max(L, PcMaxBranchId);
    for (const TSyncNode& n : PcNodes)
        counter = std::max<std::int64_t>(counter, n.BranchId);
    if (counter + static_cast<std::int64_t>(PcNodes.size() + PhoneNodes.size()) + 2 > kMaxId
        || static_cast<std::int64_t>(lastCard) + static_cast<std::int64_t>(pcCards.size() + phoneCards.size()) + 1 > kMaxId)
        Damaged();
    auto freshId = [&counter] {
        do
            ++counter;
        while (counter == kUnsortRootId || counter == kUnsortCardsId);
        return static_cast<std::int32_t>(counter);
    };

    NextCardId = lastCard + 1;
    MergedCards.clear();
    MergedCards.reserve(pcCards.size() + phoneCards.size());
    MergedCount = 0;
    OrphanFlag = 0;
    OverflowFlag = 0;

    // The cards by folder and by id, so each folder finds its cards at once.
    std::unordered_map<std::uint64_t, std::vector<int>> pcByPath, phoneNewByPath;
    for (std::size_t i = 0; i < pcCards.size(); ++i)
        pcByPath[PathKey(pcCards[i].BranchPath)].push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < phoneCards.size(); ++i) {
        const TVocabulary& c = phoneCards[i];
        if (c.CardId > lastCard)
            phoneNewByPath[PathKey(c.BranchPath)].push_back(static_cast<int>(i));
    }
    const FirstCardOfId findPhoneOld(phoneCards, lastCard);
    std::vector<std::uint8_t> pcMark(pcCards.size()), phoneMark(phoneCards.size());
    std::unordered_set<std::uint64_t> phoneFoldersMerged;
    auto appendRenumbered = [&](const TVocabulary& c, const TBranchPath& path) {
        TVocabulary copy = c;
        copy.BranchPath = path;
        copy.CardId = NextCardId;
        NextCardId = mq::Add32(NextCardId, 1);
        MergedCards.push_back(std::move(copy));
    };

    auto mergePcCards = [&](const TBranchPath& pcPath, const TBranchPath& newPath, bool withPhone,
                            const TBranchPath& phonePath) {
        if (const auto it = pcByPath.find(PathKey(pcPath)); it != pcByPath.end()) {
            for (int c : it->second) {
                const TVocabulary& p = pcCards[static_cast<std::size_t>(c)];
                pcMark[static_cast<std::size_t>(c)] = 1;
                if (p.CardId > lastCard) {
                    appendRenumbered(p, newPath);
                    continue;
                }
                const int f = findPhoneOld(p.CardId);
                if (f < 0)
                    continue; // deleted on the phone
                TVocabulary m;
                MergeCard(p, phoneCards[static_cast<std::size_t>(f)], m);
                m.BranchPath = newPath;
                MergedCards.push_back(std::move(m));
                MergedCount = mq::Add32(MergedCount, 1);
                phoneMark[static_cast<std::size_t>(f)] = 1;
            }
        }
        if (!withPhone)
            return;
        phoneFoldersMerged.insert(PathKey(phonePath));
        if (const auto it = phoneNewByPath.find(PathKey(phonePath)); it != phoneNewByPath.end()) {
            for (int f : it->second) {
                appendRenumbered(phoneCards[static_cast<std::size_t>(f)], newPath);
                phoneMark[static_cast<std::size_t>(f)] = 1;
            }
        }
    };

    MergedTree merged;
    // A folder without a place goes under the unsort root; -1 when even that is full.
    auto placeOrphan = [&](TSyncNode n) {
        const int count = merged.ChildCount(0);
        if (count >= kMaxBranchChildren) {
            OverflowFlag = 1;
            return -1;
        }
        OrphanFlag = 1;
        n.BranchId = freshId();
        n.Level = 1;
        n.ParentId = kUnsortRootId;
        n.SiblingIndex = count;
        n.Taken = 0;
        return merged.Add(0, std::move(n));
    };

    std::unordered_map<std::int32_t, int> phoneById;
    phoneById.reserve(PhoneNodes.size());
    for (std::size_t i = 0; i < PhoneNodes.size(); ++i)
        phoneById.emplace(PhoneNodes[i].BranchId, static_cast<int>(i));
    const std::vector<TBranchPath> pcPaths = PathsAsRead(PcNodes);
    const std::vector<TBranchPath> phonePaths = PathsAsRead(PhoneNodes);

    // The PC's folders, in order.
    std::array<std::int32_t, kMaxBranchLevel + 1> sibling{1};
    for (std::size_t i = 0; i < PcNodes.size(); ++i) {
        const TSyncNode& p = PcNodes[i];
        TSyncNode rec = p;
        int f = -1;
        if (p.BranchId <= L) {
            const auto it = phoneById.find(p.BranchId);
            if (it == phoneById.end())
                continue; // deleted on the phone; its cards go to the last pass
            f = it->second;
            const TSyncNode& ph = PhoneNodes[static_cast<std::size_t>(f)];
            bool takePhone = ph.Renamed != 0 && p.Renamed == 0;
            if (ph.Renamed != 0 && p.Renamed != 0 && CompareTexts(p.Name, ph.Name) == 0) {
                LocationText = LocationOf(PcNodes, static_cast<int>(i));
                takePhone = questions_.FolderName(p.Name, ph.Name, LocationText) == 2;
            }
            if (takePhone) {
                rec.Name = ph.Name;
                rec.Renamed = ph.Renamed;
                rec.Value = ph.Value;
            }
        }

        int m;
        const int parent = p.Level == 0 ? MergedTree::kTop : merged.Find(p.ParentId);
        if (p.Level != 0 && parent < 0) {
            m = placeOrphan(std::move(rec));
            if (m < 0)
                continue;
        } else {
            const auto level = static_cast<std::size_t>(p.Level);
            rec.SiblingIndex = sibling[level];
            m = merged.Add(parent, std::move(rec));
            sibling[level] = mq::Add32(sibling[level], 1);
            std::fill(sibling.begin() + static_cast<std::ptrdiff_t>(level) + 1, sibling.end(), 0);
        }
        LocationText = LocationOf(PcNodes, static_cast<int>(i));
        mergePcCards(pcPaths[i], merged.PathOf(m), f >= 0,
                     f >= 0 ? phonePaths[static_cast<std::size_t>(f)] : TBranchPath{});
    }

    // The phone's new folders, in order. A sub-folder finds its parent only when
    // that parent is an old folder or was placed by this pass.
    std::vector<int> placedPhone(PhoneNodes.size(), -1);
    std::vector<int> parentOfPhone(PhoneNodes.size(), -1);
    {
        std::array<int, kMaxBranchLevel + 1> last{};
        for (std::size_t i = 0; i < PhoneNodes.size(); ++i) {
            const auto level = static_cast<std::size_t>(PhoneNodes[i].Level);
            parentOfPhone[i] = level == 0 ? -1 : last[level - 1];
            last[level] = static_cast<int>(i);
        }
    }
    for (std::size_t i = 0; i < PhoneNodes.size(); ++i) {
        const TSyncNode& ph = PhoneNodes[i];
        if (ph.BranchId <= L)
            continue;
        TSyncNode rec = ph;
        int parent = MergedTree::kTop;
        bool fits = true;
        if (ph.Level == 0) {
            fits = merged.ChildCount(MergedTree::kTop) - 1 < kMaxBranchChildren; // the unsort root is temporary
        } else {
            const int pp = parentOfPhone[i];
            const TSyncNode& phoneParent = PhoneNodes[static_cast<std::size_t>(pp)];
            parent = phoneParent.BranchId <= L ? merged.Find(phoneParent.BranchId) : placedPhone[static_cast<std::size_t>(pp)];
            if (parent < 0) {
                placeOrphan(std::move(rec)); // its cards go to the last pass
                continue;
            }
            fits = merged.Node(parent).Level < kMaxBranchLevel && merged.ChildCount(parent) < kMaxBranchChildren;
        }
        if (!fits) {
            OverflowFlag = 1;
            placeOrphan(std::move(rec));
            continue;
        }
        rec.BranchId = freshId();
        rec.Level = parent == MergedTree::kTop ? 0 : merged.Node(parent).Level + 1;
        rec.ParentId = parent == MergedTree::kTop ? 0 : merged.Node(parent).BranchId;
        rec.SiblingIndex = merged.ChildCount(parent);
        rec.Taken = 0;
        const int m = merged.Add(parent, std::move(rec));
        placedPhone[i] = m;
        if (const auto it = phoneNewByPath.find(PathKey(phonePaths[i])); it != phoneNewByPath.end()) {
            for (int c : it->second) {
                appendRenumbered(phoneCards[static_cast<std::size_t>(c)], merged.PathOf(m));
                phoneMark[static_cast<std::size_t>(c)] = 1;
            }
        }
    }

    NewMaxBranchId = static_cast<std::int32_t>(counter);
    MergedNodes = merged.PreOrder();

    // The last pass: cards that no folder took.
    LocationText = LocationOf(MergedNodes, 1);
    for (std::size_t c = 0; c < pcCards.size(); ++c) {
        if (pcMark[c] != 0)
            continue;
        const TVocabulary& p = pcCards[c];
        if (p.CardId > lastCard) {
            OrphanFlag = 1;
            appendRenumbered(p, kUnsortCardsPath);
            continue;
        }
        const int f = findPhoneOld(p.CardId);
        if (f >= 0) {
            OrphanFlag = 1;
            TVocabulary m;
            MergeCard(p, phoneCards[static_cast<std::size_t>(f)], m);
            m.BranchPath = kUnsortCardsPath;
            MergedCards.push_back(std::move(m));
            phoneMark[static_cast<std::size_t>(f)] = 1;
        } else if (Changed(p)) {
            // Its folder went on the phone, but the PC changed the card since.
            OrphanFlag = 1;
            TVocabulary copy = p;
            copy.BranchPath = kUnsortCardsPath;
            MergedCards.push_back(std::move(copy));
        }
    }
    for (std::size_t c = 0; c < phoneCards.size(); ++c) {
        if (phoneMark[c] != 0)
            continue;
        const TVocabulary& f = phoneCards[c];
        if (f.CardId > lastCard) {
            OrphanFlag = 1;
            appendRenumbered(f, kUnsortCardsPath);
        } else if (Changed(f) && phoneFoldersMerged.count(PathKey(f.BranchPath)) == 0) {
            // Its folder went on the PC, but the phone changed the card since.
            OrphanFlag = 1;
            TVocabulary copy = f;
            copy.BranchPath = kUnsortCardsPath;
            MergedCards.push_back(std::move(copy));
        }
    }
    NewLastSyncCardId = NextCardId;
}

// ------------------------------------------------------------ hand-over

void TLogicSync::ShowMergedTree(TFolderTree& tree) const
{
    std::vector<TTreeNode> nodes;
    std::vector<TBranchRecord> table;
    nodes.reserve(MergedNodes.size());
    table.reserve(MergedNodes.size());
    for (const TSyncNode& n : MergedNodes) {
        nodes.push_back(TTreeNode{n.Level, n.Name, static_cast<int>(nodes.size())});
        table.push_back(TBranchRecord{n.BranchId, 0, n.Value});
    }
    tree.Assign(std::move(nodes), std::move(table));
}

void TLogicSync::HandOver()
{
    store_ = TDMan();
    const bool pcUnset = PcCopy.Language1 == kLanguageUnset || PcCopy.Language2 >= kLanguageUnset;
    const bool phoneDiffers = PhoneCopy.Language1 != PcCopy.Language1 || PhoneCopy.Language2 != PcCopy.Language2;
    const TDMan& languages = pcUnset && phoneDiffers ? PhoneCopy : PcCopy;
    store_.Language1 = languages.Language1;
    store_.Language2 = languages.Language2;
    store_.LanguagePairFlag = 0;
    store_.NewDatabase = 0;
    store_.DatabaseId = DatabaseId;
    store_.Name = DatabaseName;
    store_.NewStamp = 1;
    store_.CardTable = MergedCards;
    for (std::size_t i = 0; i < store_.CardTable.size(); ++i) {
        TVocabulary& c = store_.CardTable[i];
        c.Index = static_cast<std::int32_t>(i);
        c.MergeMarker = 0;
        c.MovedMarker = 0;
        c.StateChanged = 0;
        c.TextsChanged = 0;
        c.SyncState = 0;
    }
    store_.LastSyncCardId = NewLastSyncCardId;
    store_.HighestCardId = NewLastSyncCardId;
    ShowMergedTree(tree_);
    tree_.MaxBranchId = NewMaxBranchId;
    tree_.LastSyncBranchId = static_cast<std::uint32_t>(NewMaxBranchId);
}

void StoreMergedDatabase(TDMan& store, TFolderTree& tree)
{
    tree.RemoveSyncBranches(store);
    KliknutiNaUlozStrom2(tree, store, DatabasePath);
    store = TDMan();
    tree.Clear();
    DatabaseOpen = 0;
}

// ------------------------------------------------------------ one database

QString TLogicSync::VclFile(const QString& name) const
{
    return mq::ResolveIn(WorkFolder, QStringLiteral("DATA/VCL/") + name);
}

QString TLogicSync::PhoneFile(const QString& name) const
{
    return mq::ResolveIn(WorkFolder, QStringLiteral("DATA/BackUpMobil/") + name);
}

namespace {
QString TreeName(const QString& vcbName) { return vcbName.left(5) + QStringLiteral("TRE"); }
} // namespace

void TLogicSync::MergeDatabase(const QString& name, int& stop)
{
    stop = 0;
    OrphanFlag = 0;
    MergedCards.clear();
    MergedCount = 0;
    PhoneCopy = TDMan();
    PhoneCopy.LoadFromFile(PhoneFile(name));
    PcCopy = TDMan();
    PcCopy.LoadFromFile(VclFile(name));
    ReadPhoneTree(PhoneFile(TreeName(name)));
    ReadPcTree(VclFile(TreeName(name)));
    MergeBranchTree();
    if (OverflowFlag == 1)
        mq::MessageBox(UiTexts::SyncFolderOverflow, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Warning);

    HandOver();
    DatabaseOpen = 1;
    DatabasePath = WorkFolder + QStringLiteral("/DATA/VCL/") + name.left(4);
    if (OrphanFlag == 0) {
        if (hooks_.StoreMerged)
            hooks_.StoreMerged();
        else
            StoreMergedDatabase(store_, tree_);
        return;
    }
    if (hooks_.ShowReview)
        hooks_.ShowReview();
    mq::ProcessMessages();
    mq::MessageBox(UiTexts::SyncReviewText, UiTexts::SyncReviewCaption, mq::Buttons::Ok, mq::Icon::Warning);
    mq::ProcessMessages();
    stop = 1;
}

void TLogicSync::AskPhoneDeletion(const QString& phoneFile, const QString& phoneName)
{
    const int answer = mq::MessageBox(UiTexts::SyncDeleteOnPhone.arg(phoneName), UiTexts::Info, mq::Buttons::YesNo,
                                      mq::Icon::Question);
    if (answer != mq::IdYes)
        CopyPhoneOnlyDatabase(phoneFile);
}

void TLogicSync::AskStampAndMerge(const QString& name, const TVcbHeader& pc, const TVcbHeader& phone, int& stop,
                                  bool& stopped)
{
    DatabaseId = pc.DatabaseId;
    int choice = 0;
    if (pc.Stamp != phone.Stamp) {
        choice = questions_.StampMismatch(pc.Name);
        if (choice != 2 && choice != 3)
            choice = 1;
    }
    if (choice == 1) {
        // Raising the last-sync ids keeps the same cards from coming back as
        // new ones at the next sync.
        RestampDatabaseFile(name);
        reklama_.AddSyncedName(name);
        return;
    }
    if (choice == 2) {
        KeepPhoneCopy(name);
        return;
    }
    DatabaseName = pc.Name;
    if (pc.Name != phone.Name && questions_.DatabaseName(pc.Name, phone.Name) == 2)
        DatabaseName = phone.Name;
    MergeDatabase(name, stop);
    reklama_.AddSyncedName(name);
    stopped = stop == 1;
}

void TLogicSync::SynchronizeAll(const QStringList& fileList, int& index, int& stop)
{
    stop = 0;
    if (index == 0)
        WorkFolder = mq::WorkDir();
    try {
        const int count = static_cast<int>(fileList.size());
        for (int i = std::max(index, 0); i < count; ++i) {
            const QString& name = fileList[i];
            stop = 0;
            ProcessedPcNames.append(name);
            const TVcbHeader pc = TDMan::ReadHeader(VclFile(name));
            const bool phonePresent = QFileInfo::exists(PhoneFile(name));
            TVcbHeader phone;
            if (phonePresent)
                phone = TDMan::ReadHeader(PhoneFile(name));

            if (phonePresent && phone.DatabaseId == pc.DatabaseId) {
                bool stopped = false;
                AskStampAndMerge(name, pc, phone, stop, stopped);
                if (stopped) {
                    index = i;
                    return;
                }
            } else if (pc.NewDatabase == 1 && phonePresent) {
                // Two different databases that happen to share a file name.
                RestampDatabaseFile(name);
                reklama_.AddSyncedName(name);
                AskPhoneDeletion(name, phone.Name);
            } else {
                bool deleted = false;
                if (reklama_.WasSyncedBefore(name) && pc.NewDatabase == 0) {
                    const int answer = mq::MessageBox(UiTexts::SyncDeleteOnPc.arg(pc.Name), UiTexts::Info,
                                                      mq::Buttons::YesNo, mq::Icon::Question);
                    if (answer == mq::IdYes) {
                        QFile::remove(VclFile(name));
                        QFile::remove(VclFile(TreeName(name)));
                        deleted = true;
                    }
                }
                if (!deleted) {
                    RestampDatabaseFile(name);
                    reklama_.AddSyncedName(name);
                }
                if (phonePresent)
                    AskPhoneDeletion(name, phone.Name);
            }
            if (hooks_.Progress)
                hooks_.Progress(static_cast<int>(mq::Trunc((i + 1) * 20.0 / count)) + 40);
            mq::ProcessMessages();
        }

        const QString phoneDir = mq::ResolveIn(WorkFolder, QStringLiteral("DATA/BackUpMobil"));
        for (const QString& file : mq::ListFiles(phoneDir, QStringLiteral("V???.VCB"))) {
            if (!ProcessedPcNames.contains(file, Qt::CaseInsensitive))
                AskPhoneDeletion(file, TDMan::ReadHeader(PhoneFile(file)).Name);
        }
        for (const QString& file : mq::ListFiles(phoneDir, QStringLiteral("N???.VCB")))
            CopyPhoneOnlyDatabase(file);
    } catch (...) {
        // Nothing half merged stays open in the editor.
        store_ = TDMan();
        tree_.Clear();
        DatabaseOpen = 0;
        stop = 0;
        throw;
    }
}

// ------------------------------------------------------------ file-level operations

// Copies a database (its .VCB and .TRE) with the header changes of a sync: not
// new any more, a fresh stamp, sync information settled; `lastSync` sets the
// last-sync card id from the store as read. The .TRE's last-sync branch id
// becomes its highest branch id. A damaged source raises before anything is written.
void TLogicSync::PatchCopy(const QString& fromFolder, const QString& fromName, const QString& toName,
                           bool raiseLastSync)
{
    const QString from = mq::ResolveIn(WorkFolder, fromFolder + fromName);
    TDMan copy;
    copy.LoadFromFile(from);
    QByteArray tre = mq::ReadWholeFile(mq::ResolveIn(WorkFolder, fromFolder + TreeName(fromName)));
    TFolderTree tree;
    const std::int32_t headerMax = tree.LoadFromBytes(tre);
    const std::int32_t treeLastSync = std::max(headerMax, tree.MaxBranchId);
    for (int k = 0; k < 4; ++k)
        tre[21 + k] = static_cast<char>((static_cast<std::uint32_t>(treeLastSync) >> (8 * k)) & 0xFF);

    copy.NewDatabase = 0;
    if (raiseLastSync) {
        const std::int32_t last = std::max(copy.HighestCardId, copy.LastSyncCardId);
        copy.HighestCardId = last;
        copy.LastSyncCardId = last;
    } else {
        copy.LastSyncCardId = copy.HighestCardId;
    }
    copy.NewStamp = 1;
    mq::EnsureDirIn(WorkFolder, QStringLiteral("DATA/VCL"));
    copy.SaveToFile(VclFile(toName));
    LastStamp = copy.Stamp;
    mq::WriteFileAtomic(VclFile(TreeName(toName)), tre);
}

void TLogicSync::KeepPcCopy(const QString& folder, const QString& name)
{
    TDMan copy;
    copy.NewStamp = 1;
    const QString path = mq::ResolveIn(folder, QStringLiteral("DATA/VCL/") + name);
    copy.LoadFromFile(path);
    copy.SaveToFile(path);
}

void TLogicSync::KeepPhoneCopy(const QString& name)
{
    PatchCopy(QStringLiteral("DATA/BackUpMobil/"), name, name, false);
    reklama_.AddSyncedName(name);
}

void TLogicSync::CopyPhoneOnlyDatabase(const QString& name)
{
    const QString base = TDMan::NewFileName(mq::EnsureDirIn(WorkFolder, QStringLiteral("DATA/VCL")));
    PatchCopy(QStringLiteral("DATA/BackUpMobil/"), name, base + QStringLiteral(".VCB"), false);
    reklama_.AddSyncedName(base + QStringLiteral(".VCB"));
}

void TLogicSync::RestampDatabaseFile(const QString& name)
{
    PatchCopy(QStringLiteral("DATA/VCL/"), name, name, true);
}

void TLogicSync::RestampAllDatabases()
{
    WorkFolder = mq::WorkDir();
    const QString vcl = mq::ResolveIn(WorkFolder, QStringLiteral("DATA/VCL"));
    for (const QString& file : mq::ListFiles(vcl, QStringLiteral("V???.VCB"))) {
        RestampDatabaseFile(file);
        reklama_.AddSyncedName(file);
    }
}
