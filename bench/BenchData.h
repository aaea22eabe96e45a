#pragma once

// Data the benchmarks share: random card texts, the large folder tree and the
// real-shaped dictionary.

#include "store/UDman.h"
#include "store/UFolderTree.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

namespace bench {

// Latin letters with Czech ones among them, `shortest` to `longest` units.
inline QString RandomText(std::mt19937& rng, int shortest = 10, int longest = 60)
{
    std::uniform_int_distribution<int> length(shortest, longest);
    std::uniform_int_distribution<int> letter(0x61, 0x17E);
    QString t(length(rng), Qt::Uninitialized);
    for (QChar& c : t)
        c = QChar(static_cast<char16_t>(letter(rng)));
    return t;
}

// Czech-like words: lower-case letters, about one in eight of them accented,
// words of 2 to 9 letters between blanks; `shortest` to `longest` units.
inline QString CzechLikeText(std::mt19937& rng, int shortest = 10, int longest = 60)
{
    static const char16_t accented[] =
        u"\u00e1\u010d\u010f\u00e9\u011b\u00ed\u0148\u00f3\u0159\u0161\u0165\u00fa\u016f\u00fd\u017e";
    std::uniform_int_distribution<int> length(shortest, longest), wordLength(2, 9), letter(0, 25), accent(0, 119);
    const int n = length(rng);
    QString t;
    t.reserve(n);
    while (t.size() < n) {
        if (!t.isEmpty())
            t += u' ';
        for (int k = wordLength(rng); k > 0 && t.size() < n; --k) {
            const int a = accent(rng);
            t += a < 15 ? QChar(accented[a]) : QChar(char16_t(u'a' + letter(rng)));
        }
    }
    return t;
}

// Grows `tree` to `folders` folders: a new top-level folder every 40th, every
// 50th starts a chain down to the eighth level (the deepest paths), the rest
// hang under a random earlier folder with room for them.
inline void GrowLargeTree(TFolderTree& tree, std::mt19937& rng, int folders)
{
    while (tree.Count() < folders) {
        const int count = tree.Count();
        if (count == 0 || count % 40 == 0) {
            tree.NewRootBranch(RandomText(rng, 3, 20));
            continue;
        }
        int parent = std::uniform_int_distribution<int>(0, count - 1)(rng);
        if (count % 50 == 1) {
            parent = count - 1;
            while (tree.Node(parent).Level < 7 && tree.Count() < folders)
                parent = tree.NewSubBranch(parent, RandomText(rng, 3, 20));
            continue;
        }
        if (tree.Node(parent).Level < 7 && tree.ChildCount(parent) < 125)
            tree.NewSubBranch(parent, RandomText(rng, 3, 20));
    }
}

inline void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
        std::abort();
}

// The large database as files in `folder`/DATA/VCL: "Large", V001, 100,000
// cards of random texts in the 2,000 folders of the large tree, at random.
inline void WriteLargeDatabase(const QString& folder, int language1, int language2)
{
    constexpr int kCards = 100000;
    constexpr int kFolders = 2000;
    std::mt19937 rng(20261212);
    TFolderTree tree;
    GrowLargeTree(tree, rng, kFolders);
    const std::vector<TBranchPath> paths = tree.AllPaths();
    TDMan store;
    store.Header.Name = QStringLiteral("Large");
    store.Header.Language1 = static_cast<std::uint16_t>(language1);
    store.Header.Language2 = static_cast<std::uint16_t>(language2);
    std::uniform_int_distribution<int> pick(0, kFolders - 1);
    for (int i = 0; i < kCards; ++i) {
        TVocabulary c;
        c.BranchPath = paths[static_cast<std::size_t>(pick(rng))];
        c.Question = RandomText(rng, 10, 60);
        c.Answer = RandomText(rng, 10, 60);
        c.QuestionLanguage = static_cast<std::uint16_t>(language2);
        c.AnswerLanguage = static_cast<std::uint16_t>(language1);
        store.AddWord(c);
    }
    QDir(folder).mkpath(QStringLiteral("DATA/VCL"));
    WriteFile(folder + QStringLiteral("/DATA/VCL/V001.TRE"), tree.SaveToBytes(store));
    WriteFile(folder + QStringLiteral("/DATA/VCL/V001.VCB"), store.SaveToBytes());
}

// Letters in collation order; accented ones share their base letter's group.
inline const QString kAlphabet =
    QString::fromUtf16(u"a\u00e1bc\u010dde\u00e9\u011bfghi\u00edjklmn\u0148o\u00f3pqr\u0159s\u0161t"
                       u"\u0165u\u00fa\u016fvwxy\u00fdz\u017e");

// The group byte of each letter of kAlphabet, as a dictionary file holds them.
inline std::vector<unsigned char> AlphabetGroups()
{
    std::vector<unsigned char> groups;
    unsigned char group = 0;
    for (qsizetype k = 0; k < kAlphabet.size(); ++k) {
        if (k > 0 && kAlphabet[k].unicode() < 0x80)
            ++group;
        groups.push_back(group);
    }
    return groups;
}

inline unsigned char GroupOf(QChar c)
{
    static const std::vector<unsigned char> groups = AlphabetGroups();
    const auto at = kAlphabet.indexOf(c);
    return at < 0 ? 255 : groups[static_cast<std::size_t>(at)];
}

// The dictionaries' order: by collation key, then by code units.
inline bool KeyLess(const QString& a, const QString& b)
{
    for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
        const unsigned char x = GroupOf(a[k]), y = GroupOf(b[k]);
        if (x != y)
            return x < y;
    }
    if (a.size() != b.size())
        return a.size() < b.size();
    return a < b;
}

inline void PutString(QByteArray& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    out.append(static_cast<char>(utf8.size() >> 8));
    out.append(static_cast<char>(utf8.size() & 0xFF));
    out.append(utf8);
}

// The real-shaped dictionary: entries in the file, and headwords among them.
constexpr int kRealEntries = 500000;
constexpr int kRealHeadwords = kRealEntries - kRealEntries / 4;

// A dictionary file: the generated header, the alphabet with its group bytes,
// then the entries as they are given.
inline void WriteDictionary(const QString& path, const QString& alphabet, const std::vector<unsigned char>& groups,
                            const std::vector<std::pair<QString, QString>>& entries)
{
    QByteArray file("pocketLex v1.0PC");
    for (const char* h : {"Generated", "", "", "1"})
        PutString(file, QString::fromLatin1(h));
    PutString(file, alphabet);
    file.append(reinterpret_cast<const char*>(groups.data()), static_cast<qsizetype>(groups.size()));
    for (const auto& [word, translations] : entries) {
        PutString(file, word);
        PutString(file, translations);
    }
    WriteFile(path, file);
}

// The order a tool that knows nothing of the dictionary's collation writes:
// by code units (capitals before small letters, accented letters after z),
// entries of one headword together as they came.
inline void PutInCodeUnitOrder(std::vector<std::pair<QString, QString>>& entries)
{
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

// Writes a dictionary file shaped like a real one (about 37 MB), in its
// collation's order, or in code-unit order when `codeUnitOrder`.
inline void WriteRealShapedDictionary(const QString& path, std::mt19937& rng, bool codeUnitOrder = false)
{
    const std::vector<unsigned char> groups = AlphabetGroups();
    std::uniform_int_distribution<int> length(3, 12);
    std::uniform_int_distribution<qsizetype> letter(0, kAlphabet.size() - 1);
    // The real shape: a second, larger set of headwords in order, a quarter
    // of them given a second entry right after the first, as dictionaries
    // made from several sources are. Lists are written as people write
    // them: blanks after the commas, phrases quoted, now and then a quote
    // inside one.
    std::vector<QString> heads;
    heads.reserve(kRealHeadwords + kRealHeadwords / 10);
    while (static_cast<int>(heads.size()) < kRealHeadwords + kRealHeadwords / 10) {
        QString w;
        for (int n = length(rng); n > 0; --n)
            w += kAlphabet[letter(rng)];
        heads.push_back(w);
    }
    std::sort(heads.begin(), heads.end(), KeyLess);
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    heads.resize(kRealHeadwords);
    std::uniform_int_distribution<int> items(1, 5), kind(0, 9);
    auto translationOf = [&](const QString& head, int variant) {
        QString list;
        const int n = items(rng);
        for (int k = 0; k < n; ++k) {
            if (k > 0)
                list += QStringLiteral(", ");
            const QString base =
                heads[(static_cast<std::size_t>((k + variant) * 7919) + static_cast<std::size_t>(head.size()))
                      % heads.size()]
                + head.left(k + variant + 1);
            switch (kind(rng)) {
            case 0:
                list += QStringLiteral("\"to ") + base + QStringLiteral(" \"\"well\"\"\"");
                break;
            case 1:
            case 2:
            case 3:
                list += QStringLiteral("\"") + base + QStringLiteral(" ") + head + QStringLiteral("\"");
                break;
            default:
                list += base;
            }
        }
        return list;
    };
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(kRealEntries);
    for (int i = 0; i < kRealHeadwords; ++i) {
        const QString& head = heads[static_cast<std::size_t>(i)];
        entries.emplace_back(head, translationOf(head, 0));
        if (i % 3 == 0)
            entries.emplace_back(head, translationOf(head, 1));
    }
    if (codeUnitOrder)
        PutInCodeUnitOrder(entries);
    WriteDictionary(path, kAlphabet, groups, entries);
}

// A German-English dictionary shaped like the free ones made from a word
// list of that pair (about 20 MiB): German headwords, a third of them
// capitalised nouns, many long compounds, umlauts and sharp s; a few
// headwords written twice in a row, as homographs are; English translation
// lists with blanks after the commas and quoted phrases. Its collation groups
// each letter with its capital and its umlaut, and sharp s with s.
constexpr int kGermanEntries = 465000;

inline const QString kGermanAlphabet = QString::fromUtf16(
    u" -Aa\u00c4\u00e4BbCcDdEeFfGgHhIiJjKkLlMmNnOo\u00d6\u00f6PpQqRrSs\u00dfTtUu\u00dc\u00fcVvWwXxYyZz");

inline std::vector<unsigned char> GermanAlphabetGroups()
{
    std::vector<unsigned char> groups;
    unsigned char group = 0;
    for (qsizetype k = 0; k < kGermanAlphabet.size(); ++k) {
        const QChar c = kGermanAlphabet[k];
        // A new group starts at each capital and at the blank and the hyphen.
        if (k > 0 && (c.isUpper() || c == u'-') && c.unicode() < 0x80)
            ++group;
        groups.push_back(group);
    }
    return groups;
}

// Writes the German-English dictionary in its collation's order, or in
// code-unit order when `codeUnitOrder`; gives its headwords.
inline std::vector<QString> WriteGermanDictionary(const QString& path, std::mt19937& rng, bool codeUnitOrder)
{
    static const char16_t* const syllables[] = {
        u"ab",        u"an",         u"auf",      u"aus",      u"be",        u"bei",       u"ein",       u"ent",
        u"er",        u"ge",         u"her",      u"mit",      u"nach",      u"um",        u"un",        u"ver",
        u"vor",       u"zer",        u"zu",       u"bau",      u"berg",      u"bild",      u"blatt",     u"buch",
        u"dorf",      u"fahr",       u"feld",     u"flug",     u"gang",      u"geld",      u"haus",      u"hof",
        u"kraft",     u"land",       u"lauf",     u"licht",    u"markt",     u"rat",       u"recht",     u"satz",
        u"schaft",    u"schlag",     u"schrift",  u"spiel",    u"stadt",     u"stand",     u"stein",     u"stoff",
        u"tag",       u"teil",       u"wald",     u"weg",      u"werk",      u"zeit",      u"zug",       u"ung",
        u"heit",      u"keit",       u"lich",     u"ig",       u"isch",      u"bar",       u"los",       u"sam",
        u"en",        u"er",         u"el",       u"\u00e4r",  u"\u00f6l",   u"\u00fcr",   u"m\u00e4",   u"b\u00f6",
        u"f\u00fc",   u"gr\u00fc",   u"h\u00f6",  u"k\u00e4",  u"sch\u00f6", u"str\u00e4", u"\u00fcber", u"f\u00fcr",
        u"gro\u00df", u"stra\u00df", u"fu\u00df", u"wei\u00df"};
    static const char16_t* const english[] = {
        u"house",        u"building", u"field",     u"light",     u"market",      u"to build",   u"to run",
        u"to go",        u"to break", u"stone",     u"road",      u"way",         u"time",       u"part",
        u"forest",       u"work",     u"train",     u"money",     u"book",        u"leaf",       u"sheet",
        u"village",      u"court",    u"strength",  u"law",       u"right",       u"sentence",   u"game",
        u"city",         u"state",    u"fabric",    u"day",       u"big",         u"white",      u"foot",
        u"street",       u"green",    u"beautiful", u"to set up", u"to take off", u"to give up", u"to come across",
        u"to look after"};
    constexpr auto kSyllables = static_cast<int>(std::size(syllables));
    constexpr auto kEnglish = static_cast<int>(std::size(english));
    std::uniform_int_distribution<int> syllable(0, kSyllables - 1), word(0, kEnglish - 1), parts(2, 6), items(1, 5),
        kind(0, 9), percent(0, 99);
    auto headword = [&] {
        QString w;
        for (int n = parts(rng); n > 0; --n)
            w += QString::fromUtf16(syllables[syllable(rng)]);
        const int p = percent(rng);
        if (p < 35)
            w[0] = w[0].toUpper();
        else if (p < 60)
            w += QStringLiteral("en");
        else if (p < 64)
            w += QStringLiteral(" ") + QString::fromUtf16(syllables[syllable(rng)]);
        return w;
    };
    auto translation = [&] {
        QString list;
        for (int n = items(rng), k = 0; k < n; ++k) {
            if (k > 0)
                list += QStringLiteral(", ");
            QString item = QString::fromUtf16(english[word(rng)]);
            if (kind(rng) < 4)
                item += QStringLiteral(" ") + QString::fromUtf16(english[word(rng)]);
            list += item.contains(u' ') ? QStringLiteral("\"") + item + QStringLiteral("\"") : item;
        }
        return list;
    };
    std::vector<QString> heads;
    heads.reserve(kGermanEntries);
    while (static_cast<int>(heads.size()) < kGermanEntries)
        heads.push_back(headword());
    const QString& alphabet = kGermanAlphabet;
    const std::vector<unsigned char> groups = GermanAlphabetGroups();
    auto weight = [&](QChar c) {
        const auto at = alphabet.indexOf(c);
        return at < 0 ? 255 : groups[static_cast<std::size_t>(at)];
    };
    std::sort(heads.begin(), heads.end(), [&](const QString& a, const QString& b) {
        for (qsizetype k = 0; k < std::min(a.size(), b.size()); ++k) {
            const int x = weight(a[k]), y = weight(b[k]);
            if (x != y)
                return x < y;
        }
        if (a.size() != b.size())
            return a.size() < b.size();
        return a < b;
    });
    heads.erase(std::unique(heads.begin(), heads.end()), heads.end());
    std::vector<std::pair<QString, QString>> entries;
    entries.reserve(heads.size() + heads.size() / 10);
    for (const QString& head : heads) {
        entries.emplace_back(head, translation());
        if (percent(rng) < 6)
            entries.emplace_back(head, translation());
    }
    if (codeUnitOrder)
        PutInCodeUnitOrder(entries);
    WriteDictionary(path, alphabet, groups, entries);
    return heads;
}

} // namespace bench
