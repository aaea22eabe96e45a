#pragma once

// The catalogue's web pages, served over HTTP on 127.0.0.1 from the sets the
// test server holds: a search page listing the sets, a page per set, and the
// download form's address (which the program never lets its browser open).

#include "Loopback.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

namespace testserver {

class TTestServer;

class TCatalogueSite {
public:
    explicit TCatalogueSite(const TTestServer& server);
    ~TCatalogueSite();
    TCatalogueSite(const TCatalogueSite&) = delete;
    TCatalogueSite& operator=(const TCatalogueSite&) = delete;

    // Listens on 127.0.0.1 (port 0: any free one) and returns the port.
    std::uint16_t Start(std::uint16_t port = 0);
    void Stop();
    QString Address() const; // "http://127.0.0.1:<port>"
    // Requests of the download form's address that reached the site.
    int DownloadPageRequests() const { return downloadRequests_.load(); }

    // The page for a path (with its query), and its HTTP status.
    QByteArray Page(const QString& path, int& status) const;

private:
    void Serve(int fd);

    const TTestServer& server_;
    TLoopbackListener listener_;
    mutable std::atomic<int> downloadRequests_{0};
};

} // namespace testserver
