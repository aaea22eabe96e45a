#include "platform/WebAddress.h"

#include <QDesktopServices>
#include <QUrl>

namespace mq {

bool OpenWebAddress(const QString& address)
{
    const QUrl url(address.trimmed());
    if (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))
        return false;
    QDesktopServices::openUrl(url);
    return true;
}

} // namespace mq
