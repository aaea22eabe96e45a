#pragma once

// What the work form knows of the open database beyond its card store and
// tree: its name, the languages new cards start with, the dictionaries of its
// language pair and the countdown of the first-time balloon.

#include "store/dicload.h"

#include <QString>
#include <memory>

extern quint8 DatabaseOpenedOnce;     // set at each open attempt, cleared by a failed one
extern QString CurrentDatabaseName;
extern qint32 FirstTimeBalloonTicks;

struct TDictionaries {
    std::unique_ptr<TDicLoad> Forward;
    std::unique_ptr<TDicLoad> Reverse;
    quint8 Loaded = 0;
    int SourceLanguage = -1;
    // 1 when language 1 is not English and English has a dictionary for
    // language 2; the dictionary pop-up reads it.
    quint8 Cross = 0;
};
extern TDictionaries Dictionaries;

void ResetDatabaseGlobals();
