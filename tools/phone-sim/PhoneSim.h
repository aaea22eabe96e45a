#pragma once

// A simulated phone edition: the phone's side of the Bluetooth sync exchange,
// written from the description of the wire and the package, with its own
// encoder and decoder. It sends a header and a package built from a folder of
// databases, stores what the PC sends back, and misbehaves on request.
// Test equipment only: it shares no code with the program.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace phonesim {

// The phone's steps of the exchange, numbered as the exchange table numbers them.
enum Step : int {
    ReadGreeting = 1,
    SendHeader = 2,
    ReadHeaderAck = 3,
    SendPackage = 4,
    ReadMergeAck = 6,
    SendMergeAck = 7,
    ReadPcHeader = 8,
    SendReply = 9,
    ReadPcPackage = 10,
    SendFinalAck = 11,
    ReadFinalAck = 12,
};

using Files = std::vector<std::pair<QString, QByteArray>>;

struct Options {
    std::uint8_t PhoneVersion = 1;
    std::uint8_t RequiredPcVersion = 1;
    std::uint8_t Command = 1; // 1 sends the phone's package, 3 only asks for the PC's
    QString SendFolder;       // its .VCB and .TRE files make the package
    QString StoreFolder;      // the PC's package replaces the databases here
    int TimeoutMs = 20000;    // the longest wait for the PC's next bytes

    // Misbehaviour.
    int CutBeforeStep = 0;          // hangs up before this step
    qint64 CutAfterBytes = -1;      // hangs up once this many bytes are sent
    int WrongMarkerAt = 0;          // SendMergeAck, SendReply or SendFinalAck: a wrong marker there
    bool SecondMarkerFirst = false; // the second marker before the acknowledgement at SendMergeAck
    qint64 PackageDelta = 0;        // sends this many bytes more (or fewer) than announced
    bool UseRawPackage = false;     // sends RawPackage instead of the folder's
    QByteArray RawPackage;
    bool WrongHandshake = false;
    int StallBeforeStep = 0;    // says nothing more from this step on, until the PC hangs up or the time-out
    qint64 FloodWhenSilent = 0; // after its package, once the PC has been silent a while, sends this many bytes more
    int ReadPauseMs = 0;        // pauses this long before each read of the PC's package (a slow link)
    int ReadChunkBytes = 0;     // reads at most this many bytes of the PC's package at a time; 0: what is there
    // Asked, from the phone's thread, while it waits for the PC's bytes: true
    // hangs up there (the phone's user cancels, or walks out of range).
    std::function<bool()> GivesUp;
};

struct Result {
    bool Completed = false; // the PC acknowledged the end
    bool Refused = false;   // the PC hung up after the header
    int LastStep = 0;       // the last step begun
    QString Error;
    QByteArray Greeting;
    std::int32_t PcPackageLength = -1;
    QByteArray PcPackage;
    Files PcFiles;
    bool PcHungUp = false; // a stalled phone saw the PC end the connection
};

// The package of files: the count, per file 0x7E, the 8-byte name, the u32
// length and the bytes, then 0x7F. Names are written as given (cut or padded
// with zeros to 8 bytes), so hostile ones can be made.
QByteArray EncodePackage(const Files& files);
// The files of a package; false when it does not read as one.
bool DecodePackage(const QByteArray& package, Files& files);
// The databases of a folder (V???/N??? .VCB and .TRE), in name order.
Files ReadFolder(const QString& folder);

// Runs the phone's side over a connected stream; blocks until the end. Does
// not close fd.
Result Run(int fd, const Options& options);

// A stream to the PC: a local socket, or RFCOMM ("AA:BB:CC:DD:EE:FF", channel).
int ConnectLocal(const QString& path);
int ConnectRfcomm(const QString& address, int channel);

// The wire's constants as the phone has them.
QByteArray Acknowledgement();
QByteArray SecondMarker();
QByteArray PcHandshake();
QByteArray PhoneHandshake();
QByteArray PcDataBlock();

} // namespace phonesim
