#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace mqtest {

// A private X server for tests that need a real one (global hot keys). It runs
// while the object lives; display() is empty when Xvfb is not installed.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    QString display() const { return display_; }
    // Runs an X client (xdotool, setxkbmap...) against this server; true on success.
    bool run(const QString& program, const QStringList& arguments) const;

private:
    QProcess* server_ = nullptr;
    QString display_;
};

} // namespace mqtest
