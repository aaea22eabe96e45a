#pragma once

#include "common/Hooks.h"

// The test and practice engine: the queue of cards to ask (a test over picked
// folders or today's Daily practice), the card at its front, grading with the
// spaced-repetition rule, and writing graded cards back into the card table in
// memory. No screen: the drill screens only call it. QtCore only.

#include "store/UDman.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <iterator>
#include <vector>

// One queue entry: a full copy of a card, the card's position in the card table,
// and whether it still has to come back until it is known.
struct TVygenerovaneSlovicko {
    TVygenerovaneSlovicko() = default;
    TVygenerovaneSlovicko(const TVocabulary& copy, std::int32_t at, std::uint8_t flag)
        : card(copy), index(at), repeatUntilKnown(flag)
    {
    }

    TVocabulary card;
    std::int32_t index = 0;
    std::uint8_t repeatUntilKnown = 0; // lives only in the queue, never in the card
    std::uint8_t graded = 0;           // a grade changed the copy since it was written back
};

// Element 0 is the front, the card being asked. A card may stand in it more
// than once (the copies put back after "not known").
// The entries stay where they were put; the queue's order is an array of their
// places. A random build then only orders small numbers, and dropping the front
// or putting a copy back moves no card.
class TTestQueue {
public:
    using value_type = TVygenerovaneSlovicko;

    template <class Queue, class Value> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = TVygenerovaneSlovicko;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;
        Iterator() = default;
        Iterator(Queue* queue, std::size_t i) : queue_(queue), i_(i) {}
        reference operator*() const { return (*queue_)[i_]; }
        pointer operator->() const { return &(*queue_)[i_]; }
        Iterator& operator++()
        {
            ++i_;
            return *this;
        }
        Iterator operator++(int)
        {
            Iterator old = *this;
            ++i_;
            return old;
        }
        bool operator==(const Iterator& other) const { return i_ == other.i_; }

    private:
        Queue* queue_ = nullptr;
        std::size_t i_ = 0;
    };
    using iterator = Iterator<TTestQueue, value_type>;
    using const_iterator = Iterator<const TTestQueue, const value_type>;

    TTestQueue() = default;
    // The entries, and their order: order[k] is the entry at position k.
    TTestQueue(std::deque<value_type>&& entries, std::vector<std::uint32_t>&& order)
        : entries_(std::move(entries)), order_(std::move(order))
    {
    }

    bool empty() const { return head_ == order_.size(); }
    std::size_t size() const { return order_.size() - head_; }
    value_type& operator[](std::size_t i) { return entries_[order_[head_ + i]]; }
    const value_type& operator[](std::size_t i) const { return entries_[order_[head_ + i]]; }
    value_type& front() { return (*this)[0]; }
    const value_type& front() const { return (*this)[0]; }
    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, size()); }

    void clear();
    void pop_front();
    // Inserts before element `position`; at or past the end it appends.
    void insert(std::size_t position, value_type entry);
    void push_back(value_type entry) { insert(size(), std::move(entry)); }
    // Orders the entries by `less`, keeping the order of those it holds equal.
    template <class Less> void stable_sort(Less less)
    {
        std::stable_sort(order_.begin() + static_cast<std::ptrdiff_t>(head_), order_.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return less(entries_[a], entries_[b]); });
    }
    // Removes the entries for which pred is true, keeping the order of the rest.
    template <class Pred> void erase_if(Pred pred)
    {
        std::size_t kept = head_;
        for (std::size_t i = head_; i < order_.size(); ++i) {
            value_type& e = entries_[order_[i]];
            if (pred(static_cast<const value_type&>(e)))
                e = value_type{};
            else
                order_[kept++] = order_[i];
        }
        order_.resize(kept);
    }

private:
    std::deque<value_type> entries_; // grows without moving a card
    std::vector<std::uint32_t> order_;
    std::size_t head_ = 0; // positions before it are dropped
};

// Kinds of run.
constexpr std::int32_t kModeNewCards = 1; // states 0 and 1
constexpr std::int32_t kModeDailyPractice = 2;
constexpr std::int32_t kModeBelowLevel = 3; // learnt cards below a knowledge limit
constexpr std::int32_t kModeAllCards = 4;

// The options of the current run, as the last Start call stored them.
struct TtypZkouseni {
    std::int32_t mode = 0;
    std::int32_t repeatIndex = 0;      // 0..6: how far back a "not known" card is put
    std::int32_t randomOrder = 0;      // 1 random, 0 card-table order
    std::int32_t repeatUntilKnown = 0; // 1 on
    std::vector<TBranchPath> pickedPaths;
    std::int32_t intervalIndex = 0; // 0..9, mode 3 only: limit (index + 1) x 3000
};

// What the status bar shows of the front card (now, or after a grade).
struct TFrontSummary {
    std::int32_t due = 0;
    std::int32_t timesTested = 0;
    std::int32_t lastTestDay = 0;
    std::int32_t level = 0;
    std::int32_t queueLength = 0;
};

// Flags of the folder tree's test pick. A click in the pick (or a change of the
// test options) sets TestSelectionChanged to 1; a running test build stops at
// its next look. TestBuildRunning is 1 while the tree's automatic build runs.
extern std::uint8_t TestSelectionChanged;
extern std::uint8_t TestBuildRunning;

class TZkouseni {
public:
    explicit TZkouseni(const QString& name = QString());

    QString Name; // kept, not used
    // The card store the engine builds its queues from and grades into: the
    // program's DMan, or a store of its own (the merge runs engines over its
    // stores). Changing it, or its table, empties the queue at the next look.
    void SetStore(TDMan* store) { store_ = store; }
    TDMan* Store() const { return store_; }
    TtypZkouseni Options;
    // The due day that grade 1, 2, 3 would give the front card, worked out when
    // the card was shown, so that the day the buttons announce is the day stored.
    std::int32_t NextDue1 = 0;
    std::int32_t NextDue2 = 0;
    std::int32_t NextDue3 = 0;
    // After a test build: 1 when the picked folders hold cards below the
    // knowledge limit (whether or not their state suited the mode).
    std::uint8_t CardsFound = 0;

    // The state store counts test and Daily-practice starts; it hooks in here.
    mq::Hook<void()> CountTestStart{"TZkouseni.CountTestStart"};
    mq::Hook<void()> CountDailyPracticeStart{"TZkouseni.CountDailyPracticeStart"};

    // --- building the queue
    void StartTest(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder, std::int32_t repeatUntilKnown,
                   std::int32_t intervalIndex, const std::vector<TBranchPath>& paths, std::uint8_t includeSubBranches,
                   std::uint8_t capAt400, std::uint8_t& capReached);
    void StartDailyPractice(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder,
                            std::int32_t repeatUntilKnown, std::int32_t intervalIndex);
    // Lets the GUI handle its events every fifth card; a new pick meanwhile
    // (TestSelectionChanged) stops it with what it has built so far.
    void GenerateTest(const std::vector<TBranchPath>& paths, std::uint8_t includeSubBranches, std::uint8_t capAt400,
                      std::uint8_t& capReached);
    // The learnt cards (state 2) due on the whole day of `date` or before.
    void GenerateDailyPractice(double date);
    // Puts the least known cards first; cards of one level keep their order
    // (the table's or the random one).
    void OrderWorstKnownFirst();
    // True while a build runs (it pumps events): a database must not be closed
    // from inside it. A build started meanwhile returns at once.
    bool BuildRunning() const { return building_; }
    // Empties the queue; a database was opened or closed.
    void Clear();

    // --- the front card
    bool FrontSummary(std::int32_t& due, std::int32_t& timesTested, std::int32_t& lastTestDay, std::int32_t& level,
                      std::int32_t& queueLength);
    bool FrontSummary(TFrontSummary& summary);
    // -1 when the queue is empty.
    std::int32_t FrontIndex();
    // The copy of the card being asked, for the drill to show; null when the
    // queue is empty. Valid until the queue changes.
    const TVocabulary* FrontCard();
    // Writes what grading changed in the front copy into its card in the table
    // (memory only): the learning data. Texts, languages, folder and sync
    // record stay as the table has them, so no edit made meanwhile is undone.
    void WriteBackFront();
    // WriteBackFront, then the next card comes to the front.
    void DropFront();
    // After the user edited the card being asked: the card in the table and
    // every copy of it in the queue take the texts (the languages), in the
    // form the card table keeps them.
    void SetFrontTexts(const QString& question, const QString& answer);
    void SetFrontLanguages(std::uint16_t questionLanguage, std::uint16_t answerLanguage);
    // Deletes the front card from the database, with every copy of it in the queue.
    void DeleteFront();

    // --- grading
    // For the front card: the due days that grades 1, 2, 3 would give, as days
    // from today. Called each time a question is shown, before it is graded.
    void ComputeNextDueDays(std::int32_t& interval1, std::int32_t& interval2, std::int32_t& interval3);
    // Grade 1 known, 2 partly known, 3 not known: updates the front card and puts
    // a copy back when it has to be asked again in this run. The caller drops
    // the front afterwards.
    void Grade(int grade);
    void ApplyGrade(int grade);
    // Inserts a copy of the front entry at `position` (0 = front); at or past the
    // end it is appended.
    void ReinsertFront(int position);
    // What `grade` would give the front card, without changing it; false when
    // the queue is empty or the grade is not 1..3.
    bool PreviewGrade(int grade, TFrontSummary& summary);

    // --- a typed answer
    // Lines of a text: CR LF, a lone CR and a lone LF each end a line; empty
    // lines are left out.
    static QStringList SplitLines(const QString& text);
    // 1 when the typed text is right, 4 when it is wrong. Typing any one line of
    // a several-line answer (ASCII letters in either case) counts as the whole
    // answer; an empty answer is never right.
    static int CheckTypedAnswer(const QString& typed, const QString& expected);

    // --- the queue as it stands (empty once its card table is gone)
    const TTestQueue& Queue();
    int QueueLength();

private:
    bool Current();
    bool StillInTable(const TVygenerovaneSlovicko& entry) const;
    void Discard();
    void StoreOptions(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder,
                      std::int32_t repeatUntilKnown, std::int32_t intervalIndex);
    void AdoptTable();

    TDMan* store_ = nullptr;
    TTestQueue queue_;
    // The table the queue was built from; when it is gone the queue goes too.
    const TDMan* source_ = nullptr;
    std::uint64_t generation_ = 0;
    // NextDue1..3 belong to the card now at the front.
    bool nextDueValid_ = false;
    bool building_ = false;
    bool buildCancelled_ = false;
};

// The program's one engine, over DMan (see app/ProgramObjects).
extern TZkouseni* Zkouseni;
