#include "app/dialogs/WebLinks.h"

#include "common/Messages.h"
#include "platform/WebAddress.h"
#include "store/uloc.h"

namespace mq {

bool OpenWebAddress(const QString& address)
{
    switch (HandToBrowser(address)) {
    case BrowserHandOver::Opened:
        return true;
    case BrowserHandOver::NotWebAddress:
        return false;
    case BrowserHandOver::NoBrowser:
        break;
    }
    // A link that does nothing leaves the user wondering; with the address in
    // the message the page can still be reached from a browser started by hand.
    MessageBox(UiTexts::WebBrowserNotStarted.arg(address.trimmed()), UiTexts::CaptionInfo, Buttons::Ok, Icon::Warning);
    return false;
}

} // namespace mq
