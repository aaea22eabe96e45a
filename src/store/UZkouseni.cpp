#include "store/UZkouseni.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/EventPump.h"
#include "common/Random.h"

#include <algorithm>
#include <bit>

std::uint8_t TestSelectionChanged = 0;
std::uint8_t TestBuildRunning = 0;
TZkouseni* Zkouseni = nullptr;

namespace {

constexpr std::size_t kTestCap = 400;
constexpr std::int32_t kNoLevelLimit = 33000;
constexpr int kPumpEvery = 5;

// The free places of an array, 64 to a word, with a Fenwick tree over the
// words' counts: small enough to stay in the cache for any queue.
class FreePlaces {
public:
    explicit FreePlaces(std::size_t n) : bits_((n + 63) / 64, ~std::uint64_t{0})
    {
        if (n % 64 != 0)
            bits_.back() = (std::uint64_t{1} << (n % 64)) - 1;
        // Over a power-of-two number of words (the missing ones have nothing
        // free), so that the search needs no bounds check.
        while (words_ < bits_.size())
            words_ *= 2;
        tree_.assign(words_ + 1, 0);
        for (std::size_t i = 1; i <= words_; ++i) {
            if (i <= bits_.size())
                tree_[i] += static_cast<std::uint32_t>(std::popcount(bits_[i - 1]));
            const std::size_t up = i + (i & (~i + 1));
            if (up <= words_)
                tree_[up] += tree_[i];
        }
    }

    // Takes the free place with `rank` free places before it, and returns it.
    std::size_t Take(std::uint32_t rank)
    {
        // The word that holds it. The steps are taken by multiplying with 0 or
        // 1: a branch here would be mispredicted half the time.
        std::uint32_t wanted = rank + 1;
        std::size_t word = 0;
        for (std::size_t step = words_ / 2; step > 0; step /= 2) {
            const std::uint32_t free = tree_[word + step];
            const std::uint32_t right = free < wanted ? 1u : 0u;
            word += step * right;
            wanted -= free * right;
        }
        // Its bit within the word.
        std::uint64_t w = bits_[word];
        std::uint32_t r = wanted - 1;
        std::size_t bit = 0;
        for (unsigned width = 32; width > 0; width /= 2) {
            const auto low = static_cast<std::uint32_t>(std::popcount(w & ((std::uint64_t{1} << width) - 1)));
            const std::uint32_t up = r >= low ? 1u : 0u;
            r -= low * up;
            w >>= width * up;
            bit += width * up;
        }
        bits_[word] &= ~(std::uint64_t{1} << bit);
        for (std::size_t i = word + 1; i <= words_; i += i & (~i + 1))
            --tree_[i];
        return word * 64 + bit;
    }

private:
    std::vector<std::uint64_t> bits_;
    std::size_t words_ = 1;
    std::vector<std::uint32_t> tree_;
};

// Entry k was inserted at position draws[k] of the k entries before it. Its
// final place: walking from the last entry to the first, each takes the
// draws[k]-th of the places that the later entries left free (an insertion
// never changes the order of the entries already in). Returns order[place] = k.
// The same order as inserting into an array, in n log n instead of n squared.
std::vector<std::uint32_t> OrderFromInsertionDraws(const std::vector<std::uint32_t>& draws)
{
    FreePlaces free(draws.size());
    std::vector<std::uint32_t> order(draws.size(), 0);
    for (std::size_t k = draws.size(); k-- > 0;)
        order[free.Take(draws[k])] = static_cast<std::uint32_t>(k);
    return order;
}

// Collects the entries of a build, copying each card while the scan has it at
// hand. In random order each entry is inserted at Random(n + 1) of the n entries
// before it: the draws are made as the entries come and the order is worked out
// at the end; only the order array is shuffled, no card is moved.
class QueueBuilder {
public:
    explicit QueueBuilder(bool random) : random_(random) {}

    std::size_t size() const { return entries_.size(); }

    void Add(const TVocabulary& card, std::size_t index)
    {
        if (random_) {
            // A position past the end appends.
            const auto n = static_cast<std::uint32_t>(entries_.size());
            draws_.push_back(std::min(static_cast<std::uint32_t>(mq::Random(static_cast<int>(n) + 1)), n));
        }
        entries_.emplace_back(card, static_cast<std::int32_t>(index), std::uint8_t{0});
    }

    TTestQueue Finish()
    {
        std::vector<std::uint32_t> order;
        if (random_) {
            order = OrderFromInsertionDraws(draws_);
        } else {
            order.resize(entries_.size());
            for (std::size_t k = 0; k < order.size(); ++k)
                order[k] = static_cast<std::uint32_t>(k);
        }
        return TTestQueue(std::move(entries_), std::move(order));
    }

private:
    bool random_;
    std::deque<TVygenerovaneSlovicko> entries_;
    std::vector<std::uint32_t> draws_;
};

// With sub-branches the card lies in the picked branch or below it: the leading
// non-zero bytes of the picked path must match. Without, in the branch itself.
bool PathMatches(const TBranchPath& picked, const TBranchPath& card, bool includeSubBranches)
{
    if (!includeSubBranches)
        return picked == card;
    for (std::size_t k = 0; k < picked.size() && picked[k] != 0; ++k) {
        if (picked[k] != card[k])
            return false;
    }
    return true;
}

bool StateSuitsMode(std::int32_t mode, std::uint8_t state)
{
    switch (mode) {
    case kModeNewCards:
        return state == 0 || state == 1;
    case kModeDailyPractice:
    case kModeBelowLevel:
        return state == 2 || state == 3;
    case kModeAllCards:
        return true;
    default:
        return false;
    }
}

// Day numbers of the card record are 32-bit; the sums below are taken in 64
// bits and the results wrapped, so that nonsense in a card file cannot overflow.
std::int32_t Day32(std::int64_t v) { return mq::Wrap32(v); }

// The new knowledge level after a grade of a card graded before (level 0..30000).
std::int32_t LevelAfter(std::int32_t level, int grade)
{
    const double l = level;
    switch (grade) {
    case 1:
        return mq::Wrap32(mq::Round((2 * l + 30000) / 3));
    case 2:
        return mq::Wrap32(mq::Round((2 * l + 15000) / 3));
    default:
        return mq::Wrap32(mq::Round(2 * l / 3));
    }
}

// The level of a card graded for the first time.
std::int32_t FirstLevel(int grade)
{
    switch (grade) {
    case 1:
        return 20001 + mq::Random(2000);
    case 2:
        return 12000 + mq::Random(2000);
    default:
        return 4000 + mq::Random(2000);
    }
}

// Due day after grade 1 of a card graded before. May draw once (the year cap).
std::int32_t DueAfterGrade1(const TVocabulary& c, std::int64_t today)
{
    const std::int64_t D = c.DueDay, P = c.LastTestDay;
    const std::int64_t L1 = mq::Round((2.0 * c.KnowledgeLevel + 30000) / 3);
    // 64-bit by design; wrapped rather than overflowed on a nonsense card.
    const auto X =
        static_cast<std::int64_t>(static_cast<std::uint64_t>(D - P + 3) * static_cast<std::uint64_t>(L1) * 2u);
    std::int64_t due;
    if (today >= D) {
        due = mq::Round(static_cast<double>(X) / 35000) + today + 1;
    } else {
        // Graded early: two thirds of the old interval counted from today, one
        // third of the new due day.
        const std::int64_t T = mq::Round(static_cast<double>(X) / 35000 + static_cast<double>(today) + 1);
        due = mq::Round((2.0 * static_cast<double>(D + today - P) + static_cast<double>(T)) / 3);
    }
    std::int32_t next = Day32(due);
    if (static_cast<std::int64_t>(next) - today > 364)
        next = Day32(today + 320 + mq::Random(44));
    return next;
}

// Due day after grade 2 of a card graded before. Draws once, always.
std::int32_t DueAfterGrade2(const TVocabulary& c, std::int64_t today)
{
    const std::int64_t D = c.DueDay, P = c.LastTestDay;
    const std::int32_t L2 = mq::Wrap32(mq::Round((2.0 * c.KnowledgeLevel + 15000) / 3));
    const std::int32_t R = mq::Random(2);
    // A 32-bit product by design: it wraps in two's complement.
    const std::int32_t Y = mq::Mul32(mq::Mul32(mq::Sub32(mq::Add32(R, c.DueDay), c.LastTestDay), L2), 2);
    const std::int64_t T = mq::Round(static_cast<double>(Y) / 45000 + static_cast<double>(today));
    std::int64_t due;
    if (today >= D) {
        due = T == today ? today + 1 : T;
    } else {
        const std::int64_t B = T == today ? D + 1 : D;
        due = mq::Round((2.0 * static_cast<double>(B + today - P) + static_cast<double>(T)) / 3);
    }
    std::int32_t next = Day32(due);
    if (static_cast<std::int64_t>(next) - today > 364)
        next = Day32(today + 364);
    return next;
}

// Due day after grade 3: half the last interval from today.
std::int32_t DueAfterGrade3(const TVocabulary& c, std::int64_t today)
{
    const std::int64_t gap = static_cast<std::int64_t>(c.DueDay) - c.LastTestDay;
    return Day32(mq::Round(static_cast<double>(today) + static_cast<double>(gap) / 2));
}

// Where the copy of a "not known" card goes, the front being 0; -1: nowhere.
int RepeatPosition(std::int32_t repeatIndex)
{
    switch (repeatIndex) {
    case 0:
        return 3;
    case 1:
        return 5;
    case 2:
        return 7;
    case 3:
        return 11;
    case 4:
        return 3 + mq::Random(5);
    case 5:
        return 5 + mq::Random(7);
    case 6:
        return 11 + mq::Random(10);
    default:
        return -1;
    }
}

bool ValidGrade(int grade) { return grade >= 1 && grade <= 3; }

} // namespace

// ---------------------------------------------------------------- the queue's array

void TTestQueue::clear()
{
    entries_.clear();
    order_.clear();
    head_ = 0;
}

void TTestQueue::pop_front()
{
    entries_[order_[head_]] = value_type{}; // let go of the card's texts now
    ++head_;
    if (head_ == order_.size())
        clear();
    else if (head_ > 64 && head_ > order_.size() / 2) {
        order_.erase(order_.begin(), order_.begin() + static_cast<std::ptrdiff_t>(head_));
        head_ = 0;
    }
}

void TTestQueue::insert(std::size_t position, value_type entry)
{
    const auto at = static_cast<std::ptrdiff_t>(head_ + std::min(position, size()));
    order_.insert(order_.begin() + at, static_cast<std::uint32_t>(entries_.size()));
    entries_.push_back(std::move(entry));
}

TZkouseni::TZkouseni(const QString& name) : Name(name) {}

// ---------------------------------------------------------------- the queue's table

bool TZkouseni::Current()
{
    if (!queue_.empty() && (store_ == nullptr || store_ != source_ || store_->TableGeneration() != generation_))
        Discard();
    return !queue_.empty();
}

bool TZkouseni::StillInTable(const TVygenerovaneSlovicko& entry) const
{
    return store_ != nullptr && entry.index >= 0 && static_cast<std::size_t>(entry.index) < store_->CardTable.size()
        && store_->CardTable[static_cast<std::size_t>(entry.index)].CardId == entry.card.CardId;
}

void TZkouseni::Discard()
{
    queue_.clear();
    nextDueValid_ = false;
}

void TZkouseni::AdoptTable()
{
    source_ = store_;
    generation_ = store_ != nullptr ? store_->TableGeneration() : 0;
}

void TZkouseni::Clear()
{
    Discard();
    if (building_)
        buildCancelled_ = true;
}

const TTestQueue& TZkouseni::Queue()
{
    Current();
    return queue_;
}

int TZkouseni::QueueLength() { return Current() ? static_cast<int>(queue_.size()) : 0; }

// ---------------------------------------------------------------- building

void TZkouseni::StoreOptions(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder,
                             std::int32_t repeatUntilKnown, std::int32_t intervalIndex)
{
    Options.mode = mode;
    Options.repeatIndex = repeatIndex;
    Options.randomOrder = randomOrder == 1 ? 1 : 0;
    Options.repeatUntilKnown = repeatUntilKnown;
    Options.intervalIndex = intervalIndex;
}

void TZkouseni::StartTest(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder,
                          std::int32_t repeatUntilKnown, std::int32_t intervalIndex,
                          const std::vector<TBranchPath>& paths, std::uint8_t includeSubBranches, std::uint8_t capAt400,
                          std::uint8_t& capReached)
{
    capReached = 0;
    // Started again from an event handled inside a running build: the running
    // one owns the options and the queue.
    if (building_)
        return;
    CardsFound = 0;
    StoreOptions(mode, repeatIndex, randomOrder, repeatUntilKnown, intervalIndex);
    Options.pickedPaths = paths;
    if (CountTestStart)
        CountTestStart();
    GenerateTest(paths, includeSubBranches, capAt400, capReached);
}

void TZkouseni::StartDailyPractice(std::int32_t mode, std::int32_t repeatIndex, std::uint8_t randomOrder,
                                   std::int32_t repeatUntilKnown, std::int32_t intervalIndex)
{
    if (building_)
        return;
    if (CountDailyPracticeStart)
        CountDailyPracticeStart();
    StoreOptions(mode, repeatIndex, randomOrder, repeatUntilKnown, intervalIndex);
    GenerateDailyPractice(mq::Now());
}

void TZkouseni::GenerateTest(const std::vector<TBranchPath>& paths, std::uint8_t includeSubBranches,
                             std::uint8_t capAt400, std::uint8_t& capReached)
{
    capReached = 0;
    mq::ReentryGuard guard(building_);
    if (!guard.entered())
        return;
    buildCancelled_ = false;
    const std::int64_t limit =
        Options.mode == kModeBelowLevel ? (static_cast<std::int64_t>(Options.intervalIndex) + 1) * 3000 : kNoLevelLimit;
    Discard();
    AdoptTable();
    if (store_ == nullptr)
        return;
    const TDMan* table = store_;
    const std::uint64_t generation = table->TableGeneration();

    QueueBuilder built(Options.randomOrder == 1);
    bool stop = false;
    for (std::size_t i = 0; !stop && i < table->CardTable.size(); ++i) {
        if (i % kPumpEvery == 0) {
            mq::ProcessMessages();
            if (TestSelectionChanged == 1) {
                TestBuildRunning = 0;
                break;
            }
            // The pump may have closed the database or changed its cards: what
            // was collected belongs to a table that is gone.
            if (buildCancelled_ || store_ != table || table->TableGeneration() != generation)
                return;
        }
        const TVocabulary& card = table->CardTable[i];
        for (const TBranchPath& picked : paths) {
            if (!PathMatches(picked, card.BranchPath, includeSubBranches != 0))
                continue;
            if (built.size() >= kTestCap && capAt400 == 1) {
                capReached = 1;
                stop = true;
                break;
            }
            if (card.KnowledgeLevel >= limit)
                continue;
            CardsFound = 1;
            if (!StateSuitsMode(Options.mode, card.LearningState))
                continue;
            built.Add(card, i);
        }
    }
    queue_ = built.Finish();
}

void TZkouseni::OrderWorstKnownFirst()
{
    if (!Current())
        return;
    queue_.stable_sort([](const TVygenerovaneSlovicko& a, const TVygenerovaneSlovicko& b) {
        return a.card.KnowledgeLevel < b.card.KnowledgeLevel;
    });
    nextDueValid_ = false;
}

void TZkouseni::GenerateDailyPractice(double date)
{
    mq::ReentryGuard guard(building_);
    if (!guard.entered())
        return;
    Discard();
    AdoptTable();
    if (store_ == nullptr)
        return;
    const std::int64_t day = mq::Trunc(date);
    QueueBuilder built(Options.randomOrder == 1);
    const tData& cards = store_->CardTable;
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (cards[i].DueDay <= day && cards[i].LearningState == 2)
            built.Add(cards[i], i);
    }
    queue_ = built.Finish();
}

// ---------------------------------------------------------------- the front card

bool TZkouseni::FrontSummary(std::int32_t& due, std::int32_t& timesTested, std::int32_t& lastTestDay,
                             std::int32_t& level, std::int32_t& queueLength)
{
    if (!Current())
        return false;
    const TVocabulary& c = queue_.front().card;
    due = c.DueDay;
    timesTested = c.TimesTested;
    lastTestDay = c.LastTestDay;
    level = c.KnowledgeLevel;
    queueLength = static_cast<std::int32_t>(queue_.size());
    return true;
}

bool TZkouseni::FrontSummary(TFrontSummary& s)
{
    return FrontSummary(s.due, s.timesTested, s.lastTestDay, s.level, s.queueLength);
}

std::int32_t TZkouseni::FrontIndex() { return Current() ? queue_.front().index : -1; }

const TVocabulary* TZkouseni::FrontCard() { return Current() ? &queue_.front().card : nullptr; }

void TZkouseni::WriteBackFront()
{
    if (!Current())
        return;
    TVygenerovaneSlovicko& front = queue_.front();
    // Never over another card: the table must still hold this one at its place.
    if (front.graded == 0 || !StillInTable(front))
        return;
    // Only what a grade changes goes back. The card's texts, languages, folder
    // and sync record may have been edited (or saved) since the copy was
    // taken; a grade must never undo that.
    TVocabulary& target = store_->CardTable[static_cast<std::size_t>(front.index)];
    const TVocabulary& graded = front.card;
    target.DueDay = graded.DueDay;
    target.KnowledgeLevel = graded.KnowledgeLevel;
    target.TimesTested = graded.TimesTested;
    target.LastTestDay = graded.LastTestDay;
    // A grade makes the card learnt and keeps its Daily-practice membership,
    // which the editor may have switched meanwhile.
    if (graded.LearningState >= 2 && target.LearningState < 2)
        target.LearningState = static_cast<std::uint8_t>(target.LearningState + 2);
    target.StateChanged = 1;
    front.graded = 0;
}

void TZkouseni::DropFront()
{
    if (!Current())
        return;
    WriteBackFront();
    queue_.pop_front();
    nextDueValid_ = false;
}

void TZkouseni::SetFrontTexts(const QString& typedQuestion, const QString& typedAnswer)
{
    if (!Current())
        return;
    const QString question = TDMan::StoredCardText(typedQuestion);
    const QString answer = TDMan::StoredCardText(typedAnswer);
    // The write-back carries no texts: they go to the table now, and to the
    // copies further back, which the drill shows later.
    const TVygenerovaneSlovicko& front = queue_.front();
    if (StillInTable(front)) {
        TVocabulary& target = store_->CardTable[static_cast<std::size_t>(front.index)];
        if (target.Question != question || target.Answer != answer)
            target.TextsChanged = 1;
        target.Question = question;
        target.Answer = answer;
    }
    const std::int32_t index = front.index;
    for (auto& e : queue_) {
        if (e.index != index)
            continue;
        e.card.Question = question;
        e.card.Answer = answer;
    }
}

void TZkouseni::SetFrontLanguages(std::uint16_t questionLanguage, std::uint16_t answerLanguage)
{
    if (!Current())
        return;
    const TVygenerovaneSlovicko& front = queue_.front();
    if (StillInTable(front)) {
        TVocabulary& target = store_->CardTable[static_cast<std::size_t>(front.index)];
        if (target.QuestionLanguage != questionLanguage || target.AnswerLanguage != answerLanguage)
            target.TextsChanged = 1;
        target.QuestionLanguage = questionLanguage;
        target.AnswerLanguage = answerLanguage;
    }
    const std::int32_t index = front.index;
    for (auto& e : queue_) {
        if (e.index != index)
            continue;
        e.card.QuestionLanguage = questionLanguage;
        e.card.AnswerLanguage = answerLanguage;
    }
}

void TZkouseni::DeleteFront()
{
    if (!Current())
        return;
    const std::int32_t index = queue_.front().index;
    if (StillInTable(queue_.front())) {
        store_->DeleteWord(index);
        generation_ = store_->TableGeneration();
    }
    // Its copies go with it; the cards behind it in the table moved up by one.
    queue_.erase_if([index](const TVygenerovaneSlovicko& e) { return e.index == index; });
    for (auto& e : queue_) {
        if (e.index > index) {
            --e.index;
            e.card.Index = e.index;
        }
    }
    nextDueValid_ = false;
}

// ---------------------------------------------------------------- grading

void TZkouseni::ComputeNextDueDays(std::int32_t& interval1, std::int32_t& interval2, std::int32_t& interval3)
{
    interval1 = interval2 = interval3 = 0;
    if (!Current())
        return;
    const TVocabulary& c = queue_.front().card;
    const std::int64_t today = mq::Today();
    if (c.TimesTested == 0) {
        NextDue1 = Day32(today + 3 + mq::Random(5));
        NextDue2 = Day32(today + 1 + mq::Random(4));
        NextDue3 = Day32(today + 1 + mq::Random(2));
    } else {
        NextDue1 = DueAfterGrade1(c, today);
        NextDue2 = DueAfterGrade2(c, today);
        NextDue3 = DueAfterGrade3(c, today);
    }
    interval1 = Day32(NextDue1 - today);
    interval2 = Day32(NextDue2 - today);
    interval3 = Day32(NextDue3 - today);
    // A due day before the last test day (a clock set back, an edited file)
    // gives a negative interval; such a card starts over from a fresh one.
    if (interval1 < 0) {
        interval1 = 6 + mq::Random(20);
        NextDue1 = Day32(today + interval1);
    }
    if (interval2 < 0) {
        interval2 = 3 + mq::Random(6);
        NextDue2 = Day32(today + interval2);
    }
    if (interval3 < 0) {
        interval3 = mq::Random(2);
        NextDue3 = Day32(today + interval3);
    }
    nextDueValid_ = true;
}

void TZkouseni::ApplyGrade(int grade)
{
    if (!ValidGrade(grade) || !Current())
        return;
    TVocabulary& c = queue_.front().card;
    const std::int32_t today = mq::Today();
    if (c.TimesTested == 0) {
        c.TimesTested = 1;
        c.KnowledgeLevel = FirstLevel(grade);
    } else {
        c.TimesTested = mq::Add32(c.TimesTested, 1);
        c.KnowledgeLevel = LevelAfter(c.KnowledgeLevel, grade);
    }
    c.LastTestDay = today;
    if (grade != 3 && (c.LearningState == 0 || c.LearningState == 1))
        c.LearningState = static_cast<std::uint8_t>(c.LearningState + 2);
    c.DueDay = grade == 1 ? NextDue1 : grade == 2 ? NextDue2 : NextDue3;
    // The learning data changed since loading: the next sync must know it.
    c.StateChanged = 1;
    queue_.front().graded = 1;
}

void TZkouseni::Grade(int grade)
{
    if (!ValidGrade(grade) || !Current())
        return;
    // The due days belong to the card they were worked out for; a grade on a
    // card that was never shown works them out first.
    if (!nextDueValid_) {
        std::int32_t i1 = 0, i2 = 0, i3 = 0;
        ComputeNextDueDays(i1, i2, i3);
    }
    ApplyGrade(grade);
    TVygenerovaneSlovicko& front = queue_.front();
    if (Options.repeatUntilKnown == 1 && grade == 3)
        front.repeatUntilKnown = 1;
    if (grade != 3 && front.repeatUntilKnown != 1)
        return;
    // Known at last: this copy is the last extra repetition.
    if (grade != 3)
        front.repeatUntilKnown = 0;
    const int position = RepeatPosition(Options.repeatIndex);
    if (position >= 0)
        ReinsertFront(position);
}

void TZkouseni::ReinsertFront(int position)
{
    if (!Current())
        return;
    // Never before the card being asked: the copy would take its place. The
    // copy holds what the front writes back; it has nothing of its own to
    // write until it is graded itself.
    TVygenerovaneSlovicko copy = queue_.front();
    copy.graded = 0;
    queue_.insert(static_cast<std::size_t>(std::max(position, 1)), std::move(copy));
}

bool TZkouseni::PreviewGrade(int grade, TFrontSummary& summary)
{
    if (!ValidGrade(grade) || !Current())
        return false;
    const TVocabulary& c = queue_.front().card;
    const std::int32_t today = mq::Today();
    summary.timesTested = mq::Add32(c.TimesTested, 1);
    summary.lastTestDay = today;
    if (c.TimesTested == 0) {
        summary.level = FirstLevel(grade);
        summary.due = c.DueDay;
    } else {
        summary.level = LevelAfter(c.KnowledgeLevel, grade);
        summary.due = grade == 1 ? DueAfterGrade1(c, today)
            : grade == 2         ? DueAfterGrade2(c, today)
                                 : DueAfterGrade3(c, today);
    }
    summary.queueLength = static_cast<std::int32_t>(queue_.size());
    return true;
}

// --- a typed answer

namespace {

// Windows line ends and old Mac ones read as the one break the typing box makes.
QString UnifyBreaks(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Only the ASCII letters are folded: an accented letter in the wrong case is
// a different letter to the learner, and so to the check.
QString FoldAscii(QString text)
{
    for (QChar& c : text)
        if (c.unicode() >= 'A' && c.unicode() <= 'Z')
            c = QChar(c.unicode() + ('a' - 'A'));
    return text;
}

} // namespace

QStringList TZkouseni::SplitLines(const QString& text)
{
    return UnifyBreaks(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int TZkouseni::CheckTypedAnswer(const QString& typed, const QString& expected)
{
    // Empty lines count on neither side: a stray Enter is no mistake.
    const QStringList lines = SplitLines(expected);
    const QString answer = lines.join(QLatin1Char('\n'));
    QString given = SplitLines(typed).join(QLatin1Char('\n'));
    if (given.isEmpty())
        return 4;
    const QString folded = FoldAscii(given);
    for (const QString& line : lines)
        if (FoldAscii(line) == folded) {
            given = answer;
            break;
        }
    return given == answer ? 1 : 4;
}
