#include "common/EventPump.h"

#include <QCoreApplication>

namespace mq {
namespace {
std::function<void()> g_hook;
}

void ProcessMessages()
{
    if (g_hook) {
        g_hook();
        return;
    }
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}

void SetProcessMessagesHook(std::function<void()> hook) { g_hook = std::move(hook); }

} // namespace mq
