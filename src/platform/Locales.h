#pragma once

#include <QString>
#include <cstdint>

// Windows language identifiers (LANGID) are how the program's files and tables
// name the language of a keyboard layout or a voice ("Keybords.key" keeps them),
// so they stay the currency here and are translated at the edge: to ISO 639
// names, to the X server's keyboard layouts and to the speech engine's voices.
namespace mq {

// ISO 639 name of a language identifier ("cs" for 0x0405), as Windows gives it
// for LOCALE_SISO639LANGNAME. A sublanguage the table lacks takes its primary
// language's name; an unknown language gives an empty name.
QString Iso639Name(std::uint16_t langId);

// The language identifier of an X keyboard layout ("cz", "us", "gb", "de(nodeadkeys)");
// 0 for a layout the table does not know.
std::uint16_t LangIdOfXkbLayout(const QString& layout);

// The language identifier of a speech voice's language tag ("en-gb", "pt-br",
// "fr-fr", "de"); 0 for a tag the table does not know.
std::uint16_t LangIdOfVoiceLanguage(const QString& tag);

} // namespace mq
