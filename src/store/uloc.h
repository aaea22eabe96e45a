#pragma once

#include <QString>
#include <QStringList>

// The program's interface texts. Forms copy them into captions, hints and
// messages when they are created; every message box takes its text from here.
// A text is added with one MQ_TEXT line in the uloc_texts_*.inc file of its part
// of the program, and is then the variable UiTexts::<Name>.
namespace UiTexts {
#define MQ_TEXT(name, text) extern QString name;
#include "store/uloc_texts_store.inc"
#include "store/uloc_texts_widgets.inc"
#include "store/uloc_texts_app.inc"
#include "store/uloc_texts_sync.inc"
#include "store/uloc_texts_online.inc"
#undef MQ_TEXT
} // namespace UiTexts

// The 68 languages, indexed by language code, as language lists show them.
constexpr int kLanguageCount = 68;
constexpr quint16 kLanguageUnset = 65535;
extern const QStringList LanguageNames;
