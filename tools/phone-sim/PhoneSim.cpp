/*
 * Plays the phone's side of a sync exchange over a connected stream socket, with faults the
 * options can inject at chosen steps. Run wraps the socket in a Phone and calls Exchange, which
 * walks a fixed order: read the PC's greeting, send a header, and for command 1 send a package and
 * trade markers; then read the PC's header and package, trade final markers, decode the PC's files
 * and store them. Begin records each step in the Result and is where cut and stall faults fire,
 * while Send, Read and WaitForBytes carry the byte-level faults. EncodePackage and DecodePackage
 * build and parse packages, and ConnectLocal and ConnectRfcomm open the sockets.
 */
#include "PhoneSim.h"

#include <QDir>
#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace phonesim {

namespace {

// How long the PC must say nothing before a flooding phone starts.
constexpr int kSilenceMs = 300;

// Turns hex text into the bytes it spells.
QByteArray FromHex(const char* hex) { return QByteArray::fromHex(QByteArray(hex)); }

// Little-endian: 0x12345678 appends the bytes 78 56 34 12.
void PutU32(QByteArray& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Reads the four bytes at at..at+3 as little-endian, the reverse of PutU32; callers make sure
// those bytes exist.
std::uint32_t GetU32(const QByteArray& b, qsizetype at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// One exchange over a blocking stream, with its faults.
class Phone {
public:
    // Keeps references to the options and the result, so both must outlive the Phone; Run makes
    // all three in one scope.
    Phone(int fd, const Options& o, Result& r) : fd_(fd), o_(o), r_(r) {}

    // False when the phone stops here (a cut or a failure).
    bool Begin(int step)
    {
        // The step is recorded before the fault checks, so a cut or stall, and every later error
        // text, names the step where it stopped.
        r_.LastStep = step;
        // The cut is checked first, so if both faults name the same step, the cut wins.
        if (o_.CutBeforeStep == step) {
            ::shutdown(fd_, SHUT_RDWR);
            r_.Error = QStringLiteral("cut before step %1").arg(step);
            return false;
        }
        if (o_.StallBeforeStep == step) {
            WaitForHangUp();
            r_.Error = QStringLiteral("stalled before step %1").arg(step);
            return false;
        }
        return true;
    }

    // Reads and drops whatever comes until the PC hangs up or the time-out passes.
    void WaitForHangUp()
    {
        char buffer[4096];
        for (;;) {
            pollfd p{fd_, POLLIN, 0};
            // A negative TimeoutMs makes poll wait with no limit.
            const int ready = ::poll(&p, 1, o_.TimeoutMs);
            if (ready < 0 && errno == EINTR)
                continue;
            // A time-out or poll error returns without setting PcHungUp; only a closed or failed
            // read below counts as the PC hanging up.
            if (ready <= 0)
                return;
            const ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                r_.PcHungUp = true;
                return;
            }
        }
    }

    // Once the PC has said nothing for a while, sends `bytes` of filler.
    bool Flood(qint64 bytes)
    {
        // Any poll result other than zero, data or an error, skips the flood; only a full
        // kSilenceMs of quiet starts it.
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, kSilenceMs) != 0)
            return true; // the PC spoke: the exchange goes on
        const QByteArray filler(65536, '\x55');
        // Filler goes in whole 64 KiB blocks, so the count rounds up: bytes = 100000 sends two
        // blocks, 131072 bytes.
        for (qint64 sent = 0; sent < bytes; sent += filler.size()) {
            if (!Send(filler))
                return false;
        }
        return true;
    }

    bool Send(const QByteArray& bytes)
    {
        // Loops because send may take only part of the buffer.
        qsizetype done = 0;
        while (done < bytes.size()) {
            qsizetype n = bytes.size() - done;
            // sent_ counts every byte this Phone has sent, so the cut lands on an exact total:
            // with CutAfterBytes 100 and sent_ 90, a 30-byte send passes 10 bytes, then n reaches
            // 0 and the socket is shut down with "cut after 100 bytes".
            if (o_.CutAfterBytes >= 0)
                n = std::min<qsizetype>(n, o_.CutAfterBytes - sent_);
            if (n <= 0) {
                ::shutdown(fd_, SHUT_RDWR);
                r_.Error = QStringLiteral("cut after %1 bytes").arg(sent_);
                return false;
            }
            // MSG_NOSIGNAL makes a send to a closed peer fail with an error instead of raising
            // SIGPIPE.
            const ssize_t w = ::send(fd_, bytes.constData() + done, static_cast<std::size_t>(n), MSG_NOSIGNAL);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                r_.Error = QStringLiteral("send failed");
                return false;
            }
            done += w;
            sent_ += w;
        }
        return true;
    }

    enum class Wait { Readable, Quiet, Interrupted, GaveUp };

    // Waits for the PC's next bytes, up to the time-out; a phone that may give
    // up asks itself every few milliseconds meanwhile.
    Wait WaitForBytes()
    {
        constexpr int kSliceMs = 10;
        // A negative TimeoutMs means no limit.
        const bool unlimited = o_.TimeoutMs < 0;
        for (int waited = 0;;) {
            if (o_.GivesUp && o_.GivesUp())
                return Wait::GaveUp;
            int slice = o_.TimeoutMs;
            // Without GivesUp one poll covers the whole time-out; with it the wait is cut into 10
            // ms slices, so TimeoutMs 25 polls for 10, 10 and 5 ms, then reports Quiet.
            if (o_.GivesUp)
                slice = unlimited ? kSliceMs : std::min(kSliceMs, o_.TimeoutMs - waited);
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, slice);
            if (ready > 0)
                return Wait::Readable;
            // Poll errors other than EINTR are reported as Quiet, so Read treats them like a
            // time-out.
            if (ready < 0)
                return errno == EINTR ? Wait::Interrupted : Wait::Quiet;
            // The count adds slice lengths, not measured time.
            waited += slice;
            if (!unlimited && waited >= o_.TimeoutMs)
                return Wait::Quiet;
        }
    }

    // Exactly n bytes, or false (end of stream, time-out, the phone gave up).
    bool Read(qsizetype n, QByteArray& out)
    {
        out.clear();
        out.reserve(n);
        std::vector<char> buffer(65536);
        while (out.size() < n) {
            // ReadPauseMs and ReadChunkBytes apply only while reading the PC's package; the pause
            // comes before every wait.
            if (o_.ReadPauseMs > 0 && r_.LastStep == ReadPcPackage)
                ::usleep(static_cast<useconds_t>(o_.ReadPauseMs) * 1000);
            const Wait wait = WaitForBytes();
            if (wait == Wait::Interrupted)
                continue;
            if (wait == Wait::GaveUp) {
                ::shutdown(fd_, SHUT_RDWR);
                r_.Error = QStringLiteral("gave up at step %1").arg(r_.LastStep);
                return false;
            }
            if (wait == Wait::Quiet) {
                r_.Error = QStringLiteral("no answer at step %1").arg(r_.LastStep);
                return false;
            }
            // For example, ReadChunkBytes 100 with n = 250 reads at most 100 bytes per recv, so
            // the package arrives in at least three reads.
            qsizetype most = 65536;
            if (o_.ReadChunkBytes > 0 && r_.LastStep == ReadPcPackage)
                most = o_.ReadChunkBytes;
            const auto want = static_cast<std::size_t>(std::min<qsizetype>(n - out.size(), most));
            const ssize_t got = ::recv(fd_, buffer.data(), want, 0);
            if (got < 0 && errno == EINTR)
                continue;
            // Zero means the PC closed the stream; Run looks for the "hung up" in this text to
            // tell a refusal apart.
            if (got <= 0) {
                r_.Error = QStringLiteral("the PC hung up at step %1").arg(r_.LastStep);
                return false;
            }
            out.append(buffer.data(), got);
        }
        return true;
    }

    // Runs Begin for the step, then expects exactly the 8 bytes of Acknowledgement.
    bool ReadMarker(int step)
    {
        QByteArray m;
        if (!Begin(step) || !Read(8, m))
            return false;
        if (m != Acknowledgement()) {
            r_.Error = QStringLiteral("wrong marker at step %1").arg(step);
            return false;
        }
        return true;
    }

    // The prefix goes out in the same Send as the marker, ahead of it; WrongMarkerAt replaces the
    // marker with a different 8 bytes at that step.
    bool SendMarker(int step, const QByteArray& prefix = QByteArray())
    {
        if (!Begin(step))
            return false;
        QByteArray marker = Acknowledgement();
        if (o_.WrongMarkerAt == step)
            marker = QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
        return Send(prefix + marker);
    }

    void Exchange()
    {
        QByteArray greeting;
        // The greeting is 65 bytes; the first three are not checked and the remaining 62 must
        // equal PcHandshake.
        if (!Begin(ReadGreeting) || !Read(65, greeting))
            return;
        // Stored before the check, so the result holds the greeting even when it is rejected.
        r_.Greeting = greeting;
        if (greeting.mid(3) != PcHandshake()) {
            r_.Error = QStringLiteral("not a PC of this program");
            return;
        }
        // The package is built before the header because its size goes into the header.
        const QByteArray package = o_.UseRawPackage ? o_.RawPackage : EncodePackage(ReadFolder(o_.SendFolder));
        QByteArray header;
        // Header layout: phone version byte, required PC version byte, 62-byte handshake (or 62
        // filler bytes when WrongHandshake is set), command byte, five zero bytes, then a 4-byte
        // little-endian length that is the package size for command 1 and 0 otherwise.
        header.append(static_cast<char>(o_.PhoneVersion)).append(static_cast<char>(o_.RequiredPcVersion));
        header.append(o_.WrongHandshake ? QByteArray(62, '\x55') : PhoneHandshake());
        header.append(static_cast<char>(o_.Command)).append(QByteArray(5, '\0'));
        PutU32(header, static_cast<std::uint32_t>(o_.Command == 1 ? package.size() : 0));
        if (!Begin(SendHeader) || !Send(header))
            return;

        // Only command 1 sends a package and trades the merge markers.
        if (o_.Command == 1) {
            if (!ReadMarker(ReadHeaderAck))
                return;
            QByteArray sent = package;
            // PackageDelta makes the sent package disagree with the length in the header: a
            // positive value appends that many bytes, and -5 drops the last five; chop is clamped,
            // so a larger negative value sends nothing.
            if (o_.PackageDelta > 0)
                sent.append(QByteArray(o_.PackageDelta, '\x7F'));
            else if (o_.PackageDelta < 0)
                sent.chop(std::min<qsizetype>(-o_.PackageDelta, sent.size()));
            if (!Begin(SendPackage) || !Send(sent))
                return;
            if (o_.FloodWhenSilent > 0 && !Flood(o_.FloodWhenSilent))
                return;
            if (!ReadMarker(ReadMergeAck))
                return;
            // This extra marker goes out without Begin, so it records no step and no cut or stall
            // fault can fire on it.
            if (o_.SecondMarkerFirst && !Send(SecondMarker()))
                return;
            if (!SendMarker(SendMergeAck))
                return;
        }

        QByteArray pcHeader;
        if (!Begin(ReadPcHeader) || !Read(68, pcHeader))
            return;
        // The PC's header is a 64-byte data block followed by a 4-byte little-endian package
        // length.
        if (pcHeader.left(64) != PcDataBlock()) {
            r_.Error = QStringLiteral("wrong PC data block");
            return;
        }
        const std::uint32_t length = GetU32(pcHeader, 64);
        r_.PcPackageLength = static_cast<std::int32_t>(length);
        // The reply is a single 0x01 byte followed by the marker.
        if (!SendMarker(SendReply, QByteArray(1, '\x01')))
            return;
        // A zero length reads nothing and goes straight on.
        if (!Begin(ReadPcPackage) || !Read(static_cast<qsizetype>(length), r_.PcPackage))
            return;
        if (!SendMarker(SendFinalAck))
            return;
        if (!ReadMarker(ReadFinalAck))
            return;
        // Completed is set once the final marker arrives and cleared again if a non-empty package
        // does not decode; an empty package skips decoding, so Store then runs with no files.
        r_.Completed = true;
        if (length > 0 && !DecodePackage(r_.PcPackage, r_.PcFiles)) {
            r_.Error = QStringLiteral("the PC's package does not read");
            r_.Completed = false;
            return;
        }
        Store();
    }

    // The phone's databases become the PC's.
    void Store()
    {
        // Without a StoreFolder nothing is written.
        if (o_.StoreFolder.isEmpty())
            return;
        QDir dir(o_.StoreFolder);
        dir.mkpath(QStringLiteral("."));
        // Every file already in the folder is removed first, so afterwards it holds only the PC's
        // files, and none at all for an empty package; subfolders are left alone. A failed write
        // does not stop the others, and Error keeps the last failing name.
        for (const QString& name : dir.entryList(QDir::Files))
            dir.remove(name);
        for (const auto& [name, bytes] : r_.PcFiles) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                r_.Error = QStringLiteral("cannot store ") + name;
        }
    }

private:
    int fd_;
    const Options& o_;
    Result& r_;
    qint64 sent_ = 0;
};

// Rejects a path that would leave no room for the terminating zero; the memset supplies that zero.
bool LocalAddress(const QString& path, sockaddr_un& a)
{
    const QByteArray p = QFile::encodeName(path);
    if (p.size() >= static_cast<qsizetype>(sizeof a.sun_path))
        return false;
    std::memset(&a, 0, sizeof a);
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, p.constData(), static_cast<std::size_t>(p.size()));
    return true;
}

} // namespace

// Both markers are 8 bytes, the size ReadMarker reads.
QByteArray Acknowledgement() { return FromHex("007F161821387162"); }
QByteArray SecondMarker() { return FromHex("7F00212813101F76"); }
QByteArray PcHandshake()
{
    return FromHex("d27f093ab4c61e58f0a3b9276ce1d84f5a02b7c9e36d418fa5c20e97b3d6f18a4c7e29b50d3f86a1e4b7c20f9d58a36e1c4"
                   "b7f2a09d3e86b5c1f47a2e05b");
}
QByteArray PhoneHandshake()
{
    return FromHex("3a91c4e07b52d8f61e4ca7039b58e2d47f16ac83905bd2e74c18fa6b30d59e21c87a4f0362be9d15a7c3f8406e2b91d5c73"
                   "84af06e19b2d75c8e3a4f01b6");
}
QByteArray PcDataBlock()
{
    return FromHex("7a51f6b0206cb7e06c09b33a2e38b1b2d96e9f96c6f2d146f4d31f9d58a8509ce9e61b85e43d29c3f40d6b1e9c4c77f53f4"
                   "b3d89a9f2e7799df18c6b6a7c5d7d");
}

// Layout: one count byte (the low 8 bits, so 256 files write 0), then for each file 0x7E, its
// Latin-1 name cut or zero-padded to 8 bytes, a 4-byte little-endian size and its bytes, and
// finally 0x7F. One file of 3 bytes takes 1 + 1 + 8 + 4 + 3 + 1 = 18 bytes.
QByteArray EncodePackage(const Files& files)
{
    QByteArray out;
    out.append(static_cast<char>(files.size() & 0xFF));
    for (const auto& [name, bytes] : files) {
        out.append('\x7E');
        QByteArray n = name.toLatin1().left(8);
        n.append(QByteArray(8 - n.size(), '\0'));
        out.append(n);
        PutU32(out, static_cast<std::uint32_t>(bytes.size()));
        out.append(bytes);
    }
    out.append('\x7F');
    return out;
}

// Parses EncodePackage's layout; an empty package fails, and bytes after the closing 0x7F are not
// checked.
bool DecodePackage(const QByteArray& package, Files& files)
{
    files.clear();
    if (package.isEmpty())
        return false;
    const int count = static_cast<std::uint8_t>(package[0]);
    qsizetype at = 1;
    for (int i = 0; i < count; ++i) {
        // Each entry needs 13 header bytes: the 0x7E, the 8-byte name and the 4-byte size.
        if (at + 13 > package.size() || package[at] != '\x7E')
            return false;
        const QString name = QString::fromLatin1(package.mid(at + 1, 8));
        const std::uint32_t length = GetU32(package, at + 9);
        at += 13;
        // The comparison is made in 64 bits, so a size larger than what remains fails instead of
        // wrapping.
        if (length > static_cast<std::uint64_t>(package.size() - at))
            return false;
        files.emplace_back(name, package.mid(at, length));
        at += length;
    }
    return at < package.size() && package[at] == '\x7F';
}

Files ReadFolder(const QString& folder)
{
    Files files;
    if (folder.isEmpty())
        return files;
    QDir dir(folder);
    QStringList names =
        dir.entryList({QStringLiteral("V???.VCB"), QStringLiteral("N???.VCB")}, QDir::Files, QDir::Name);
    for (const QString& vcb : names) {
        for (const QString& name : {vcb, vcb.left(5) + QStringLiteral("TRE")}) {
            QFile f(dir.filePath(name));
            if (f.open(QIODevice::ReadOnly))
                files.emplace_back(name, f.readAll());
        }
    }
    return files;
}

Result Run(int fd, const Options& options)
{
    Result result;
    Phone(fd, options, result).Exchange();
    // A run that stopped with the PC hanging up while the phone waited for the header
    // acknowledgement or for the PC's header counts as refused.
    const bool afterHeader = result.LastStep == ReadHeaderAck || result.LastStep == ReadPcHeader;
    if (!result.Completed && afterHeader && result.Error.contains(QStringLiteral("hung up")))
        result.Refused = true;
    return result;
}

int ConnectLocal(const QString& path)
{
    sockaddr_un a{};
    if (!LocalAddress(path, a))
        return -1;
    // SOCK_CLOEXEC keeps the socket out of child processes started by exec; on success the caller
    // owns the descriptor, and on any failure the result is -1.
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return -1;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

// Takes six hex parts separated by colons and a channel from 1 to 30; the parts are stored in
// reverse, so "01:02:03:04:05:06" becomes the bytes 06 05 04 03 02 01. Returns -1 on a bad
// address, a bad channel or a failed connect.
int ConnectRfcomm(const QString& address, int channel)
{
    // The kernel's RFCOMM address: family, the device address least
    // significant byte first, the channel.
    struct {
        sa_family_t family;
        std::uint8_t bdaddr[6];
        std::uint8_t channel;
    } a{};
    const QStringList parts = address.split(QLatin1Char(':'));
    if (parts.size() != 6 || channel < 1 || channel > 30)
        return -1;
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        a.bdaddr[5 - i] = static_cast<std::uint8_t>(parts[i].toUInt(&ok, 16));
        if (!ok)
            return -1;
    }
    constexpr int kAfBluetooth = 31;
    constexpr int kBtprotoRfcomm = 3;
    a.family = kAfBluetooth;
    a.channel = static_cast<std::uint8_t>(channel);
    const int s = ::socket(kAfBluetooth, SOCK_STREAM | SOCK_CLOEXEC, kBtprotoRfcomm);
    if (s < 0)
        return -1;
    if (::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(s);
        return -1;
    }
    return s;
}

} // namespace phonesim
