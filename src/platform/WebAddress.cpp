/*
 * Trims the address and hands it to the desktop's URL handler only when its scheme is http or
 * https, reporting which outcome happened.
 */
#include "platform/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace mq {

BrowserHandOver HandToBrowser(const QString& address)
{
    const QUrl url(address.trimmed());
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return BrowserHandOver::NotWebAddress;
    return QDesktopServices::openUrl(url) ? BrowserHandOver::Opened : BrowserHandOver::NoBrowser;
}

} // namespace mq
