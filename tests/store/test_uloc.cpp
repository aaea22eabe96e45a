/*
 * Checks TLoc's language lookups, the dictionary-pair name tables and fixed UI texts against
 * literal expectations. Codes 0 to 67 give names, and the unset code and codes out of range give
 * "not defined". LanguageIndex matches only names indented by exactly three spaces.
 * DictionaryNames gives a table of kLanguageCount entries for each source that has dictionaries,
 * and DictionaryName gives the empty string for pairs without one.
 */
#include "store/uloc.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(Languages, NamesByCodeWithUnsetAndUnknownCodes)
{
    const TLoc loc;
    // Converted to the signed qint16 that the cases below use.
    const quint16 unset = kLanguageUnset;
    EXPECT_EQ(loc.LanguageName(static_cast<qint16>(unset)), "not defined");
    const struct {
        qint16 code;
        const char* name;
    } cases[] = {
        {0, "English"},  {4, "Italian"},      {8, "Czech"},        {19, "Assamesse"},       {57, "Slovenian"},
        {67, "Latvian"}, {68, "not defined"}, {-1, "not defined"}, {-32768, "not defined"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loc.LanguageName(c.code), QString::fromLatin1(c.name)) << c.code;
    // The table length fixes 67 as the last valid code and 68 as the first one out of range.
    EXPECT_EQ(LanguageNames.size(), kLanguageCount);
}

TEST(Languages, IndexOfANameAsListsIndentIt)
{
    const TLoc loc;
    const struct {
        const char* text;
        int code;
    } cases[] = {
        {"   Czech", 8},   {"Czech", -1},    {"   English", 0}, {"   Latvian", 67},     {"  Czech", -1},
        {"    Czech", -1}, {"   czech", -1}, {"   Czech ", -1}, {"   not defined", -1}, {"", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(loc.LanguageIndex(QString::fromLatin1(c.text)), c.code) << c.text;
}

TEST(Languages, HelpTextStartsAsGiven)
{
    EXPECT_EQ(TLoc(QStringLiteral("Start here")).HelpText, "Start here");
    EXPECT_TRUE(TLoc().HelpText.isEmpty());
}

TEST(DictionaryPairs, NamesAreSpeltAsTheFilesAre)
{
    const struct {
        int source;
        int target;
        const char* name;
    } cases[] = {
        {0, 1, "English-Spanish"},
        {0, 23, "English-bulgarian"},
        {0, 57, "English-Slovene"},
        {0, 63, "English-Ukrainian"},
        {8, 0, "Czech-English"},
        {8, 57, "Czech-Slovene"},
        {2, 3, "French-portuguese"},
        {2, 8, "French-czech"},
        {7, 1, "German_spanish"},
        {7, 2, "German_French"},
        {7, 8, "German-Czech"},
        {1, 8, "Spanish-czech"},
        {1, 7, "Spanish-German"},
        {3, 2, "Portuguese-french"},
        {3, 7, "Portuguese-German"},
        // Pairs without a dictionary, and sources without any.
        {0, 0, ""},
        {0, 14, ""},
        {0, 67, ""},
        {8, 3, ""},
        {7, 4, ""},
        {3, 8, ""},
        {5, 0, ""},
        {4, 0, ""},
        {-1, 0, ""},
        {0, -1, ""},
        {0, 68, ""},
    };
    // An empty name means no dictionary, which covers a language paired with itself and invalid
    // codes on either side.
    for (const auto& c : cases)
        EXPECT_EQ(DictionaryName(c.source, c.target), QString::fromLatin1(c.name)) << c.source << "," << c.target;
}

TEST(DictionaryPairs, EachSourceHasItsWholeTable)
{
    const struct {
        int source;
        int named;
    } cases[] = {{0, 28}, {8, 7}, {2, 6}, {7, 5}, {1, 6}, {3, 5}};
    for (const auto& c : cases) {
        const QStringList* table = DictionaryNames(c.source);
        ASSERT_NE(table, nullptr) << c.source;
        EXPECT_EQ(table->size(), kLanguageCount);
        // The non-empty entries are the dictionaries of that source, e.g. 7 for source 8.
        EXPECT_EQ(std::count_if(table->begin(), table->end(), [](const QString& n) { return !n.isEmpty(); }), c.named)
            << c.source;
    }
    // Sources without dictionaries give nullptr rather than an empty table.
    for (int source : {4, 5, 6, 9, 67, 68, -1})
        EXPECT_EQ(DictionaryNames(source), nullptr) << source;
}

TEST(Texts, LevelNamesAndExactWording)
{
    EXPECT_EQ(LevelNames, QStringList({"My native language", "Upper", "Intermediate", "Beginner"}));
    // Czech letters survive the source encoding; \r is the line break of a message.
    EXPECT_EQ(UiTexts::CloseDatabaseQuestion,
              QString::fromUtf16(u"Opravdu chcete zav\u0159\u00edt datab\u00e1zi?\rV\u0161echny zm\u011bny budou "
                                 u"automaticky ulo\u017eeny."));
    EXPECT_EQ(UiTexts::IncludeSubfolders, QString::fromUtf16(u"Zahrnout podv\u011btve"));
    EXPECT_EQ(UiTexts::IncompleteInputCaption, "     Nekompletni zadani");
    EXPECT_EQ(UiTexts::ChooseTestType, "Je treba vybrat nektery z typu zkouseni ");
    // Exactly one \r, so the question is shown as two lines.
    EXPECT_EQ(UiTexts::DeleteFolderQuestion.count(QLatin1Char('\r')), 1);
}
