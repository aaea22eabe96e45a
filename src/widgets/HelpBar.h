#pragma once

#include <QString>

#include <functional>

// The help bar at the bottom of the main window, where the forms show a line
// about the control under the pointer. The forms call HelpBar; the main
// window, once it exists, takes the lines (the wiring unit sets the handler).
namespace mq {

void HelpBar(const QString& text);

using HelpBarHandler = std::function<void(const QString& text)>;
void SetHelpBarHandler(HelpBarHandler handler);
bool HelpBarHandlerSet();

} // namespace mq
