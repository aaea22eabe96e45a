// Cards in memory: adding, updating, deleting, and re-addressing them when the
// folder tree changes.
#include "UDmanTestSupport.h"

#include "common/Exceptions.h"
#include "store/UDman.h"

#include <gtest/gtest.h>

namespace {

// A store whose cards carry their question as a label and sit in the given folders.
TDMan StoreWithCardsIn(const std::vector<std::pair<QString, TBranchPath>>& cards)
{
    // A fresh store numbers card ids from 1 as it adds them, so the n-th card added here has
    // CardId n; the later id checks rely on this.
    TDMan s;
    for (const auto& [label, path] : cards) {
        TVocabulary c;
        c.Question = label;
        c.Answer = label;
        c.BranchPath = path;
        s.AddWord(c);
    }
    return s;
}

QString Labels(const TDMan& s)
{
    QStringList l;
    for (const auto& c : s.CardTable)
        l << c.Question;
    return l.join(QLatin1Char(' '));
}

TBranchPath PathOf(const TDMan& s, const QString& label)
{
    for (const auto& c : s.CardTable) {
        if (c.Question == label)
            return c.BranchPath;
    }
    // A missing label is reported as a failure, and an empty path is returned so that the test can
    // go on.
    ADD_FAILURE() << "no card " << label.toStdString();
    return {};
}

void ExpectIndexesArePositions(const TDMan& s)
{
    // After a delete that renumbers, each card's Index must equal its position in the table.
    for (std::size_t i = 0; i < s.CardTable.size(); ++i)
        EXPECT_EQ(s.CardTable[i].Index, static_cast<int>(i));
}

// Passes only if f throws an Exception whose message starts with the list-index text; returning
// normally is itself a failure.
template <typename F> void ExpectIndexError(F&& f)
{
    try {
        f();
        ADD_FAILURE() << "no error for a bad index";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("List index out of bounds"))) << e.message().toStdString();
    }
}

} // namespace

TEST(Cards, AddingMakesAFreshCardWithTheNextId)
{
    TDMan s;
    // With HighestCardId at 41 and two cards already in the table, the new card goes to index 2
    // with id 42, whatever CardId (3) and Index (0) the given card holds.
    s.Header.HighestCardId = 41;
    s.CardTable.resize(2);
    TVocabulary given;
    given.Question = QString();
    given.Answer = QStringLiteral("answer");
    given.LearningState = 1;
    given.BranchPath = Path({2, 3});
    given.QuestionLanguage = 7;
    given.AnswerLanguage = 65535;
    given.DueDay = 5000;
    given.LastTestDay = 4000;
    given.KnowledgeLevel = 300;
    given.TimesTested = 4;
    given.SyncState = 3;
    given.StateChanged = 1;
    given.TextsChanged = 1;
    given.CardId = 3;
    given.Index = 0;
    given.MergeMarker = 1;
    given.MovedMarker = 1;

    EXPECT_EQ(s.AddWord(given), 2);
    EXPECT_EQ(s.Header.HighestCardId, 42);
    const TVocabulary& c = s.CardTable[2];
    EXPECT_EQ(c.Index, 2);
    EXPECT_EQ(c.CardId, 42);
    // An empty question is stored as a single space.
    EXPECT_EQ(c.Question, QStringLiteral(" "));
    EXPECT_EQ(c.Answer, QStringLiteral("answer"));
    EXPECT_EQ(c.LearningState, 1);
    EXPECT_EQ(c.BranchPath, Path({2, 3}));
    EXPECT_EQ(c.QuestionLanguage, 7);
    EXPECT_EQ(c.AnswerLanguage, 65535);
    // Texts, learning state, folder and languages are copied, but every learning, sync and marker
    // field starts at zero.
    for (int v : {c.DueDay, c.LastTestDay, c.KnowledgeLevel, c.TimesTested, int(c.SyncState), int(c.StateChanged),
                  int(c.TextsChanged), int(c.MergeMarker), int(c.MovedMarker)})
        EXPECT_EQ(v, 0);

    s.AddWord(given);
    // Each add raises the highest id by one, so the next card gets 43.
    EXPECT_EQ(s.CardTable[3].CardId, 43);
}

TEST(Cards, UpdatingCopiesTheEditAndKeepsIdAndLastTestDay)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})}, {QStringLiteral("b"), Path({1})}});
    // LastTestDay is set directly on the stored card, and the edit's value of 1 must not replace
    // it.
    s.CardTable[1].LastTestDay = 900;
    TVocabulary edit = s.CardTable[1];
    edit.BranchPath = Path({2});
    edit.DueDay = 1234;
    edit.TimesTested = 5;
    edit.KnowledgeLevel = 20000;
    edit.LearningState = 2;
    edit.SyncState = 1;
    edit.StateChanged = 1;
    edit.CardId = 999;
    edit.LastTestDay = 1;
    s.UpdateWord(edit);

    const TVocabulary& c = s.CardTable[1];
    EXPECT_EQ(c.BranchPath, Path({2}));
    EXPECT_EQ(c.DueDay, 1234);
    EXPECT_EQ(c.TimesTested, 5);
    EXPECT_EQ(c.KnowledgeLevel, 20000);
    EXPECT_EQ(c.LearningState, 2);
    EXPECT_EQ(c.SyncState, 1);
    EXPECT_EQ(c.StateChanged, 1);
    // The stored id 2 survives the edit's 999.
    EXPECT_EQ(c.CardId, 2);
    EXPECT_EQ(c.LastTestDay, 900);
    EXPECT_EQ(c.TextsChanged, 0); // texts and languages as they were
}

TEST(Cards, UpdatingATextOrLanguageMarksTheTextsChanged)
{
    const struct {
        const char* what;
        void (*change)(TVocabulary&);
        bool marks;
    } cases[] = {
        {"question", [](TVocabulary& c) { c.Question = QStringLiteral("other"); }, true},
        {"answer", [](TVocabulary& c) { c.Answer = QStringLiteral("Other"); }, true},
        {"answer case", [](TVocabulary& c) { c.Answer = QStringLiteral("A"); }, true},
        {"question language", [](TVocabulary& c) { c.QuestionLanguage = 3; }, true},
        {"answer language", [](TVocabulary& c) { c.AnswerLanguage = 65535; }, true},
        {"learning data",
         [](TVocabulary& c) {
             // Changes to learning data only leave TextsChanged at 0.
             c.KnowledgeLevel = 5;
             c.DueDay = 3;
         },
         false},
    };
    for (const auto& k : cases) {
        TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})}});
        TVocabulary edit = s.CardTable[0];
        k.change(edit);
        s.UpdateWord(edit);
        EXPECT_EQ(s.CardTable[0].TextsChanged, k.marks ? 1 : 0) << k.what;
        // Never cleared by a later update.
        s.UpdateWord(s.CardTable[0]);
        EXPECT_EQ(s.CardTable[0].TextsChanged, k.marks ? 1 : 0) << k.what;
    }
}

TEST(Cards, OperationsRefuseAnIndexOutsideTheTable)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})}, {QStringLiteral("b"), Path({1})}});
    TVocabulary edit = s.CardTable[0];
    // The bad indexes are -1, one past the end (2) and far beyond; all three operations refuse
    // each of them, and the table is unchanged afterwards.
    for (int bad : {-1, 2, 1000}) {
        edit.Index = bad;
        ExpectIndexError([&] { s.UpdateWord(edit); });
        ExpectIndexError([&] { s.DeleteWord(bad); });
        ExpectIndexError([&] { s.RemoveWordAt(bad); });
    }
    EXPECT_EQ(Labels(s), QStringLiteral("a b"));
}

TEST(Cards, DeletingRenumbersTheLaterCardsButRemovingDoesNot)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})},
                                {QStringLiteral("b"), Path({1})},
                                {QStringLiteral("c"), Path({1})},
                                {QStringLiteral("d"), Path({1})}});
    // DeleteWord renumbers the later cards, so the indexes again match positions.
    s.DeleteWord(1);
    EXPECT_EQ(Labels(s), QStringLiteral("a c d"));
    ExpectIndexesArePositions(s);

    // RemoveWordAt leaves the old indexes in place, so "c" and "d" keep 1 and 2 at positions 0 and
    // 1.
    s.RemoveWordAt(0);
    EXPECT_EQ(Labels(s), QStringLiteral("c d"));
    EXPECT_EQ(s.CardTable[0].Index, 1);
    EXPECT_EQ(s.CardTable[1].Index, 2);
}

TEST(Cards, IndexOfIdFindsTheFirstCardWithTheId)
{
    TDMan s = StoreWithCardsIn(
        {{QStringLiteral("a"), Path({1})}, {QStringLiteral("b"), Path({1})}, {QStringLiteral("c"), Path({1})}});
    // Card c now shares id 2 with card b; the lookup returns the first match (index 1), and an
    // unknown id gives -1.
    s.CardTable[2].CardId = 2;
    EXPECT_EQ(s.IndexOfId(2), 1);
    EXPECT_EQ(s.IndexOfId(1), 0);
    EXPECT_EQ(s.IndexOfId(77), -1);
}

TEST(Cards, DeletingSelectedItemsRemovesExactlyThoseCards)
{
    const struct {
        // Each selected row's caption is read as a card index. With captions 4 2 0 1 3 and rows 0
        // and 1 selected, cards 4 and 2 (e and c) go, which leaves "a b d".
        std::vector<int> selectedRows; // rows of the list, each captioned with a card index
        std::vector<int> captions;
        int count;
        const char* left;
    } cases[] = {
        {{0, 1}, {0, 1, 2, 3, 4}, 5, "c d e"},     // neighbours
        {{1, 3, 4}, {0, 1, 2, 3, 4}, 5, "a c"},    // the last one included
        {{0, 1}, {4, 2, 0, 1, 3}, 5, "a b d"},     // the list sorted otherwise
        {{3, 4}, {0, 1, 2, 3, 4}, 3, "a b c d e"}, // rows beyond the count do not count
        {{}, {0, 1, 2}, 3, "a b c d e"},           {{0, 1, 2, 3, 4}, {0, 1, 2, 3, 4}, 9, ""},
    };
    for (const auto& k : cases) {
        TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})},
                                    {QStringLiteral("b"), Path({1})},
                                    {QStringLiteral("c"), Path({1})},
                                    {QStringLiteral("d"), Path({1})},
                                    {QStringLiteral("e"), Path({1})}});
        TCardListSnapshot list;
        for (int caption : k.captions)
            list.Captions.push_back(QString::number(caption));
        list.SelectedFlags.assign(k.captions.size(), false);
        for (int row : k.selectedRows)
            list.SelectedFlags[static_cast<std::size_t>(row)] = true;
        s.DeleteSelectedWords(list, k.count);
        EXPECT_EQ(Labels(s), QString::fromLatin1(k.left)) << k.left;
        ExpectIndexesArePositions(s);
    }
}

TEST(Cards, ABadSelectedCaptionDeletesNothing)
{
    // The captions are out of range, negative, not a number, or empty. Every one throws, and card
    // "0", selected beside it, is not deleted either, so the captions are checked before anything
    // is removed.
    for (const char* caption : {"7", "-1", "x", ""}) {
        TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1})}, {QStringLiteral("b"), Path({1})}});
        TCardListSnapshot list;
        list.Captions = {QStringLiteral("0"), QString::fromLatin1(caption)};
        list.SelectedFlags = {true, true};
        EXPECT_THROW(s.DeleteSelectedWords(list, 2), Exception) << caption;
        EXPECT_EQ(Labels(s), QStringLiteral("a b")) << caption;
    }
}

TEST(Folders, PathsCompareWholeOrByLevels)
{
    EXPECT_TRUE(TDMan::SamePath(Path({1, 2}), Path({1, 2})));
    EXPECT_FALSE(TDMan::SamePath(Path({1, 2}), Path({1, 2, 1})));
    // The last argument is the deepest level compared: level 1 checks bytes 0 and 1, where 1.2 and
    // 1.2.5 agree; level 2 adds byte 2, where 0 differs from 5; level -1 checks nothing and
    // matches any pair.
    EXPECT_TRUE(TDMan::PathPrefixMatch(Path({1, 2}), Path({1, 2, 5}), 1));
    EXPECT_FALSE(TDMan::PathPrefixMatch(Path({1, 2}), Path({1, 2, 5}), 2));
    EXPECT_FALSE(TDMan::PathPrefixMatch(Path({1, 2}), Path({1, 3}), 1));
    EXPECT_TRUE(TDMan::PathPrefixMatch(Path({1, 2}), Path({4}), -1));
    EXPECT_TRUE(TDMan::PathPrefixMatch(Path({1, 2, 3, 4, 5, 6, 7, 8}), Path({1, 2, 3, 4, 5, 6, 7, 8}), 7));
    // A path with n leading bytes has level n − 1, so the empty path is -1 and a full eight-byte
    // path is 7.
    EXPECT_EQ(TDMan::PathLevel(Path({})), -1);
    EXPECT_EQ(TDMan::PathLevel(Path({3})), 0);
    EXPECT_EQ(TDMan::PathLevel(Path({3, 1, 1, 1, 1, 1, 1, 1})), 7);
}

TEST(Folders, DeletingABranchRemovesItsCardsAndThoseBelow)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("top"), Path({1})},
                                {QStringLiteral("it"), Path({1, 2})},
                                {QStringLiteral("below"), Path({1, 2, 1})},
                                {QStringLiteral("sibling"), Path({1, 3})},
                                {QStringLiteral("other"), Path({2, 2})},
                                {QStringLiteral("deep"), Path({1, 2, 4, 1})}});
    // Level 1 is the level of 1.2, so cards at 1.2 and at every path below it go, including the
    // deep 1.2.4.1. The parent 1, the sibling 1.3 and the other branch 2.2 stay.
    s.DeleteBranchWords(Path({1, 2}), 1);
    EXPECT_EQ(Labels(s), QStringLiteral("top sibling other"));
    ExpectIndexesArePositions(s);
}

TEST(Folders, MovingWordsChangesExactlyTheFolder)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("a"), Path({1, 2})},
                                {QStringLiteral("b"), Path({1, 2, 1})},
                                {QStringLiteral("c"), Path({1, 2})}});
    // Only cards at exactly 1.2 move; the child folder 1.2.1 keeps its card.
    s.MoveWords(Path({1, 2}), Path({3}));
    EXPECT_EQ(PathOf(s, QStringLiteral("a")), Path({3}));
    EXPECT_EQ(PathOf(s, QStringLiteral("b")), Path({1, 2, 1}));
    EXPECT_EQ(PathOf(s, QStringLiteral("c")), Path({3}));
}

TEST(Folders, ClosingASiblingGapMovesTheLaterSiblingsUp)
{
    TDMan s = StoreWithCardsIn({{QStringLiteral("before"), Path({1, 1})},
                                {QStringLiteral("after"), Path({1, 3})},
                                {QStringLiteral("afterChild"), Path({1, 3, 4})},
                                {QStringLiteral("parent"), Path({1})},
                                {QStringLiteral("cousin"), Path({2, 3})},
                                {QStringLiteral("uncle"), Path({2})}});
    // Siblings after position 2 under folder 1 move up by one, together with what lies below them
    // (1.3 becomes 1.2, and 1.3.4 becomes 1.2.4). Folder 1 itself and the other branch's 2.3 stay
    // as they were.
    s.CloseSiblingGap(Path({1, 2}));
    EXPECT_EQ(PathOf(s, QStringLiteral("before")), Path({1, 1}));
    EXPECT_EQ(PathOf(s, QStringLiteral("after")), Path({1, 2}));
    EXPECT_EQ(PathOf(s, QStringLiteral("afterChild")), Path({1, 2, 4}));
    EXPECT_EQ(PathOf(s, QStringLiteral("parent")), Path({1}));
    EXPECT_EQ(PathOf(s, QStringLiteral("cousin")), Path({2, 3}));
    EXPECT_EQ(PathOf(s, QStringLiteral("uncle")), Path({2}));

    // A deleted top-level branch: every later top-level branch moves up.
    s.CloseSiblingGap(Path({1}));
    // Top-level branch 2 and its subtree move up to 1. The card already at 1 stays put, so
    // "parent" and "uncle" now share folder 1.
    EXPECT_EQ(PathOf(s, QStringLiteral("uncle")), Path({1}));
    EXPECT_EQ(PathOf(s, QStringLiteral("cousin")), Path({1, 3}));
    EXPECT_EQ(PathOf(s, QStringLiteral("parent")), Path({1}));
}

// The tree before:        A(1) [A1(1.1), A2(1.2) [A2a(1.2.1)], A3(1.3)], B(2), C(3) [C1(3.1)]
TDMan StoreOfTheSampleTree()
{
    return StoreWithCardsIn({{QStringLiteral("A"), Path({1})},
                             {QStringLiteral("A1"), Path({1, 1})},
                             {QStringLiteral("A2"), Path({1, 2})},
                             {QStringLiteral("A2a"), Path({1, 2, 1})},
                             {QStringLiteral("A3"), Path({1, 3})},
                             {QStringLiteral("B"), Path({2})},
                             {QStringLiteral("C"), Path({3})},
                             {QStringLiteral("C1"), Path({3, 1})}});
}

TEST(Folders, MovingABranchUpALevelKeepsWhatIsBelowIt)
{
    // A2 becomes the second top-level branch:
    // A(1) [A1(1.1), A3(1.2)], A2(2) [A2a(2.1)], B(3), C(4) [C1(4.1)]
    TDMan s = StoreOfTheSampleTree();
    // In each call here, the third argument equals the level of the target path. A3 closes the gap
    // A2 leaves under A, and B and C move down to make room at the top-level position 2.
    s.MoveBranchWords(Path({1, 2}), Path({2}), 0);
    const std::pair<const char*, TBranchPath> expected[] = {
        {"A", Path({1})},     {"A1", Path({1, 1})}, {"A2", Path({2})}, {"A2a", Path({2, 1})},
        {"A3", Path({1, 2})}, {"B", Path({3})},     {"C", Path({4})},  {"C1", Path({4, 1})},
    };
    for (const auto& [label, path] : expected)
        EXPECT_EQ(PathOf(s, QString::fromLatin1(label)), path) << label;
}

TEST(Folders, MovingABranchDownALevelKeepsWhatIsBelowIt)
{
    // C becomes the second child of A:
    // A(1) [A1(1.1), C(1.2) [C1(1.2.1)], A2(1.3) [A2a(1.3.1)], A3(1.4)], B(2)
    TDMan s = StoreOfTheSampleTree();
    // C leaves position 3 at the top, where no later sibling has to close the gap. Taking position
    // 1.2 under A pushes A2 (with A2a) and A3 one place down.
    s.MoveBranchWords(Path({3}), Path({1, 2}), 1);
    const std::pair<const char*, TBranchPath> expected[] = {
        {"A", Path({1})},     {"A1", Path({1, 1})},     {"C", Path({1, 2})},  {"C1", Path({1, 2, 1})},
        {"A2", Path({1, 3})}, {"A2a", Path({1, 3, 1})}, {"A3", Path({1, 4})}, {"B", Path({2})},
    };
    for (const auto& [label, path] : expected)
        EXPECT_EQ(PathOf(s, QString::fromLatin1(label)), path) << label;
}

TEST(Folders, MovingABranchAmongItsSiblings)
{
    // A1 moves behind A3: A(1) [A2(1.1) [A2a(1.1.1)], A3(1.2), A1(1.3)], B(2), C(3)
    TDMan s = StoreOfTheSampleTree();
    // The target is read after the moved branch's gap has closed: once A1 leaves, A2 and A3 become
    // 1.1 and 1.2, and A1 takes 1.3 at the end.
    s.MoveBranchWords(Path({1, 1}), Path({1, 3}), 1);
    const std::pair<const char*, TBranchPath> expected[] = {
        {"A", Path({1})},     {"A1", Path({1, 3})}, {"A2", Path({1, 1})}, {"A2a", Path({1, 1, 1})},
        {"A3", Path({1, 2})}, {"B", Path({2})},     {"C", Path({3})},     {"C1", Path({3, 1})},
    };
    for (const auto& [label, path] : expected)
        EXPECT_EQ(PathOf(s, QString::fromLatin1(label)), path) << label;
    // A second move is not disturbed by the marks of the first: A3 moves
    // behind A1, and A1 (moved before) must close the gap.
    s.MoveBranchWords(Path({1, 2}), Path({1, 3}), 1);
    // A3 leaves 1.2, A1 closes up from 1.3 to 1.2, and A3 then takes 1.3.
    EXPECT_EQ(PathOf(s, QStringLiteral("A2")), Path({1, 1}));
    EXPECT_EQ(PathOf(s, QStringLiteral("A1")), Path({1, 2}));
    EXPECT_EQ(PathOf(s, QStringLiteral("A3")), Path({1, 3}));
}
