#include "Xvfb.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace mqtest {

XvfbServer::XvfbServer(QSize screen)
{
    for (const char* tool : {"Xvfb", "xdotool"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            return;
    }
    server_ = new QProcess;
    // The server picks a free display and writes its number to us. It must not
    // reset when its last client leaves: that would drop a keyboard map set by
    // one client before the next connects.
    QStringList arguments{QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                          QStringLiteral("tcp"), QStringLiteral("-noreset")};
    if (screen.isValid())
        arguments << QStringLiteral("-screen") << QStringLiteral("0")
                  << QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height());
    server_->start(QStringLiteral("Xvfb"), arguments);
    while (!server_->canReadLine() && server_->waitForReadyRead(10000)) {}
    if (server_->canReadLine())
        display_ = QStringLiteral(":") + QString::fromLatin1(server_->readLine().trimmed());
}

XvfbServer::~XvfbServer()
{
    if (!server_)
        return;
    server_->terminate();
    server_->waitForFinished(5000);
    delete server_;
}

bool XvfbServer::run(const QString& program, const QStringList& arguments) const
{
    if (display_.isEmpty())
        return false;
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display_);
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

XvfbServer::QtRun XvfbServer::runQt(const QString& program, const QStringList& arguments,
                                    const QProcessEnvironment& extra, const QString& asanExtra, int msecs) const
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display_);
    env.insert(extra);
    // The keyboard library under Qt's X11 window system copies a string that
    // is not terminated (with its length): not a fault, but strict checks stop it.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"),
                   env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":strict_string_checks=0") + asanExtra);
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    QtRun result;
    result.finished = process.waitForFinished(msecs);
    result.exitCode = process.exitCode();
    result.log = process.readAll();
    return result;
}

ScreensFolder::ScreensFolder() : path_(qEnvironmentVariable("MQ_SCREENS_DIR"))
{
    if (path_.isEmpty())
        path_ = temp_.path();
    QDir().mkpath(path_);
}

} // namespace mqtest
