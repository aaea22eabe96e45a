#pragma once

#include <QString>

// The user's web browser, which the program hands its web links to. Only
// http and https addresses leave the program; anything else is dropped.
// (Tests stand in for the browser with QDesktopServices::setUrlHandler.)
// The forms open addresses through mq::OpenWebAddress (app/dialogs/WebLinks.h),
// which tells the user when no browser could be started.
namespace mq {

enum class BrowserHandOver { Opened, NotWebAddress, NoBrowser };

// Hands the address to the user's browser and says how that went.
BrowserHandOver HandToBrowser(const QString& address);

} // namespace mq
