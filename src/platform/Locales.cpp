/*
 * A fixed table ties each Windows language identifier to an ISO 639 name, an X layout name and a
 * speech voice tag, and three linear searches translate between them. The layout and voice
 * searches return the first row whose field matches, so row order decides which identifier a
 * shared name yields; empty fields never match because empty inputs return 0 before the search.
 */
#include "platform/Locales.h"

#include <array>

namespace mq {

namespace {

struct Language {
    std::uint16_t langId;
    const char* iso639;
    // Empty when the language has no layout of its own in the table.
    const char* xkbLayout; // the X layout named after the language's country, if any
    const char* voice;     // the speech engine's tag for it, if any
};

// Primary languages first carry the name; a sublanguage row only adds a layout or voice.
constexpr std::array kLanguages{
    Language{0x0401, "ar", "ara", "ar"},   Language{0x0402, "bg", "bg", "bg"},
    Language{0x0403, "ca", "", "ca"},      Language{0x0404, "zh", "tw", ""},
    Language{0x0804, "zh", "cn", "cmn"},   Language{0x0405, "cs", "cz", "cs"},
    Language{0x0406, "da", "dk", "da"},    Language{0x0407, "de", "de", "de"},
    Language{0x0807, "de", "ch", ""},      Language{0x0C07, "de", "at", ""},
    Language{0x0408, "el", "gr", "el"},    Language{0x0409, "en", "us", "en-us"},
    Language{0x0809, "en", "gb", "en-gb"}, Language{0x1009, "en", "ca", ""},
    Language{0x0C09, "en", "au", ""},      Language{0x1809, "en", "ie", ""},
    Language{0x040A, "es", "es", "es"},    Language{0x080A, "es", "latam", "es-419"},
    Language{0x040B, "fi", "fi", "fi"},    Language{0x040C, "fr", "fr", "fr-fr"},
    Language{0x080C, "fr", "be", "fr-be"}, Language{0x100C, "fr", "", "fr-ch"},
    Language{0x040D, "he", "il", "he"},    Language{0x040E, "hu", "hu", "hu"},
    Language{0x040F, "is", "is", "is"},    Language{0x0410, "it", "it", "it"},
    Language{0x0411, "ja", "jp", "ja"},    Language{0x0412, "ko", "kr", "ko"},
    Language{0x0413, "nl", "nl", "nl"},    Language{0x0414, "nb", "no", "nb"},
    Language{0x0415, "pl", "pl", "pl"},    Language{0x0416, "pt", "br", "pt-br"},
    Language{0x0816, "pt", "pt", "pt"},    Language{0x0418, "ro", "ro", "ro"},
    Language{0x0419, "ru", "ru", "ru"},    Language{0x041A, "hr", "hr", "hr"},
    Language{0x081A, "sr", "rs", "sr"},    Language{0x041B, "sk", "sk", "sk"},
    Language{0x041C, "sq", "al", "sq"},    Language{0x041D, "sv", "se", "sv"},
    Language{0x041E, "th", "th", ""},      Language{0x041F, "tr", "tr", "tr"},
    Language{0x0420, "ur", "pk", "ur"},    Language{0x0421, "id", "", "id"},
    Language{0x0422, "uk", "ua", "uk"},    Language{0x0423, "be", "by", "be"},
    Language{0x0424, "sl", "si", "sl"},    Language{0x0425, "et", "ee", "et"},
    Language{0x0426, "lv", "lv", "lv"},    Language{0x0427, "lt", "lt", "lt"},
    Language{0x0429, "fa", "ir", "fa"},    Language{0x042A, "vi", "vn", "vi"},
    Language{0x042B, "hy", "am", "hy"},    Language{0x042C, "az", "az", "az"},
    Language{0x042D, "eu", "", "eu"},      Language{0x042F, "mk", "mk", "mk"},
    Language{0x0436, "af", "", "af"},      Language{0x0437, "ka", "ge", "ka"},
    Language{0x0439, "hi", "in", "hi"},    Language{0x043E, "ms", "my", "ms"},
    Language{0x043F, "kk", "kz", "kk"},    Language{0x0445, "bn", "bd", "bn"},
    Language{0x0450, "mn", "mn", ""},      Language{0x0456, "gl", "", "gl"},
    Language{0x0462, "fy", "", ""},        Language{0x083C, "ga", "", "ga"},
};

QString LayoutWithoutVariant(const QString& layout)
{
    // Drops the variant and normalises case: " De(nodeadkeys)" becomes "de".
    const int paren = layout.indexOf(QLatin1Char('('));
    return (paren < 0 ? layout : layout.left(paren)).trimmed().toLower();
}

} // namespace

QString Iso639Name(std::uint16_t langId)
{
    // The exact pass runs first so a listed sublanguage keeps its own row.
    for (const Language& l : kLanguages) {
        if (l.langId == langId)
            return QString::fromLatin1(l.iso639);
    }
    const std::uint16_t primary = langId & 0x3FF;
    for (const Language& l : kLanguages) {
        // A sublanguage not listed falls back to any row of its primary language: 0x0C0A has low
        // bits 0x0A and finds 0x040A, "es". An id whose low 10 bits are 0 gives an empty name.
        if (primary != 0 && (l.langId & 0x3FF) == primary)
            return QString::fromLatin1(l.iso639);
    }
    return {};
}

std::uint16_t LangIdOfXkbLayout(const QString& layout)
{
    const QString name = LayoutWithoutVariant(layout);
    if (name.isEmpty())
        return 0;
    for (const Language& l : kLanguages) {
        // "ch" yields 0x0807, German, since that is the only row with that layout.
        if (name == QLatin1String(l.xkbLayout))
            return l.langId;
    }
    return 0;
}

std::uint16_t LangIdOfVoiceLanguage(const QString& tag)
{
    // Tags are compared whole after trimming and lowering: "en-GB" finds 0x0809, but "en" gives 0
    // because no row has it.
    const QString name = tag.trimmed().toLower();
    if (name.isEmpty())
        return 0;
    for (const Language& l : kLanguages) {
        if (name == QLatin1String(l.voice))
            return l.langId;
    }
    return 0;
}

} // namespace mq
