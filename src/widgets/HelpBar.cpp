#include "widgets/HelpBar.h"

namespace mq {

namespace {

HelpBarHandler& Handler()
{
    static HelpBarHandler handler;
    return handler;
}

} // namespace

// Before the main window exists (and after it is gone) there is no bar to write on.
void HelpBar(const QString& text)
{
    if (Handler())
        Handler()(text);
}

void SetHelpBarHandler(HelpBarHandler handler) { Handler() = std::move(handler); }

bool HelpBarHandlerSet() { return bool(Handler()); }

} // namespace mq
