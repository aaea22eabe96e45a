#pragma once

// What the work form knows of the open database beyond its card store and
// tree: its name, the languages new cards start with, the dictionaries of its
// language pair and the countdown of the first-time balloon.

#include "store/DictionaryLoader.h"
#include "store/dicload.h"

#include <QString>
#include <memory>

extern quint8 DatabaseOpenedOnce; // set at each open attempt, cleared by a failed one
extern QString CurrentDatabaseName;
extern qint32 FirstTimeBalloonTicks;

// The one copy of each dictionary of the open database's pair, which the
// dictionary pop-up searches. They are read off the GUI thread after the open
// (DictionaryLoader) and arrive here when both are read.
struct TDictionaries {
    std::unique_ptr<TDicLoad> Forward;
    std::unique_ptr<TDicLoad> Reverse;
    quint8 Loaded = 0;
    quint8 Loading = 0; // 1 from the open until the pair is handed over
    int SourceLanguage = -1;
    // 1 when language 1 is not English and English has a dictionary for
    // language 2; the dictionary pop-up reads it.
    quint8 Cross = 0;
};
extern TDictionaries Dictionaries;
// Owned by the work form; it tells who listens when a pair is handed over.
extern TDictionaryLoader* DictionaryLoader;

void ResetDatabaseGlobals();
