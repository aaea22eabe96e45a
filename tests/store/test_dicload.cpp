#include "store/dicload.h"

#include "common/Exceptions.h"
#include "store/DictionaryLoader.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <random>
#include <utility>
#include <vector>

namespace {

using Entries = std::vector<std::pair<QString, QString>>;

using mqtest::DicFile;

TDicLoad Loaded(const QByteArray& bytes)
{
    TDicLoad d;
    d.LoadFromBytes(bytes);
    return d;
}

QStringList Words(const TDicLoad& d)
{
    QStringList words;
    for (int i = 0; i < d.Count(); ++i)
        words << d.GetWord(i);
    return words;
}

using RawEntries = std::vector<std::pair<QByteArray, QByteArray>>;

// A file whose entries are any bytes, well-formed UTF-8 or not.
QByteArray RawDicFile(const QString& alphabet, const QByteArray& groups, const RawEntries& entries)
{
    QByteArray file = DicFile(alphabet, groups, {});
    for (const auto& [word, translations] : entries) {
        for (const QByteArray& s : {word, translations}) {
            file += static_cast<char>(s.size() >> 8);
            file += static_cast<char>(s.size() & 0xFF);
            file += s;
        }
    }
    return file;
}

// A loaded file holds what its entries make when they are added one by one,
// each string decoded on its own with every character kept.
void ExpectLoadedAsAddedOneByOne(const QString& alphabet, const QByteArray& groups, const RawEntries& entries,
                                 const std::string& what)
{
    TDicLoad added = Loaded(DicFile(alphabet, groups, {}));
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::ConvertInitialBom | QStringDecoder::Flag::Stateless);
    for (const auto& [word, translations] : entries)
        added.AddWord(utf8.decode(word), utf8.decode(translations));
    TDicLoad loaded = Loaded(RawDicFile(alphabet, groups, entries));
    ASSERT_EQ(Words(loaded), Words(added)) << what;
    for (int i = 0; i < loaded.Count(); ++i) {
        // A list added on its own is kept as given, a loaded one as the writer writes it.
        EXPECT_EQ(loaded.GetTranslation(i), WriteCommaText(ReadCommaText(added.GetTranslation(i))))
            << what << ": " << loaded.GetWord(i).toStdString();
        EXPECT_EQ(loaded.Find(loaded.GetWord(i)), added.Find(loaded.GetWord(i))) << what;
    }
}

} // namespace

TEST(DicFormat, HandWrittenFileWithUtf8AndHighByteFirstCounts)
{
    const QByteArray file = QByteArray("pocketLex v1.0PC")
        + mqtest::Hex("00 01 41  00 00  00 00  00 00  00 00"
                      "00 06 6B 6F C4 8D 6B 61  00 03 63 61 74"
                      "00 03 70 65 73  00 03 64 6F 67");
    TDicLoad d;
    EXPECT_EQ(d.LoadFromBytes(file), 2);
    EXPECT_EQ(d.HeaderTexts(), QStringList({"A", "", "", ""}));
    EXPECT_FALSE(d.CollationOn());
    EXPECT_EQ(d.GetWord(0), QString::fromUtf16(u"ko\u010dka"));
    EXPECT_EQ(d.GetTranslation(0), "cat");
    EXPECT_EQ(d.GetWord(1), "pes");
    EXPECT_EQ(d.GetTranslation(1), "dog");
}

TEST(DicFormat, StringsKeepAnInitialByteOrderMark)
{
    const QString bom(QChar(0xFEFF));
    // An alphabet that begins with U+FEFF has a group byte for it too, and the
    // entries after the group bytes read as they were written.
    const TDicLoad collated =
        Loaded(DicFile(bom + "ab", mqtest::Hex("00 01 02"), {{bom + "a", "1"}, {"a", "2"}, {"b", "3"}}));
    EXPECT_EQ(collated.Alphabet(), bom + "ab");
    EXPECT_EQ(collated.Weights(), mqtest::Hex("00 01 02"));
    EXPECT_EQ(Words(collated), QStringList({bom + "a", "a", "b"}));
    // A headword that begins with it is a headword of its own.
    const TDicLoad plain = Loaded(DicFile({}, {}, {{bom + "x", "1"}, {"x", "2"}, {"y", bom + "z"}}));
    EXPECT_EQ(Words(plain), QStringList({"x", "y", bom + "x"}));
    EXPECT_EQ(plain.GetTranslation(2), "1");
    EXPECT_EQ(plain.GetTranslation(1), bom + "z");
}

TEST(DicFormat, ShortOrForeignFilesGiveMinusOneAndKeepTheDictionary)
{
    TDicLoad d;
    ASSERT_EQ(d.LoadFromBytes(DicFile({}, {}, {{"a", "b"}})), 1);
    const QByteArray smallest = DicFile({}, {}, {}).mid(0, 16) + QByteArray(10, '\0');
    ASSERT_EQ(smallest.size(), 26);

    QByteArray wrongMagic = DicFile({}, {}, {{"x", "y"}});
    wrongMagic[15] = 'c';
    EXPECT_EQ(d.LoadFromBytes(smallest.left(25)), -1);
    EXPECT_EQ(d.LoadFromBytes(wrongMagic), -1);
    EXPECT_EQ(d.LoadFromBytes(QByteArray()), -1);
    EXPECT_EQ(Words(d), QStringList({"a"}));
    EXPECT_EQ(d.LoadFromBytes(smallest), 0);
}

TEST(DicFormat, DamageEndsTheLoadKeepingTheEntriesBefore)
{
    const QByteArray good = DicFile({}, {}, {{"b", "1"}, {"a", "2"}});
    const struct {
        const char* what;
        QByteArray tail;
        int count;
        bool damaged;
    } cases[] = {
        {"nothing after the entries", {}, 2, false},
        {"headword runs past the end", mqtest::Hex("00 FF 61 62 63"), 2, true},
        {"translations run past the end", mqtest::Hex("00 01 63 00 09 61"), 2, true},
        {"only a count left", mqtest::Hex("00 01 63 00"), 2, false},
        // More than four bytes left: an entry; four or fewer: the end of the file.
        {"five bytes make an entry", mqtest::Hex("00 01 63 00 00"), 3, false},
        {"four bytes end the file", mqtest::Hex("00 00 00 00"), 2, false},
        // Zeros read as entries without a headword, each out of order: the
        // load stops at the first instead of queueing millions of them.
        {"zeros after the entries", QByteArray(1 << 20, '\0'), 2, true},
        {"a headword of nothing between two", mqtest::Hex("00 00 00 01 33") + mqtest::Hex("00 01 63 00 00"), 2, true},
    };
    for (const auto& c : cases) {
        const TDicLoad d = Loaded(good + c.tail);
        EXPECT_EQ(d.Count(), c.count) << c.what;
        EXPECT_EQ(d.Damaged(), c.damaged) << c.what;
    }

    // A header text or the group bytes cut short leave an empty dictionary.
    QByteArray cutHeader("pocketLex v1.0PC");
    cutHeader += mqtest::Hex("00 02 41 42  00 00  00 00  00 40 41 42 43 44");
    for (const QByteArray& cut : {cutHeader, DicFile("abcdefgh", mqtest::Hex("00 01 02"), {})}) {
        const TDicLoad d = Loaded(cut);
        EXPECT_EQ(d.Count(), 0);
        EXPECT_TRUE(d.Damaged());
    }
}

TEST(DicCollation, GroupsTakeWeightsInAscendingNumber)
{
    const struct {
        QString alphabet;
        QByteArray groups;
        QString sorted;
        QByteArray weights;
        int count;
    } cases[] = {
        {"abc", mqtest::Hex("00 00 01"), "abc", mqtest::Hex("00 00 01"), 2},
        // Unused group numbers leave no gaps in the weights.
        {"cab", mqtest::Hex("07 02 07"), "acb", mqtest::Hex("00 01 01"), 2},
        // A character listed twice keeps the weight of its first place.
        {"aba", mqtest::Hex("01 00 02"), "baa", mqtest::Hex("00 01 02"), 3},
    };
    for (const auto& c : cases) {
        const TDicLoad d = Loaded(DicFile(c.alphabet, c.groups, {}));
        EXPECT_TRUE(d.CollationOn());
        EXPECT_EQ(d.Alphabet(), c.sorted) << c.alphabet.toStdString();
        EXPECT_EQ(d.Weights(), c.weights) << c.alphabet.toStdString();
        EXPECT_EQ(d.GroupCount(), c.count) << c.alphabet.toStdString();
    }
    const TDicLoad twice = Loaded(DicFile("aba", mqtest::Hex("01 00 02"), {}));
    EXPECT_EQ(twice.CollationKey("ab"), mqtest::Hex("01 00"));
}

TEST(DicCollation, SharedGroupAndUnknownCharacters)
{
    // a and b share the lowest weight, c comes after, anything else weighs 255.
    TDicLoad d = Loaded(DicFile("abc", mqtest::Hex("00 00 01"),
                                {{"x", "1"}, {"c", "2"}, {"bc", "3"}, {"ac", "4"}, {"cx", "5"}, {"ca", "6"}}));
    EXPECT_EQ(d.CollationKey("bxc"), mqtest::Hex("00 FF 01"));
    // Keys: ac and bc 00 01 (exact order by code unit), c 01, ca 01 00, cx 01 FF, x FF.
    EXPECT_EQ(Words(d), QStringList({"ac", "bc", "c", "ca", "cx", "x"}));
    for (const char* word : {"ac", "bc"}) {
        const int found = d.Find(word);
        EXPECT_TRUE(found == 0 || found == 1) << word;
        EXPECT_TRUE(d.LastSearchExact()) << word;
    }
    // "aa" weighs 00 00, below every headword; "xa" weighs FF 00, after "x".
    EXPECT_EQ(d.Find("aa"), 0);
    EXPECT_FALSE(d.LastSearchExact());
    EXPECT_EQ(d.Find("xa"), -1);
}

TEST(DicSearch, FindsEveryHeadwordAndThePlaceOfOthers)
{
    const QString a15(15, 'a'), a16(16, 'a');
    const struct {
        QString alphabet;
        QByteArray groups;
        Entries entries;
        std::vector<std::pair<QString, int>> finds;
    } cases[] = {
        {{},
         {},
         {{"cat", "1"}, {"dog", "2"}, {"fox", "3"}},
         {{"cat", 0}, {"dog", 1}, {"fox", 2}, {"ant", 0}, {"cow", 1}, {"emu", 2}, {"zebra", -1}}},
        {{},
         {},
         {{"cat", "1"}, {"dog", "2"}, {"fox", "3"}, {"hen", "4"}},
         {{"cat", 0}, {"dog", 1}, {"fox", 2}, {"hen", 3}, {"goat", 3}, {"ant", 0}, {"yak", -1}}},
        {{}, {}, {{"owl", "1"}}, {{"owl", 0}, {"ant", 0}, {"yak", -1}}},
        {{}, {}, {}, {{"owl", -1}}},
        // Long words that agree in their first letters.
        {{},
         {},
         {{"internationalization", "1"}, {"internal", "2"}, {"internationalisation", "3"}, {"international", "4"}},
         {{"internal", 0},
          {"international", 1},
          {"internationalisation", 2},
          {"internationalization", 3},
          {"internat", 1},
          {"internationalism", 3},
          {"internationalizations", -1}}},
        // Under a collation (a before b): a16 < a17 < a16+b < a15+b.
        {"ab",
         mqtest::Hex("00 01"),
         {{a15 + "b", "1"}, {a16 + "b", "2"}, {a16 + "a", "3"}, {a16, "4"}},
         {{a16, 0}, {a16 + "a", 1}, {a16 + "b", 2}, {a15 + "b", 3}, {a16 + "aa", 2}, {a15, 0}, {"b", -1}}},
    };
    for (const auto& c : cases) {
        TDicLoad d = Loaded(DicFile(c.alphabet, c.groups, c.entries));
        ASSERT_EQ(d.Count(), static_cast<int>(c.entries.size()));
        for (const auto& [word, pos] : c.finds) {
            EXPECT_EQ(d.Find(word), pos) << word.toStdString() << " among " << c.entries.size();
            EXPECT_EQ(d.LastSearchExact(), pos >= 0 && d.GetWord(pos) == word) << word.toStdString();
        }
    }
}

TEST(DicSearch, FindGivesTheFirstOfEqualKeys)
{
    // Case and the umlaut are folded: the four spellings share one key, and
    // Find must land on the first of them whatever surrounds them.
    const QString alphabet = QString::fromUtf16(u"AaBbEeLlNnPpSsUu\u00fc");
    const QByteArray groups = mqtest::Hex("00 00 01 01 02 02 03 03 04 04 05 05 06 06 07 07 07");
    const QStringList spellings = {"Abspulen", QString::fromUtf16(u"Absp\u00fclen"), "abspulen",
                                   QString::fromUtf16(u"absp\u00fclen")};
    for (int before = 0; before <= 6; ++before) {
        for (int after = 0; after <= 6; ++after) {
            Entries entries;
            for (int k = 1; k <= before; ++k)
                entries.emplace_back(QString(k, 'a'), "x");
            for (const QString& w : spellings)
                entries.emplace_back(w, "y");
            for (int k = 1; k <= after; ++k)
                entries.emplace_back(QString(k, 'b'), "z");
            TDicLoad d = Loaded(DicFile(alphabet, groups, entries));
            ASSERT_EQ(d.GetWord(before), "Abspulen");
            for (const QString& w : spellings) {
                EXPECT_EQ(d.Find(w), before) << w.toStdString() << ", " << before << " before, " << after << " after";
                EXPECT_TRUE(d.LastSearchExact());
            }
        }
    }
}

// Whatever the order of the entries, however long the words that share their
// beginnings, however many entries a headword has, near or apart, and whatever
// bytes the strings hold: the file loads as its entries added one by one.
TEST(DicFormat, LoadedFileIsItsEntriesAddedOneByOne)
{
    std::mt19937 rng(43);
    auto pick = [&rng](const std::vector<QByteArray>& from) {
        return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(rng)];
    };
    // Syllables that make long words alike for many letters, with accented
    // and capital letters, a character above the surrogates and one beyond
    // them (which sorts before it by code units).
    const std::vector<QByteArray> syllables = {"ab",           "Ab", "schaft", "\xc3\xa4u",    "\xc3\x84",
                                               "stra\xc3\x9f", "e",  "en",     "\xee\x80\x80", "\xf0\x9f\x98\x80",
                                               "ung"};
    auto word = [&](int parts) {
        QByteArray w;
        for (int k = 0; k < parts; ++k)
            w += pick(syllables);
        return w;
    };
    // Lists as people write them, and bytes that are no UTF-8: cut or overlong
    // sequences, surrogates, a code point beyond the last, stray bytes.
    const std::vector<QByteArray> lists = {"a, b", "\"to go\" , x", "b,a", "", "\"\"", "x y", "a,,b , "};
    const std::vector<QByteArray> damaged = {"\xff",
                                             "\xfe",
                                             "\x80",
                                             "\xc3",
                                             "\xc0\xaf",
                                             "\xe0\x80\xaf",
                                             "\xed\xa0\x80",
                                             "\xf4\x90\x80\x80",
                                             "\xf0\x9f",
                                             "\xef\xbf\xbe",
                                             "\xf4\x8f\xbf\xbf",
                                             "\xef\xbb\xbf",
                                             "a\xe2\x82",
                                             "\xc3\xa1"};

    RawEntries words;
    for (int i = 0; i < 600; ++i) {
        const QByteArray w = word(std::uniform_int_distribution<int>(1, 7)(rng));
        words.emplace_back(w, pick(lists));
        // Some headwords come again at once, some later.
        if (i % 5 == 0)
            words.emplace_back(w, pick(lists));
        if (i % 7 == 0)
            words.emplace_back(words[static_cast<std::size_t>(i / 2)].first, pick(lists));
    }
    RawEntries codeUnitOrder = words;
    std::stable_sort(codeUnitOrder.begin(), codeUnitOrder.end(), [](const auto& a, const auto& b) {
        return QString::fromUtf8(a.first) < QString::fromUtf8(b.first);
    });
    RawEntries broken;
    for (int i = 0; i < 400; ++i)
        broken.emplace_back(pick(damaged) + pick(damaged) + pick(syllables), pick(damaged) + pick(lists));
    // A headword of very many entries, together and then apart.
    RawEntries many;
    for (int i = 0; i < 60; ++i)
        many.emplace_back("many", QByteArray::number(i % 23) + ", " + QByteArray::number(i % 7));
    for (int i = 0; i < 60; ++i) {
        many.emplace_back("apart", QByteArray::number(i % 31));
        many.emplace_back(word(2), "x");
    }

    const QString german = QString::fromUtf16(u"Aa\u00c4\u00e4BbEeGgNnRrSs\u00dfTtUu");
    const QByteArray germanGroups = mqtest::Hex("00 00 00 00 01 01 02 02 03 03 04 04 05 05 06 06 06 07 07 08 08");
    const struct {
        const char* what;
        bool collated;
        const RawEntries& entries;
    } cases[] = {
        {"in the file's order, collated", true, words},        {"in the file's order, by code units", false, words},
        {"in code-unit order, collated", true, codeUnitOrder}, {"damaged strings, collated", true, broken},
        {"damaged strings, by code units", false, broken},     {"a headword of many entries", true, many},
    };
    for (const auto& c : cases)
        ExpectLoadedAsAddedOneByOne(c.collated ? german : QString(), c.collated ? germanGroups : QByteArray(),
                                    c.entries, c.what);
}

TEST(DicSearch, EntriesInAnyOrderEndSorted)
{
    // A word between the last two probes used to be appended after every item.
    const TDicLoad d = Loaded(DicFile({}, {}, {{"e", ""}, {"a", ""}, {"c", ""}, {"d", ""}, {"b", ""}, {"f", ""}}));
    EXPECT_EQ(Words(d), QStringList({"a", "b", "c", "d", "e", "f"}));
}

TEST(DicEntries, RepeatedHeadwordsMergeTheirTranslationsOnce)
{
    TDicLoad d = Loaded(DicFile({}, {},
                                {{"cat", QString::fromUtf16(u"ko\u010dka")},
                                 {"cat", "kocour"},
                                 {"dog", "pes"},
                                 {"cat", QString::fromUtf16(u"ko\u010dka,\"divok\u00e1 ko\u010dka\"")},
                                 {"Cat", "Kater"}}));
    EXPECT_EQ(Words(d), QStringList({"Cat", "cat", "dog"}));
    EXPECT_EQ(d.GetTranslation(1), QString::fromUtf16(u"ko\u010dka,kocour,\"divok\u00e1 ko\u010dka\""));
    d.AddWord("dog", "pes");
    EXPECT_EQ(d.GetTranslation(2), "pes");
    EXPECT_EQ(d.Count(), 3);
}

TEST(DicEntries, MergedListsStayInTheirWrittenForm)
{
    const struct {
        const char* first;
        const char* second;
        const char* merged;
    } cases[] = {
        {"x,y", "y,z", "x,y,z"},
        {"x", "x y", "x,y"},
        {"", "x", "x"},
        {"x", "", "x"},
        {"\"\"", "x", ",x"},
        {"x", "\"\"", "x,"},
        {"x", "\"a,b\"", "x,\"a,b\""},
        {"dog, ", "hound", "dog,hound"},
    };
    for (const auto& c : cases) {
        // Merged as the file brings them, and again with another word between.
        const TDicLoad d = Loaded(DicFile({}, {}, {{"w", c.first}, {"w", c.second}}));
        EXPECT_EQ(d.GetTranslation(0), c.merged) << c.first << " + " << c.second;
        const TDicLoad apart = Loaded(DicFile({}, {}, {{"w", c.first}, {"v", "1"}, {"w", c.second}}));
        EXPECT_EQ(apart.GetTranslation(1), c.merged) << c.first << " + " << c.second;
    }
}

TEST(DicEntries, TranslationsAreNormalisedAsCommaLists)
{
    const TDicLoad d =
        Loaded(DicFile({}, {}, {{"go", "to go, to walk"}, {"run", "\"to run\" ,  \"to \"\"dash\"\"\""}}));
    EXPECT_EQ(d.GetTranslation(0), "to,go,to,walk");
    EXPECT_EQ(d.GetTranslation(1), "\"to run\",\"to \"\"dash\"\"\"");
}

TEST(DicEntries, OutOfRangeIndexesGiveEmptyTexts)
{
    const TDicLoad d = Loaded(DicFile({}, {}, {{"a", "b"}}));
    for (int index : {-1, 1, 1000}) {
        EXPECT_TRUE(d.GetWord(index).isEmpty()) << index;
        EXPECT_TRUE(d.GetTranslation(index).isEmpty()) << index;
    }
}

TEST(DicEntries, MoreThan255WeightGroupsEndTheLoad)
{
    QString alphabet;
    QByteArray groups;
    for (int k = 0; k < 256; ++k) {
        alphabet += QChar(0x100 + k);
        groups += static_cast<char>(k);
    }
    const Entries entries = {{"a", "b"}};
    const TDicLoad tooMany = Loaded(DicFile(alphabet, groups, entries));
    EXPECT_EQ(tooMany.Count(), 0);
    EXPECT_FALSE(tooMany.CollationOn());
    groups[255] = 0;
    const TDicLoad most = Loaded(DicFile(alphabet, groups, entries));
    EXPECT_EQ(most.Count(), 1);
    EXPECT_EQ(most.GroupCount(), 255);
    EXPECT_EQ(most.CollationKey(QString(QChar(0x1FF))), mqtest::Hex("00"));
    EXPECT_EQ(most.CollationKey(QString(QChar(0x1FE))), mqtest::Hex("FE"));
}

TEST(CommaText, ReadingAndWritingFollowTheCommaRules)
{
    const struct {
        QString text;
        QStringList items;
        QString written;
    } cases[] = {
        {"a,b", {"a", "b"}, "a,b"},
        {" a , b ", {"a", "b"}, "a,b"},
        {"a b\tc", {"a", "b", "c"}, "a,b,c"},
        {"\"a b\",c", {"a b", "c"}, "\"a b\",c"},
        {"\"x,y\"", {"x,y"}, "\"x,y\""},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}, "\"say \"\"hi\"\"\""},
        {"ab\"c", {"ab\"c"}, "\"ab\"\"c\""},
        {"\"ab\"cd", {"ab", "cd"}, "ab,cd"},
        {"\"open", {"open"}, "open"},
        {"", {}, ""},
        {"\"\"", {""}, "\"\""},
        {"a,", {"a", ""}, "a,"},
        {"a, ", {"a"}, "a"},
        {"a,\t ", {"a"}, "a"},
        {"a , ,", {"a", "", ""}, "a,,"},
        {",a", {"", "a"}, ",a"},
        {"a,,b", {"a", "", "b"}, "a,,b"},
        {",", {"", ""}, ","},
        {QString::fromUtf16(u"\"x\u0001\""), {QString::fromUtf16(u"x\u0001")}, QString::fromUtf16(u"\"x\u0001\"")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadCommaText(c.text), c.items) << c.text.toStdString();
        EXPECT_EQ(WriteCommaText(c.items), c.written) << c.text.toStdString();
        EXPECT_EQ(ReadCommaText(c.written), c.items) << c.text.toStdString();
    }
}

TEST(DicFiles, PairFilesAreFoundInAnyCaseAndMissingOnesRaise)
{
    mqtest::TempWorkDir work;
    work.write("dict/english-czech.DIC", DicFile({}, {}, {{"cat", QString::fromUtf16(u"ko\u010dka")}}));
    const auto files = DictionaryFilesFor(0, 8);
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->Forward, work.file("dict/english-czech.DIC"));
    EXPECT_EQ(TDicLoad(files->Forward).Count(), 1);
    EXPECT_EQ(files->Reverse, work.file("dict/English-Czech_rev.dic"));
    EXPECT_THROW(TDicLoad{files->Reverse}, EInOutError);

    EXPECT_FALSE(DictionaryFilesFor(8, 8).has_value());
    EXPECT_FALSE(DictionaryFilesFor(5, 0).has_value());
}

// A file is read a piece at a time: entries that straddle the pieces, a file
// cut inside an entry and a failed load all give what the bytes give.
TEST(DicFiles, FileReadInPiecesLoadsAsItsBytesDo)
{
    Entries entries;
    for (int i = 0; i < 30000; ++i)
        entries.push_back({QStringLiteral("w%1").arg(i, 6, 10, QChar(u'0')),
                           QStringLiteral("one, \"two %1\", th\"ree").arg(i) + QString(i % 97, QChar(u'x'))});
    const QByteArray whole = DicFile({}, {}, entries);
    ASSERT_GT(whole.size(), 3 * 256 * 1024);
    mqtest::TempWorkDir work;
    for (const qsizetype size : {whole.size(), qsizetype(256 * 1024 + 7), whole.size() - 3}) {
        const QByteArray bytes = whole.left(size);
        work.write("cut.dic", bytes);
        TDicLoad fromFile;
        fromFile.AddWord(QStringLiteral("old"), QStringLiteral("kept"));
        const TDicLoad fromBytes = Loaded(bytes);
        EXPECT_EQ(fromFile.LoadFromFile(work.file("cut.dic")), fromBytes.Count());
        ASSERT_EQ(Words(fromFile), Words(fromBytes));
        for (int i = 0; i < fromBytes.Count(); i += 997)
            EXPECT_EQ(fromFile.GetTranslation(i), fromBytes.GetTranslation(i));
    }
    TDicLoad kept;
    kept.AddWord(QStringLiteral("old"), QStringLiteral("kept"));
    work.write("short.dic", whole.left(25));
    EXPECT_EQ(kept.LoadFromFile(work.file("short.dic")), -1);
    EXPECT_EQ(Words(kept), QStringList{QStringLiteral("old")});
}

// The load writes each translation list back as the comma-list writer does.
TEST(DicFormat, LoadedListsAreWrittenAsTheCommaWriterWritesThem)
{
    const QStringList lists = {QStringLiteral("a, b"),         QStringLiteral("\"to go\" ,  x"),
                               QStringLiteral("ab\"c"),        QStringLiteral("\"a \"\"b\"\"\""),
                               QStringLiteral("\"unended ab"), QStringLiteral("\"\"\"\" ,"),
                               QStringLiteral(" \"\" "),       QStringLiteral("a,,b , "),
                               QStringLiteral("\"x\"y z"),     QStringLiteral("   "),
                               QStringLiteral("\"a,b\"")};
    Entries entries;
    for (int i = 0; i < lists.size(); ++i)
        entries.push_back({QStringLiteral("w%1").arg(i, 2, 10, QChar(u'0')), lists[i]});
    const TDicLoad d = Loaded(DicFile({}, {}, entries));
    ASSERT_EQ(d.Count(), lists.size());
    for (int i = 0; i < lists.size(); ++i)
        EXPECT_EQ(d.GetTranslation(i), WriteCommaText(ReadCommaText(lists[i]))) << lists[i].toStdString();
}

// A stopped load leaves the dictionary as it was; the loader hands over only
// the pair it was last asked for, whatever of it could be read.
TEST(DictionaryLoader, HandsOverOnlyTheLastPairAskedForAndNothingOnceDropped)
{
    mqtest::TempWorkDir work;
    Entries many;
    for (int i = 0; i < 20000; ++i)
        many.push_back({QStringLiteral("w%1").arg(i, 6, 10, QChar(u'0')), QStringLiteral("t%1").arg(i)});
    work.write("big.dic", DicFile({}, {}, many));
    work.write("small.dic", DicFile({}, {}, {{"cat", "CAT"}}));

    TDicLoad kept;
    kept.AddWord(QStringLiteral("old"), QStringLiteral("kept"));
    const std::atomic<bool> stop{true};
    EXPECT_EQ(kept.LoadFromFile(work.file("big.dic"), &stop), -1);
    EXPECT_EQ(Words(kept), QStringList{QStringLiteral("old")});

    TDictionaryLoader loader;
    std::vector<std::pair<int, int>> handed; // entries forward, reverse (-1: none)
    auto record = [&handed](TDictionaryPair pair) {
        handed.emplace_back(pair.Forward ? pair.Forward->Count() : -1, pair.Reverse ? pair.Reverse->Count() : -1);
    };
    loader.Start({work.file("big.dic"), work.file("big.dic")}, record);
    loader.Start({work.file("small.dic"), work.file("missing.dic")}, record);
    EXPECT_TRUE(loader.Loading());
    loader.Finish();
    EXPECT_FALSE(loader.Loading());
    EXPECT_EQ(handed, (std::vector<std::pair<int, int>>{{1, -1}}));

    loader.Start({work.file("small.dic"), work.file("small.dic")}, record);
    loader.Drop();
    EXPECT_FALSE(loader.Loading());
    loader.Finish();
    QCoreApplication::processEvents();
    EXPECT_EQ(handed.size(), 1U);
}

// A named pipe or a folder in a dictionary's place is passed over, never
// waited on: the loader, and the program's end that waits for the loader, go on.
TEST(DictionaryLoader, ANamedPipeOrAFolderInADictionarysPlaceIsPassedOver)
{
    mqtest::TempWorkDir work;
    mqtest::NamedPipe pipe(work.file("pipe.dic"));
    QDir().mkdir(work.file("folder.dic"));
    EXPECT_THROW(TDicLoad{work.file("pipe.dic")}, EFileUnusable);
    std::vector<std::pair<bool, bool>> handed;
    {
        TDictionaryLoader loader;
        loader.Start({work.file("pipe.dic"), work.file("folder.dic")},
                     [&handed](TDictionaryPair pair) { handed.emplace_back(bool(pair.Forward), bool(pair.Reverse)); });
        loader.Finish();
    }
    EXPECT_EQ(handed, (std::vector<std::pair<bool, bool>>{{false, false}}));
    EXPECT_FALSE(pipe.opened());
}
