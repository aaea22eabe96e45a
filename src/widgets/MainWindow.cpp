#include "widgets/MainWindow.h"

#include <QPointer>
#include <QWidget>

namespace mq {

namespace {

QPointer<QWidget>& Registered()
{
    static QPointer<QWidget> window;
    return window;
}

} // namespace

QWidget* MainWindow() { return Registered(); }

void SetMainWindow(QWidget* window) { Registered() = window; }

} // namespace mq
