#pragma once

#include "widgets/ApplicationInfo.h"

#include <QApplication>

// The application object: an exception that leaves an event handler is shown
// in a message box and the program goes on.
class TApplicationObject : public QApplication {
public:
    TApplicationObject(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Message boxes of the program (mq::MessageBox) as Qt message boxes; a '\r' in
// a text breaks the line.
void InstallQtMessageBoxes();

// The catalogue's browser engine refuses to start for the system's
// administrator while its sandbox is on, and takes the whole program down with
// it. For that user the sandbox is switched off before the engine starts (its
// own variable, unless the user set it); everyone else keeps it.
void PrepareBrowserEngine(bool runningAsAdministrator);
