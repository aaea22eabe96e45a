// The folder and card merge of one database: the state table, each kind of
// conflict on hand-made pairs, the limits of the tree, and random pairs held
// against the step-by-step oracle.
#include "SyncOracle.h"
#include "SyncTestSupport.h"

#include "common/Exceptions.h"
#include "common/Random.h"
#include "store/UDmanTestSupport.h"
#include "store/UReklama.h"
#include "store/uloc.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

// The full card, including every path byte written as a number, so that comparing string lists
// checks each field and prints the ones that differ.
QString Describe(const TVocabulary& c)
{
    QString path;
    for (auto b : c.BranchPath)
        path += QString::number(b);
    return QStringLiteral("id%1 p%2 %3/%4 s%5 l%6/%7 d%8 k%9 t%10 x%11")
        .arg(c.CardId)
        .arg(path, c.Question, c.Answer)
        .arg(c.LearningState)
        .arg(c.QuestionLanguage)
        .arg(c.AnswerLanguage)
        .arg(c.DueDay)
        .arg(c.KnowledgeLevel)
        .arg(c.TimesTested)
        .arg(c.LastTestDay);
}

QString Describe(const TSyncNode& n)
{
    return QStringLiteral("%1 L%2 #%3 id%4 p%5 r%6 v%7")
        .arg(n.Name)
        .arg(n.Level)
        .arg(n.SiblingIndex)
        .arg(n.BranchId)
        .arg(n.ParentId)
        .arg(n.Renamed)
        .arg(n.Value);
}

// Turns the vectors into string lists so a failed ASSERT_EQ shows which entries differ.
template <class T> QStringList DescribeAll(const std::vector<T>& items)
{
    QStringList out;
    for (const T& i : items)
        out << Describe(i);
    return out;
}

// Declared early because the id-limit and overflow tests call it before its definition.
void ExpectAgreement(const GenDb& pc, const GenDb& phone, int seed);

// Members are initialised in declaration order, so sync must stay last: it is built from
// references to the four members above it.
struct Merger {
    TDMan store;
    TFolderTree tree;
    TReklama reklama;
    ScriptedQuestions q;
    TLogicSync sync{store, tree, reklama, q};

    // Fills the sync's inputs directly from generated bytes. The phone's max branch id goes into a
    // discarded local, because only the PC's header fields are passed on to the oracle.
    void Load(const GenDb& pc, const GenDb& phone)
    {
        sync.PcCopy.LoadFromBytes(pc.Vcb());
        sync.PhoneCopy.LoadFromBytes(phone.Vcb());
        std::int32_t phoneMax = 0;
        sync.PcNodes = TLogicSync::ReadTree(pc.Tre(), sync.PcMaxBranchId, sync.PcTreeLastSyncId);
        sync.PhoneNodes = TLogicSync::ReadTree(phone.Tre(), phoneMax, sync.PhoneTreeLastSyncId);
        sync.DatabaseId = pc.DatabaseId;
        sync.DatabaseName = pc.Name;
    }
    void Merge(const GenDb& pc, const GenDb& phone)
    {
        Load(pc, phone);
        sync.MergeBranchTree();
    }
    // Returns the first merged card with this question, or null. The tests keep their questions
    // unique.
    const TVocabulary* Card(const QString& question) const
    {
        for (const TVocabulary& c : sync.MergedCards)
            if (c.Question == question)
                return &c;
        return nullptr;
    }
    int Node(const QString& name) const
    {
        for (std::size_t i = 0; i < sync.MergedNodes.size(); ++i)
            if (sync.MergedNodes[i].Name == name)
                return static_cast<int>(i);
        return -1;
    }
    // One leading space per level, so a whole tree compares as one list.
    QStringList NodeNames() const
    {
        QStringList out;
        for (const TSyncNode& n : sync.MergedNodes)
            out << QString(n.Level, QLatin1Char(' ')) + n.Name;
        return out;
    }
};

// Bytes not given stay zero.
TBranchPath P(std::initializer_list<int> bytes)
{
    TBranchPath p{};
    std::size_t i = 0;
    for (int b : bytes)
        p[i++] = static_cast<std::uint8_t>(b);
    return p;
}

// One old folder "A" holding the cards 1..n, both sides as at the last sync.
GenDb OneFolder(int cards)
{
    GenDb db;
    db.Folders.push_back(GenFolder{0, QStringLiteral("A"), 1, 0, 0});
    for (int id = 1; id <= cards; ++id)
        db.AddCard(1, id, QStringLiteral("q%1").arg(id), QStringLiteral("a%1").arg(id));
    db.LastSyncCardId = cards;
    db.TreeMaxId = 1;
    db.TreeLastSync = 1;
    return db;
}

// ------------------------------------------------------------ the state table

struct StateCase {
    // A state of 1 in the changed columns means StateChanged was set on that side.
    int pcState, pcChanged, phoneState, phoneChanged;
    int merged; // -1: the user decides
};

// Each row merges one card pair. The queued answer picks no side and gives state 0. Rows with -1
// must ask exactly once, with a log ending "t0 s1" (no text conflict, a state conflict). The other
// rows must ask nothing and yield the table's state.
TEST(LogicSyncCard, LearningStateFollowsTheMergeTable)
{
    const StateCase cases[] = {
        {0, 0, 0, 0, 0},
        {0, 0, 1, 0, -1},
        {1, 0, 3, 0, 3},
        {2, 0, 3, 1, 3},
        {3, 0, 0, 1, 2},
        {1, 1, 0, 1, -1},
        {0, 1, 1, 1, -1},
        {2, 1, 1, 1, -1},
        {3, 1, 2, 1, -1},
        {3, 1, 1, 0, 3},
        {0, 1, 3, 0, 2},
        {2, 1, 0, 0, 2},
        {1, 1, 2, 1, 2},
        {0, 1, 2, 1, 2},
        {3, 1, 3, 1, 3},
        // A state above 3 read from a file counts as 3.
        {9, 0, 3, 0, 3},
        {1, 0, 200, 0, 3},
        {9, 1, 5, 1, 3},
    };
    for (const StateCase& c : cases) {
        // A fresh Merger per row, so no log entry or queued answer carries over to the next row.
        Merger m;
        TVocabulary pc, phone, merged;
        pc.CardId = phone.CardId = 4;
        pc.LearningState = static_cast<std::uint8_t>(c.pcState);
        pc.StateChanged = static_cast<std::uint8_t>(c.pcChanged);
        phone.LearningState = static_cast<std::uint8_t>(c.phoneState);
        phone.StateChanged = static_cast<std::uint8_t>(c.phoneChanged);
        m.q.Cards.push_back({true, TSyncCardChoice::Side::None, {}, {}, 0});
        m.sync.MergeCard(pc, phone, merged);
        SCOPED_TRACE(testing::Message() << c.pcState << c.pcChanged << c.phoneState << c.phoneChanged);
        if (c.merged < 0) {
            ASSERT_EQ(m.q.Log.size(), 1);
            EXPECT_TRUE(m.q.Log[0].endsWith(QStringLiteral("t0 s1")));
        } else {
            EXPECT_TRUE(m.q.Log.isEmpty());
            EXPECT_EQ(merged.LearningState, c.merged);
        }
    }
}

// The rows show the state answer is the dialog's bit alone when both states are below 2, and the
// bit plus 2 otherwise. For example, 1/0 with bit 1 gives 1, and 2/1 with bit 1 gives 3.
TEST(LogicSyncCard, StateConflictTakesTheDailyPracticeBitPlusTwoWhenGraded)
{
    struct Case {
        int pcState, phoneState;
        std::uint8_t bit;
        int expected;
    } cases[] = {{1, 0, 0, 0}, {1, 0, 1, 1}, {0, 3, 0, 2}, {2, 1, 1, 3}};
    for (const Case& c : cases) {
        Merger m;
        TVocabulary pc, phone, merged;
        pc.LearningState = static_cast<std::uint8_t>(c.pcState);
        phone.LearningState = static_cast<std::uint8_t>(c.phoneState);
        pc.StateChanged = phone.StateChanged = 1;
        pc.Question = QStringLiteral("q");
        m.q.Cards.push_back({true, TSyncCardChoice::Side::None, {}, {}, c.bit});
        m.sync.MergeCard(pc, phone, merged);
        ASSERT_EQ(m.q.Log.size(), 1) << c.pcState << c.phoneState;
        EXPECT_EQ(merged.LearningState, c.expected);
    }
}

// ------------------------------------------------------------ card conflicts

TEST(LogicSyncCard, TextsChangedOnBothSidesAskAndTheChosenSideBringsItsLanguages)
{
    // Card 1 was edited differently on each side, and the phone also changed its question
    // language. Card 2 got the same answer on both sides.
    GenDb base = OneFolder(2);
    GenDb pc = base, phone = base;
    pc.Card(1)->Card.Question = QStringLiteral("pc words");
    pc.Card(1)->Card.TextsChanged = 1;
    phone.Card(1)->Card.Question = QStringLiteral("phone words");
    phone.Card(1)->Card.QuestionLanguage = 7;
    phone.Card(1)->Card.TextsChanged = 1;
    // Both sides made the same edit: nothing to ask.
    pc.Card(2)->Card.Answer = phone.Card(2)->Card.Answer = QStringLiteral("same");
    pc.Card(2)->Card.TextsChanged = phone.Card(2)->Card.TextsChanged = 1;

    Merger m;
    // Phone chosen with empty texts, so the phone's texts and languages are expected.
    m.q.Cards.push_back({true, TSyncCardChoice::Side::Phone, {}, {}, 0});
    m.Merge(pc, phone);
    ASSERT_EQ(m.q.Log.size(), 1);
    EXPECT_TRUE(m.q.Log[0].contains(QStringLiteral("pc words")) && m.q.Log[0].contains(QStringLiteral("phone words")))
        << m.q.Log[0].toStdString();
    // The location is the folder path "A\", followed by t1 (text conflict) and s0 (no state
    // conflict).
    EXPECT_TRUE(m.q.Log[0].contains(QStringLiteral("@ A\\ t1 s0"))) << m.q.Log[0].toStdString();
    const TVocabulary* one = m.Card(QStringLiteral("phone words"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->QuestionLanguage, 7);
    EXPECT_EQ(one->CardId, 1);
    ASSERT_NE(m.Card(QStringLiteral("q2")), nullptr);
    EXPECT_EQ(m.Card(QStringLiteral("q2"))->Answer, QStringLiteral("same"));
    EXPECT_EQ(m.sync.MergedCount, 2);
    EXPECT_EQ(m.sync.OrphanFlag, 0);
}

TEST(LogicSyncCard, EditedTextsOfTheDialogAreTaken)
{
    GenDb base = OneFolder(1);
    GenDb pc = base, phone = base;
    pc.Card(1)->Card.Question = QStringLiteral("x");
    phone.Card(1)->Card.Question = QStringLiteral("y");
    pc.Card(1)->Card.TextsChanged = phone.Card(1)->Card.TextsChanged = 1;
    Merger m;
    // Texts typed into the dialog replace those of both sides.
    m.q.Cards.push_back({true, TSyncCardChoice::Side::Pc, QStringLiteral("x and y"), QStringLiteral("both"), 0});
    m.Merge(pc, phone);
    ASSERT_NE(m.Card(QStringLiteral("x and y")), nullptr);
    EXPECT_EQ(m.Card(QStringLiteral("x and y"))->Answer, QStringLiteral("both"));
}

TEST(LogicSyncCard, ClosingTheDialogKeepsThePcVariant)
{
    GenDb base = OneFolder(1);
    GenDb pc = base, phone = base;
    pc.Card(1)->Card.Question = QStringLiteral("pc");
    phone.Card(1)->Card.Question = QStringLiteral("phone");
    pc.Card(1)->Card.TextsChanged = phone.Card(1)->Card.TextsChanged = 1;
    pc.Card(1)->Card.LearningState = 1;
    phone.Card(1)->Card.LearningState = 0;
    pc.Card(1)->Card.StateChanged = phone.Card(1)->Card.StateChanged = 1;
    Merger m;
    // Ok false stands for a closed dialog. The PC's texts and its state 1 are expected to stay.
    m.q.Cards.push_back({false, TSyncCardChoice::Side::Pc, {}, {}, 0});
    m.Merge(pc, phone);
    ASSERT_EQ(m.q.Log.size(), 1);
    EXPECT_TRUE(m.q.Log[0].endsWith(QStringLiteral("t1 s1")));
    const TVocabulary* c = m.Card(QStringLiteral("pc"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->LearningState, 1);
}

TEST(LogicSyncCard, CompareTextsStopsAtTheFirstZeroOfEither)
{
    // 1 means equal and 0 means different. Characters after an embedded zero are ignored, but a
    // shorter text is not equal to a longer one.
    const QString zero(QChar(u'\0'));
    EXPECT_EQ(TLogicSync::CompareTexts(QStringLiteral("abc"), QStringLiteral("abc")), 1);
    EXPECT_EQ(TLogicSync::CompareTexts(QStringLiteral("abc"), QStringLiteral("abd")), 0);
    EXPECT_EQ(TLogicSync::CompareTexts(QStringLiteral("ab"), QStringLiteral("abc")), 0);
    EXPECT_EQ(TLogicSync::CompareTexts(QStringLiteral("ab") + zero + QStringLiteral("x"),
                                       QStringLiteral("ab") + zero + QStringLiteral("y")),
              1);
}

// ------------------------------------------------------------ folders

TEST(LogicSyncTree, RenamesTakeTheRenamedSideAndAskWhenBothDiffer)
{
    GenDb base;
    // The fields are level, name, id, renamed flag and value.
    base.Folders = {{0, QStringLiteral("A"), 1, 0, 5},
                    {1, QStringLiteral("B"), 2, 0, 6},
                    {1, QStringLiteral("C"), 3, 0, 0},
                    {0, QStringLiteral("D"), 4, 0, 0}};
    base.TreeMaxId = base.TreeLastSync = 4;
    GenDb pc = base, phone = base;
    phone.Folders[0] = {0, QStringLiteral("A phone"), 1, 1, 9}; // only the phone renamed A
    pc.Folders[1] = {1, QStringLiteral("B pc"), 2, 1, 6};       // both renamed B differently
    phone.Folders[1] = {1, QStringLiteral("B phone"), 2, 1, 7};
    pc.Folders[2] = phone.Folders[2] = {1, QStringLiteral("C2"), 3, 1, 0}; // the same new name
    Merger m;
    // Answer 2 picks the phone's name for B, along with its value 7. The question's location names
    // B by its PC name.
    m.q.Folders.push_back(2);
    m.Merge(pc, phone);
    EXPECT_EQ(m.q.Log, QStringList{QStringLiteral("folder B pc | B phone @ A\\B pc\\")});
    // The two unsort folders always lead the merged list, ahead of the user's folders.
    EXPECT_EQ(m.NodeNames(),
              (QStringList{QStringLiteral("!!  U N S O R T  !!"), QStringLiteral(" !! UnsortVocabularies !!"),
                           QStringLiteral("A phone"), QStringLiteral(" B phone"), QStringLiteral(" C2"),
                           QStringLiteral("D")}));
    EXPECT_EQ(m.sync.MergedNodes[2].Value, 9);
    EXPECT_EQ(m.sync.MergedNodes[3].Value, 7);
    EXPECT_EQ(m.sync.OrphanFlag, 0);

    // Folder values survive into the editor's tree; the renamed flags start again.
    m.sync.HandOver();
    // Record 2 is folder A, after the unsort root and the unsort card folder at records 0 and 1.
    EXPECT_EQ(m.tree.Record(2).Value, 9);
    EXPECT_EQ(m.tree.Record(2).Renamed, 0);
    EXPECT_EQ(m.tree.Record(0).Id, kUnsortRootId);
    EXPECT_EQ(m.tree.Record(1).Id, kUnsortCardsId);
}

TEST(LogicSyncTree, FolderDeletedOnThePhoneKeepsOnlyCardsThePcAddedOrChanged)
{
    GenDb base = OneFolder(3);
    base.Folders.push_back({0, QStringLiteral("B"), 2, 0, 0});
    base.TreeMaxId = base.TreeLastSync = 2;
    GenDb pc = base, phone = base;
    // Folder A goes on the phone. The PC adds card 4 and grades card 2, while the phone adds a
    // different card 4 in B.
    phone.DeleteFolder(1);
    pc.AddCard(1, 4, QStringLiteral("new on pc"), QStringLiteral("x"));
    pc.Card(2)->Card.LearningState = 2;
    pc.Card(2)->Card.StateChanged = 1;
    phone.AddCard(2, 4, QStringLiteral("new on phone"), QStringLiteral("y")); // the same number, another card

    Merger m;
    m.Merge(pc, phone);
    EXPECT_EQ(m.sync.OrphanFlag, 1);
    EXPECT_EQ(m.Node(QStringLiteral("A")), -1);
    ASSERT_NE(m.Card(QStringLiteral("new on pc")), nullptr);
    ASSERT_NE(m.Card(QStringLiteral("new on phone")), nullptr);
    ASSERT_NE(m.Card(QStringLiteral("q2")), nullptr);
    // The PC's new and changed cards from the deleted folder go to the unsort card folder. Its
    // unchanged cards q1 and q3 are dropped.
    EXPECT_EQ(m.Card(QStringLiteral("new on pc"))->BranchPath, kUnsortCardsPath);
    EXPECT_EQ(m.Card(QStringLiteral("q2"))->BranchPath, kUnsortCardsPath);
    EXPECT_EQ(m.Card(QStringLiteral("q2"))->CardId, 2);
    // B becomes the second top-level node after the unsort root, hence path {2}. The clashing id 4
    // must be split between the two new cards.
    EXPECT_EQ(m.Card(QStringLiteral("new on phone"))->BranchPath, P({2}));
    EXPECT_NE(m.Card(QStringLiteral("new on pc"))->CardId, m.Card(QStringLiteral("new on phone"))->CardId);
    EXPECT_GT(m.Card(QStringLiteral("new on pc"))->CardId, 3);
    EXPECT_EQ(m.Card(QStringLiteral("q1")), nullptr);
    EXPECT_EQ(m.Card(QStringLiteral("q3")), nullptr);
    EXPECT_EQ(m.sync.NewLastSyncCardId, 6);
}

TEST(LogicSyncTree, FolderDeletedOnThePcKeepsOnlyCardsThePhoneAddedOrChanged)
{
    GenDb base = OneFolder(3);
    GenDb pc = base, phone = base;
    pc.DeleteFolder(1);
    phone.AddCard(1, 4, QStringLiteral("new on phone"), QStringLiteral("y"));
    phone.Card(3)->Card.Question = QStringLiteral("edited on phone");
    phone.Card(3)->Card.TextsChanged = 1;
    Merger m;
    m.Merge(pc, phone);
    EXPECT_EQ(m.sync.OrphanFlag, 1);
    // Only the two unsort folders remain once A is gone.
    EXPECT_EQ(m.NodeNames().size(), 2);
    ASSERT_NE(m.Card(QStringLiteral("new on phone")), nullptr);
    ASSERT_NE(m.Card(QStringLiteral("edited on phone")), nullptr);
    EXPECT_EQ(m.sync.MergedCards.size(), 2u);
    EXPECT_EQ(m.Card(QStringLiteral("edited on phone"))->CardId, 3);
    EXPECT_EQ(m.Card(QStringLiteral("new on phone"))->BranchPath, kUnsortCardsPath);
}

TEST(LogicSyncTree, ACardMovedOnlyOnThePhoneStaysInThePcsFolder)
{
    GenDb base = OneFolder(1);
    base.Folders.push_back({0, QStringLiteral("B"), 2, 0, 0});
    base.TreeMaxId = base.TreeLastSync = 2;
    GenDb pc = base, phone = base;
    phone.Card(1)->FolderId = 2;
    Merger m;
    m.Merge(pc, phone);
    ASSERT_EQ(m.sync.MergedCards.size(), 1u);
    // The card stays in A, the PC's folder, which is path {2} after the unsort root.
    EXPECT_EQ(m.sync.MergedCards[0].BranchPath, P({2}));
    EXPECT_EQ(m.sync.OrphanFlag, 0);
}

TEST(LogicSyncTree, CardDeletedOnTheOtherSideInAFolderBothHaveIsDropped)
{
    GenDb base = OneFolder(2);
    GenDb pc = base, phone = base;
    // Card 1 is deleted on the phone but graded on the PC, and card 2 is deleted on the PC but
    // edited on the phone. With folder A on both sides, both cards are expected to be dropped.
    phone.Cards.erase(phone.Cards.begin());
    pc.Card(1)->Card.StateChanged = 1;
    pc.Cards.erase(pc.Cards.begin() + 1);
    phone.Card(2)->Card.TextsChanged = 1;
    Merger m;
    m.Merge(pc, phone);
    EXPECT_TRUE(m.sync.MergedCards.empty());
    EXPECT_EQ(m.sync.OrphanFlag, 0);
}

TEST(LogicSyncTree, NewFoldersOnBothSidesWithEqualIds)
{
    GenDb base = OneFolder(0);
    GenDb pc = base, phone = base;
    // Both sides create folder id 2. The PC's keeps it, while the phone's becomes 3 and its
    // sub-folder becomes 4 with parent 3.
    pc.AddFolder(0, 2, QStringLiteral("pc new"));
    pc.AddCard(2, 1, QStringLiteral("in pc new"), QStringLiteral("x"));
    phone.AddFolder(0, 2, QStringLiteral("phone new"));
    phone.AddFolder(2, 3, QStringLiteral("phone sub"));
    phone.AddCard(2, 1, QStringLiteral("in phone new"), QStringLiteral("y"));
    phone.AddCard(3, 2, QStringLiteral("in phone sub"), QStringLiteral("z"));
    Merger m;
    m.Merge(pc, phone);
    EXPECT_EQ(m.NodeNames(),
              (QStringList{QStringLiteral("!!  U N S O R T  !!"), QStringLiteral(" !! UnsortVocabularies !!"),
                           QStringLiteral("A"), QStringLiteral("pc new"), QStringLiteral("phone new"),
                           QStringLiteral(" phone sub")}));
    const TSyncNodes& n = m.sync.MergedNodes;
    EXPECT_EQ(n[3].BranchId, 2);
    EXPECT_EQ(n[4].BranchId, 3);
    EXPECT_EQ(n[5].BranchId, 4);
    EXPECT_EQ(n[5].ParentId, 3);
    EXPECT_EQ(m.sync.NewMaxBranchId, 4);
    // The paths count the unsort root as first, so A is {2}, the PC's new folder {3} and the
    // phone's {4}.
    EXPECT_EQ(m.Card(QStringLiteral("in pc new"))->BranchPath, P({3}));
    EXPECT_EQ(m.Card(QStringLiteral("in phone new"))->BranchPath, P({4}));
    EXPECT_EQ(m.Card(QStringLiteral("in phone sub"))->BranchPath, P({4, 1}));
    EXPECT_EQ(m.sync.OrphanFlag, 0);
}

TEST(LogicSyncTree, NewPhoneFolderUnderAnOrphanNeverLandsUnderAPcFolderWithItsParentsId)
{
    GenDb base = OneFolder(0);
    base.Folders.push_back({0, QStringLiteral("Old"), 2, 0, 0});
    base.TreeMaxId = base.TreeLastSync = 2;
    GenDb pc = base, phone = base;
    // The phone's new folder 3 hangs under Old, which the PC deleted, while the PC has its own
    // folder 3 under A.
    pc.DeleteFolder(2);
    pc.AddFolder(1, 3, QStringLiteral("pc three"));
    phone.AddFolder(2, 3, QStringLiteral("phone three")); // its parent is gone on the PC
    phone.AddFolder(3, 4, QStringLiteral("phone four"));
    phone.AddCard(4, 1, QStringLiteral("deep"), QStringLiteral("x"));
    Merger m;
    m.Merge(pc, phone);
    // The phone's chain becomes an orphan under the unsort root rather than under "pc three",
    // which has the same id as its parent.
    EXPECT_EQ(m.NodeNames(),
              (QStringList{QStringLiteral("!!  U N S O R T  !!"), QStringLiteral(" !! UnsortVocabularies !!"),
                           QStringLiteral(" phone three"), QStringLiteral(" phone four"), QStringLiteral("A"),
                           QStringLiteral(" pc three")}));
    EXPECT_EQ(m.Card(QStringLiteral("deep"))->BranchPath, kUnsortCardsPath);
    EXPECT_EQ(m.sync.OrphanFlag, 1);
}

TEST(LogicSyncTree, NewPcFolderUnderAFolderThePhoneDeletedBecomesAnOrphanWithItsCards)
{
    GenDb base = OneFolder(0);
    GenDb pc = base, phone = base;
    // The PC's new folder sits under A, which the phone deleted. It is expected as the second
    // child of the unsort root with a new id 3, and its card keeps the folder, path {1,2}.
    pc.AddFolder(1, 2, QStringLiteral("kept"));
    pc.AddCard(2, 1, QStringLiteral("card"), QStringLiteral("x"));
    phone.DeleteFolder(1);
    Merger m;
    m.Merge(pc, phone);
    const int kept = m.Node(QStringLiteral("kept"));
    ASSERT_EQ(kept, 2);
    EXPECT_EQ(m.sync.MergedNodes[2].Level, 1);
    EXPECT_EQ(m.sync.MergedNodes[2].BranchId, 3);
    EXPECT_EQ(m.Card(QStringLiteral("card"))->BranchPath, P({1, 2}));
    EXPECT_EQ(m.sync.OrphanFlag, 1);
}

TEST(LogicSyncTree, RepeatedOrReservedFolderIdsAreADamagedDatabase)
{
    // A repeated id 1, or either reserved unsort id, in the PC's tree and then in the phone's tree
    // must throw the damaged-database message.
    for (std::int32_t id : {1, kUnsortRootId, kUnsortCardsId}) {
        GenDb pc = OneFolder(0);
        pc.Folders.push_back({0, QStringLiteral("B"), id, 0, 0});
        Merger m;
        m.Load(pc, OneFolder(0));
        try {
            m.sync.MergeBranchTree();
            ADD_FAILURE() << id;
        } catch (const Exception& e) {
            EXPECT_EQ(e.message(), UiTexts::SyncDamagedDatabase);
        }
        Merger n;
        n.Load(OneFolder(0), pc);
        EXPECT_THROW(n.sync.MergeBranchTree(), Exception) << id;
    }
}

// Ids near the top of 32 bits are fine until the merge must hand out one above it.
TEST(LogicSyncTree, IdsNearTheTopAreRefusedOnlyWhenANewIdIsNeeded)
{
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    GenDb base;
    // Existing ids sit just below the top of int32 and TreeMaxId is already the top, so any new
    // folder id or any renumbered card id would need a value above it.
    base.Folders.push_back({0, QStringLiteral("A"), kTop - 3, 0, 0});
    base.Folders.push_back({1, QStringLiteral("B"), kTop - 2, 0, 0});
    base.TreeMaxId = kTop; // a folder made and deleted since the last sync had it
    base.TreeLastSync = kTop - 1;
    base.AddCard(kTop - 3, kTop - 3, QStringLiteral("q1"), QStringLiteral("a1"));
    base.AddCard(kTop - 2, kTop - 2, QStringLiteral("q2"), QStringLiteral("a2"));
    base.LastSyncCardId = kTop - 2;
    struct Case {
        const char* name;
        std::function<void(GenDb& pc, GenDb& phone)> change;
        bool damaged;
    };
    const Case cases[] = {
        {"texts edited",
         [](GenDb& pc, GenDb&) {
             pc.Card(kTop - 3)->Card.Answer = QStringLiteral("new");
             pc.Card(kTop - 3)->Card.TextsChanged = 1;
         },
         false},
        {"one new card takes the last free id",
         [](GenDb&, GenDb& phone) { phone.AddCard(kTop - 2, kTop - 1, QStringLiteral("n"), QStringLiteral("x")); },
         false},
        {"two new cards",
         [](GenDb& pc, GenDb& phone) {
             pc.AddCard(kTop - 2, kTop - 1, QStringLiteral("n1"), QStringLiteral("x"));
             phone.AddCard(kTop - 2, kTop - 1, QStringLiteral("n2"), QStringLiteral("x"));
         },
         true},
        {"a new phone folder",
         [](GenDb&, GenDb& phone) {
             // The phone's new folder takes the top id, which the PC's max branch id already
             // claims, so the merge would need an id above the top.
             phone.Folders.push_back({0, QStringLiteral("C"), kTop, 0, 0});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GenDb pc = base, phone = base;
        c.change(pc, phone);
        if (c.damaged) {
            Merger m;
            m.Load(pc, phone);
            try {
                m.sync.MergeBranchTree();
                ADD_FAILURE() << "merged";
            } catch (const Exception& e) {
                EXPECT_EQ(e.message(), UiTexts::SyncDamagedDatabase);
            }
            continue;
        }
        ExpectAgreement(pc, phone, 0);
        Merger m;
        m.Merge(pc, phone);
        // Nothing new was handed out, so the max id stays at the top and the node list holds the
        // two unsort folders plus A and B.
        EXPECT_EQ(m.sync.NewMaxBranchId, kTop);
        EXPECT_EQ(m.sync.MergedNodes.size(), 4u);
    }
    // The last-sync card id at the very top leaves no next id for the result.
    GenDb full = base;
    // A last-sync card id at the top leaves no next id, even with nothing changed.
    full.LastSyncCardId = kTop;
    Merger m;
    m.Load(full, full);
    EXPECT_THROW(m.sync.MergeBranchTree(), Exception);
}

TEST(LogicSyncTree, AFolderWithoutRoomGoesToTheUnsortFolderAndTheTreeStillOpens)
{
    GenDb base;
    base.Folders.push_back({0, QStringLiteral("Full"), 1, 0, 0});
    // "Full" gets exactly as many children as allowed.
    for (int k = 0; k < kMaxBranchChildren; ++k)
        base.Folders.push_back({1, QStringLiteral("c%1").arg(k), 2 + k, 0, 0});
    // A chain eight levels deep on the PC; the phone keeps its bottom folder one level up.
    const std::int32_t chain = 200;
    for (int level = 0; level <= kMaxBranchLevel; ++level)
        base.Folders.push_back({level, QStringLiteral("d%1").arg(level), chain + level, 0, 0});
    base.TreeMaxId = base.TreeLastSync = chain + kMaxBranchLevel;
    GenDb pc = base, phone = base;
    // On the phone the bottom chain folder moves up one level, so it can take a child that would
    // be too deep on the PC.
    for (GenFolder& f : phone.Folders)
        if (f.Id == chain + kMaxBranchLevel)
            f.Level = kMaxBranchLevel - 1;
    phone.AddFolder(chain + kMaxBranchLevel, 300, QStringLiteral("too deep"));
    // Both sides dropped one folder of the full one and each made a new one there.
    pc.DeleteFolder(2);
    phone.DeleteFolder(2);
    // The PC's new folder reuses id 300, which the phone gave to "too deep". Each side deleted one
    // child of "Full" and added one, so the merged folder would hold one child too many.
    pc.AddFolder(1, 300, QStringLiteral("pc extra"));
    phone.AddFolder(1, 301, QStringLiteral("one too many"));
    phone.AddCard(300, 1, QStringLiteral("deep card"), QStringLiteral("x"));
    phone.AddCard(301, 2, QStringLiteral("crowded card"), QStringLiteral("x"));

    Merger m;
    m.Merge(pc, phone);
    EXPECT_EQ(m.sync.OverflowFlag, 1);
    EXPECT_EQ(m.sync.OrphanFlag, 1);
    const int deep = m.Node(QStringLiteral("too deep"));
    const int crowded = m.Node(QStringLiteral("one too many"));
    ASSERT_GE(deep, 0);
    ASSERT_GE(crowded, 0);
    EXPECT_EQ(m.sync.MergedNodes[static_cast<std::size_t>(deep)].ParentId, kUnsortRootId);
    EXPECT_EQ(m.sync.MergedNodes[static_cast<std::size_t>(crowded)].ParentId, kUnsortRootId);
    EXPECT_EQ(m.Card(QStringLiteral("deep card"))->BranchPath, kUnsortCardsPath);

    m.sync.HandOver();
    TFolderTree again;
    // The handed-over tree must reload, both before and after the temporary folders are removed.
    EXPECT_NO_THROW(again.LoadFromBytes(m.tree.SaveToBytes(m.store)));
    m.tree.RemoveSyncBranches(m.store);
    EXPECT_NO_THROW(again.LoadFromBytes(m.tree.SaveToBytes(m.store)));
}

// A file may hold fuller folders than the program makes; the merged tree keeps
// to the program's limit and the rest waits, with its cards, in the unsort folder.
TEST(LogicSyncTree, FoldersFullerThanTheLimitOverflowIntoTheUnsortFolder)
{
    // 130 top-level folders; the first holds one folder with 128 sub-folders.
    GenDb base;
    for (int k = 1; k <= 130; ++k) {
        base.Folders.push_back({0, QStringLiteral("t%1").arg(k), k, 0, 0});
        base.AddCard(k, k, QStringLiteral("c%1").arg(k), QStringLiteral("x"));
    }
    base.AddFolder(1, 131, QStringLiteral("P"));
    for (int k = 1; k <= 128; ++k) {
        base.AddFolder(131, 131 + k, QStringLiteral("s%1").arg(k));
        base.AddCard(131 + k, 130 + k, QStringLiteral("sc%1").arg(k), QStringLiteral("x"));
    }
    base.LastSyncCardId = 258;
    base.TreeMaxId = base.TreeLastSync = 259;
    ExpectAgreement(base, base, 0);

    Merger m;
    m.Merge(base, base);
    EXPECT_EQ(m.sync.OverflowFlag, 1);
    EXPECT_EQ(m.sync.OrphanFlag, 1);
    EXPECT_EQ(m.sync.MergedCards.size(), 258u);
    // t125 keeps its own top-level place {126} after the unsort root, and s125 fits under t1's P
    // at {2,1,125}.
    EXPECT_EQ(m.Card(QStringLiteral("c125"))->BranchPath, P({126}));
    EXPECT_EQ(m.Card(QStringLiteral("sc125"))->BranchPath, P({2, 1, 125}));
    // The rest waits under the unsort root, in the order met, with its cards.
    EXPECT_EQ(m.Card(QStringLiteral("sc126"))->BranchPath, P({1, 2}));
    EXPECT_EQ(m.Card(QStringLiteral("c126"))->BranchPath, P({1, 5}));
    EXPECT_EQ(m.Card(QStringLiteral("c130"))->BranchPath, P({1, 9}));
    int top = 0;
    for (const TSyncNode& n : m.sync.MergedNodes)
        top += n.Level == 0 ? 1 : 0;
    // The top level holds the unsort root plus the limit's worth of user folders.
    EXPECT_EQ(top, 1 + kMaxBranchChildren);
    m.sync.HandOver();
    TFolderTree again;
    EXPECT_NO_THROW(again.LoadFromBytes(m.tree.SaveToBytes(m.store)));
}

TEST(LogicSyncTree, AFullUnsortFolderLeavesTheCardsToTheUnsortCardFolder)
{
    // 130 old folders under two top-level ones, all deleted on the phone; the PC
    // made a new folder with a card in each.
    GenDb base;
    base.Folders.push_back({0, QStringLiteral("A"), 1, 0, 0});
    for (int k = 1; k <= 100; ++k)
        base.Folders.push_back({1, QStringLiteral("a%1").arg(k), 1 + k, 0, 0});
    base.Folders.push_back({0, QStringLiteral("B"), 102, 0, 0});
    for (int k = 101; k <= 130; ++k)
        base.Folders.push_back({1, QStringLiteral("b%1").arg(k), 2 + k, 0, 0});
    base.TreeMaxId = base.TreeLastSync = 132;
    GenDb pc = base, phone = base;
    phone.DeleteFolder(1);
    phone.DeleteFolder(102);
    // Each of the 130 old sub-folders, all deleted on the phone, gets one new PC folder with one
    // card. Every new folder becomes an orphan under the unsort root until the root is full.
    for (int k = 1; k <= 130; ++k) {
        const std::int32_t parent = k <= 100 ? 1 + k : 2 + k;
        pc.AddFolder(parent, 200 + k, QStringLiteral("n%1").arg(k));
        pc.AddCard(200 + k, k, QStringLiteral("c%1").arg(k), QStringLiteral("x"));
    }
    Merger m;
    m.Merge(pc, phone);
    EXPECT_EQ(m.sync.OverflowFlag, 1);
    int underRoot = 0;
    for (const TSyncNode& n : m.sync.MergedNodes)
        underRoot += n.ParentId == kUnsortRootId ? 1 : 0;
    EXPECT_EQ(underRoot, kMaxBranchChildren);
    EXPECT_EQ(m.sync.MergedCards.size(), 130u);
    // The first orphan is the root's second child after the unsort card folder. Cards whose
    // folders found no room end up in the unsort card folder.
    EXPECT_EQ(m.Card(QStringLiteral("c1"))->BranchPath, P({1, 2}));
    EXPECT_EQ(m.Card(QStringLiteral("c130"))->BranchPath, kUnsortCardsPath);
}

TEST(LogicSyncTree, LocationOfNamesEveryAncestor)
{
    // Nodes not set here keep level 0.
    TSyncNodes nodes(4);
    nodes[0].Name = QStringLiteral("A");
    nodes[1].Name = QStringLiteral("B");
    nodes[1].Level = 1;
    nodes[2].Name = QStringLiteral("C");
    nodes[2].Level = 2;
    nodes[3].Name = QStringLiteral("D");
    nodes[3].Level = 1;
    // The location runs from the top ancestor down to the node, each name followed by a backslash.
    // Earlier siblings at the same level, such as B for D, are left out.
    EXPECT_EQ(TLogicSync::LocationOf(nodes, 2), QStringLiteral("A\\B\\C\\"));
    EXPECT_EQ(TLogicSync::LocationOf(nodes, 3), QStringLiteral("A\\D\\"));
}

// ------------------------------------------------------------ against the oracle

class FixedStamp {
public:
    FixedStamp()
    {
        // Every random value drawn while this object lives is 77, so the two hand-overs write
        // identical bytes. The destructor restores the default source.
        mq::SetRandomSource([](int) { return 77; });
    }
    ~FixedStamp() { mq::SetRandomSource({}); }
};

void ExpectAgreement(const GenDb& pc, const GenDb& phone, int seed)
{
    SCOPED_TRACE(seed);
    Merger fast;
    fast.Load(pc, phone);
    // Copies of the inputs are taken before the merge, so the oracle starts from the state as
    // loaded, whatever MergeBranchTree does to the sync's fields.
    const TDMan pcCopy = fast.sync.PcCopy, phoneCopy = fast.sync.PhoneCopy;
    const TSyncNodes pcNodes = fast.sync.PcNodes, phoneNodes = fast.sync.PhoneNodes;
    fast.sync.MergeBranchTree();

    // The oracle gets its own empty queues. Both merges therefore rely on the content-derived
    // answers, which match only if they ask the same questions.
    ScriptedQuestions oq;
    const OracleResult o =
        OracleMerge(pcCopy, phoneCopy, pcNodes, phoneNodes, fast.sync.PcTreeLastSyncId, fast.sync.PcMaxBranchId, oq);
    // The logs are checked first. Different questions mean different answers, and every later
    // comparison would fail for that reason alone.
    ASSERT_EQ(fast.q.Log, oq.Log);
    ASSERT_EQ(DescribeAll(fast.sync.MergedNodes), DescribeAll(o.Nodes));
    ASSERT_EQ(DescribeAll(fast.sync.MergedCards), DescribeAll(o.Cards));
    EXPECT_EQ(fast.sync.NewMaxBranchId, o.NewMaxBranchId);
    EXPECT_EQ(fast.sync.NewLastSyncCardId, o.NewLastSyncCardId);
    EXPECT_EQ(fast.sync.MergedCount, o.MergedCount);
    EXPECT_EQ(fast.sync.OrphanFlag, o.OrphanFlag);
    EXPECT_EQ(fast.sync.OverflowFlag, o.OverflowFlag);

    // The saved files of both results, before and after the temporary folders go.
    Merger slow;
    slow.sync.DatabaseId = fast.sync.DatabaseId;
    slow.sync.DatabaseName = fast.sync.DatabaseName;
    slow.sync.PcCopy = pcCopy;
    slow.sync.PhoneCopy = phoneCopy;
    slow.sync.MergedNodes = o.Nodes;
    slow.sync.MergedCards = o.Cards;
    slow.sync.NewMaxBranchId = o.NewMaxBranchId;
    slow.sync.NewLastSyncCardId = o.NewLastSyncCardId;
    FixedStamp stamp;
    fast.sync.HandOver();
    slow.sync.HandOver();
    // Round 0 compares the files as handed over, and round 1 compares them after the temporary
    // folders are removed.
    for (int round = 0; round < 2; ++round) {
        // The merged store's cards of each folder, as handed over and after its temporary folders went.
        ExpectFolderIndexAgrees(fast.store, "merged, round " + std::to_string(round));
        const QByteArray vcb = fast.store.SaveToBytes();
        EXPECT_EQ(vcb, slow.store.SaveToBytes());
        const QByteArray tre = fast.tree.SaveToBytes(fast.store);
        EXPECT_EQ(tre, slow.tree.SaveToBytes(slow.store));
        TFolderTree reread;
        EXPECT_NO_THROW(reread.LoadFromBytes(tre));
        fast.tree.RemoveSyncBranches(fast.store);
        slow.tree.RemoveSyncBranches(slow.store);
    }
}

// A merge large enough to write its cards in several stretches at once.
TEST(LogicSyncOracle, ALargePairAgreesCardForCard)
{
    std::mt19937 rng(4242);
    const GenDb base = BaseDatabase(rng, 80, 6000, 4, 1);
    GenDb pc = base, phone = base;
    ChangeSide(pc, rng, QStringLiteral("pc"), 10, 400);
    ChangeSide(phone, rng, QStringLiteral("ph"), 10, 400, 0.3);
    ExpectAgreement(pc, phone, 4242);
}

TEST(LogicSyncOracle, RandomPairsAgreeCardForCardAndByteForByte)
{
    for (int seed = 0; seed < 300; ++seed) {
        std::mt19937 rng(static_cast<unsigned>(seed));
        // Every tenth seed is large. Seeds divisible by 5 use the full depth, seeds with remainder
        // 1 mod 4 use sparse card ids, and seeds divisible by 3 change the phone at rate 0.4. Seed
        // 9, for example, is large and sparse, with depth 3 and phone rate 0.4.
        const bool large = seed % 10 == 9;
        const int folders = large ? 60 : 1 + static_cast<int>(rng() % 14);
        const int cards = large ? 300 : static_cast<int>(rng() % 40);
        const int depth = seed % 5 == 0 ? kMaxBranchLevel : 3;
        // Card ids far apart now and then, as a database edited elsewhere may have them.
        const GenDb base = BaseDatabase(rng, folders, cards, depth, seed % 4 == 1 ? 100003 : 1);
        GenDb pc = base, phone = base;
        const int more = large ? 10 : 1;
        ChangeSide(pc, rng, QStringLiteral("pc"), more * static_cast<int>(rng() % 4),
                   more * static_cast<int>(rng() % 6));
        ChangeSide(phone, rng, QStringLiteral("ph"), more * static_cast<int>(rng() % 5),
                   more * static_cast<int>(rng() % 6), seed % 3 == 0 ? 0.4 : 0.15);
        ExpectAgreement(pc, phone, seed);
        // The loop stops at the first fatal mismatch rather than reporting every later seed.
        if (HasFatalFailure())
            return;
    }
}

} // namespace
