#pragma once

#include <QString>

// The user's web browser, which the program hands its web links to. Only
// http and https addresses leave the program; anything else is dropped.
// (Tests stand in for the browser with QDesktopServices::setUrlHandler.)
namespace mq {

// Opens the address in the user's browser; false when it is not a web address.
bool OpenWebAddress(const QString& address);

} // namespace mq
