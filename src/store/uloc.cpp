/*
 * Builds the program's fixed lookup data and the TLoc helper. The UiTexts constants are defined by
 * expanding the shared .inc lists. LanguageNames is indexed by language code. PairTable turns
 * sparse pair lists into dictionary tables with one slot per code. DictionaryName first picks a
 * source table through DictionaryNames, then bounds-checks the target code. TLoc maps language
 * codes to names and back.
 */
#include "store/uloc.h"

#include <initializer_list>
#include <utility>

namespace UiTexts {
// Here MQ_TEXT expands each .inc line into a defined QString constant. The header expands the same
// files into extern declarations, so a text's name and value come from the one line.
#define MQ_TEXT(name, text) const QString name = QStringLiteral(text);
#include "store/uloc_texts_app.inc"
#include "store/uloc_texts_drill.inc"
#include "store/uloc_texts_online.inc"
#include "store/uloc_texts_store.inc"
#include "store/uloc_texts_sync.inc"
#include "store/uloc_texts_widgets.inc"
#undef MQ_TEXT
} // namespace UiTexts

// Position is the language code, so the 68 names match kLanguageCount: 0 is English, 1 Spanish, 7
// German, 8 Czech. The dictionary tables and DictionaryNames use these same codes.
const QStringList LanguageNames = {
    QStringLiteral("English"),    QStringLiteral("Spanish"),    QStringLiteral("French"),
    QStringLiteral("Portuguese"), QStringLiteral("Italian"),    QStringLiteral("Greek"),
    QStringLiteral("Russian"),    QStringLiteral("German"),     QStringLiteral("Czech"),
    QStringLiteral("Slovak"),     QStringLiteral("Dutch"),      QStringLiteral("Polish"),
    QStringLiteral("Japanese"),   QStringLiteral("Chinese"),    QStringLiteral("Arabic"),
    QStringLiteral("Hindi"),      QStringLiteral("Latin"),      QStringLiteral("Afrikaans"),
    QStringLiteral("Albanian"),   QStringLiteral("Assamesse"),  QStringLiteral("Basque"),
    QStringLiteral("Belarusian"), QStringLiteral("Bengali"),    QStringLiteral("Bulgarian"),
    QStringLiteral("Catalan"),    QStringLiteral("Croatian"),   QStringLiteral("Danish"),
    QStringLiteral("Esperanto"),  QStringLiteral("Estonian"),   QStringLiteral("Finnish"),
    QStringLiteral("Frisian"),    QStringLiteral("Galician"),   QStringLiteral("Georgian"),
    QStringLiteral("Gujarati"),   QStringLiteral("Hebrew"),     QStringLiteral("Hungarian"),
    QStringLiteral("Icelandic"),  QStringLiteral("Indonesian"), QStringLiteral("Irish"),
    QStringLiteral("Kannada"),    QStringLiteral("Korean"),     QStringLiteral("Kurdish"),
    QStringLiteral("Kazakh"),     QStringLiteral("Lithuanian"), QStringLiteral("Macedonian"),
    QStringLiteral("Malayalam"),  QStringLiteral("Marathi"),    QStringLiteral("Mongolian"),
    QStringLiteral("Norwegian"),  QStringLiteral("Occitan"),    QStringLiteral("Oriya"),
    QStringLiteral("Persian"),    QStringLiteral("Punjabi"),    QStringLiteral("Romanian"),
    QStringLiteral("Romansh"),    QStringLiteral("Serbian"),    QStringLiteral("Sinhala"),
    QStringLiteral("Slovenian"),  QStringLiteral("Swedish"),    QStringLiteral("Tamil"),
    QStringLiteral("Telugu"),     QStringLiteral("Thai"),       QStringLiteral("Turkish"),
    QStringLiteral("Ukrainian"),  QStringLiteral("Vietnamese"), QStringLiteral("Welsh"),
    QStringLiteral("Armenian"),   QStringLiteral("Latvian"),
};

namespace {

// Each pair's int is a target language code and becomes the index of its name. Pairs can come in
// any order, and if a code appears twice, the later pair overwrites the earlier one.
QStringList PairTable(std::initializer_list<std::pair<int, const char16_t*>> names)
{
    QStringList table;
    // Filling every code with an empty string first lets DictionaryName index any code below
    // kLanguageCount and read empty for a pair with no dictionary.
    for (int i = 0; i < kLanguageCount; ++i)
        table << QString();
    for (const auto& [target, name] : names)
        table[target] = QString::fromUtf16(name);
    return table;
}

} // namespace

// Slot 0, English to English, gets no pair and stays empty, so DictionaryName(0, 0) returns an
// empty name.
const QStringList DictionaryNamesEnglish = PairTable({
    {1, u"English-Spanish"},     {2, u"English-French"},     {3, u"English-Portuguese"}, {4, u"English-Italian"},
    {5, u"English-Greek"},       {6, u"English-Russian"},    {7, u"English-German"},     {8, u"English-Czech"},
    {9, u"English-Slovak"},      {10, u"English-Dutch"},     {11, u"English-Polish"},    {12, u"English-Japanese"},
    {13, u"English-Chinese"},    {16, u"English-Latin"},     {23, u"English-bulgarian"}, {25, u"English-Croatian"},
    {26, u"English-Danish"},     {27, u"English-Esperanto"}, {29, u"English-Finnish"},   {35, u"English-Hungarian"},
    {37, u"English-Indonesian"}, {40, u"English-Korean"},    {48, u"English-Norwegian"}, {53, u"English-Romanian"},
    {57, u"English-Slovene"},    {58, u"English-Swedish"},   {62, u"English-Turkish"},   {63, u"English-Ukrainian"},
});

const QStringList DictionaryNamesCzech = PairTable({
    {0, u"Czech-English"},
    {1, u"Czech-Spanish"},
    {2, u"Czech-French"},
    {4, u"Czech-Italian"},
    {6, u"Czech-Russian"},
    {7, u"Czech-German"},
    {57, u"Czech-Slovene"},
});

const QStringList DictionaryNamesFrench = PairTable({
    {0, u"French-English"},
    {1, u"French-Spanish"},
    {3, u"French-portuguese"},
    {4, u"French-Italian"},
    {7, u"French-German"},
    {8, u"French-czech"},
});

const QStringList DictionaryNamesGerman = PairTable({
    {0, u"German-English"},
    {1, u"German_spanish"},
    {2, u"German_French"},
    {3, u"German-Portuguese"},
    {8, u"German-Czech"},
});

const QStringList DictionaryNamesSpanish = PairTable({
    {0, u"Spanish-English"},
    {2, u"Spanish-French"},
    {3, u"Spanish-Portuguese"},
    {4, u"Spanish-Italian"},
    {7, u"Spanish-German"},
    {8, u"Spanish-czech"},
});

const QStringList DictionaryNamesPortuguese = PairTable({
    {0, u"Portuguese-English"},
    {1, u"Portuguese-Spanish"},
    {2, u"Portuguese-french"},
    {4, u"Portuguese-Italian"},
    {7, u"Portuguese-German"},
});

const QStringList* DictionaryNames(int sourceLanguage)
{
    // Only six source codes have tables (0, 1, 2, 3, 7 and 8); any other source returns null. For
    // example, 7 (German) selects DictionaryNamesGerman.
    switch (sourceLanguage) {
    case 0:
        return &DictionaryNamesEnglish;
    case 1:
        return &DictionaryNamesSpanish;
    case 2:
        return &DictionaryNamesFrench;
    case 3:
        return &DictionaryNamesPortuguese;
    case 7:
        return &DictionaryNamesGerman;
    case 8:
        return &DictionaryNamesCzech;
    default:
        return nullptr;
    }
}

QString DictionaryName(int sourceLanguage, int targetLanguage)
{
    const QStringList* table = DictionaryNames(sourceLanguage);
    // A null table or an out-of-range target both give an empty name, the same result as an
    // unfilled slot. For example, (1, 3) gives "Spanish-Portuguese", (1, 5) gives empty because
    // Greek is unset, and (9, 0) gives empty because Slovak has no table.
    if (!table || targetLanguage < 0 || targetLanguage >= table->size())
        return {};
    return table->at(targetLanguage);
}

// The list is indexed by level: 0 is the native language, and higher indexes are lower proficiency
// down to Beginner at 3.
const QStringList LevelNames = {
    QStringLiteral("My native language"),
    QStringLiteral("Upper"),
    QStringLiteral("Intermediate"),
    QStringLiteral("Beginner"),
};

TLoc* Loc = nullptr;

TLoc::TLoc(QString helpText) : HelpText(std::move(helpText)) {}

QString TLoc::LanguageName(qint16 code) const
{
    // Codes past the end of LanguageNames, such as 68 or 1000, also give NotDefined.
    if (code < 0 || code >= LanguageNames.size())
        return UiTexts::NotDefined;
    return LanguageNames.at(code);
}

int TLoc::LanguageIndex(const QString& text) const
{
    // The indent is built once. The comparison is exact and case-sensitive, so "   French" gives
    // 2, while "French" without the indent or "   french" gives -1. The search runs linearly
    // through all 68 names.
    static const QString indent = QStringLiteral("   ");
    for (int code = 0; code < LanguageNames.size(); ++code) {
        if (text == indent + LanguageNames.at(code))
            return code;
    }
    return -1;
}
