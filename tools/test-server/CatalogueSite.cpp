/*
 * Serves HTML pages over HTTP on the loopback address for the sets a TTestServer holds. Start
 * hands TLoopbackListener a callback, so Serve runs on the listener's thread for one connection at
 * a time. Serve reads the request head, takes the path from the request line, asks Page for the
 * body and status, writes the whole reply and returns, after which the listener closes the
 * connection. Page only reads the server's sets; its one change is the atomic count of download
 * requests, which other threads may read.
 */
#include "CatalogueSite.h"

#include "Loopback.h"
#include "TestServer.h"

#include <QByteArrayList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testserver {

namespace {

QString Escaped(const QString& text) { return text.toHtmlEscaped(); }

// Lower-cases the name, keeps ASCII letters and digits and turns everything else into '-': "Basic
// Words 2" gives "basic-words-2", and an empty name gives "set".
QString Slug(const QString& name)
{
    QString slug;
    for (const QChar c : name.toLower())
        slug += c.isLetterOrNumber() && c.unicode() < 128 ? c : QLatin1Char('-');
    return slug.isEmpty() ? QStringLiteral("set") : slug;
}

// The title is escaped here, but the body goes in as given, so callers escape what they put into
// it.
QByteArray Html(const QString& title, const QString& body)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "<style>body{font-family:sans-serif;margin:24px}li{margin:6px 0}</style></head>"
                          "<body><h1>%1</h1>%2</body></html>")
        .arg(Escaped(title), body)
        .toUtf8();
}

} // namespace

TCatalogueSite::TCatalogueSite(const TTestServer& server) : server_(server) {}

TCatalogueSite::~TCatalogueSite() { Stop(); }

std::uint16_t TCatalogueSite::Start(std::uint16_t port)
{
    return listener_.Start(port, 16, [this](int fd) { Serve(fd); });
}

void TCatalogueSite::Stop() { listener_.Stop(); }

QString TCatalogueSite::Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(listener_.Port()); }

void TCatalogueSite::Serve(int fd)
{
    QByteArray request;
    // Reads until the blank line that ends the head, up to 64 KiB, waiting at most 5 s for each
    // chunk; a time-out or a closed connection ends it with no reply. Any request body is left
    // unread.
    while (!request.contains("\r\n\r\n") && request.size() < 65536) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 5000) <= 0)
            return;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return;
        request.append(buffer, static_cast<qsizetype>(n));
    }
    // "GET /search?query=x HTTP/1.1" gives the path "/search?query=x", and a line with no space
    // gives "/".
    const QList<QByteArray> first = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = first.size() >= 2 ? QString::fromUtf8(first[1]) : QStringLiteral("/");
    int status = 200;
    const QByteArray body = Page(path, status);
    // Content-Length counts the UTF-8 bytes of the body; every status other than 200 is given the
    // phrase Not Found.
    const QByteArray head = QStringLiteral("HTTP/1.1 %1 %2\r\nContent-Type: text/html; charset=utf-8\r\n"
                                           "Content-Length: %3\r\nConnection: close\r\n\r\n")
                                .arg(status)
                                .arg(status == 200 ? QStringLiteral("OK") : QStringLiteral("Not Found"))
                                .arg(body.size())
                                .toUtf8();
    const QByteArray reply = head + body;
    qsizetype at = 0;
    while (at < reply.size()) {
        const ssize_t n = ::send(fd, reply.constData() + at, static_cast<std::size_t>(reply.size() - at), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        at += n;
    }
}

QByteArray TCatalogueSite::Page(const QString& path, int& status) const
{
    status = 200;
    // The query is not used: every set that is found and not hidden is listed.
    if (path == QLatin1String("/search") || path.startsWith(QLatin1String("/search?"))) {
        QString list = QStringLiteral("<form action=\"/search\"><input name=\"query\"> "
                                      "<input type=\"submit\" name=\"search\" value=\"Hledat\"></form><ul>");
        for (const std::int32_t id : server_.SetIds()) {
            TStoredSet set;
            if (!server_.FindSet(id, set) || set.Hidden)
                continue;
            list += QStringLiteral("<li><a id=\"set%1\" href=\"/flashcards-vocabulary/%1-%2\">%3</a> (%4 cards)</li>")
                        .arg(id)
                        .arg(Slug(set.Name), Escaped(set.Name))
                        .arg(set.Cards.size());
        }
        list += QStringLiteral("</ul>");
        return Html(QStringLiteral("Flashcards to download"), list);
    }
    const QString setPage = QStringLiteral("/flashcards-vocabulary/");
    if (path.startsWith(setPage)) {
        // "/flashcards-vocabulary/12-basic-words" gives id 12. A path that does not start with a
        // number gives 0, and a set that is not found falls through to the 404 below.
        const std::int32_t id = path.mid(setPage.size()).section(QLatin1Char('-'), 0, 0).toInt();
        TStoredSet set;
        if (server_.FindSet(id, set)) {
            QString body = QStringLiteral("<p>%1</p><p>%2</p><ul>").arg(Escaped(set.Comment), Escaped(set.Example));
            for (std::size_t i = 0; i < set.Cards.size() && i < 10; ++i)
                body += QStringLiteral("<li>%1 = %2</li>")
                            .arg(Escaped(set.Cards[i].Question), Escaped(set.Cards[i].Answer));
            body += QStringLiteral("</ul><p><a id=\"download\" href=\"/downloaddb/%1-%2\">Download</a> "
                                   "<a id=\"back\" href=\"/search\">Back to the list</a></p>")
                        .arg(id)
                        .arg(Slug(set.Name));
            return Html(set.Name, body);
        }
    }
    if (path.startsWith(QLatin1String("/downloaddb/"))) {
        // Any path under /downloaddb/ counts, whatever id it names; the counter is mutable because
        // Page is const.
        ++downloadRequests_;
        return Html(QStringLiteral("Download"), QStringLiteral("<p>Open this page in Memoquill.</p>"));
    }
    status = 404;
    return Html(QStringLiteral("Not found"), QString());
}

} // namespace testserver
