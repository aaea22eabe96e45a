/*
 * Finds serial ports by scanning the sysfs tty class and maps COM-style port numbers to their /dev
 * paths. Only entries with a device link are kept, and a ttyS entry is also dropped when its UART
 * type reads 0. The list is sorted by name stem and then trailing number, and port n is its n-th
 * entry unless an installed resolver answers instead. Opening a port sets raw mode, framing and
 * speed through termios, hands rates without a standard constant to wlsSetCustomBaudRate, and
 * flushes both queues before the descriptor is returned.
 */
#include "sync/wls/wlsSerial.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"

#include <QDir>
#include <QFileInfo>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace {

std::function<QString(std::uint32_t)>& Resolver()
{
    // A function-local static, so the resolver exists on first use from any caller; it stays empty
    // until wlsSetSerialPortResolver stores one.
    static std::function<QString(std::uint32_t)> resolver;
    return resolver;
}

speed_t StandardSpeed(std::uint32_t rate)
{
    static const std::pair<std::uint32_t, speed_t> kSpeeds[] = {
        {110, B110},       {300, B300},       {600, B600},       {1200, B1200},     {2400, B2400},
        {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
        {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
    };
    for (const auto& [r, s] : kSpeeds)
        if (r == rate)
            return s;
    // B0 means the rate has no standard constant, for example 250000; wlsOpenSerialPort then sets
    // it through wlsSetCustomBaudRate.
    return B0;
}

// The kernel's number for the UART of a port; 0 for none or when unreadable.
int UartType(const QString& path)
{
    constexpr qint64 kMaxBytes = 4096; // the kernel's page of text
    try {
        // Text that is not a number makes toInt return 0, so it is treated like a port with no
        // UART.
        return mq::ReadWholeFile(path, kMaxBytes).trimmed().toInt();
    } catch (const EInOutError&) {
        return 0;
    }
}

} // namespace

QStringList wlsListSerialPorts(const QString& ttyClass)
{
    const QDir dir(ttyClass);
    QStringList names;
    for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System)) {
        // Virtual consoles and pseudo-terminals have no device behind them.
        if (!QFileInfo::exists(dir.filePath(name + QStringLiteral("/device"))))
            continue;
        if (name.startsWith(QStringLiteral("ttyS")) && UartType(dir.filePath(name + QStringLiteral("/type"))) == 0)
            continue; // a place for a UART where none answers
        names << name;
    }
    // ttyACM2 before ttyACM10: the kind by name, then the number.
    auto split = [](const QString& n) {
        int i = static_cast<int>(n.size());
        while (i > 0 && n[i - 1].isDigit())
            --i;
        // Splits off the trailing digits: "ttyACM10" gives ("ttyACM", 10) and "ttyACM2" gives
        // ("ttyACM", 2), so the pair comparison puts 2 first. A name without digits gets the
        // number 0.
        return std::make_pair(n.left(i), n.mid(i).toULongLong());
    };
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return split(a) < split(b); });
    for (QString& n : names)
        n.prepend(QStringLiteral("/dev/"));
    return names;
}

QString wlsSerialPortPath(std::uint32_t port)
{
    // An installed resolver replaces the sysfs list for every port number, port 0 included.
    if (Resolver())
        return Resolver()(port);
    const QStringList ports = wlsListSerialPorts();
    // Port 0 and numbers past the end give an empty path, which wlsOpenSerialPort rejects with -1.
    if (port == 0 || port > static_cast<std::uint32_t>(ports.size()))
        return {};
    return ports[static_cast<int>(port - 1)];
}

void wlsSetSerialPortResolver(std::function<QString(std::uint32_t)> resolver) { Resolver() = std::move(resolver); }

int wlsOpenSerialPort(const QString& path, const TwlsSerialSettings& s)
{
    if (path.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    termios t{};
    const speed_t speed = StandardSpeed(s.baudRate);
    static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    // The settings are range-checked before kSizes is indexed with dataBits - 5. A value out of
    // range fails the open instead of being clamped.
    bool ok = tcgetattr(fd, &t) == 0 && s.dataBits >= 5 && s.dataBits <= 8 && s.parity >= 0 && s.parity <= 4
        && s.stopBits >= 0 && s.stopBits <= 2;
    if (ok) {
        cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | kSizes[s.dataBits - 5];
        // All parity and stop flags are cleared first. Parity 1 (odd) then sets PARENB|PARODD, 2
        // (even) sets PARENB, 3 (mark) sets PARENB|PARODD|CMSPAR and 4 (space) sets PARENB|CMSPAR.
        t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD | CMSPAR | CSTOPB);
        if (s.parity != 0)
            t.c_cflag |= PARENB;
        if (s.parity == 1 || s.parity == 3)
            t.c_cflag |= PARODD; // mark is odd parity stuck at 1
        if (s.parity >= 3)
            t.c_cflag |= CMSPAR;
        if (s.stopBits != 0)
            t.c_cflag |= CSTOPB; // 1.5 stop bits exist only with 5-bit bytes, where CSTOPB means them
        // With both values at 0, a read returns at once with whatever is queued, even nothing.
        t.c_cc[VMIN] = 0;
        t.c_cc[VTIME] = 0;
        if (speed != B0)
            ok = cfsetispeed(&t, speed) == 0 && cfsetospeed(&t, speed) == 0;
        ok = ok && tcsetattr(fd, TCSANOW, &t) == 0;
    }
    // The custom rate is applied after tcsetattr, so the termios2 call reads back the raw settings
    // already in force and changes only the speed.
    if (ok && speed == B0)
        ok = wlsSetCustomBaudRate(fd, s.baudRate);
    // Discards any bytes that were queued before the new settings took effect.
    if (ok)
        ok = tcflush(fd, TCIOFLUSH) == 0;
    if (!ok) {
        ::close(fd);
        return -1;
    }
    return fd;
}
