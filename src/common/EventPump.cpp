/*
 * Routes event pumping and program exit through hooks that tests may install, falling back to Qt's
 * own event processing and exit.
 */
#include "common/EventPump.h"

#include <QCoreApplication>

#include <utility>

namespace mq {
namespace {
std::function<void()> g_hook;
std::function<void(int)> g_endHook;
} // namespace

void ProcessMessages()
{
    if (g_hook) {
        g_hook();
        return;
    }
    // Before the application object exists there is nothing to pump.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void SetProcessMessagesHook(std::function<void()> hook) { g_hook = std::move(hook); }

void EndProgram(int code)
{
    if (g_endHook) {
        g_endHook(code);
        return;
    }
    QCoreApplication::exit(code);
}

std::function<void(int code)> SetEndProgramHook(std::function<void(int code)> hook)
{
    // Handing back the old hook lets a test restore it.
    return std::exchange(g_endHook, std::move(hook));
}

} // namespace mq
