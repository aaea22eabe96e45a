/*
 * Tests ImportSuperMemoXML2004, which turns SuperMemo XML into folders of a TFolderTree (from
 * Topic elements) and cards of a TDMan (from Item elements), and CleanCollectionText, which cleans
 * each imported text. Each import goes through an Imported bundle, so a test can inspect the tree,
 * the store, the result and every progress report together. The cases cover nested topics, compact
 * markup, new folders placed after existing ones, depth and width limits counted as overflow,
 * input with no elements, and the text-cleaning rules.
 */
#include "store/CollectionImport.h"

#include "UFolderTreeTestSupport.h"
#include "store/ImportText.h"
#include "store/uloc.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Fills the leading bytes of the path and leaves the rest zero, e.g. P({1, 2}) is folder 1.2.
TBranchPath P(std::initializer_list<int> bytes)
{
    TBranchPath p{};
    std::size_t i = 0;
    for (int b : bytes)
        p[i++] = static_cast<std::uint8_t>(b);
    return p;
}

QString Topic(const QString& title, const QString& body)
{
    // The XML is built with no white space between tags, so each test controls the exact tag
    // layout it feeds in.
    return "<SuperMemoElement><Title>" + title + "</Title><Type>Topic</Type>" + body + "</SuperMemoElement>";
}

QString Item(const QString& q, const QString& a)
{
    return "<SuperMemoElement><Type>Item</Type><Question>" + q + "</Question><Answer>" + a
        + "</Answer></SuperMemoElement>";
}

struct Imported {
    TFolderTree tree;
    TDMan store;
    TCollectionImportResult result;
    std::vector<int> progress;
};

// The selected folder, 1 by default, receives the items that stand outside any topic. The callback
// records every progress percentage reported.
void Import(Imported& m, const QString& text, const TBranchPath& selected = P({1}))
{
    m.result = ImportSuperMemoXML2004(text, m.tree, m.store, selected, [&](int p) { m.progress.push_back(p); });
}

TEST(CollectionImport, FixtureGivesNestedFoldersCleanTextsAndACutOffEnd)
{
    Imported m;
    // The fixture is first decoded with DecodeImportText, as the importer's real input would be.
    Import(m, DecodeImportText(mqtest::ReadFixture("imports/collection.xml")));
    EXPECT_EQ(Shape(m.tree), (std::vector<std::string>{"0 French", "1 Verbs"}));
    EXPECT_EQ(m.result.FirstRootNode, 0);
    ASSERT_EQ(m.store.CardTable.size(), 3u);
    const TVocabulary& coffee = m.store.CardTable[0];
    EXPECT_EQ(coffee.Question, "the coffee &lt;hot&gt;"); // markup gone, escaped brackets kept
    EXPECT_EQ(coffee.Answer, QString::fromUtf8("le Caf\xc3\xa9"));
    EXPECT_TRUE(TDMan::SamePath(coffee.BranchPath, P({1})));
    EXPECT_EQ(coffee.LearningState, 0);
    EXPECT_EQ(coffee.QuestionLanguage, kLanguageUnset);
    const TVocabulary& be = m.store.CardTable[1];
    EXPECT_EQ(be.Question, QString::fromUtf16(u"to be\u00B6to exist"));
    EXPECT_EQ(be.Answer, QString::fromUtf8("\xc3\xaatre"));
    EXPECT_TRUE(TDMan::SamePath(be.BranchPath, P({1, 1})));
    // The file ends inside the last answer: what there is is kept.
    EXPECT_EQ(m.store.CardTable[2].Answer, "off he");
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[2].BranchPath, P({1})));
    ASSERT_FALSE(m.progress.empty());
    EXPECT_EQ(m.progress.back(), 100);
    EXPECT_EQ(m.tree.BranchTable.size(), 2u);
    // Two branch records are made, and the second one gets Id 2.
    EXPECT_EQ(m.tree.Record(1).Id, 2);
}

TEST(CollectionImport, CompactTextLosesNoTagAndSiblingTopicsStayApart)
{
    Imported m;
    // No white space between tags: every close must still be seen.
    Import(m, Topic("A", Item("qa", "aa") + Topic("B", Item("qb", "ab")) + Topic("C", Item("qc", "ac"))));
    // B and C come out as siblings at level 1, even though C's opening tag follows B's closing tag
    // with nothing in between.
    EXPECT_EQ(Shape(m.tree), (std::vector<std::string>{"0 A", "1 B", "1 C"}));
    ASSERT_EQ(m.store.CardTable.size(), 3u);
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[0].BranchPath, P({1})));
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[1].BranchPath, P({1, 1})));
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[2].BranchPath, P({1, 2})));
}

TEST(CollectionImport, NewFoldersFollowTheTreesOwnAndNoCardMoves)
{
    Imported m;
    m.tree.NewRootBranch("Old");
    m.tree.NewSubBranch(0, "Old child");
    m.tree.NewRootBranch("Other");
    TVocabulary old;
    old.BranchPath = P({2});
    m.store.AddWord(old);
    // The tree already has Old at 1 (with a child) and Other at 2, so New becomes the third root,
    // at path 3 and node 3. The loose item goes to the selected folder 1.1, and the old card stays
    // at 2.
    Import(m, Item("loose", "card") + Topic("New", Item("q", "a")), P({1, 1}));
    EXPECT_EQ(Shape(m.tree), (std::vector<std::string>{"0 Old", "1 Old child", "0 Other", "0 New"}));
    EXPECT_EQ(m.result.FirstRootNode, 3);
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[0].BranchPath, P({2})));
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[1].BranchPath, P({1, 1}))); // before any topic
    EXPECT_TRUE(TDMan::SamePath(m.store.CardTable[2].BranchPath, P({3})));
    EXPECT_EQ(m.tree.NodeOfPath(P({3})), 3);
}

TEST(CollectionImport, OverflowGoesToTheDeepestFolderAndIsCounted)
{
    Imported m;
    QString deep = Item("deepest", "x");
    // Ten nested topics, L0 to L9, are built from the inside out. Only eight folders are made, the
    // two deepest topics count as overflow, and their card lands in the deepest folder that was
    // made.
    for (int level = 9; level >= 0; --level)
        deep = Topic("L" + QString::number(level), deep);
    Import(m, deep);
    EXPECT_EQ(m.tree.Count(), 8);
    EXPECT_EQ(m.result.Overflow, 2);
    ASSERT_EQ(m.store.CardTable.size(), 1u);
    EXPECT_EQ(TDMan::PathLevel(m.store.CardTable[0].BranchPath), kMaxBranchLevel);

    Imported wide;
    QString many;
    // Under Root come 130 sibling topics. Topics past the child limit make no folder (5 count as
    // overflow) and their cards fall back to Root at path 1, as the card of the last topic shows.
    for (int i = 0; i < 130; ++i)
        many += Topic("T" + QString::number(i), Item("q" + QString::number(i), "a"));
    Import(wide, Topic("Root", many));
    EXPECT_EQ(wide.tree.Count(), 1 + kMaxBranchChildren);
    EXPECT_EQ(wide.result.Overflow, 5);
    EXPECT_EQ(wide.store.CardTable.size(), 130u);
    EXPECT_TRUE(TDMan::SamePath(wide.store.CardTable[129].BranchPath, P({1})));
}

TEST(CollectionImport, WithoutTagsNothingIsAdded)
{
    Imported m;
    // Question, Answer and Title tags outside a SuperMemoElement add no folder and no card, yet
    // progress still ends at 100.
    Import(m, "plain text <Question>q</Question><Answer>a</Answer> <Title>t");
    EXPECT_EQ(m.tree.Count(), 0);
    EXPECT_TRUE(m.store.CardTable.empty());
    EXPECT_EQ(m.progress.back(), 100);
}

TEST(CollectionText, MarkupLineBreaksAndTheOneEntityForm)
{
    // Only the form "&amp;#N;" with a decimal N is decoded, and then only to a valid character: 0,
    // a lone surrogate value or a number too large is left as written. Hex forms, plain "&#65;"
    // and other entities stay as they are. Tags are dropped even across a line break, a CRLF pair
    // becomes ¶, and a lone CR or LF is kept.
    const std::vector<std::pair<const char16_t*, const char16_t*>> cases{
        {u"Caf&amp;#233;", u"Caf\u00E9"},
        {u"<i>a</i> &amp;#65;&amp;#66;", u"a AB"},
        {u"&amp;#128512;", u"\U0001F600"}, // beyond U+FFFF: a surrogate pair
        {u"&amp;#0; &amp;#55296; &amp;#99999999;", u"&amp;#0; &amp;#55296; &amp;#99999999;"},
        {u"&amp;#x41; &amp; &#65; &lt;", u"&amp;#x41; &amp; &#65; &lt;"},
        {u"&&amp;#66;", u"&B"},
        {u"&xamp;#66;", u"&xamp;#66;"}, // a broken lead removes nothing
        {u"a\r\nb\rc\nd", u"a\u00B6b\rc\nd"},
        {u"a\rb\n", u"a\rb\n"}, // a CR earlier on makes no break
        {u"x<br\r\n>y", u"xy"},
        {u"a > b", u"a > b"},
    };
    for (const auto& [raw, clean] : cases)
        EXPECT_EQ(CleanCollectionText(QStringView(raw)), QString::fromUtf16(clean))
            << QString::fromUtf16(raw).toStdString();
    // Nothing is carried from one text to the next.
    EXPECT_EQ(CleanCollectionText(u"x&amp;#"), "x&amp;#");
    EXPECT_EQ(CleanCollectionText(u"66;"), "66;");
}

} // namespace
