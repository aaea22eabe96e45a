#pragma once

#include <QString>

namespace mq {

// Opens the address in the user's web browser. When no browser could be
// started the user is told so, with the address to copy into one by hand.
// True when the browser took the address.
bool OpenWebAddress(const QString& address);

} // namespace mq
