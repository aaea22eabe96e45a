// Due cards and the forecast, new database names, the import of a foreign text
// export, line breaks, and the text search routines.
#include "UDmanTestSupport.h"

#include "common/Days.h"
#include "common/Exceptions.h"
#include "store/UDman.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

using mqtest::TempWorkDir;

namespace {

// Builds a card with only its learning state and due day set. The tests below show that state 2 is
// the one counted as due; states 0, 1 and 3 are not.
TVocabulary Due(int state, int dueDay)
{
    TVocabulary c;
    c.LearningState = static_cast<std::uint8_t>(state);
    c.DueDay = dueDay;
    return c;
}

// Builds a card from two sides and their languages. The search tests use the language to choose
// which sides FindNextWord looks at.
TVocabulary Pair(const QString& q, int qLang, const QString& a, int aLang)
{
    TVocabulary c;
    c.Question = q;
    c.QuestionLanguage = static_cast<std::uint16_t>(qLang);
    c.Answer = a;
    c.AnswerLanguage = static_cast<std::uint16_t>(aLang);
    return c;
}

} // namespace

TEST(DueCards, OnlyLearntCardsInTheDailyPracticeAreDue)
{
    // The clock stands a quarter into day 46368, so "today" is the whole part of the day number.
    // The fraction must not move cards due later today out of the count.
    mq::ScopedClock clock(46368.75);
    const int today = 46368;
    TDMan s;
    s.CardTable = {
        Due(2, today - 30), Due(2, today), Due(2, today + 1), Due(2, today + 364), Due(2, today + 365),
        Due(3, today - 1),  Due(0, today), Due(1, today),     Due(2, 0),
    };
    // Three cards are due, all in state 2: the ones due at today - 30, today and day 0. A card due
    // at day 0 counts as long overdue. The state 3 card a day late and the state 0 and 1 cards due
    // today are not counted.
    EXPECT_EQ(s.CountDueWords(), 3);

    // ComputeForecast stamps the day it was made for. It files each state 2 card into bucket
    // dueDay - today, and overdue cards join bucket 0. A card due at today + 365 would need a
    // 366th bucket, so it is left out.
    s.ComputeForecast();
    EXPECT_EQ(s.Header.ForecastDay, today);
    std::array<std::uint16_t, 365> expected{};
    expected[0] = 3;   // due today or earlier
    expected[1] = 1;   // tomorrow
    expected[364] = 1; // the 365th day; the day after is beyond the forecast
    EXPECT_EQ(s.Header.Forecast, expected);

    // An empty table zeroes every bucket rather than leaving the counts of the previous run.
    s.CardTable.clear();
    s.ComputeForecast();
    EXPECT_EQ(s.Header.Forecast, (std::array<std::uint16_t, 365>{}));
}

TEST(DueCards, ForecastCountsStopAtTheirLargestValue)
{
    mq::ScopedClock clock(46368.0);
    TDMan s;
    // Bucket 0 receives 70000 cards, more than a uint16 holds. The count stops at 65535 rather
    // than wrapping round to 70000 - 65536 = 4464.
    s.CardTable.assign(70000, Due(2, 46368));
    // resize appends the three cards due two days on, so they land in bucket 2.
    s.CardTable.resize(70003, Due(2, 46370));
    s.ComputeForecast();
    EXPECT_EQ(s.Header.Forecast[0], 65535);
    EXPECT_EQ(s.Header.Forecast[2], 3);
    // CountDueWords returns an int, so it reports the full 70000 that the forecast bucket could
    // not hold.
    EXPECT_EQ(s.CountDueWords(), 70000);
}

TEST(DatabaseNames, TheFirstFreeNameIsTaken)
{
    // Each case lists the files present and the lowest free three-digit name expected. A gap is
    // reused (V002). Only .VCB files take a name, so V001.TRE leaves V001 free. Names that are not
    // three digits, such as VABC or V1, block nothing. Lower-case files take their numbers just
    // like upper-case ones.
    const struct {
        QStringList files;
        const char* name;
    } cases[] = {
        {{}, "V001"},
        {{QStringLiteral("V001.VCB"), QStringLiteral("V003.VCB")}, "V002"},
        {{QStringLiteral("V002.VCB"), QStringLiteral("V001.TRE")}, "V001"},
        {{QStringLiteral("V001.VCB"), QStringLiteral("VABC.VCB"), QStringLiteral("V1.VCB")}, "V002"},
        // A file copied from Windows in other letters is the same database.
        {{QStringLiteral("v001.vcb"), QStringLiteral("V002.vcb")}, "V003"},
    };
    for (const auto& c : cases) {
        TempWorkDir dir;
        for (const QString& f : c.files)
            dir.write(QStringLiteral("DATA/VCL/") + f, "x");
        // The folder is given once as a relative name and once as an absolute path, and both must
        // yield the same name.
        EXPECT_EQ(TDMan::NewFileName(QStringLiteral("DATA/VCL")), QString::fromLatin1(c.name)) << c.name;
        EXPECT_EQ(TDMan::NewFileName(dir.file(QStringLiteral("DATA/VCL"))), QString::fromLatin1(c.name)) << c.name;
    }
}

TEST(DatabaseNames, HundredsFollowTheTwoDigitNamesAndTheLastNameIsV999)
{
    TempWorkDir dir;
    // V001 to V099 are padded to three digits. From 100 on, arg(n) already gives three digits.
    for (int n = 1; n <= 99; ++n)
        dir.write(QStringLiteral("DATA/VCL/V%1.VCB").arg(n, 3, 10, QLatin1Char('0')), "x");
    EXPECT_EQ(TDMan::NewFileName(QStringLiteral("DATA/VCL")), QStringLiteral("V100"));
    for (int n = 100; n <= 998; ++n)
        dir.write(QStringLiteral("DATA/VCL/V%1.VCB").arg(n), "x");
    EXPECT_EQ(TDMan::NewFileName(QStringLiteral("DATA/VCL")), QStringLiteral("V999"));
    // With V001 to V999 all taken there is no four-digit name to fall back on, so NewFileName
    // throws instead of returning one.
    dir.write(QStringLiteral("DATA/VCL/V999.VCB"), "x");
    EXPECT_THROW(TDMan::NewFileName(QStringLiteral("DATA/VCL")), Exception);
}

TEST(Import, PairsOfFieldsBecomeCardsUnderTheBranch)
{
    TempWorkDir dir;
    // The part before byte 1258 is never read, even where it looks like a field.
    QByteArray bytes = "RTFName=ignored\r\n";
    // Pads the first field out to exactly 1258 bytes. The import starts reading there, so the
    // field written before that point must not become a card.
    bytes.append(1258 - bytes.size(), ' ');
    // Text before the marker on a line is skipped. A marker closes at CR LF, and fields pair up as
    // question then answer.
    bytes.append("junk RTFName=dog\r\nRTFName=pes\r\n");
    // "RRTFName=" still holds the marker, so "cat" is read. The byte 0xE8 becomes U+00E8, meaning
    // the file's bytes are read one byte to one character as Latin-1.
    bytes.append("xx RRTFName=cat\r\nRTFName=ko\xE8ka\r\n");
    // An empty question is stored as one blank, which is the StoredCardText form tested further
    // down.
    bytes.append("RTFName=\r\nRTFName=empty question\r\n");
    // The last field has no closing CR LF. "lonely" is therefore left without an answer, and no
    // card is made from it.
    bytes.append("RTFName=lonely\r\nRTFName=no end");
    dir.write(QStringLiteral("export.txt"), bytes);

    TDMan s;
    // AddWord gives the blank card id 11, so the imported cards take ids 12, 13 and 14 in file
    // order.
    s.Header.HighestCardId = 10;
    s.AddWord(TVocabulary());
    s.ImportTextFile(Path({2, 1}), dir.file(QStringLiteral("export.txt")));

    // Four cards: the blank one plus the three complete pairs.
    ASSERT_EQ(s.CardTable.size(), 4u);
    const std::pair<QString, QString> expected[] = {
        {QStringLiteral("dog"), QStringLiteral("pes")},
        {QStringLiteral("cat"), QStringLiteral("ko\u00E8ka")},
        {QStringLiteral(" "), QStringLiteral("empty question")},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        const TVocabulary& c = s.CardTable[i + 1];
        EXPECT_EQ(c.Question, expected[i].first);
        EXPECT_EQ(c.Answer, expected[i].second);
        EXPECT_EQ(c.BranchPath, Path({2, 1}));
        EXPECT_EQ(c.LearningState, 0);
        // Imported sides carry 65535 as their language on both sides, since the text export
        // records none.
        EXPECT_EQ(c.QuestionLanguage, 65535);
        EXPECT_EQ(c.AnswerLanguage, 65535);
        // The import continues from the highest id, 12 + i, and Index is the position in the
        // table, i + 1, after the blank card.
        EXPECT_EQ(c.CardId, static_cast<int>(12 + i));
        EXPECT_EQ(c.Index, static_cast<int>(i + 1));
    }

    // A missing file throws EInOutError and adds nothing to the table.
    EXPECT_THROW(s.ImportTextFile(Path({1}), dir.file(QStringLiteral("missing.txt"))), EInOutError);
    // This file is shorter than the skipped 1258 bytes and ends its fields with a lone CR. No card
    // comes from it, and no error is raised.
    dir.write(QStringLiteral("short.txt"), "RTFName=a\rRTFName=b\r");
    s.ImportTextFile(Path({1}), dir.file(QStringLiteral("short.txt")));
    EXPECT_EQ(s.CardTable.size(), 4u);
}

// Every kind of line break becomes one pilcrow, whatever gave the text: the
// text boxes give LF, a Windows file CR LF, an old Mac file CR, other programs
// the Unicode separators.
TEST(LineBreaks, EveryLineBreakBecomesOnePilcrow)
{
    const struct {
        QString typed, stored;
    } cases[] = {
        {QStringLiteral("a\r\nb"), QStringLiteral("a\u00B6b")},
        {QStringLiteral("a\nb"), QStringLiteral("a\u00B6b")},
        {QStringLiteral("a\rb"), QStringLiteral("a\u00B6b")},
        {QStringLiteral("a\u2028b\u2029c"), QStringLiteral("a\u00B6b\u00B6c")},
        {QStringLiteral("\r\r\n\n\r"), QStringLiteral("\u00B6\u00B6\u00B6\u00B6")}, // CR, CR LF, LF, CR
        {QStringLiteral("a\u00B6b"), QStringLiteral("a\u00B6b")},
    };
    // Each case pairs the typed text with its stored form. CR LF counts as one break, not two. In
    // "\r\r\n\n\r" the pairing gives CR, CR LF, LF and CR, which is four pilcrows. A pilcrow that
    // is already there is left alone.
    for (const auto& c : cases)
        EXPECT_EQ(TDMan::LineBreaksToPilcrow(c.typed), c.stored) << c.typed.toStdString();
    // The way back writes CR LF for every pilcrow, including a leading one and two pilcrows in a
    // row.
    EXPECT_EQ(TDMan::PilcrowToLineBreaks(QStringLiteral("\u00B6a\u00B6\u00B6")), QStringLiteral("\r\na\r\n\r\n"));
    // A round trip gives back the text exactly only when it was typed with CR LF. Text typed with
    // LF would come back with CR LF.
    EXPECT_EQ(TDMan::PilcrowToLineBreaks(TDMan::LineBreaksToPilcrow(QStringLiteral("x\r\ny"))),
              QStringLiteral("x\r\ny"));

    // The stored form: an empty side is one blank, nothing beyond the file's limit.
    EXPECT_EQ(TDMan::StoredCardText(QString()), QStringLiteral(" "));
    EXPECT_EQ(TDMan::StoredCardText(QStringLiteral("x\ny")), QStringLiteral("x\u00B6y"));
    // Text longer than the file's limit is cut to exactly kMaxCardTextUnits UTF-16 units.
    EXPECT_EQ(TDMan::StoredCardText(QString(kMaxCardTextUnits + 5, QLatin1Char('w'))).size(), kMaxCardTextUnits);

    // Texts enter the card table in that form, by whichever door.
    TDMan s;
    TVocabulary c;
    c.Question = QStringLiteral("one\ntwo");
    c.Answer = QStringLiteral("three\rfour");
    // AddWord returns the table position of the new card, and its texts are already in the stored
    // form.
    const int at = s.AddWord(c);
    EXPECT_EQ(s.CardTable[std::size_t(at)].Question, QStringLiteral("one\u00B6two"));
    EXPECT_EQ(s.CardTable[std::size_t(at)].Answer, QStringLiteral("three\u00B6four"));
    TVocabulary edited = s.CardTable[std::size_t(at)];
    edited.Question = QStringLiteral("one\r\ntwo");
    // UpdateWord stores the edited text in the same form. Because "one\r\ntwo" stores as the same
    // "one¶two", it does not count as a change, and TextsChanged stays 0.
    s.UpdateWord(edited);
    EXPECT_EQ(s.CardTable[std::size_t(at)].Question, QStringLiteral("one\u00B6two"));
    EXPECT_EQ(s.CardTable[std::size_t(at)].TextsChanged, 0); // the same text
}

TEST(TextSearch, FoldingUpperCasesAndDropsCzechDiacritics)
{
    // Every accented letter in this phrase comes from the Czech alphabet, which is the table the
    // fold covers.
    const QString text = QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy");
    const struct {
        bool matchCase, fold;
        QString folded;
    } cases[] = {
        {false, true, QStringLiteral("ZLUTOUCKY KUN UPEL DABELSKE ODY")},
        {true, true, QStringLiteral("Zlutoucky kun upel dabelske ody")},
        {false, false, QStringLiteral("ŽLUŤOUČKÝ KŮŇ ÚPĚL ĎÁBELSKÉ ÓDY")},
        {true, false, text},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FoldSearchText(text, c.matchCase, c.fold), c.folded) << c.matchCase << c.fold;
    // An empty text stays empty whatever the switches are set to.
    EXPECT_EQ(FoldSearchText(QString(), false, true), QString());
    // Letters outside the table keep their marks.
    EXPECT_EQ(FoldSearchText(QStringLiteral("äöü"), true, true), QStringLiteral("äöü"));
}

TEST(TextSearch, WholeWordsEndAtSeparatorsOrTheTextsEnds)
{
    const struct {
        const char* text;
        const char* pattern;
        bool wholeWord;
        bool found;
    } cases[] = {
        {"hello world", "world", false, true},
        {"hello worlds", "world", false, true},
        {"hello world.", "world", true, true},
        {"hello world", "world", true, true},
        {"hello worlds", "world", true, false},
        {"worlds world", "world", true, true},
        {"(world)", "world", true, true},
        {"a-world", "world", true, false},
        {"\"world\"?", "world", true, true},
        {"Hello", "hello", false, false},
        {"ab", "abc", false, false},
        {"abc", "", false, true},
        {"", "", false, true},
        {"", "a", false, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContainsText(QString::fromLatin1(c.text), QString::fromLatin1(c.pattern), c.wholeWord), c.found)
            << c.text << " / " << c.pattern << " / " << c.wholeWord;
}

TEST(TextSearch, FindNextWordLooksAtTheSidesInTheGivenLanguage)
{
    // Card 0 has its question in language 8, card 1 likewise, and card 2 has its answer in
    // language 8. The English sides are all in language 0.
    const tData cards = {
        Pair(QStringLiteral("Pes"), 8, QStringLiteral("dog"), 0),
        Pair(QStringLiteral("Kočka"), 8, QStringLiteral("cat"), 0),
        Pair(QStringLiteral("dog house"), 0, QStringLiteral("psí bouda"), 8),
    };
    const struct {
        const char* pattern;
        int language, start;
        bool wholeWord, fold;
        int found;
    } cases[] = {
        {"DOG", 0, 0, false, true, 0},   {"DOG", 0, 1, false, true, 2},     {"DOG", 0, 3, false, true, -1},
        {"DOG", 0, -5, false, true, 0},  {"DOG", 8, 0, false, true, -1}, // no side of that language holds it
        {"KOCKA", 8, 0, false, true, 1}, {"KOCKA", 8, 0, false, false, -1}, {"DO", 0, 0, true, true, -1},
        {"DO", 0, 0, false, true, 0},    {"BOUDA", 8, 0, true, true, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindNextWord(QString::fromLatin1(c.pattern), cards, false, c.language, c.start, c.wholeWord, c.fold),
                  c.found)
            << c.pattern << " " << c.language << " " << c.start;
    // With match case the card texts keep their case.
    EXPECT_EQ(FindNextWord(QStringLiteral("Kocka"), cards, true, 8, 0, false, true), 1);
    EXPECT_EQ(FindNextWord(QStringLiteral("KOCKA"), cards, true, 8, 0, false, true), -1);
}

// The search folds card texts its own quick way; it must find exactly what the
// full fold finds, letters that change length or stand in pairs included.
TEST(TextSearch, FindNextWordAgreesWithTheFullFold)
{
    // The texts test the quick fold against letters whose upper-case form is longer (ß becomes SS,
    // the ﬁ ligature becomes FI), a character stored as a surrogate pair, dotted İ, and Czech
    // accents. The longer texts put the same cases past the points where the search works eight
    // units at a time.
    const QStringList texts = {
        QStringLiteral("Stra\u00dfe"), QStringLiteral("\U0001F600 smile"), QStringLiteral("\u010dern\u00fd ko\u0148"),
        QStringLiteral("\u0130stanbul"), QStringLiteral("\uFB01ne"), QStringLiteral("plain"),
        // Long enough to be looked through eight units at a time.
        QStringLiteral("along the old Stra\u00dfe, plainly"), QStringLiteral("sssssssssssssssSs \u010dERN\u00ff"),
        QStringLiteral("fine fine fine fine \uFB01ne CERN"), QStringLiteral("0123456789ABCDEFplai\U0001F600 plain"),
        QStringLiteral("a stra\u00dfe")};
    const QStringList patterns = {QStringLiteral("STRASSE"), QStringLiteral("SS"),        QStringLiteral("\U0001F600"),
                                  QStringLiteral("CERN"),    QStringLiteral("\u010cERN"), QStringLiteral("ko\u0148"),
                                  QStringLiteral("FI"),      QStringLiteral("I\u0307"),   QStringLiteral("PLAIN"),
                                  QStringLiteral("")};
    // Only the questions, in language 0, are searched. The answers are in language 1, so they
    // never decide a result.
    tData cards;
    for (const QString& t : texts)
        cards.push_back(Pair(t, 0, QStringLiteral("x"), 1));
    for (const bool matchCase : {false, true})
        for (const bool fold : {false, true})
            for (const bool whole : {false, true})
                for (const QString& p : patterns)
                    for (int start = 0; start < int(cards.size()); ++start) {
                        // The expected result is the first card from start on whose question, put
                        // through the full fold, holds the pattern. That is the slow reference the
                        // quick search must match for every switch, pattern and start.
                        int expected = -1;
                        for (int i = start; i < int(cards.size()) && expected < 0; ++i)
                            if (ContainsText(FoldSearchText(cards[std::size_t(i)].Question, matchCase, fold), p, whole))
                                expected = i;
                        EXPECT_EQ(FindNextWord(p, cards, matchCase, 0, start, whole, fold), expected)
                            << p.toStdString() << " " << matchCase << fold << whole << " from " << start;
                    }
}

// A search taken in pieces (each ended by a deadline long past, so every piece
// is as short as it can be) finds what one search finds, in the same order.
TEST(TextSearch, ASearchInPiecesFindsWhatOneSearchFinds)
{
    // A fixed seed makes the random cards the same on every run.
    std::mt19937 rng(17);
    // The letters mix ASCII with Czech letters, ß and ŉ, whose upper-case forms change length, so
    // that the search meets the same awkward cases in random places.
    const QString letters = QString::fromUtf16(u"abcdeknorsz \u00e1\u010d\u011b\u0159\u0161\u017e\u00df\u0149KOR");
    tData cards;
    for (int i = 0; i < 6000; ++i) {
        QString t;
        for (int n = std::uniform_int_distribution<int>(4, 30)(rng); n > 0; --n)
            t += letters[std::uniform_int_distribution<qsizetype>(0, letters.size() - 1)(rng)];
        // Every third card has its question in language 1, which leaves only its identical answer
        // searchable in language 0.
        cards.push_back(Pair(t, i % 3 == 0 ? 1 : 0, t, 0));
    }
    // Only the last card holds "zebra", which gives a search with a single hit at the very end of
    // the table.
    cards.back().Question += QStringLiteral(" zebra");
    for (const char* typed : {"KO", "\u0159e", "ss", "a k", "ZEBRA"}) {
        // The typed pattern is folded the way the search expects: upper-cased and with Czech
        // accents dropped.
        const QString pattern = FoldSearchText(QString::fromUtf8(typed), false, true);
        std::vector<int> whole, pieces;
        // The reference list comes from repeated one-shot searches, each starting just after the
        // previous hit.
        for (int i = FindNextWord(pattern, cards, false, 0, 0, false, true); i >= 0;
             i = FindNextWord(pattern, cards, false, 0, i + 1, false, true))
            whole.push_back(i);
        // TCardSearch keeps the pattern and switches between calls. Next moves `from` forward
        // itself; the loop depends on this to end. Next returns a hit, or -1 when the deadline has
        // passed or the table has run out. QDeadlineTimer(0) has already expired, so every piece
        // is as short as it can be.
        TCardSearch search(pattern, false, 0, false, true);
        std::size_t from = 0;
        int stops = 0; // pieces that ended without a find before the table's end
        while (from < cards.size()) {
            const int found = search.Next(cards, from, QDeadlineTimer(0));
            if (found >= 0)
                pieces.push_back(found);
            else if (from < cards.size())
                ++stops;
        }
        EXPECT_FALSE(whole.empty()) << typed;
        EXPECT_EQ(pieces, whole) << typed;
        // With a single hit at the end, a long stretch of cards lies before it. At least one piece
        // must therefore end early on the deadline.
        if (whole.size() == 1) {
            EXPECT_GT(stops, 0) << typed << ": the deadline ended no piece";
        }
    }
}

TEST(TextSearch, ReplaceAllGoesLeftToRightWithoutOverlaps)
{
    const struct {
        const char* text;
        const char* find;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},  {"abcabc", "bc", "X", "aXaX"},
        {"abc", "", "X", "abc"},   {"abc", "ABC", "x", "abc"},
        {"", "a", "b", ""},        {"a|b|", "|", " | ", "a | b | "},
        {"aa", "a", "aa", "aaaa"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            ReplaceAll(QString::fromLatin1(c.text), QString::fromLatin1(c.find), QString::fromLatin1(c.replacement)),
            QString::fromLatin1(c.result))
            << c.text;
}
