#pragma once

#include <QString>

class QObject;

// What the program keeps about itself as an application: the title shown for
// it, how long hints stay up and whether they are shown.
struct TApplication {
    QString Title;
    int HintHidePause = 2500; // milliseconds
    bool ShowHint = true;
    // The first of the settings dialog's two access codes was typed; it lasts
    // until the program ends.
    bool DiagnosticFirstCode = false;
};
extern TApplication Application;

// Keeps every hint of the program to the application's switch and pause: no
// hint while ShowHint is off, else each stays up for HintHidePause. Lives as
// long as its owner.
void InstallHintKeeper(QObject* owner);
