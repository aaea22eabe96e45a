#pragma once

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

// Stands in for the user's web browser: takes the addresses the program hands
// to it, for the life of the object.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    UrlCatcher()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~UrlCatcher() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    // From now on the browser cannot be started: the handler names a method
    // this object lacks, so QDesktopServices::openUrl reports the failure.
    void Refuse()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "cannotStart");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "cannotStart");
    }
    QStringList opened;
public slots:
    void open(const QUrl& url) { opened << url.toString(); }
};
