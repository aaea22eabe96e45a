#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// Serial ports through termios, found through sysfs.

// The ports of this machine: the devices of the tty class backed by hardware
// (a ttyS port only when a UART answers), as /dev paths in a stable order.
QStringList wlsListSerialPorts(const QString& ttyClass = QStringLiteral("/sys/class/tty"));

// The device of COM port n (counting from 1): the n-th listed port, or empty.
QString wlsSerialPortPath(std::uint32_t port);
// Tests put their own pseudo-terminals behind the port numbers.
void wlsSetSerialPortResolver(std::function<QString(std::uint32_t)> resolver);

struct TwlsSerialSettings {
    std::uint32_t baudRate = 9600;
    int dataBits = 8; // 4 to 8; Linux has no 4-bit bytes
    int parity = 0;   // none, odd, even, mark, space
    int stopBits = 0; // 1, 1.5, 2
};

// Opens the port for reading and writing without blocking, in raw mode with the
// settings, queues purged; -1 when any step fails.
int wlsOpenSerialPort(const QString& path, const TwlsSerialSettings& settings);

// A rate that termios has no constant for; false where the driver refuses it.
bool wlsSetCustomBaudRate(int fd, std::uint32_t rate);
