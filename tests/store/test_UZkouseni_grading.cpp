// Grading and rescheduling: the due days each grade would give, the update of
// the graded card, the copies put back into the run, the preview and the grade
// button captions. Every expected number is worked out by hand from the rules.
#include "ZkouseniTestSupport.h"

#include "common/Random.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// ---------------------------------------------------------------- next due days

struct ScheduleCase {
    const char* name;
    int today;
    int tested;
    int due;      // D
    int lastTest; // P
    int level;    // L
    // Scripted draws, taken in order by ComputeNextDueDays.
    std::vector<int> draws;
    // The days grades 1, 2 and 3 give.
    int next1, next2, next3;
    // The range of each draw, in the order the code asks for them.
    std::vector<int> ranges;
    friend void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }
};

class NextDueDays : public EngineTest, public ::testing::WithParamInterface<ScheduleCase> {};

TEST_P(NextDueDays, FollowTheRescheduleRule)
{
    const ScheduleCase& k = GetParam();
    // Midday of today, so the whole-day part of the clock is today.
    clock.set(k.today + 0.5);
    // Card A has state 2, level L and due day D. It has been tested tested times, last on day P.
    Add({"A", Path({1}), 2, k.level, k.due, k.tested, k.lastTest});
    QueueAllInOrder();
    mq::ScriptedRandom random(k.draws);
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    EXPECT_EQ((std::vector<int>{engine.NextDue1, engine.NextDue2, engine.NextDue3}),
              (std::vector<int>{k.next1, k.next2, k.next3}));
    // The returned intervals are the next days counted from today.
    EXPECT_EQ((std::vector<int>{i1, i2, i3}),
              (std::vector<int>{k.next1 - k.today, k.next2 - k.today, k.next3 - k.today}));
    EXPECT_EQ(random.ranges(), k.ranges);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, NextDueDays,
    ::testing::Values(
        // First grade: 3 + Random(5), 1 + Random(4), 1 + Random(2), in this order.
        ScheduleCase{"FirstGradeHighestDraws", 46000, 0, 0, 0, 0, {4, 3, 1}, 46007, 46004, 46002, {5, 4, 2}},
        ScheduleCase{"FirstGradeLowestDraws", 46000, 0, 0, 0, 0, {0, 0, 0}, 46003, 46001, 46001, {5, 4, 2}},
        // L1 = 24000, X = 13 x 24000 x 2 = 624000, 624000 / 35000 = 17.83 -> 18, +1.
        // L2 = 19000, Y = 10 x 19000 x 2 = 380000, / 45000 = 8.44 -> 46008.
        // Grade 3: 46000 + 10 / 2.
        ScheduleCase{"OnTheDueDay", 46000, 3, 46000, 45990, 21000, {0}, 46019, 46008, 46005, {2}},
        // Y = 11 x 19000 x 2 = 418000, / 45000 = 9.29 -> 46009.
        ScheduleCase{"PartlyKnownDrawsOne", 46000, 3, 46000, 45990, 21000, {1}, 46019, 46009, 46005, {2}},
        // D - P = 5: grade 3 is today + 2.5, the tie going to the even day.
        // L1 = 10000, X = 8 x 10000 x 2 = 160000 -> 4.57 -> 5; Y = 5 x 5000 x 2 = 50000 -> 1.11.
        ScheduleCase{"HalfDayTieEvenToday", 46000, 3, 46000, 45995, 0, {0}, 46006, 46001, 46002, {2}},
        ScheduleCase{"HalfDayTieOddToday", 46001, 3, 46001, 45996, 0, {0}, 46007, 46002, 46004, {2}},
        // Y = 1 x 5000 x 2 = 10000 -> 0.22: today, so tomorrow. Grade 3: 46000.5 -> 46000.
        ScheduleCase{"PartlyKnownOnTodayMovesToTomorrow", 46000, 3, 46000, 45999, 0, {0}, 46003, 46001, 46000, {2}},
        // L1 = 30000, X = 403 x 30000 x 2 -> 691 days: 320 + Random(44).
        // L2 = 25000, Y = 401 x 25000 x 2 -> 446 days: exactly 364.
        ScheduleCase{"BothYearCaps", 46000, 3, 46000, 45600, 30000, {43, 1}, 46363, 46364, 46200, {44, 2}},
        // Y = 46000 x 25000 x 2 = 2300000000 wraps to -1994967296: / 45000 = -44332.61,
        // so 1667, a negative interval that the fix-up turns into 3 + Random(6).
        ScheduleCase{"PartlyKnownProductWraps", 46000, 3, 46000, 0, 30000, {0, 0, 2}, 46320, 46005, 69000, {44, 2, 6}},
        // Graded 10 days early. Grade 1: T = round(31.54 + 46001) = 46033,
        // (2 x 46020 + 46033) / 3 = 46024.33. Grade 2: T = round(16.89 + 46000) = 46017,
        // (2 x 46020 + 46017) / 3 = 46019.
        ScheduleCase{"GradedEarly", 46000, 3, 46010, 45990, 21000, {0}, 46024, 46019, 46010, {2}},
        // Early with Y = 0: T is today, so B = D + 1: (2 x 46002 + 46001) / 3 = 46001.67.
        // Grade 1: T = round(1.71 + 46002) = 46004, (2 x 46001 + 46004) / 3 = 46002.
        ScheduleCase{"GradedEarlyPartlyKnownOnToday", 46001, 3, 46005, 46005, 0, {0}, 46002, 46002, 46001, {2}},
        // Due before the last test: -9, -8 and -5 days become 6 + 19, 3 + 5 and 0 + 1.
        ScheduleCase{"NegativeIntervalsStartOver",
                     46000,
                     3,
                     45990,
                     46000,
                     21000,
                     {0, 19, 5, 1},
                     46025,
                     46008,
                     46001,
                     {2, 20, 6, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- applying a grade

struct GradeCase {
    const char* name;
    int tested;
    int level;
    int state;
    int grade;
    std::vector<int> draws; // the due days' draws, then the first level's
    int expectedLevel;
    int expectedState;
    friend void PrintTo(const GradeCase& c, std::ostream* os) { *os << c.name; }
};

class ApplyingAGrade : public EngineTest, public ::testing::WithParamInterface<GradeCase> {};

TEST_P(ApplyingAGrade, UpdatesTheFrontCardAndWritesItBack)
{
    const GradeCase& k = GetParam();
    // The card is due today and was last tested ten days ago. B keeps the queue from ending when A
    // is dropped.
    Add({"A", Path({1}), k.state, k.level, kToday, k.tested, kToday - 10});
    Add({"B", Path({1})});
    QueueAllInOrder();
    mq::ScriptedRandom random(k.draws);
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    const int announced[] = {engine.NextDue1, engine.NextDue2, engine.NextDue3};
    engine.Grade(k.grade);
    // Grade draws nothing more than what ComputeNextDueDays and the first-grade level use.
    EXPECT_EQ(random.remaining(), 0u);
    // DropFront writes the graded card back to CardTable[0] and moves the front to B.
    engine.DropFront();
    const TVocabulary& c = store.CardTable[0];
    EXPECT_EQ(c.KnowledgeLevel, k.expectedLevel);
    EXPECT_EQ(c.LearningState, k.expectedState);
    EXPECT_EQ(c.TimesTested, k.tested + 1);
    EXPECT_EQ(c.LastTestDay, kToday);
    // The day the button announced is the day stored.
    EXPECT_EQ(c.DueDay, announced[k.grade - 1]);
    EXPECT_EQ(c.StateChanged, 1) << "a graded card must reach the next sync";
    EXPECT_EQ(c.Index, 0);
    EXPECT_EQ(engine.FrontIndex(), 1);
}

INSTANTIATE_TEST_SUITE_P(Engine, ApplyingAGrade,
                         ::testing::Values(
                             // First grades: 20001 + Random(2000), 12000 + Random(2000), 4000 + Random(2000).
                             GradeCase{"FirstKnown", 0, 0, 0, 1, {0, 0, 0, 1999}, 22000, 2},
                             GradeCase{"FirstPartlyKnown", 0, 0, 1, 2, {0, 0, 0, 0}, 12000, 3},
                             GradeCase{"FirstNotKnownKeepsTheState", 0, 0, 0, 3, {4, 3, 1, 5}, 4005, 0},
                             // (2 x 21000 + 30000) / 3, (2 x 21000 + 15000) / 3, 2 x 21000 / 3.
                             GradeCase{"Known", 3, 21000, 2, 1, {0}, 24000, 2},
                             GradeCase{"PartlyKnownLearnsANewCard", 3, 21000, 0, 2, {0}, 19000, 2},
                             GradeCase{"NotKnown", 3, 21000, 3, 3, {0}, 14000, 3},
                             // 30002 / 3 = 10000.67; 15004 / 3 = 5001.33; 2 / 3 = 0.67.
                             GradeCase{"KnownRoundsUp", 5, 1, 1, 1, {0}, 10001, 3},
                             GradeCase{"PartlyKnownRoundsDown", 5, 2, 2, 2, {0}, 5001, 2},
                             GradeCase{"NotKnownRoundsUp", 5, 1, 2, 3, {0}, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, AGradeOutsideOneToThreeChangesNothing)
{
    Add({"A", Path({1}), 2, 21000, kToday, 3, kToday - 10});
    Add({"B", Path({1})});
    QueueAllInOrder();
    // With repeatUntilKnown on, a grade that went through would also add a copy. The unchanged "A
    // B" shows that none did.
    engine.Options.repeatUntilKnown = 1;
    mq::ScriptedRandom random({0});
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    for (int grade : {0, 4, -1}) {
        engine.Grade(grade);
        engine.ApplyGrade(grade);
    }
    EXPECT_EQ(Labels(), "A B");
    const TVocabulary& c = engine.Queue().front().card;
    EXPECT_EQ((std::vector<int>{c.DueDay, c.TimesTested, c.KnowledgeLevel, c.LastTestDay, c.StateChanged}),
              (std::vector<int>{kToday, 3, 21000, kToday - 10, 0}));
}

TEST_F(EngineTest, AGradeUsesTheDueDaysOfItsOwnCard)
{
    Add({"A", Path({1}), 2, 21000, kToday, 3, kToday - 10}); // grade 1: 46019
    Add({"B", Path({1}), 2, 0, kToday, 3, kToday - 5});      // grade 1: 46006
    QueueAllInOrder();
    // One draw is for A's due days, which the buttons show. The other is for B's due days, which
    // Grade works out itself.
    mq::ScriptedRandom random({0, 0});
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    engine.Grade(1);
    engine.DropFront();
    // The drill did not show B's buttons: its due days are worked out, not A's taken.
    engine.Grade(1);
    engine.DropFront();
    EXPECT_EQ(store.CardTable[0].DueDay, 46019);
    EXPECT_EQ(store.CardTable[1].DueDay, 46006);
}

TEST_F(EngineTest, GradesOnTheSameDayAsTheCopyRunOnItsCurrentValues)
{
    Add({"A", Path({1}), 0, 0, 0, 0, 0});
    // The first grade 3 puts a copy of A back in the run, so one entry is left after the drop.
    QueueAllInOrder();
    // First grade 3: level 4000 + 0, due today + 1 + 0, last test today.
    mq::ScriptedRandom random({0, 0, 0, 0, 0});
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    engine.Grade(3);
    engine.DropFront();
    ASSERT_EQ(engine.QueueLength(), 1);
    // The copy: D - P = 1, graded early. Grade 2: L2 = round(23000 / 3) = 7667,
    // Y = 1 x 7667 x 2 = 15334 -> 0.34, T = today so B = D + 1 = 46002:
    // (2 x 46002 + 46000) / 3 = 46001.33. Level 7667, tested 2.
    engine.ComputeNextDueDays(i1, i2, i3);
    // Grade 2 on the copy puts nothing back, so the queue ends empty.
    engine.Grade(2);
    engine.DropFront();
    const TVocabulary& c = store.CardTable[0];
    EXPECT_EQ((std::vector<int>{c.DueDay, c.TimesTested, c.KnowledgeLevel, c.LearningState}),
              (std::vector<int>{46001, 2, 7667, 2}));
    EXPECT_EQ(engine.QueueLength(), 0);
}

// ---------------------------------------------------------------- asking again

struct RepeatCase {
    const char* name;
    // The repeat option that picks how many cards come before the copy.
    std::int32_t repeatIndex;
    int cards;
    // Draws for the copy's place, after the one due-days draw that every case takes first.
    std::vector<int> repeatDraws;
    const char* afterDrop;
    std::vector<int> ranges;
    friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatAfter : public EngineTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatAfter, PutsTheNotKnownCardBackAtItsPlace)
{
    const RepeatCase& k = GetParam();
    AddLettered(k.cards, {"", Path({1}), 2, 21000, kToday, 3, kToday - 10});
    QueueAllInOrder();
    engine.Options.repeatIndex = k.repeatIndex;
    // The leading 0 answers ComputeNextDueDays's draw from a range of 2, which is why ranges start
    // with 2.
    std::vector<int> draws{0};
    draws.insert(draws.end(), k.repeatDraws.begin(), k.repeatDraws.end());
    mq::ScriptedRandom random(draws);
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    engine.Grade(3);
    engine.DropFront();
    EXPECT_EQ(Labels(), k.afterDrop);
    std::vector<int> ranges{2};
    ranges.insert(ranges.end(), k.ranges.begin(), k.ranges.end());
    EXPECT_EQ(random.ranges(), ranges);
}

INSTANTIATE_TEST_SUITE_P(Engine, RepeatAfter,
                         ::testing::Values(RepeatCase{"After2", 0, 5, {}, "B C A D E", {}},
                                           RepeatCase{"After2OnlyOneLeft", 0, 2, {}, "B A", {}},
                                           RepeatCase{"After2LastCard", 0, 1, {}, "A", {}},
                                           RepeatCase{"After4", 1, 7, {}, "B C D E A F G", {}},
                                           RepeatCase{"After6FewerLeft", 2, 4, {}, "B C D A", {}},
                                           RepeatCase{"After10", 3, 12, {}, "B C D E F G H I J K A L", {}},
                                           // 3 + 4: six cards before it.
                                           RepeatCase{"After2To6", 4, 9, {4}, "B C D E F G A H I", {5}},
                                           RepeatCase{"After4To10Lowest", 5, 7, {0}, "B C D E A F G", {7}},
                                           RepeatCase{"After10AndMore", 6, 13, {1}, "B C D E F G H I J K L A M", {10}},
                                           RepeatCase{"NoChoiceNoCopy", 7, 3, {}, "B C", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ChainStep {
    int grade;
    const char* afterDrop;
};

struct ChainCase {
    const char* name;
    std::int32_t repeatUntilKnown;
    std::vector<ChainStep> steps;
    int timesTestedOfA;
    friend void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }
};

class RepeatUntilKnown : public EngineTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(RepeatUntilKnown, BringsOneMoreCopyAfterTheCardIsKnown)
{
    AddLettered(6, {"", Path({1}), 2, 21000, kToday, 3, kToday - 10});
    QueueAllInOrder();
    engine.Options.repeatIndex = 0;
    engine.Options.repeatUntilKnown = GetParam().repeatUntilKnown;
    mq::ScriptedRandom random(std::vector<int>(20, 0));
    // Each step grades the card at the front and drops it; afterDrop lists the run that is left.
    for (const ChainStep& step : GetParam().steps) {
        std::int32_t i1 = 0, i2 = 0, i3 = 0;
        engine.ComputeNextDueDays(i1, i2, i3);
        engine.Grade(step.grade);
        engine.DropFront();
        EXPECT_EQ(Labels(), step.afterDrop) << "after grade " << step.grade;
    }
    // Every grading ran on the copy's current values.
    EXPECT_EQ(store.CardTable[0].TimesTested, GetParam().timesTestedOfA);
}

INSTANTIATE_TEST_SUITE_P(
    Engine, RepeatUntilKnown,
    ::testing::Values(
        ChainCase{"On",
                  1,
                  {{3, "B C A D E F"},
                   {1, "C A D E F"},
                   {2, "A D E F"},
                   {1, "D E A F"}, // known at last: one more copy
                   {1, "E A F"},
                   {1, "A F"},
                   {1, "F"}}, // the last copy known: the end
                  3 + 3},
        ChainCase{
            "Off",
            0,
            {{3, "B C A D E F"}, {1, "C A D E F"}, {2, "A D E F"}, {1, "D E F"}, {3, "E F D"}, {1, "F D"}, {1, "D"}},
            3 + 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, RepeatUntilKnownMarksOnlyTheQueueEntry)
{
    AddLettered(4, {"", Path({1}), 2, 21000, kToday, 3, kToday - 10});
    QueueAllInOrder();
    engine.Options.repeatUntilKnown = 1;
    mq::ScriptedRandom random({0});
    std::int32_t i1 = 0, i2 = 0, i3 = 0;
    engine.ComputeNextDueDays(i1, i2, i3);
    engine.Grade(3);
    // Entry 0 is still A, since the test grades without dropping; entry 3 is the copy, two cards
    // after it.
    EXPECT_EQ(engine.Queue()[0].repeatUntilKnown, 1);
    EXPECT_EQ(engine.Queue()[3].repeatUntilKnown, 1);
    EXPECT_EQ(engine.Queue()[3].card.TimesTested, 4) << "the copy carries the updated card";
}

// ---------------------------------------------------------------- preview

struct PreviewCase {
    const char* name;
    CardData card;
    int grade;
    std::vector<int> draws;
    TFrontSummary expected;
    friend void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }
};

class Preview : public EngineTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(Preview, ShowsWhatTheGradeWouldGiveWithoutChangingTheCard)
{
    const PreviewCase& k = GetParam();
    Add(k.card);
    Add({"B", Path({1})});
    QueueAllInOrder();
    // Setting all three to 5 marks them, so the test can show that PreviewGrade leaves them alone.
    engine.NextDue1 = engine.NextDue2 = engine.NextDue3 = 5;
    mq::ScriptedRandom random(k.draws);
    TFrontSummary s;
    ASSERT_TRUE(engine.PreviewGrade(k.grade, s));
    EXPECT_EQ(random.remaining(), 0u);
    EXPECT_EQ((std::vector<int>{s.due, s.timesTested, s.lastTestDay, s.level, s.queueLength}),
              (std::vector<int>{k.expected.due, k.expected.timesTested, k.expected.lastTestDay, k.expected.level,
                                k.expected.queueLength}));
    const TVocabulary& c = engine.Queue().front().card;
    EXPECT_EQ((std::vector<int>{c.DueDay, c.TimesTested, c.LastTestDay, c.KnowledgeLevel}),
              (std::vector<int>{k.card.due, k.card.tested, k.card.last, k.card.level}));
    EXPECT_EQ((std::vector<int>{engine.NextDue1, engine.NextDue2, engine.NextDue3}), (std::vector<int>{5, 5, 5}));
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Preview,
    ::testing::Values(
        PreviewCase{"Known", {"A", Path({1}), 2, 21000, 46000, 3, 45990}, 1, {}, {46019, 4, 46000, 24000, 2}},
        PreviewCase{"PartlyKnown", {"A", Path({1}), 2, 21000, 46000, 3, 45990}, 2, {1}, {46009, 4, 46000, 19000, 2}},
        PreviewCase{"NotKnown", {"A", Path({1}), 2, 21000, 46000, 3, 45990}, 3, {}, {46005, 4, 46000, 14000, 2}},
        // A first grade shows the card's own due day.
        PreviewCase{"FirstGrade", {"A", Path({1}), 0, 0, 45000, 0, 0}, 2, {7}, {45000, 1, 46000, 12007, 2}},
        PreviewCase{"KnownYearCap", {"A", Path({1}), 2, 30000, 46000, 3, 45600}, 1, {43}, {46363, 4, 46000, 30000, 2}},
        // Neither a cap nor the negative-interval fix-up for grade 3.
        PreviewCase{"NotKnownNoFixUp", {"A", Path({1}), 2, 21000, 45990, 3, 46000}, 3, {}, {45995, 4, 46000, 14000, 2}},
        PreviewCase{"NotKnownNoCap", {"A", Path({1}), 2, 30000, 46000, 3, 45000}, 3, {}, {46500, 4, 46000, 20000, 2}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, PreviewOfAGradeOutsideOneToThreeIsRefused)
{
    AddLettered(1);
    QueueAllInOrder();
    // No draws are scripted, so a refusal has to come before any drawing.
    mq::ScriptedRandom random({});
    TFrontSummary s;
    EXPECT_FALSE(engine.PreviewGrade(0, s));
    EXPECT_FALSE(engine.PreviewGrade(4, s));
}

} // namespace
