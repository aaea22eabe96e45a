/*
 * Opens a udev netlink monitor limited to one kernel subsystem and watches its descriptor with a
 * Qt read notifier. Each time the descriptor turns readable, Receive drains all queued device
 * notices and calls the callback at most once. If any setup step fails, monitor_ stays null, no
 * notifier is made and the callback never fires.
 */
#include "sync/wls/wlsDeviceWatch.h"

#include <QSocketNotifier>

#include <libudev.h>

TwlsDeviceWatch::TwlsDeviceWatch(const QString& subsystem, std::function<void()> changed) : changed_(std::move(changed))
{
    udev_ = udev_new();
    if (!udev_)
        return;
    udev_monitor* m = udev_monitor_new_from_netlink(udev_, "udev");
    if (!m)
        return;
    // monitor_ is not yet set, so on a failed filter or enable the monitor is released here; the
    // destructor would not free it.
    if (udev_monitor_filter_add_match_subsystem_devtype(m, subsystem.toUtf8().constData(), nullptr) < 0
        || udev_monitor_enable_receiving(m) < 0) {
        udev_monitor_unref(m);
        return;
    }
    monitor_ = m;
    notifier_ = std::make_unique<QSocketNotifier>(udev_monitor_get_fd(m), QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { Receive(); });
}

TwlsDeviceWatch::~TwlsDeviceWatch()
{
    // The notifier goes first so that it stops watching the descriptor before the monitor that
    // owns it is released.
    notifier_.reset();
    if (monitor_)
        udev_monitor_unref(monitor_);
    if (udev_)
        udev_unref(udev_);
}

void TwlsDeviceWatch::Receive()
{
    bool any = false;
    // Draining every queued notice means one readable signal gives one callback, however many
    // devices changed; the device details themselves are not looked at.
    while (udev_device* d = udev_monitor_receive_device(monitor_)) {
        udev_device_unref(d);
        any = true;
    }
    if (any && changed_)
        changed_();
}
