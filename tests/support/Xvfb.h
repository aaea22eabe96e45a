#pragma once

#include <QByteArray>
#include <QProcessEnvironment>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class QProcess;

namespace mqtest {

// A private X server for tests that need a real one (global hot keys). It runs
// while the object lives; display() is empty when Xvfb is not installed. Its
// one screen is `screen` large when given, else the server's own default.
class XvfbServer {
public:
    explicit XvfbServer(QSize screen = QSize());
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    QString display() const { return display_; }
    // Runs an X client (xdotool, setxkbmap...) against this server; true on success.
    bool run(const QString& program, const QStringList& arguments) const;

    // How a Qt program run on this server ended, and everything it printed.
    struct QtRun {
        bool finished = false;
        int exitCode = -1;
        QByteArray log;
    };
    // Runs a Qt program on this server's display through Qt's X11 window system,
    // with `extra` added to this process's environment and `asanExtra` to its
    // sanitizer options (when they are set); waits up to `msecs`.
    QtRun runQt(const QString& program, const QStringList& arguments, const QProcessEnvironment& extra,
                const QString& asanExtra, int msecs) const;

private:
    QProcess* server_ = nullptr;
    QString display_;
};

// Where a test's screenshots go: the folder MQ_SCREENS_DIR names (docs/screens
// when refreshing them), else a temporary one that lives as long as this.
class ScreensFolder {
public:
    ScreensFolder();
    QString path() const { return path_; }

private:
    QTemporaryDir temp_;
    QString path_;
};

} // namespace mqtest
