#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QSocketNotifier;
struct udev;
struct udev_monitor;

// Tells when a device of a kernel subsystem comes or goes, through udev's
// notices on the GUI thread. Where udev cannot be reached it stays quiet.
class TwlsDeviceWatch : public QObject {
public:
    TwlsDeviceWatch(const QString& subsystem, std::function<void()> changed);
    ~TwlsDeviceWatch() override;
    bool Active() const { return monitor_ != nullptr; }

private:
    void Receive();

    std::function<void()> changed_;
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
    std::unique_ptr<QSocketNotifier> notifier_;
};
