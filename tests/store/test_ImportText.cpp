/*
 * Tests the helpers that turn imported text into cards. SplitWordListLine splits one line at a
 * delimiter into a question and an answer, and ConvertWordList does this for each line of a text,
 * appending cards to a vector. OrezatDoVyskytuRetezce keeps the text after a marker, and
 * DecodeImportText turns file bytes into a QString, as UTF-8 (with or without a byte-order mark)
 * or as the Windows-1252 code page.
 */
#include "store/ImportText.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct SplitCase {
    const char16_t* line;
    char16_t delimiter;
    const char16_t* question;
    const char16_t* answer;
};

TEST(WordListSplit, LinesSplitAtEachDelimiter)
{
    // As the cases show, runs of delimiters count as one, the two fields are trimmed of white
    // space and control characters such as \x01, and only the first two fields are kept.
    const std::vector<SplitCase> cases{
        {u"Monday\tlundi", u'\t', u"Monday", u"lundi"},
        {u"one;two;three", u';', u"one", u"two"},   // the third word is dropped
        {u";;pair;paire", u';', u"pair", u"paire"}, // leading delimiters skipped
        {u"  word  ", u'\t', u"word", u""},         // no delimiter: question only
        {u"big house small", u' ', u"big", u"house"},
        {u"a , b", u',', u"a", u"b"},
        {u"left-right", u'-', u"left", u"right"},
        {u"*x*y*z", u'*', u"x", u"y"},
        {u"q;", u';', u"q", u""},
        {u";;;;", u';', u"", u""},
        {u"", u'\t', u"", u""},
        {u"\t \x01 lead\t trail \t", u'\t', u"lead", u"trail"},
    };
    for (const SplitCase& c : cases) {
        QString q, a;
        SplitWordListLine(QStringView(c.line), QChar(c.delimiter), q, a);
        EXPECT_EQ(q, QString::fromUtf16(c.question)) << QString::fromUtf16(c.line).toStdString();
        EXPECT_EQ(a, QString::fromUtf16(c.answer)) << QString::fromUtf16(c.line).toStdString();
    }
}

TEST(WordListSplit, ConversionKeepsLinesWithAnySideAndHandlesEveryLineEnd)
{
    std::vector<TVocabulary> cards;
    // CRLF, LF and a lone CR each end a line. A blank line and a line holding only delimiters give
    // no card, while a line with only a question ("only") is kept.
    ConvertWordList(u"a\tb\r\n\r\n\t\t\nonly\rc\td\n", QChar(u'\t'), cards);
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].Question, "a");
    EXPECT_EQ(cards[0].Answer, "b");
    EXPECT_EQ(cards[1].Question, "only");
    EXPECT_EQ(cards[1].Answer, "");
    EXPECT_EQ(cards[2].Question, "c");
    ConvertWordList(u"e\tf", QChar(u'\t'), cards); // appends
    EXPECT_EQ(cards.size(), 4u);
}

TEST(WordListSplit, OnlyDelimitersAndOneHugeLineEndQuickly)
{
    std::vector<TVocabulary> cards;
    // One MiB of delimiters gives no card, and a 5 MiB line with a tab at position 100 gives a
    // 100-character question; the test's name asks that both finish quickly.
    ConvertWordList(QString(1 << 20, u';'), QChar(u';'), cards);
    EXPECT_TRUE(cards.empty());
    QString line(5 * 1024 * 1024, u'x');
    line[100] = u'\t';
    ConvertWordList(line, QChar(u'\t'), cards);
    ASSERT_EQ(cards.size(), 1u);
    EXPECT_EQ(cards[0].Question.size(), 100);
}

TEST(WordListMarker, CutsAfterTheFirstOccurrence)
{
    EXPECT_EQ(OrezatDoVyskytuRetezce("##", "head##body"), "body");
    EXPECT_EQ(OrezatDoVyskytuRetezce("", "text"), "text");
    EXPECT_EQ(OrezatDoVyskytuRetezce("zz", "text"), "text");
    // A marker at the very end leaves nothing after it.
    EXPECT_EQ(OrezatDoVyskytuRetezce("ab", "xxab"), "");
    // The 'a' that broke the partial match "a" is not compared again, so the
    // marker standing right after it is not found.
    EXPECT_EQ(OrezatDoVyskytuRetezce("ab", "xaab rest"), "xaab rest");
}

TEST(ImportTextDecoding, Utf8WithOrWithoutMarkAndWindows1252)
{
    const QString expected = QString::fromUtf8("Monday\tlundi\ncaf\xc3\xa9\tcoffee");
    EXPECT_EQ(DecodeImportText(mqtest::ReadFixture("imports/wordlist-utf8-bom.txt")), expected + "\n");
    EXPECT_EQ(DecodeImportText(mqtest::ReadFixture("imports/wordlist-utf8.txt")),
              QString::fromUtf8("Monday\tlundi\r\nTuesday\tmardi\r\ncaf\xc3\xa9\tcoffee \xe2\x80\x93 hot\r\n"));
    // Not UTF-8: e acute and the en dash of the 8-bit code page.
    EXPECT_EQ(DecodeImportText(mqtest::ReadFixture("imports/wordlist-1252.txt")),
              QString::fromUtf8("Monday\tlundi\ncaf\xc3\xa9\tcoffee \xe2\x80\x93 hot\n"));
    // Bytes that are not UTF-8 map one by one through the code page; 0x81, which the code page
    // leaves undefined, passes through as U+0081.
    EXPECT_EQ(DecodeImportText(QByteArray("\x80\x81\x9f\xff", 4)), QString::fromUtf16(u"\u20AC\u0081\u0178\u00FF"));
    // Empty input gives a null QString.
    EXPECT_EQ(DecodeImportText({}), QString());
}

} // namespace
