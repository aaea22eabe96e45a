#pragma once

#include <QString>
#include <QStringList>

// The program's interface texts. Forms copy them into captions, hints and
// messages when they are created; every message box takes its text from here.
// A text is added with one MQ_TEXT line in the uloc_texts_*.inc file of its part
// of the program, and is then the variable UiTexts::<Name>.
namespace UiTexts {
#define MQ_TEXT(name, text) extern const QString name;
#include "store/uloc_texts_app.inc"
#include "store/uloc_texts_drill.inc"
#include "store/uloc_texts_online.inc"
#include "store/uloc_texts_store.inc"
#include "store/uloc_texts_sync.inc"
#include "store/uloc_texts_widgets.inc"
#undef MQ_TEXT
} // namespace UiTexts

// The 68 languages, indexed by language code, as language lists show them.
constexpr int kLanguageCount = 68;
constexpr quint16 kLanguageUnset = 65535;
extern const QStringList LanguageNames;

// Base names of the dictionary files, one table per source language, indexed by
// the target language; an empty name means there is no dictionary for the pair.
// The names are file names on disk and are spelt exactly as the files are.
extern const QStringList DictionaryNamesEnglish;
extern const QStringList DictionaryNamesCzech;
extern const QStringList DictionaryNamesFrench;
extern const QStringList DictionaryNamesGerman;
extern const QStringList DictionaryNamesSpanish;
extern const QStringList DictionaryNamesPortuguese;

// The table of a source language, or null for a source without dictionaries.
const QStringList* DictionaryNames(int sourceLanguage);
// The base name for a pair; empty when the pair has no dictionary.
QString DictionaryName(int sourceLanguage, int targetLanguage);

// Proficiency levels of the community account, as the lists show them.
extern const QStringList LevelNames;

// Sent in the server handshake.
constexpr qint32 ProgramVersion = 206;
constexpr qint32 ClientCode = 7;

// Language look-ups, and the help text that the help bar returns to when a
// control's own hint is left.
class TLoc {
public:
    explicit TLoc(QString helpText = {});

    // "not defined" for an unset (negative, 65535 read as -1) or unknown code.
    QString LanguageName(qint16 code) const;
    // The code whose name, indented by three spaces as language lists show it,
    // equals the text exactly; -1 when none does.
    int LanguageIndex(const QString& text) const;

    QString HelpText;
};

// Created by the work form at start-up.
extern TLoc* Loc;
