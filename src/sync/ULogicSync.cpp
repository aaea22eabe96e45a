#include "sync/ULogicSync.h"

#include "common/Arith.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/FolderIndex.h"
#include "store/UReklama.h"
#include "store/format/VcbFile.h"
#include "store/uloc.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <exception>
#include <limits>
#include <system_error>
#include <thread>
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
// A large merge writes its cards with up to this many threads, each taking at
// least so many cards.
constexpr unsigned kMaxThreads = 4;
constexpr std::size_t kCardsPerThread = 2048;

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
    FirstCardOfId() = default;
    // `ids`: the card ids in table order.
    FirstCardOfId(const std::vector<std::int32_t>& ids, std::int32_t lastCard)
    {
        std::int64_t lowest = lastCard;
        std::size_t old = 0;
        for (const std::int32_t id : ids) {
            if (id <= lastCard) {
                lowest = std::min<std::int64_t>(lowest, id);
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
        for (std::size_t i = 0; i < ids.size(); ++i) {
            const std::int32_t id = ids[i];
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
    PhoneNodes = ReadTree(ReadDatabaseFile(path), maxId, PhoneTreeLastSyncId);
}

void TLogicSync::ReadPcTree(const QString& path)
{
    PcNodes = ReadTree(ReadDatabaseFile(path), PcMaxBranchId, PcTreeLastSyncId);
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

namespace {

// Both sides changed the texts, to different ones.
bool TextsConflict(const TVocabulary& pc, const TVocabulary& phone)
{
    return pc.TextsChanged == 1 && phone.TextsChanged == 1
        && (TLogicSync::CompareTexts(pc.Question, phone.Question) == 0
            || TLogicSync::CompareTexts(pc.Answer, phone.Answer) == 0);
}

// Whether the merge of a pair asks the user: the state table has no answer,
// or the texts conflict.
bool CardsConflict(const TVocabulary& pc, const TVocabulary& phone)
{
    return SyncMergedState(pc, phone) >= 4 || TextsConflict(pc, phone);
}

} // namespace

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
    } else {
        textConflict = TextsConflict(pc, phone);
    }

    const bool sameLanguages =
        pc.QuestionLanguage == phone.QuestionLanguage && pc.AnswerLanguage == phone.AnswerLanguage;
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

namespace {

// What a card contributes to the merge, in one byte: its learning state
// (clamped), whether its learning data and whether its texts changed.
std::uint8_t Summary(const TVocabulary& c)
{
    return static_cast<std::uint8_t>(ClampedState(c.LearningState) | (c.StateChanged == 1 ? 4 : 0)
                                     | (c.TextsChanged == 1 ? 8 : 0));
}

constexpr std::uint8_t kTextsChanged = 8;

// The nodes of a tree by their paths: a small open-addressing table, looked
// up once for every card of a large table.
class NodeOfPath {
public:
    explicit NodeOfPath(const std::vector<TBranchPath>& paths)
        : slots_(std::bit_ceil(std::max<std::size_t>(16, 2 * paths.size())))
    {
        for (std::size_t i = 0; i < paths.size(); ++i) {
            const std::uint64_t key = Key(paths[i]);
            std::size_t at = Home(key);
            while (slots_[at].node >= 0 && slots_[at].key != key)
                at = (at + 1) & (slots_.size() - 1);
            if (slots_[at].node < 0)
                slots_[at] = Slot{key, static_cast<int>(i)};
        }
    }
    // -1 for a path that no node has.
    int operator()(const TBranchPath& path) const
    {
        const std::uint64_t key = Key(path);
        for (std::size_t at = Home(key); slots_[at].node >= 0; at = (at + 1) & (slots_.size() - 1))
            if (slots_[at].key == key)
                return slots_[at].node;
        return -1;
    }

private:
    struct Slot {
        std::uint64_t key = 0;
        int node = -1;
    };
    static std::uint64_t Key(const TBranchPath& path) { return TFolderIndex::Key(path); }
    std::size_t Home(std::uint64_t key) const
    {
        return static_cast<std::size_t>(TFolderIndex::Hash(key)) & (slots_.size() - 1);
    }
    std::vector<Slot> slots_;
};

// One run of the folder and card merge: indexes over both copies' cards, the
// marks of the cards taken, and the merged tree as it grows. Folders are placed
// in the designed order and each folder's cards are merged as it is placed.
//
// A folder's cards lie all over the table, and a large table does not stay in
// the processor's caches: reading the cards as the folders come would wait on
// memory at every card. So the folder walk only plans where each card goes
// and what it becomes, from small summaries of the cards; the cards are then
// copied in that order, each fetched well before it is needed. Only the pairs
// that ask the user are merged during the walk, so that the questions come in
// the designed order.
class TreeMerge {
public:
    TreeMerge(TLogicSync& sync, TSyncQuestions& questions, std::int64_t counter)
        : s_(sync), questions_(questions), pcCards_(sync.PcCopy.CardTable), phoneCards_(sync.PhoneCopy.CardTable),
          L_(sync.PcTreeLastSyncId), lastCard_(sync.PcCopy.Header.LastSyncCardId), counter_(counter),
          pcMark_(pcCards_.size()), phoneMark_(phoneCards_.size()), pcPaths_(PathsAsRead(sync.PcNodes)),
          phonePaths_(PathsAsRead(sync.PhoneNodes))
    {
        Summarise(phoneCards_, phoneIds_, phoneSummary_);
        findPhoneOld_ = FirstCardOfId(phoneIds_, lastCard_);
        SortPcCards();
        for (std::size_t i = 0; i < phoneCards_.size(); ++i)
            if (phoneIds_[i] > lastCard_)
                phoneNewByPath_[PathKey(phoneCards_[i].BranchPath)].push_back(static_cast<int>(i));
        steps_.reserve(pcCards_.size() + phoneCards_.size());
        phoneById_.reserve(sync.PhoneNodes.size());
        for (std::size_t i = 0; i < sync.PhoneNodes.size(); ++i)
            phoneById_.emplace(sync.PhoneNodes[i].BranchId, static_cast<int>(i));
    }

    void PcPass();
    void PhonePass();
    void MergeRemainingCards();
    // The merged cards, in the order the walk placed them.
    void WriteCards();
    void WriteCards(std::size_t from, std::size_t to);
    std::int32_t Counter() const { return static_cast<std::int32_t>(counter_); }
    TSyncNodes Nodes() const { return merged_.PreOrder(); }

private:
    // A PC card as the walk reads it.
    struct TPcCard {
        int index;
        std::int32_t id;
        int phone; // the phone's card of the same old id, or -1
        std::uint8_t summary;
    };
    // The PC's cards node by node, in table order within a node: the node of
    // each card, then the cards laid out, each node's after the last's.
    void SortPcCards()
    {
        const NodeOfPath nodeOf(pcPaths_);
        std::vector<int> node(pcCards_.size());
        pcFirst_.assign(pcPaths_.size() + 1, 0);
        for (std::size_t i = 0; i < pcCards_.size(); ++i) {
            node[i] = nodeOf(pcCards_[i].BranchPath);
            if (node[i] >= 0)
                ++pcFirst_[static_cast<std::size_t>(node[i]) + 1];
        }
        for (std::size_t n = 1; n < pcFirst_.size(); ++n)
            pcFirst_[n] += pcFirst_[n - 1];
        std::vector<std::size_t> next(pcFirst_.begin(), pcFirst_.end() - 1);
        pcSorted_.resize(pcFirst_.back());
        for (std::size_t i = 0; i < pcCards_.size(); ++i) {
            if (node[i] < 0)
                continue;
            const TVocabulary& c = pcCards_[i];
            const int phone = c.CardId > lastCard_ ? -1 : findPhoneOld_(c.CardId);
            pcSorted_[next[static_cast<std::size_t>(node[i])]++] =
                TPcCard{static_cast<int>(i), c.CardId, phone, Summary(c)};
        }
    }
    // The ids and summaries of a table's cards, which the walk reads.
    static void Summarise(const tData& cards, std::vector<std::int32_t>& ids, std::vector<std::uint8_t>& summaries)
    {
        ids.reserve(cards.size());
        summaries.reserve(cards.size());
        for (const TVocabulary& c : cards) {
            ids.push_back(c.CardId);
            summaries.push_back(Summary(c));
        }
    }
    // One merged card: what it is made of.
    struct TStep {
        enum Kind : std::uint8_t { Copy, Merge, Decided };
        int card;  // Copy: the card copied; Merge: the PC card; Decided: the card the user decided on
        int other; // Copy: its id in the result; Merge: the phone card
        TBranchPath path;
        Kind kind;
        bool phoneSide; // Copy: the card comes from the phone's copy
    };

    // Ids are checked as they are handed out: a database whose ids lie near the
    // top is fine as long as the merge needs no id above it.
    std::int32_t FreshId()
    {
        do
            ++counter_;
        while (counter_ == kUnsortRootId || counter_ == kUnsortCardsId);
        if (counter_ > kMaxId)
            Damaged();
        return static_cast<std::int32_t>(counter_);
    }
    void PlaceRenumbered(bool phoneSide, int card, const TBranchPath& path)
    {
        // The id after the last one handed out becomes the last-sync card id.
        if (s_.NextCardId == kMaxId)
            Damaged();
        steps_.push_back(TStep{card, s_.NextCardId, path, TStep::Copy, phoneSide});
        s_.NextCardId = mq::Add32(s_.NextCardId, 1);
        if (phoneSide)
            phoneMark_[static_cast<std::size_t>(card)] = 1;
    }
    void PlaceMerged(int pc, std::uint8_t summary, int phone, const TBranchPath& path)
    {
        phoneMark_[static_cast<std::size_t>(phone)] = 1;
        // A pair the user must decide on is merged now, its question in turn.
        if (MayAsk(summary, phone)) {
            const TVocabulary& p = pcCards_[static_cast<std::size_t>(pc)];
            const TVocabulary& f = phoneCards_[static_cast<std::size_t>(phone)];
            if (CardsConflict(p, f)) {
                TVocabulary m;
                s_.MergeCard(p, f, m);
                steps_.push_back(TStep{static_cast<int>(decided_.size()), 0, path, TStep::Decided, false});
                decided_.push_back(std::move(m));
                return;
            }
        }
        steps_.push_back(TStep{pc, phone, path, TStep::Merge, false});
    }
    // Whether the summaries leave a question possible: the state table has no
    // answer, or both sides changed the texts.
    bool MayAsk(std::uint8_t p, int phone) const
    {
        const std::uint8_t f = phoneSummary_[static_cast<std::size_t>(phone)];
        return SyncStateMergeTable[p & 7][f & 7] >= 4 || (p & f & kTextsChanged) != 0;
    }
    void PlaceKept(bool phoneSide, int card, std::int32_t id)
    {
        s_.OrphanFlag = 1;
        steps_.push_back(TStep{card, id, kUnsortCardsPath, TStep::Copy, phoneSide});
    }
    const TVocabulary& Source(const TStep& step) const
    {
        return step.kind == TStep::Decided
            ? decided_[static_cast<std::size_t>(step.card)]
            : (step.phoneSide ? phoneCards_ : pcCards_)[static_cast<std::size_t>(step.card)];
    }
    static void Fetch(const TVocabulary& card)
    {
        __builtin_prefetch(&card);
        __builtin_prefetch(reinterpret_cast<const char*>(&card) + sizeof(TVocabulary) - 1);
    }
    const std::vector<int>* PhoneNew(const TBranchPath& path) const
    {
        const auto it = phoneNewByPath_.find(PathKey(path));
        return it == phoneNewByPath_.end() ? nullptr : &it->second;
    }
    int PlaceOrphan(TSyncNode n);
    void ChooseRecord(std::size_t pcIndex, const TSyncNode& phone, TSyncNode& rec);
    void MergePcCards(std::size_t pcNode, const TBranchPath& newPath, bool withPhone, const TBranchPath& phonePath);
    void AddNewPhoneCards(const TBranchPath& phonePath, const TBranchPath& newPath);

    TLogicSync& s_;
    TSyncQuestions& questions_;
    const tData& pcCards_;
    const tData& phoneCards_;
    const std::int32_t L_;
    const std::int32_t lastCard_;
    std::int64_t counter_;
    std::vector<TPcCard> pcSorted_;
    std::vector<std::size_t> pcFirst_; // node n's cards: pcSorted_[pcFirst_[n]..pcFirst_[n + 1])
    std::vector<std::int32_t> phoneIds_;
    std::vector<std::uint8_t> phoneSummary_;
    FirstCardOfId findPhoneOld_;
    std::unordered_map<std::uint64_t, std::vector<int>> phoneNewByPath_;
    std::vector<TStep> steps_; // the merged cards in their order
    std::vector<TVocabulary> decided_;
    std::vector<std::uint8_t> pcMark_, phoneMark_;
    std::unordered_set<std::uint64_t> phoneFoldersMerged_;
    std::unordered_map<std::int32_t, int> phoneById_;
    const std::vector<TBranchPath> pcPaths_, phonePaths_;
    MergedTree merged_;
};

// A folder without a place goes under the unsort root; -1 when even that is full.
int TreeMerge::PlaceOrphan(TSyncNode n)
{
    const int count = merged_.ChildCount(0);
    if (count >= kMaxBranchChildren) {
        s_.OverflowFlag = 1;
        return -1;
    }
    s_.OrphanFlag = 1;
    n.BranchId = FreshId();
    n.Level = 1;
    n.ParentId = kUnsortRootId;
    n.SiblingIndex = count;
    n.Taken = 0;
    return merged_.Add(0, std::move(n));
}

// The name, renamed flag and value of a folder both sides kept.
void TreeMerge::ChooseRecord(std::size_t pcIndex, const TSyncNode& phone, TSyncNode& rec)
{
    const TSyncNode& pc = s_.PcNodes[pcIndex];
    bool takePhone = phone.Renamed != 0 && pc.Renamed == 0;
    if (phone.Renamed != 0 && pc.Renamed != 0 && TLogicSync::CompareTexts(pc.Name, phone.Name) == 0) {
        s_.LocationText = TLogicSync::LocationOf(s_.PcNodes, static_cast<int>(pcIndex));
        takePhone = questions_.FolderName(pc.Name, phone.Name, s_.LocationText) == 2;
    }
    if (takePhone) {
        rec.Name = phone.Name;
        rec.Renamed = phone.Renamed;
        rec.Value = phone.Value;
    }
}

void TreeMerge::MergePcCards(std::size_t pcNode, const TBranchPath& newPath, bool withPhone,
                             const TBranchPath& phonePath)
{
    for (std::size_t k = pcFirst_[pcNode]; k < pcFirst_[pcNode + 1]; ++k) {
        const TPcCard& c = pcSorted_[k];
        pcMark_[static_cast<std::size_t>(c.index)] = 1;
        if (c.id > lastCard_) {
            PlaceRenumbered(false, c.index, newPath);
            continue;
        }
        if (c.phone < 0)
            continue; // deleted on the phone
        PlaceMerged(c.index, c.summary, c.phone, newPath);
        s_.MergedCount = mq::Add32(s_.MergedCount, 1);
    }
    if (!withPhone)
        return;
    phoneFoldersMerged_.insert(PathKey(phonePath));
    AddNewPhoneCards(phonePath, newPath);
}

void TreeMerge::AddNewPhoneCards(const TBranchPath& phonePath, const TBranchPath& newPath)
{
    if (const std::vector<int>* cards = PhoneNew(phonePath))
        for (int f : *cards)
            PlaceRenumbered(true, f, newPath);
}

void TreeMerge::PcPass()
{
    std::array<std::int32_t, kMaxBranchLevel + 1> sibling{1}; // the unsort root is the first top-level folder
    for (std::size_t i = 0; i < s_.PcNodes.size(); ++i) {
        const TSyncNode& p = s_.PcNodes[i];
        TSyncNode rec = p;
        int f = -1;
        if (p.BranchId <= L_) {
            const auto it = phoneById_.find(p.BranchId);
            if (it == phoneById_.end())
                continue; // deleted on the phone; its cards go to the last pass
            f = it->second;
            ChooseRecord(i, s_.PhoneNodes[static_cast<std::size_t>(f)], rec);
        }

        int m;
        const int parent = p.Level == 0 ? MergedTree::kTop : merged_.Find(p.ParentId);
        const auto level = static_cast<std::size_t>(p.Level);
        // A file may hold fuller folders than the program makes; the merged tree
        // keeps to the program's limit (the unsort root is temporary).
        const bool homeless = p.Level != 0 && parent < 0;
        const bool full = !homeless && sibling[level] - (p.Level == 0 ? 1 : 0) >= kMaxBranchChildren;
        if (full)
            s_.OverflowFlag = 1;
        if (homeless || full) {
            m = PlaceOrphan(std::move(rec));
            if (m < 0)
                continue;
        } else {
            rec.SiblingIndex = sibling[level];
            m = merged_.Add(parent, std::move(rec));
            sibling[level] = mq::Add32(sibling[level], 1);
            std::fill(sibling.begin() + static_cast<std::ptrdiff_t>(level) + 1, sibling.end(), 0);
        }
        s_.LocationText = TLogicSync::LocationOf(s_.PcNodes, static_cast<int>(i));
        MergePcCards(i, merged_.PathOf(m), f >= 0, f >= 0 ? phonePaths_[static_cast<std::size_t>(f)] : TBranchPath{});
    }
}

void TreeMerge::PhonePass()
{
    // A sub-folder finds its parent only when that parent is an old folder or a
    // new one this pass placed: the parent as read, never a folder that merely
    // has the same number.
    const TSyncNodes& phone = s_.PhoneNodes;
    std::vector<int> placed(phone.size(), -1);
    std::vector<int> parentAsRead(phone.size(), -1);
    std::array<int, kMaxBranchLevel + 1> last{};
    for (std::size_t i = 0; i < phone.size(); ++i) {
        const auto level = static_cast<std::size_t>(phone[i].Level);
        parentAsRead[i] = level == 0 ? -1 : last[level - 1];
        last[level] = static_cast<int>(i);
    }

    for (std::size_t i = 0; i < phone.size(); ++i) {
        const TSyncNode& f = phone[i];
        if (f.BranchId <= L_)
            continue;
        TSyncNode rec = f;
        int parent = MergedTree::kTop;
        bool fits;
        if (f.Level == 0) {
            fits = merged_.ChildCount(MergedTree::kTop) - 1 < kMaxBranchChildren; // the unsort root is temporary
        } else {
            const TSyncNode& p = phone[static_cast<std::size_t>(parentAsRead[i])];
            parent = p.BranchId <= L_ ? merged_.Find(p.BranchId) : placed[static_cast<std::size_t>(parentAsRead[i])];
            if (parent < 0) {
                PlaceOrphan(std::move(rec)); // its cards go to the last pass
                continue;
            }
            fits = merged_.Node(parent).Level < kMaxBranchLevel && merged_.ChildCount(parent) < kMaxBranchChildren;
        }
        if (!fits) {
            s_.OverflowFlag = 1;
            PlaceOrphan(std::move(rec));
            continue;
        }
        rec.BranchId = FreshId();
        rec.Level = parent == MergedTree::kTop ? 0 : merged_.Node(parent).Level + 1;
        rec.ParentId = parent == MergedTree::kTop ? 0 : merged_.Node(parent).BranchId;
        rec.SiblingIndex = merged_.ChildCount(parent);
        rec.Taken = 0;
        placed[i] = merged_.Add(parent, std::move(rec));
        AddNewPhoneCards(phonePaths_[i], merged_.PathOf(placed[i]));
    }
}

void TreeMerge::MergeRemainingCards()
{
    s_.LocationText = UiTexts::SyncUnsortRoot + QLatin1Char('\\') + UiTexts::SyncUnsortCards + QLatin1Char('\\');
    for (std::size_t c = 0; c < pcCards_.size(); ++c) {
        if (pcMark_[c] != 0)
            continue;
        const TVocabulary& p = pcCards_[c];
        if (p.CardId > lastCard_) {
            s_.OrphanFlag = 1;
            PlaceRenumbered(false, static_cast<int>(c), kUnsortCardsPath);
            continue;
        }
        // Only old ids are looked up: a new card of the phone with the same
        // number is another card.
        const int f = findPhoneOld_(p.CardId);
        if (f >= 0) {
            s_.OrphanFlag = 1;
            PlaceMerged(static_cast<int>(c), Summary(p), f, kUnsortCardsPath);
        } else if (Changed(p)) {
            PlaceKept(false, static_cast<int>(c),
                      p.CardId); // its folder went on the phone, but the PC changed it since
        }
    }
    for (std::size_t c = 0; c < phoneCards_.size(); ++c) {
        if (phoneMark_[c] != 0)
            continue;
        const TVocabulary& f = phoneCards_[c];
        if (f.CardId > lastCard_) {
            s_.OrphanFlag = 1;
            PlaceRenumbered(true, static_cast<int>(c), kUnsortCardsPath);
        } else if (Changed(f) && phoneFoldersMerged_.count(PathKey(f.BranchPath)) == 0) {
            PlaceKept(true, static_cast<int>(c), f.CardId); // its folder went on the PC, but the phone changed it since
        }
    }
}

void TreeMerge::WriteCards()
{
    tData& merged = s_.MergedCards;
    merged.clear();
    merged.resize(steps_.size());
    // The cards come from all over both tables: a few threads, each writing
    // its own stretch of the result, keep more of them on their way from
    // memory at once. Nothing here asks the user or changes the walk's state.
    const std::size_t n = steps_.size();
    const std::size_t parts = std::clamp<std::size_t>(
        n / kCardsPerThread, 1, std::max(1u, std::min(kMaxThreads, std::thread::hardware_concurrency())));
    std::vector<std::exception_ptr> errors(parts);
    const auto write = [&](std::size_t part) {
        try {
            WriteCards(n * part / parts, n * (part + 1) / parts);
        } catch (...) {
            errors[part] = std::current_exception();
        }
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t part = 1; part < parts; ++part) {
            try {
                helpers.emplace_back(write, part);
            } catch (const std::system_error&) {
                write(part); // no thread to be had: this one does it
            }
        }
        write(0);
    }
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}

void TreeMerge::WriteCards(std::size_t from, std::size_t to)
{
    tData& merged = s_.MergedCards;
    for (std::size_t k = from; k < to; ++k) {
        constexpr std::size_t kAhead = 16;
        if (k + kAhead < to) {
            const TStep& ahead = steps_[k + kAhead];
            Fetch(Source(ahead));
            if (ahead.kind == TStep::Merge)
                Fetch(phoneCards_[static_cast<std::size_t>(ahead.other)]);
        }
        const TStep& step = steps_[k];
        TVocabulary& card = merged[k];
        switch (step.kind) {
        case TStep::Copy:
            card = Source(step);
            card.CardId = step.other;
            break;
        case TStep::Merge:
            s_.MergeCard(Source(step), phoneCards_[static_cast<std::size_t>(step.other)], card);
            break;
        case TStep::Decided:
            card = std::move(decided_[static_cast<std::size_t>(step.card)]);
            break;
        }
        card.BranchPath = step.path;
    }
}

} // namespace

void TLogicSync::MergeBranchTree()
{
    CheckTreeIds(PcNodes);
    CheckTreeIds(PhoneNodes);
    PhoneTreeLastSyncId = PcTreeLastSyncId;
    const std::int32_t lastCard = PcCopy.Header.LastSyncCardId;

    // Fresh folder ids lie above every PC id, so no two folders of the result
    // share one. The next card id must fit in 32 bits even when no card needs it:
    // it becomes the last-sync card id of the result.
    std::int64_t counter = std::max(PcTreeLastSyncId, PcMaxBranchId);
    for (const TSyncNode& n : PcNodes)
        counter = std::max<std::int64_t>(counter, n.BranchId);
    if (lastCard == kMaxId)
        Damaged();

    NextCardId = lastCard + 1;
    MergedCards.clear();
    MergedCount = 0;
    OrphanFlag = 0;
    OverflowFlag = 0;

    TreeMerge run(*this, questions_, counter);
    run.PcPass();
    run.PhonePass();
    NewMaxBranchId = run.Counter();
    MergedNodes = run.Nodes();
    run.MergeRemainingCards();
    run.WriteCards();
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
    const bool pcUnset = PcCopy.Header.Language1 == kLanguageUnset || PcCopy.Header.Language2 >= kLanguageUnset;
    const bool phoneDiffers =
        PhoneCopy.Header.Language1 != PcCopy.Header.Language1 || PhoneCopy.Header.Language2 != PcCopy.Header.Language2;
    const TDMan& languages = pcUnset && phoneDiffers ? PhoneCopy : PcCopy;
    store_.Header.Language1 = languages.Header.Language1;
    store_.Header.Language2 = languages.Header.Language2;
    store_.Header.LanguagePairFlag = 0;
    store_.Header.NewDatabase = 0;
    store_.Header.DatabaseId = DatabaseId;
    store_.Header.Name = DatabaseName;
    store_.NewStamp = 1;
    // The merged cards move into the store: a million of them are not copied.
    store_.CardTable = std::move(MergedCards);
    MergedCards.clear();
    for (std::size_t i = 0; i < store_.CardTable.size(); ++i) {
        TVocabulary& c = store_.CardTable[i];
        c.Index = static_cast<std::int32_t>(i);
        c.MergeMarker = 0;
        c.MovedMarker = 0;
        c.StateChanged = 0;
        c.TextsChanged = 0;
        c.SyncState = 0;
    }
    store_.Header.LastSyncCardId = NewLastSyncCardId;
    store_.Header.HighestCardId = NewLastSyncCardId;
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
            const TVcbHeader pc = VcbFile::ReadHeader(VclFile(name));
            const bool phonePresent = QFileInfo::exists(PhoneFile(name));
            TVcbHeader phone;
            if (phonePresent)
                phone = VcbFile::ReadHeader(PhoneFile(name));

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
                AskPhoneDeletion(file, VcbFile::ReadHeader(PhoneFile(file)).Name);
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
    QByteArray tre = ReadDatabaseFile(mq::ResolveIn(WorkFolder, fromFolder + TreeName(fromName)));
    TFolderTree tree;
    const std::int32_t headerMax = tree.LoadFromBytes(tre);
    const std::int32_t treeLastSync = std::max(headerMax, tree.MaxBranchId);
    for (int k = 0; k < 4; ++k)
        tre[21 + k] = static_cast<char>((static_cast<std::uint32_t>(treeLastSync) >> (8 * k)) & 0xFF);

    copy.Header.NewDatabase = 0;
    if (raiseLastSync) {
        const std::int32_t last = std::max(copy.Header.HighestCardId, copy.Header.LastSyncCardId);
        copy.Header.HighestCardId = last;
        copy.Header.LastSyncCardId = last;
    } else {
        copy.Header.LastSyncCardId = copy.Header.HighestCardId;
    }
    copy.NewStamp = 1;
    mq::EnsureDirIn(WorkFolder, QStringLiteral("DATA/VCL"));
    copy.SaveToFile(VclFile(toName));
    LastStamp = copy.Header.Stamp;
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

void TLogicSync::RestampDatabaseFile(const QString& name) { PatchCopy(QStringLiteral("DATA/VCL/"), name, name, true); }

void TLogicSync::RestampAllDatabases()
{
    WorkFolder = mq::WorkDir();
    const QString vcl = mq::ResolveIn(WorkFolder, QStringLiteral("DATA/VCL"));
    for (const QString& file : mq::ListFiles(vcl, QStringLiteral("V???.VCB"))) {
        RestampDatabaseFile(file);
        reklama_.AddSyncedName(file);
    }
}
