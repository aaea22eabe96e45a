#pragma once

class QWidget;

// The program's main window as the dialogs and boards see it: they centre on
// it, hold it while they are up and name the open database in its caption.
// The wiring unit registers it once it exists; before that (and in tests of a
// single form) there is none.
namespace mq {

QWidget* MainWindow();
void SetMainWindow(QWidget* window);

} // namespace mq
