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
