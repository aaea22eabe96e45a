// The test and Daily-practice queues: which cards a build takes, in which
// order, where it stops, and how the queue keeps to the card table it came from.
#include "ZkouseniTestSupport.h"

#include "common/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <random>

namespace {

// ---------------------------------------------------------------- folder tests

struct FolderCase {
    // name also names each test instance, through the generator lambda passed to
    // INSTANTIATE_TEST_SUITE_P, and is all PrintTo shows. picked and includeSubBranches go
    // straight to StartTest, and expected is the queue as Labels() writes it: labels in queue
    // order, joined by single spaces.
    const char* name;
    std::vector<TBranchPath> picked;
    std::uint8_t includeSubBranches;
    const char* expected;
    // Google Test finds this PrintTo by argument lookup when it prints a parameter; without it a
    // failing case would be shown as the struct's raw bytes.
    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

// Each instantiated case gets a fresh fixture, so the six cards added below make up the whole
// table for that case.
class FolderMatching : public EngineTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(FolderMatching, TakesTheCardsOfThePickedBranches)
{
    // The cards lie under two top branches and at three depths, so each case can tell an exact
    // path match from a prefix match. F at [2,1] and B at [1,2] hold the same bytes in the
    // opposite order.
    Add({"A", Path({1})});
    Add({"B", Path({1, 2})});
    Add({"C", Path({1, 2, 3})});
    Add({"D", Path({2})});
    Add({"E", Path({1, 3})});
    Add({"F", Path({2, 1})});
    // Starting the out value at 9 shows that StartTest writes 0 when the cap byte is off, rather
    // than leaving the value alone.
    std::uint8_t cap = 9;
    // Arguments in order, as the option test further down shows: mode, repeat index, random-order
    // byte, repeat-until-known byte, interval index, picked paths, include-sub-branches byte,
    // cap-at-400 byte, then the cap-reached out value. All-cards mode keeps the state and level
    // filters out of these cases.
    engine.StartTest(kModeAllCards, 0, 0, 0, 0, GetParam().picked, GetParam().includeSubBranches, 0, cap);
    EXPECT_EQ(Labels(), GetParam().expected);
    EXPECT_EQ(cap, 0);
}

// Worked example TopBranchAndBelow: [1] with sub-branches takes A [1], B [1,2], C [1,2,3] and E
// [1,3], but neither D [2] nor F [2,1]. The queue follows table order, not pick order: [2] picked
// before [1] still gives A D. An empty path with sub-branches on is a prefix of every path, but
// alone it matches nothing, because no card here has an empty path.
INSTANTIATE_TEST_SUITE_P(Engine, FolderMatching,
                         ::testing::Values(FolderCase{"BranchItself", {Path({1, 2})}, 0, "B"},
                                           FolderCase{"BranchAndBelow", {Path({1, 2})}, 1, "B C"},
                                           FolderCase{"TopBranchItself", {Path({1})}, 0, "A"},
                                           FolderCase{"TopBranchAndBelow", {Path({1})}, 1, "A B C E"},
                                           // The second byte must match too: [2,1] is not below [1,2].
                                           FolderCase{"OtherTopBranchAndBelow", {Path({2})}, 1, "D F"},
                                           FolderCase{"EmptyPathTakesAllWithSubBranches", {Path({})}, 1, "A B C D E F"},
                                           FolderCase{"EmptyPathAloneMatchesNothing", {Path({})}, 0, ""},
                                           // A card under two picked paths is queued once for each.
                                           FolderCase{"TwoPathsOverlap", {Path({1}), Path({1, 2})}, 1, "A B B C C E"},
                                           FolderCase{"TwoPathsInPickOrder", {Path({2}), Path({1})}, 0, "A D"},
                                           FolderCase{"NothingPicked", {}, 1, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// cardsFound is the value CardsFound must hold after the build. It is 1 in every case, even for
// mode 5, which queues nothing.
struct ModeCase {
    const char* name;
    std::int32_t mode;
    std::int32_t intervalIndex;
    const char* expected;
    std::uint8_t cardsFound;
    friend void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }
};

class TestModes : public EngineTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TestModes, FilterByStateAndKnowledgeLimit)
{
    // The fields here are label, path, learning state and knowledge level. The L cards straddle
    // level bounds so each interval index shows where its limit falls, and Other sits outside the
    // picked folder.
    Add({"N0", Path({1}), 0, 100});
    Add({"N1", Path({1}), 1, 0});
    Add({"L2999", Path({1}), 2, 2999});
    Add({"L3000", Path({1}), 2, 3000});
    Add({"L29999", Path({1}), 2, 29999});
    Add({"L30000", Path({1}), 3, 30000});
    Add({"Other", Path({2}), 2, 10});
    // A leftover 7 shows that StartTest overwrites CardsFound rather than adding to it.
    engine.CardsFound = 7;
    std::uint8_t cap = 0;
    // Sub-branches and the cap are both off; only the mode and the interval index vary per case.
    engine.StartTest(GetParam().mode, 0, 0, 0, GetParam().intervalIndex, {Path({1})}, 0, 0, cap);
    EXPECT_EQ(Labels(), GetParam().expected);
    EXPECT_EQ(engine.CardsFound, GetParam().cardsFound);
}

// New-cards mode takes states 0 and 1 only. Daily-practice and below-level modes take states 2 and
// 3, and below-level also needs the level to be under the limit for its index. At index 0, level
// 2999 passes and 3000 fails; at index 4, 3000 passes and 29999 fails; at index 9, 29999 passes
// and 30000 fails.
INSTANTIATE_TEST_SUITE_P(Engine, TestModes,
                         ::testing::Values(ModeCase{"NewCards", kModeNewCards, 0, "N0 N1", 1},
                                           // Modes other than 3 have no limit, whatever the interval index.
                                           ModeCase{"LearntWithoutLimit", kModeDailyPractice, 0,
                                                    "L2999 L3000 L29999 L30000", 1},
                                           ModeCase{"BelowLimitIndex0", kModeBelowLevel, 0, "L2999", 1},
                                           ModeCase{"BelowLimitIndex4", kModeBelowLevel, 4, "L2999 L3000", 1},
                                           ModeCase{"BelowLimitIndex9", kModeBelowLevel, 9, "L2999 L3000 L29999", 1},
                                           ModeCase{"AllCards", kModeAllCards, 0, "N0 N1 L2999 L3000 L29999 L30000", 1},
                                           ModeCase{"UnknownModeTakesNone", 5, 0, "", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// The worst known first, in table or random order, however a build left them;
// cards of one level keep the order they had.
TEST_F(EngineTest, WorstKnownFirstOrdersByLevelKeepingTiesInPlace)
{
    // Table order is levels 900, 0, 500, 0. L500 is state 3 and still included, since below-level
    // mode takes state 3. The two level-0 cards are apart, so a stable sort must keep L0a ahead of
    // L0b.
    Add({"L900", Path({1}), 2, 900});
    Add({"L0a", Path({1}), 2, 0});
    Add({"L500", Path({1}), 3, 500});
    Add({"L0b", Path({1}), 2, 0});
    std::uint8_t cap = 0;
    // Interval index 9 lets every level here pass the limit, and random order is off, so the sort
    // starts from table order.
    engine.StartTest(kModeBelowLevel, 0, 0, 0, 9, {Path({1})}, 0, 0, cap);
    // Sorts by knowledge level, lowest first; entries with equal levels keep their queue order.
    engine.OrderWorstKnownFirst();
    EXPECT_EQ(Labels(), "L0a L0b L500 L900");
    // The front that a grade moved on from stays out of it.
    engine.DropFront();
    // Resorting after a drop works only on the entries left. L0a, already dropped, does not return
    // to the front even though its level 0 is the lowest.
    engine.OrderWorstKnownFirst();
    EXPECT_EQ(Labels(), "L0b L500 L900");
    // FrontIndex reports the front card's table index, and L0b was the fourth card added, so the
    // value is 3.
    EXPECT_EQ(engine.FrontIndex(), 3);
}

TEST_F(EngineTest, CardsFoundTellsAnEmptyPickFromUnsuitedCards)
{
    // Learnt sits in folder 1 at level 5000. New sits in folder 2, which is never picked here, so
    // it cannot count as found.
    Add({"Learnt", Path({1}), 2, 5000});
    Add({"New", Path({2}), 0, 0});
    std::uint8_t cap = 0;
    // Learnt cards only: found, but none new.
    engine.StartTest(kModeNewCards, 0, 0, 0, 0, {Path({1})}, 0, 0, cap);
    EXPECT_EQ(engine.QueueLength(), 0);
    EXPECT_EQ(engine.CardsFound, 1);
    // Every card at or above the limit: nothing found at all.
    engine.StartTest(kModeBelowLevel, 0, 0, 0, 0, {Path({1})}, 0, 0, cap);
    EXPECT_EQ(engine.QueueLength(), 0);
    // Level 5000 is at or over the index-0 limit, so the card does not count as found, even though
    // its state 2 suits this mode.
    EXPECT_EQ(engine.CardsFound, 0);
    // A folder without cards.
    engine.StartTest(kModeNewCards, 0, 0, 0, 0, {Path({3})}, 0, 0, cap);
    EXPECT_EQ(engine.CardsFound, 0);
}

TEST_F(EngineTest, StartTestStoresTheOptionsAndCountsTheStart)
{
    AddLettered(2);
    int starts = 0;
    // CountTestStart is a callable the engine invokes when a build starts; the counter shows that
    // one StartTest counts exactly one start.
    engine.CountTestStart = [&] { ++starts; };
    std::uint8_t cap = 0;
    // The random-order byte passed here is 2, and the stored option reads 0.
    engine.StartTest(kModeBelowLevel, 5, 2, 1, 7, {Path({1}), Path({2})}, 0, 0, cap);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(engine.Options.mode, kModeBelowLevel);
    EXPECT_EQ(engine.Options.repeatIndex, 5);
    EXPECT_EQ(engine.Options.randomOrder, 0) << "only the byte 1 means random";
    EXPECT_EQ(engine.Options.repeatUntilKnown, 1);
    EXPECT_EQ(engine.Options.intervalIndex, 7);
    EXPECT_EQ(engine.Options.pickedPaths.size(), 2u);
}

// ---------------------------------------------------------------- the 400 cap

struct CapCase {
    // cardsBefore new cards fill folder 1 first; last is the card whose arrival decides whether
    // the cap trips. capAt400 is the byte that turns the cap on, and expectedCapReached is the out
    // value StartTest must write.
    const char* name;
    int cardsBefore; // new cards in folder 1
    CardData last;   // one more card after them
    std::uint8_t capAt400;
    int expectedLength;
    std::uint8_t expectedCapReached;
    friend void PrintTo(const CapCase& c, std::ostream* os) { *os << c.name; }
};

class Cap400 : public EngineTest, public ::testing::WithParamInterface<CapCase> {};

TEST_P(Cap400, StopsTheBuildAtTheFourHundredthEntry)
{
    // Cards given only a label and a path take the default state and level, and new-cards mode
    // accepts them.
    for (int i = 0; i < GetParam().cardsBefore; ++i)
        Add({"n", Path({1})});
    Add(GetParam().last);
    // Starting at 9 means a 0 result can only come from StartTest writing it.
    std::uint8_t capReached = 9;
    // Sub-branches are on, so the card at [1,4] still matches folder 1.
    engine.StartTest(kModeNewCards, 0, 0, 0, 0, {Path({1})}, 1, GetParam().capAt400, capReached);
    EXPECT_EQ(engine.QueueLength(), GetParam().expectedLength);
    EXPECT_EQ(capReached, GetParam().expectedCapReached);
}

// The cap trips only when a matching card arrives after 400 entries exist. 400 + 1 matching cards
// stop at 400 and report it; 399 + 1 fill exactly 400 and report nothing. With the cap byte at 0,
// all 401 cards are queued.
INSTANTIATE_TEST_SUITE_P(Engine, Cap400,
                         ::testing::Values(CapCase{"Card401", 400, {"x", Path({1})}, 1, 400, 1},
                                           // The cap is checked before the level and state filters.
                                           CapCase{"Card401Learnt", 400, {"x", Path({1}), 2}, 1, 400, 1},
                                           CapCase{"Card401AboveLimit", 400, {"x", Path({1, 4}), 0, 33000}, 1, 400, 1},
                                           // Only a matching card reaches the check.
                                           CapCase{"Card401ElsewhereIgnored", 400, {"x", Path({2})}, 1, 400, 0},
                                           CapCase{"Exactly400", 399, {"x", Path({1})}, 1, 400, 0},
                                           CapCase{"CapOff", 400, {"x", Path({1})}, 0, 401, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, CapCountsQueueEntriesNotCards)
{
    // Each card matches both picked paths: 200 cards fill the 400 entries.
    for (int i = 0; i < 201; ++i)
        Add({"n", Path({1, 1})});
    std::uint8_t capReached = 0;
    // The 201st card finds 400 entries already queued, so neither of its two entries is added and
    // the cap is reported.
    engine.StartTest(kModeNewCards, 0, 0, 0, 0, {Path({1}), Path({1, 1})}, 1, 1, capReached);
    EXPECT_EQ(engine.QueueLength(), 400);
    EXPECT_EQ(capReached, 1);
}

// ---------------------------------------------------------------- random order

struct OrderCase {
    // The range of the k-th draw is k + 1, so each scripted value must lie between 0 and k.
    std::vector<int> draws; // one per card: Random(1), Random(2), ...
    const char* expected;
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.expected; }
};

class RandomInsertion : public EngineTest, public ::testing::WithParamInterface<OrderCase> {};

// Worked by hand: card k goes to position draw k among the k cards before it.
TEST_P(RandomInsertion, PlacesEachCardAtItsDraw)
{
    const auto& draws = GetParam().draws;
    AddLettered(static_cast<int>(draws.size()));
    // ScriptedRandom answers the draws from the list in order and records the range each draw
    // asked for.
    mq::ScriptedRandom random(draws);
    std::uint8_t cap = 0;
    // The third argument, the random-order byte, is 1, the only value that turns random order on.
    engine.StartTest(kModeAllCards, 0, 1, 0, 0, {Path({1})}, 0, 0, cap);
    EXPECT_EQ(Labels(), GetParam().expected);
    std::vector<int> ranges;
    for (std::size_t k = 0; k < draws.size(); ++k)
        ranges.push_back(static_cast<int>(k) + 1);
    // Each card drew exactly once, and the draws came in table order.
    EXPECT_EQ(random.ranges(), ranges);
}

// Worked example {0, 0, 1}: A goes in alone, B at 0 gives B A, and C at 1 gives B C A. The first
// draw is always 0, since Random(1) offers only one place.
INSTANTIATE_TEST_SUITE_P(Engine, RandomInsertion,
                         ::testing::Values(
                             // All six orders of three cards.
                             OrderCase{{0, 1, 2}, "A B C"}, OrderCase{{0, 1, 1}, "A C B"},
                             OrderCase{{0, 0, 2}, "B A C"}, OrderCase{{0, 0, 1}, "B C A"},
                             OrderCase{{0, 1, 0}, "C A B"}, OrderCase{{0, 0, 0}, "C B A"},
                             // [A] [A B] [A C B] [D A C B] [D A C E B] [D A F C E B] [D A F C E B G]
                             OrderCase{{0, 1, 1, 0, 3, 2, 6}, "D A F C E B G"},
                             // [A] [B A] [B A C] [B D A C] [B D A C E] [F B D A C E]
                             OrderCase{{0, 0, 2, 1, 4, 0}, "F B D A C E"}));

struct LongDrawsCase {
    const char* name;
    int cards;
    // draw receives the range n and the shared generator and returns the insert position, which
    // must stay between 0 and n - 1.
    std::function<int(int n, std::mt19937& rng)> draw;
    friend void PrintTo(const LongDrawsCase& c, std::ostream* os) { *os << c.name; }
};

class RandomInsertionLong : public EngineTest, public ::testing::WithParamInterface<LongDrawsCase> {};

// The queue is not built by inserting into an array; over many cards (several
// words of free places) its order must still be exactly that of doing so.
TEST_P(RandomInsertionLong, MatchesInsertingIntoAnArray)
{
    for (int i = 0; i < GetParam().cards; ++i)
        Add({QString::number(i), Path({1})});
    // A fixed seed makes each case draw the same values on every run.
    std::mt19937 rng(7);
    std::vector<int> draws;
    // Every draw the build makes passes through here and is recorded, so the expected order can be
    // rebuilt from exactly the same draws.
    mq::SetRandomSource([&](int n) {
        draws.push_back(GetParam().draw(n, rng));
        return draws.back();
    });
    std::uint8_t cap = 0;
    engine.StartTest(kModeAllCards, 0, 1, 0, 0, {Path({1})}, 0, 0, cap);
    // Clearing the source right after the build keeps later draws away from a lambda that refers
    // to this test's locals.
    mq::SetRandomSource({});
    std::vector<int> expected;
    // Replays the draws by plain vector insertion: draw k places table index k among the k entries
    // already in.
    for (std::size_t k = 0; k < draws.size(); ++k)
        expected.insert(expected.begin() + draws[k], static_cast<int>(k));
    std::vector<int> got;
    // e.index is the table index of the queued card.
    for (const auto& e : engine.Queue())
        got.push_back(e.index);
    EXPECT_EQ(got, expected);
    // One draw per card, with none skipped and none extra.
    EXPECT_EQ(draws.size(), static_cast<std::size_t>(GetParam().cards));
}

// AlwaysFront gives the table reversed and AlwaysEnd gives it as it is. NearTheEnd keeps each draw
// within the last three places, with std::max holding it at 0 while n is 1 or 2. The counts 64,
// 130, 257 and 1000 vary how many cards the build must place.
INSTANTIATE_TEST_SUITE_P(
    Engine, RandomInsertionLong,
    ::testing::Values(
        LongDrawsCase{"Uniform", 1000,
                      [](int n, std::mt19937& rng) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }},
        LongDrawsCase{"AlwaysFront", 130, [](int, std::mt19937&) { return 0; }},
        LongDrawsCase{"AlwaysEnd", 130, [](int n, std::mt19937&) { return n - 1; }},
        LongDrawsCase{"NearTheEnd", 257,
                      [](int n, std::mt19937& rng) { return std::max(0, n - 1 - static_cast<int>(rng() % 3)); }},
        LongDrawsCase{"ExactlyOneWord", 64,
                      [](int n, std::mt19937& rng) { return static_cast<int>(rng() % static_cast<unsigned>(n)); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Without the random byte the build must request no draw, which ranges() staying empty confirms.
TEST_F(EngineTest, TableOrderDrawsNothing)
{
    AddLettered(4);
    mq::ScriptedRandom random({});
    QueueAllInOrder();
    EXPECT_EQ(Labels(), "A B C D");
    EXPECT_TRUE(random.ranges().empty());
}

// ---------------------------------------------------------------- Daily practice

TEST_F(EngineTest, DailyPracticeTakesLearntCardsDueTodayOrEarlier)
{
    // The field after the level is the due day. The cards mix states, due days and folders to show
    // that daily practice ignores folder and level and takes only state-2 cards due by today.
    Add({"Yesterday", Path({1}), 2, 0, kToday - 1});
    Add({"Tomorrow", Path({1}), 2, 0, kToday + 1});
    Add({"Today", Path({2, 3}), 2, 30000, kToday});
    Add({"OffDaily", Path({1}), 3, 0, kToday - 5});
    Add({"New", Path({1}), 0, 0, 0});
    Add({"NewOff", Path({1}), 1, 0, 0});
    Add({"LongAgo", Path({}), 2, 0, 0});
    int starts = 0;
    // Daily practice counts its start through its own hook, separate from CountTestStart.
    engine.CountDailyPracticeStart = [&] { ++starts; };
    // The clock sits late in today, still short of tomorrow, so Tomorrow stays out.
    clock.set(kToday + 0.999);
    // Arguments: mode, repeat index, random-order byte, repeat-until-known byte, and a last value
    // left at 0 in every call here.
    engine.StartDailyPractice(kModeDailyPractice, 3, 0, 1, 0);
    // Table order is kept, since random order was not asked for.
    EXPECT_EQ(Labels(), "Yesterday Today LongAgo");
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(engine.Options.repeatIndex, 3);
    EXPECT_EQ(engine.Options.repeatUntilKnown, 1);
}

TEST_F(EngineTest, DailyPracticeComparesWithTheWholeDayOfTheDate)
{
    Add({"Due", Path({1}), 2, 0, kToday + 1});
    // Only the whole-day part of the time counts. At today plus 0.99, a card due tomorrow is not
    // yet due; at exactly tomorrow, it is.
    engine.GenerateDailyPractice(kToday + 0.99);
    EXPECT_EQ(engine.QueueLength(), 0);
    engine.GenerateDailyPractice(kToday + 1.0);
    EXPECT_EQ(engine.QueueLength(), 1);
}

TEST_F(EngineTest, DailyPracticeInRandomOrderDrawsOnlyForTakenCards)
{
    // X is state 3 and Y is due later, so only A and B are taken, and only they draw.
    Add({"X", Path({1}), 3, 0, kToday});
    Add({"A", Path({1}), 2, 0, kToday});
    Add({"Y", Path({1}), 2, 0, kToday + 9});
    Add({"B", Path({1}), 2, 0, kToday});
    mq::ScriptedRandom random({0, 0});
    engine.StartDailyPractice(kModeDailyPractice, 0, 1, 0, 0);
    // A draws Random(1) and goes in alone; B draws Random(2), gets 0 and goes in front, giving B
    // A.
    EXPECT_EQ(Labels(), "B A");
    EXPECT_EQ(random.ranges(), (std::vector<int>{1, 2}));
}

// ---------------------------------------------------------------- the pump

struct PumpCase {
    int stopAtPump; // 0 = never
    // expectedLength is how many entries the build holds when it stops.
    int expectedLength;
    friend void PrintTo(const PumpCase& c, std::ostream* os) { *os << "stop at pump " << c.stopAtPump; }
};

class PumpInterruption : public EngineTest, public ::testing::WithParamInterface<PumpCase> {};

TEST_P(PumpInterruption, ANewPickStopsTheBuildWithWhatItHas)
{
    AddLettered(12);
    int pumps = 0;
    // The hook runs at each pump; at the chosen pump it sets TestSelectionChanged, and the build
    // stops there with the entries it already has.
    mq::SetProcessMessagesHook([&] {
        if (++pumps == GetParam().stopAtPump)
            TestSelectionChanged = 1;
    });
    // TestBuildRunning is set first so the test can see an early stop clear it; a build that runs
    // to its end leaves it at 1.
    TestBuildRunning = 1;
    QueueAllInOrder();
    // Cards 0, 5 and 10 are each preceded by a pump.
    EXPECT_EQ(pumps, GetParam().stopAtPump == 0 ? 3 : GetParam().stopAtPump);
    EXPECT_EQ(engine.QueueLength(), GetParam().expectedLength);
    EXPECT_EQ(TestBuildRunning, GetParam().stopAtPump == 0 ? 1 : 0);
}

// Pumps come before cards 0, 5 and 10, so stopping at pump 1, 2 or 3 keeps 0, 5 or 10 entries.
// With no stop, all 12 cards go in after exactly three pumps.
INSTANTIATE_TEST_SUITE_P(Engine, PumpInterruption,
                         ::testing::Values(PumpCase{1, 0}, PumpCase{2, 5}, PumpCase{3, 10}, PumpCase{0, 12}));

TEST_F(EngineTest, RandomBuildStoppedByThePumpKeepsItsOrder)
{
    // With eight cards, pumps come only before cards 0 and 5.
    AddLettered(8);
    int pumps = 0;
    mq::SetProcessMessagesHook([&] {
        if (++pumps == 2)
            TestSelectionChanged = 1;
    });
    // Five cards are in when the second pump sees the new pick.
    mq::ScriptedRandom random({0, 0, 0, 0, 0});
    std::uint8_t cap = 0;
    engine.StartTest(kModeAllCards, 0, 1, 0, 0, {Path({1})}, 0, 0, cap);
    // Each card drew 0 and went in front, so the five placed cards stand reversed, and stopping
    // drops none of them.
    EXPECT_EQ(Labels(), "E D C B A");
}

struct PumpChange {
    const char* name;
    // change runs inside the second pump, after five cards are queued, and can reach both the
    // store and the engine.
    std::function<void(TDMan& store, TZkouseni& engine)> change;
    friend void PrintTo(const PumpChange& c, std::ostream* os) { *os << c.name; }
};

class ChangeDuringPump : public EngineTest, public ::testing::WithParamInterface<PumpChange> {};

TEST_P(ChangeDuringPump, LeavesNoQueueOfAGoneTable)
{
    AddLettered(12);
    int pumps = 0;
    mq::SetProcessMessagesHook([&] {
        if (++pumps == 2)
            GetParam().change(store, engine);
    });
    QueueAllInOrder();
    // There is no third pump: the build stops at the pump that saw the change.
    EXPECT_EQ(pumps, 2);
    // The five entries already built are thrown away rather than kept, since they belong to a
    // table that changed.
    EXPECT_EQ(engine.QueueLength(), 0);
    EXPECT_EQ(engine.FrontIndex(), -1);
    // DMan is set back to the fixture's store, as some cases pass another store or none to
    // SetStore.
    DMan = &store;
}

INSTANTIATE_TEST_SUITE_P(Engine, ChangeDuringPump,
                         ::testing::Values(PumpChange{"DatabaseClosed",
                                                      [](TDMan&, TZkouseni& e) { e.SetStore(nullptr); }},
                                           PumpChange{"OtherDatabase",
                                                      [](TDMan&, TZkouseni& e) {
                                                          // static keeps the other store alive after the
                                                          // lambda returns, because the engine goes on
                                                          // pointing at it.
                                                          static TDMan other;
                                                          e.SetStore(&other);
                                                      }},
                                           PumpChange{"CardDeleted", [](TDMan& s, TZkouseni&) { s.DeleteWord(1); }},
                                           PumpChange{"EngineCleared", [](TDMan&, TZkouseni& e) { e.Clear(); }}),
                         [](const auto& info) { return std::string(info.param.name); });

// StartTest, StartDailyPractice and GenerateDailyPractice are each called from inside the first
// pump of a running build. None of them may replace its options, count a start or touch its queue.
TEST_F(EngineTest, ABuildCannotStartInsideAPumpingBuild)
{
    AddLettered(6);
    int starts = 0, pumps = 0;
    engine.CountTestStart = [&] { ++starts; };
    engine.CountDailyPracticeStart = [&] { ++starts; };
    mq::SetProcessMessagesHook([&] {
        if (++pumps != 1)
            return;
        EXPECT_TRUE(engine.BuildRunning());
        std::uint8_t cap = 0;
        engine.StartTest(kModeNewCards, 4, 0, 0, 0, {Path({2})}, 0, 0, cap);
        engine.StartDailyPractice(kModeDailyPractice, 0, 0, 0, 0);
        engine.GenerateDailyPractice(kToday);
    });
    QueueAllInOrder();
    // The outer build ends with all six cards in table order, unchanged by the calls made in the
    // hook.
    EXPECT_EQ(Labels(), "A B C D E F");
    // Only the outer start was counted, through either hook.
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(engine.Options.mode, kModeAllCards);
    EXPECT_FALSE(engine.BuildRunning());
}

// ---------------------------------------------------------------- the front

TEST_F(EngineTest, FrontOperationsOnAnEmptyQueueChangeNothing)
{
    // Both lettered cards are built from a template: new state, level 500, due day 7, tested three
    // times, last tested on day 2.
    AddLettered(2, {"", Path({1}), 0, 500, 7, 3, 2});
    // A copy of the table, so any change the calls below make to the first card would show.
    const tData before = store.CardTable;
    mq::ScriptedRandom random({});
    // The fields due, times tested, last test day, level and queue length start at 1 to 5, so an
    // untouched summary can be recognised.
    TFrontSummary s{1, 2, 3, 4, 5};
    // No build was started, so the queue is empty and every front call below must do nothing.
    EXPECT_FALSE(engine.FrontSummary(s));
    EXPECT_EQ(engine.FrontIndex(), -1);
    std::int32_t i1 = 9, i2 = 9, i3 = 9;
    engine.ComputeNextDueDays(i1, i2, i3);
    // With no front, Grade, ApplyGrade and ReinsertFront make no draw and change no card.
    engine.Grade(3);
    engine.ApplyGrade(1);
    engine.ReinsertFront(0);
    EXPECT_FALSE(engine.PreviewGrade(1, s));
    engine.SetFrontTexts("q", "a");
    engine.SetFrontLanguages(1, 2);
    engine.WriteBackFront();
    engine.DropFront();
    engine.DeleteFront();
    EXPECT_EQ(engine.QueueLength(), 0);
    EXPECT_EQ(store.CardTable.size(), 2u);
    EXPECT_EQ(store.CardTable[0].KnowledgeLevel, before[0].KnowledgeLevel);
    // B keeps its question even though SetFrontTexts was called.
    EXPECT_EQ(store.CardTable[1].Question, "B");
    EXPECT_TRUE(random.ranges().empty());
    // FrontSummary returned false and left all five fields as they were.
    EXPECT_EQ((std::vector<int>{s.due, s.timesTested, s.lastTestDay, s.level, s.queueLength}),
              (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST_F(EngineTest, FrontSummaryAndDropFront)
{
    // The fields here are label, path, state, level, due day, times tested and last test day;
    // FrontSummary hands back the last four plus the queue length.
    Add({"A", Path({1}), 2, 21000, kToday - 2, 4, kToday - 9});
    Add({"B", Path({1})});
    QueueAllInOrder();
    std::int32_t due = 0, tested = 0, last = 0, level = 0, length = 0;
    // This overload fills five separate out values, in the order due, times tested, last test day,
    // level, queue length.
    ASSERT_TRUE(engine.FrontSummary(due, tested, last, level, length));
    EXPECT_EQ((std::vector<int>{due, tested, last, level, length}),
              (std::vector<int>{kToday - 2, 4, kToday - 9, 21000, 2}));
    EXPECT_EQ(engine.FrontIndex(), 0);
    ASSERT_NE(engine.FrontCard(), nullptr);
    EXPECT_EQ(engine.FrontCard()->Question, "A");
    engine.DropFront();
    EXPECT_EQ(engine.FrontIndex(), 1);
    EXPECT_EQ(engine.FrontCard()->Question, "B");
    engine.DropFront();
    // Past the last entry, FrontCard returns nullptr.
    EXPECT_EQ(engine.FrontCard(), nullptr);
}

TEST_F(EngineTest, DeleteFrontRemovesItsCopiesAndReindexesTheRest)
{
    AddLettered(5);
    QueueAllInOrder();
    engine.DropFront();
    engine.DropFront();
    // ReinsertFront(n) puts a copy of the front at queue position n, counting the front as 0, and
    // leaves the front in place, so C D E becomes C D C E.
    engine.ReinsertFront(2); // C D C E
    ASSERT_EQ(Labels(), "C D C E");
    // Deleting C removes it from the table and removes both of its queue entries, the front and
    // the copy.
    engine.DeleteFront();
    EXPECT_EQ(TableLabels(), "A B D E");
    EXPECT_EQ(Labels(), "D E");
    ASSERT_EQ(engine.QueueLength(), 2);
    // Cards after C move down one in the table, and their entries follow: D goes from 3 to 2 and E
    // from 4 to 3, in index and in the card's own Index field.
    EXPECT_EQ(engine.Queue()[0].index, 2);
    EXPECT_EQ(engine.Queue()[1].index, 3);
    EXPECT_EQ(engine.Queue()[1].card.Index, 3);
    // The queue still writes onto the same cards.
    engine.SetFrontTexts("D2", "d2");
    // The texts have reached the table by the time the front is dropped.
    engine.DropFront();
    engine.SetFrontTexts("E2", "e2");
    engine.DropFront();
    // A and B, before the deleted card, are untouched; D and E took the new texts.
    EXPECT_EQ(TableLabels(), "A B D2 E2");
    EXPECT_EQ(store.CardTable[3].Index, 3);
}

TEST_F(EngineTest, DeleteFrontLeavesEntriesBeforeTheCardAlone)
{
    AddLettered(4);
    // Four zero draws put each card in front, so the queue is D C B A.
    mq::ScriptedRandom random({0, 0, 0, 0});
    std::uint8_t cap = 0;
    engine.StartTest(kModeAllCards, 0, 1, 0, 0, {Path({1})}, 0, 0, cap); // D C B A
    engine.DropFront();
    // C is table index 2. B and A sit before it in the table and keep indices 1 and 0; D was
    // already dropped from the queue.
    engine.DeleteFront(); // C
    EXPECT_EQ(TableLabels(), "A B D");
    EXPECT_EQ(Labels(), "B A");
    EXPECT_EQ(engine.Queue()[0].index, 1);
    EXPECT_EQ(engine.Queue()[1].index, 0);
}

// A long run of drops, copies put back and a deletion, against a plain list.
TEST_F(EngineTest, LongRunKeepsTheQueueInOrder)
{
    // 120 drops and 40 copies leave 70 of these 150 entries at the end.
    for (int i = 0; i < 150; ++i)
        Add({QString::number(i), Path({1})});
    QueueAllInOrder();
    std::vector<int> model;
    for (int i = 0; i < 150; ++i)
        model.push_back(i);
    for (int step = 0; step < 120; ++step) {
        // Every third step inserts a copy of the front at position 1 to 7 (step % 7 + 1). The
        // model does the same, with the position held to its length.
        if (step % 3 == 0) {
            engine.ReinsertFront(step % 7 + 1);
            model.insert(model.begin() + std::min<std::size_t>(step % 7 + 1, model.size()), model.front());
        }
        // Every step drops the front, in both the queue and the model.
        engine.DropFront();
        model.erase(model.begin());
    }
    // Delete the front card (its copies go too; later cards move up).
    const int gone = model.front();
    engine.DeleteFront();
    // std::erase takes every copy of the deleted card out of the model, and the loop then moves
    // each larger table index down by one to follow the table.
    std::erase(model, gone);
    for (int& i : model)
        i -= i > gone ? 1 : 0;
    std::vector<int> got;
    for (const auto& e : engine.Queue())
        got.push_back(e.index);
    EXPECT_EQ(got, model);
    // Only one card left the table, however many of its entries were queued.
    EXPECT_EQ(store.CardTable.size(), 149u);
}

TEST_F(EngineTest, EditedTextsReachTheCopiesToo)
{
    AddLettered(4);
    QueueAllInOrder();
    engine.ReinsertFront(2); // A B A C D
    // Texts and languages are set on the first A. Once that entry is dropped, they are in the
    // table and TextsChanged is set.
    engine.SetFrontTexts("A2", "a2");
    engine.SetFrontLanguages(3, 4);
    engine.DropFront();
    EXPECT_EQ(store.CardTable[0].Question, "A2");
    EXPECT_EQ(store.CardTable[0].QuestionLanguage, 3);
    EXPECT_EQ(store.CardTable[0].TextsChanged, 1);
    engine.DropFront(); // B
    // The copy brings no old text back.
    engine.DropFront();
    // The later copy of A was queued with the old texts, yet the table keeps the edited ones after
    // that copy is dropped.
    EXPECT_EQ(store.CardTable[0].Question, "A2");
    EXPECT_EQ(store.CardTable[0].Answer, "a2");
    EXPECT_EQ(store.CardTable[0].AnswerLanguage, 4);
}

TEST_F(EngineTest, SameTextsLeaveTheChangeFlagAlone)
{
    AddLettered(1);
    QueueAllInOrder();
    // These calls give the card the question, answer and languages it already holds, so
    // TextsChanged stays 0.
    engine.SetFrontTexts("A", "A");
    engine.SetFrontLanguages(0, 0);
    engine.DropFront();
    EXPECT_EQ(store.CardTable[0].TextsChanged, 0);
}

// ---------------------------------------------------------------- edits while a queue stands

struct CardEdit {
    const char* name;
    std::function<void(TDMan&)> change; // of card B, before it is asked
    // kept checks that card B still shows the edit after both cards are graded.
    std::function<bool(const TVocabulary&)> kept;
    friend void PrintTo(const CardEdit& c, std::ostream* os) { *os << c.name; }
};

class EditBeforeGrading : public EngineTest, public ::testing::WithParamInterface<CardEdit> {};

TEST_P(EditBeforeGrading, NoEditIsUndoneByAGrade)
{
    AddLettered(2);
    QueueAllInOrder();
    // The edit lands after the queue is built and before B reaches the front, so B's queue entry
    // is older than the edit.
    GetParam().change(store);
    // Eight zero draws cover whatever draws the two grades make.
    mq::ScriptedRandom random(std::vector<int>(8, 0));
    for (int card = 0; card < 2; ++card) {
        std::int32_t i1 = 0, i2 = 0, i3 = 0;
        // ComputeNextDueDays runs before each Grade, and both cards get grade 1.
        engine.ComputeNextDueDays(i1, i2, i3);
        engine.Grade(1);
        engine.DropFront();
    }
    const TVocabulary& b = store.CardTable[1];
    EXPECT_TRUE(GetParam().kept(b));
    // The grade reached the card all the same.
    EXPECT_EQ(b.TimesTested, 1);
    // The grade took B to level 20001, due three days on and last tested today, the same in every
    // case.
    EXPECT_EQ(b.KnowledgeLevel, 20001);
    EXPECT_EQ(b.DueDay, kToday + 3);
    EXPECT_EQ(b.LastTestDay, kToday);
    EXPECT_EQ(b.StateChanged, 1);
    EXPECT_EQ(b.Index, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, EditBeforeGrading,
    ::testing::Values(CardEdit{"QuestionEdited",
                               [](TDMan& s) {
                                   // A copy of B is edited and handed to UpdateWord.
                                   TVocabulary c = s.CardTable[1];
                                   c.Question = "B2";
                                   s.UpdateWord(c);
                               },
                               [](const TVocabulary& b) {
                                   // The grade keeps the edited question and still moves B to
                                   // state 2.
                                   return b.Question == "B2" && b.TextsChanged == 1 && b.LearningState == 2;
                               }},
                      CardEdit{"AnswerEdited",
                               [](TDMan& s) {
                                   TVocabulary c = s.CardTable[1];
                                   c.Answer = "b2";
                                   s.UpdateWord(c);
                               },
                               [](const TVocabulary& b) { return b.Answer == "b2" && b.Question == "B"; }},
                      CardEdit{"LanguagesChanged",
                               [](TDMan& s) {
                                   TVocabulary c = s.CardTable[1];
                                   c.QuestionLanguage = 5;
                                   c.AnswerLanguage = 6;
                                   s.UpdateWord(c);
                               },
                               [](const TVocabulary& b) {
                                   return b.QuestionLanguage == 5 && b.AnswerLanguage == 6 && b.TextsChanged == 1;
                               }},
                      CardEdit{"MovedToAnotherFolder",
                               [](TDMan& s) {
                                   TVocabulary c = s.CardTable[1];
                                   c.BranchPath = Path({2, 1});
                                   s.UpdateWord(c);
                               },
                               [](const TVocabulary& b) {
                                   return b.BranchPath == Path({2, 1});
                               }},
                      CardEdit{"TurnedRoundInTheTable",
                               [](TDMan& s) {
                                   // This case writes into CardTable directly, without UpdateWord,
                                   // and the grade must still keep what was written.
                                   TVocabulary& c = s.CardTable[1];
                                   c.Question = "b-answer";
                                   c.Answer = "b-question";
                                   std::swap(c.QuestionLanguage, c.AnswerLanguage);
                                   c.QuestionLanguage = 7;
                                   c.TextsChanged = 1;
                               },
                               [](const TVocabulary& b) {
                                   return b.Question == "b-answer" && b.Answer == "b-question"
                                       && b.QuestionLanguage == 7 && b.TextsChanged == 1;
                               }},
                      CardEdit{"TakenOutOfTheDailyPractice",
                               [](TDMan& s) {
                                   TVocabulary c = s.CardTable[1];
                                   // B is put in state 1 with StateChanged set; after the grade it
                                   // ends in state 3, not the 2 the other cases reach.
                                   c.LearningState = 1;
                                   c.StateChanged = 1;
                                   s.UpdateWord(c);
                               },
                               [](const TVocabulary& b) { return b.LearningState == 3; }},
                      CardEdit{"EditedAndSaved",
                               [](TDMan& s) {
                                   TVocabulary c = s.CardTable[1];
                                   // An empty question, then a save: after the grade, B holds a
                                   // one-space question and SyncState 2.
                                   c.Question = QString();
                                   s.UpdateWord(c);
                                   s.SaveToBytes();
                               },
                               [](const TVocabulary& b) { return b.Question == " " && b.SyncState == 2; }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AnUngradedCopyWritesNothingBack)
{
    AddLettered(1);
    std::uint8_t cap = 0;
    // The card lies under both picked folders: it is queued twice.
    engine.StartTest(kModeAllCards, 0, 0, 0, 0, {Path({1}), Path({})}, 1, 0, cap);
    ASSERT_EQ(Labels(), "A A");
    mq::ScriptedRandom random({0, 0, 0, 0});
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    // Grade 1 on the first copy, which is then dropped; the second copy still holds the card as it
    // was before this grade.
    engine.Grade(1);
    engine.DropFront();
    // Leaving the drill at the second copy, taken before the grade, keeps the grade.
    engine.WriteBackFront();
    engine.DropFront();
    // The grade's times tested, state and due day remain after the second copy is written back and
    // dropped.
    EXPECT_EQ(store.CardTable[0].TimesTested, 1);
    EXPECT_EQ(store.CardTable[0].LearningState, 2);
    EXPECT_EQ(store.CardTable[0].DueDay, kToday + 3);
}

// ---------------------------------------------------------------- the table it came from

struct TableChange {
    const char* name;
    std::function<void(TDMan&, TZkouseni&)> change;
    // queueKept says whether the three-entry queue survives the change.
    bool queueKept;
    friend void PrintTo(const TableChange& c, std::ostream* os) { *os << c.name; }
};

class QueueAndTable : public EngineTest, public ::testing::WithParamInterface<TableChange> {};

TEST_P(QueueAndTable, QueueGoesWithTheTable)
{
    AddLettered(3);
    QueueAllInOrder();
    GetParam().change(store, engine);
    // A kept queue still holds all three entries with the front at table index 0; a dropped one
    // holds nothing and reports -1.
    EXPECT_EQ(engine.QueueLength(), GetParam().queueKept ? 3 : 0);
    EXPECT_EQ(engine.FrontIndex(), GetParam().queueKept ? 0 : -1);
    // Puts DMan back at the fixture's store for the cases that swapped or removed it.
    DMan = &store;
}

// Adding or updating a card keeps the queue. Every other change here drops it, including deleting
// branch [7], which holds none of the three cards, and replacing the store with a copy of itself.
INSTANTIATE_TEST_SUITE_P(
    Engine, QueueAndTable,
    ::testing::Values(TableChange{"CardAdded", [](TDMan& s, TZkouseni&) { s.AddWord(TVocabulary{}); }, true},
                      TableChange{"CardUpdated",
                                  [](TDMan& s, TZkouseni&) {
                                      TVocabulary c = s.CardTable[1];
                                      c.Question = "x";
                                      s.UpdateWord(c);
                                  },
                                  true},
                      TableChange{"CardDeleted", [](TDMan& s, TZkouseni&) { s.DeleteWord(2); }, false},
                      TableChange{"CardsMoved", [](TDMan& s, TZkouseni&) { s.MoveWords(Path({1}), Path({2})); }, false},
                      TableChange{"BranchDeleted", [](TDMan& s, TZkouseni&) { s.DeleteBranchWords(Path({7}), 0); },
                                  false},
                      TableChange{"DatabaseLoaded",
                                  [](TDMan& s, TZkouseni&) {
                                      // A fresh store's saved bytes are loaded into the fixture's
                                      // store.
                                      TDMan empty;
                                      s.LoadFromBytes(empty.SaveToBytes());
                                  },
                                  false},
                      TableChange{"StoreReplacedByCopy", [](TDMan& s, TZkouseni&) { s = TDMan(s); }, false},
                      TableChange{"DatabaseClosed",
                                  [](TDMan&, TZkouseni& e) {
                                      // static so the store outlives the lambda, since the engine
                                      // keeps pointing at it.
                                      static TDMan fresh;
                                      e.SetStore(&fresh);
                                  },
                                  false},
                      TableChange{"NoDatabase", [](TDMan&, TZkouseni& e) { e.SetStore(nullptr); }, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, WriteBackChecksTheCardIsStillThere)
{
    AddLettered(2);
    QueueAllInOrder();
    // Someone rewrote the table behind the store's back: another card now sits
    // at the front card's place.
    store.CardTable[0].CardId = 77;
    store.CardTable[0].Question = "Other";
    engine.SetFrontTexts("A2", "a2");
    // WriteBackFront finds another CardId at the front's table place and writes nothing there.
    engine.WriteBackFront();
    EXPECT_EQ(store.CardTable[0].Question, "Other");
    // Deleting such a front deletes nothing from the store.
    engine.DeleteFront();
    // The row with the other CardId stays in the table, while the front entry still leaves the
    // queue.
    EXPECT_EQ(TableLabels(), "Other B");
    EXPECT_EQ(Labels(), "B");
}

} // namespace
