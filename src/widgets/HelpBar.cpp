#include "widgets/HelpBar.h"

#include "common/Hooks.h"

namespace mq {

namespace {

Hook<void(const QString&)> g_handler{"mq::HelpBar"};

} // namespace

// Before the main window exists (and after it is gone) there is no bar to write on.
void HelpBar(const QString& text)
{
    if (g_handler)
        g_handler(text);
}

void SetHelpBarHandler(HelpBarHandler handler) { g_handler = std::move(handler); }

bool HelpBarHandlerSet() { return bool(g_handler); }

} // namespace mq
