#include "widgets/MainWindow.h"

#include "common/Hooks.h"

#include <QPointer>
#include <QWidget>

namespace mq {

namespace {

// Forgotten by itself when the window is freed.
class TRegisteredWindow final : public HookBase {
public:
    TRegisteredWindow() : HookBase("mq::MainWindow", HookNeed::Required) {}
    bool isSet() const override { return !window.isNull(); }
    QPointer<QWidget> window;
};

TRegisteredWindow g_registered;

} // namespace

QWidget* MainWindow() { return g_registered.window; }

void SetMainWindow(QWidget* window) { g_registered.window = window; }

} // namespace mq
