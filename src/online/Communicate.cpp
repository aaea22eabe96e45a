/*
 * Exchanges requests and replies with the program's server over one compressed, framed byte
 * stream. TCommunication owns a channel (a TCP connection unless OpenChannel supplies one) and an
 * LZRW1UniComp/LZRW1UniDeComp pair whose output and input procs are WriteBlock and ReadBlock, each
 * block framed by a four-byte big-endian length. Handshake and RequestVoiceLink open the exchange
 * themselves; the share, download, account and ad requests write on one already open and throw
 * "not connected" otherwise. Replies are read into locals before stored state changes, and the
 * read helpers check for an early end and throw ECommunication.
 */
#include "online/Communicate.h"

#include "common/FileIo.h"
#include "common/Paths.h"
#include "platform/TcpSocket.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "store/lzrwLib.h"
#include "store/uloc.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>

TCommunication* Communication = nullptr;

const QString kDefaultServerHost = QStringLiteral("server.memoquill.com");
const QString kDefaultSiteAddress = QStringLiteral("https://www.memoquill.com");

ECommunication::ECommunication(const QString& message) : EInOutError(message) {}

QString ConnectionFailedText() { return UiTexts::CannotConnectToServer; }

namespace {

const QString kServerIni = QStringLiteral("server.ini");
// Three short lines; a file far larger is not the server's address.
constexpr qint64 kMaxServerIniBytes = 64 * 1024;

// Protocol faults here all go through this, so a caller catching EInOutError, ECommunication's
// base, sees network and protocol failures alike.
[[noreturn]] void Broken(const char* what)
{
    throw ECommunication(QStringLiteral("Server exchange failed: %1").arg(QString::fromLatin1(what)));
}

// Written only when no server.ini exists, with CRLF line ends; LoadServerAddress still parses it,
// since trimming removes the '\r'.
QByteArray DefaultServerIni()
{
    return QStringLiteral("[Server]\r\nHost=%1\r\nPort=%2\r\nSite=%3\r\n")
        .arg(kDefaultServerHost)
        .arg(kServerPort)
        .arg(kDefaultSiteAddress)
        .toUtf8();
}

// A TCP connection to the configured server. A connect that fails is kept
// quiet: the exchange's first read or write reports it.
class TTcpChannel : public TExchangeChannel {
public:
    // Reads server.ini on each construction, so an edited file takes effect at the next Connect.
    // The second value given to SetTimeouts is an absolute time, now plus deadlineMs, while
    // timeoutMs also bounds the connect.
    TTcpChannel(int timeoutMs, int deadlineMs)
    {
        const TServerAddress address = LoadServerAddress();
        socket_.SetTimeouts(timeoutMs, TTcpSocket::NowMs() + deadlineMs);
        try {
            socket_.Connect(address.Host, address.Port, timeoutMs);
        } catch (const EInOutError&) {
        }
    }
    void Write(const std::uint8_t* bytes, int count) override
    {
        Guard([&] { socket_.WriteAll(bytes, count); });
    }
    // Reads go through a buffer: a frame's length and its bytes, and often
    // several frames, come in one call to the socket.
    void Read(std::uint8_t* bytes, int count) override
    {
        Guard([&] {
            while (count > 0) {
                // The buffer is refilled only once every buffered byte is used. Example: count 10
                // with 6 bytes buffered copies 6, refills from one ReadSome, then copies the
                // remaining 4.
                if (at_ == filled_) {
                    at_ = 0;
                    filled_ = static_cast<std::size_t>(socket_.ReadSome(buffer_.data(), kBuffer));
                }
                const std::size_t n = std::min(static_cast<std::size_t>(count), filled_ - at_);
                std::memcpy(bytes, buffer_.data() + at_, n);
                at_ += n;
                bytes += n;
                count -= static_cast<int>(n);
            }
        });
    }
    void Close() override { socket_.Close(); }

private:
    // Turns the socket's ETcpError into ECommunication, keeping its message; any other exception
    // passes through unchanged.
    template <class F> static void Guard(F f)
    {
        try {
            f();
        } catch (const ETcpError& e) {
            throw ECommunication(e.message());
        }
    }
    static constexpr std::int64_t kBuffer = 1 << 16;
    TTcpSocket socket_;
    std::vector<std::uint8_t> buffer_ = std::vector<std::uint8_t>(kBuffer);
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
};

// A count that travels in one byte.
bool FitsInByte(int count) { return count >= 0 && count <= 255; }

} // namespace

bool IsWebAddress(const QString& address)
{
    return address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive)
        || address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

// Starts from the defaults. With no file it tries to write the default one and returns the
// defaults; a read that throws also yields the defaults. Otherwise each Host, Port or Site line
// overrides its default only when valid, keys matching in any case; a later line wins over an
// earlier one, and unknown keys are ignored. Example: "Port=70000" or "Port=abc" leaves
// kServerPort in place.
TServerAddress LoadServerAddress()
{
    TServerAddress address{kDefaultServerHost, kServerPort, kDefaultSiteAddress};
    const QString path = mq::ResolvePath(kServerIni);
    if (!QFileInfo::exists(path)) {
        try {
            mq::WriteFileAtomic(path, DefaultServerIni());
        } catch (const EInOutError&) {
            // A read-only working folder still reaches the default server.
        }
        return address;
    }
    QByteArray bytes;
    try {
        bytes = mq::ReadWholeFile(path, kMaxServerIniBytes);
    } catch (const EInOutError&) {
        return address;
    }
    for (const QByteArray& rawLine : bytes.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        const int eq = line.indexOf(QLatin1Char('='));
        // Lines without '=', lines with an empty key such as "=x", and lines starting with ';' are
        // skipped.
        if (eq <= 0 || line.startsWith(QLatin1Char(';')))
            continue;
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        if (key.compare(QLatin1String("Host"), Qt::CaseInsensitive) == 0 && !value.isEmpty()) {
            address.Host = value;
        } else if (key.compare(QLatin1String("Port"), Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const uint port = value.toUInt(&ok);
            if (ok && port > 0 && port <= 65535)
                address.Port = static_cast<std::uint16_t>(port);
        } else if (key.compare(QLatin1String("Site"), Qt::CaseInsensitive) == 0 && IsWebAddress(value)) {
            // The catalogue's pages are compared whole, so the site has no trailing slash.
            address.Site = value;
            while (address.Site.endsWith(QLatin1Char('/')))
                address.Site.chop(1);
        }
    }
    return address;
}

// ---------------------------------------------------------------- the frame

TCommunication::TCommunication() = default;
TCommunication::~TCommunication() = default;

TExchangeChannel& TCommunication::Channel()
{
    if (!channel_)
        Broken("not connected");
    return *channel_;
}

// The previous channel is closed and dropped first. OpenChannel, when set, supplies the channel in
// place of a TCP connection with this object's timeouts.
void TCommunication::Connect()
{
    Disconnect();
    if (OpenChannel)
        channel_ = OpenChannel();
    else
        channel_ = std::make_unique<TTcpChannel>(ReadTimeoutMs, ExchangeDeadlineMs);
}

void TCommunication::Disconnect()
{
    if (channel_)
        channel_->Close();
    channel_.reset();
}

// Example: a 300-byte block goes out as 00 00 01 2C followed by the 300 bytes, in one Write call.
void TCommunication::WriteBlock(const std::uint8_t* block, int count)
{
    // The length and the block go out in one write, so that one block is one
    // segment on the wire.
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(count) + 4);
    const auto n = static_cast<std::uint32_t>(count);
    frame[0] = static_cast<std::uint8_t>(n >> 24);
    frame[1] = static_cast<std::uint8_t>(n >> 16);
    frame[2] = static_cast<std::uint8_t>(n >> 8);
    frame[3] = static_cast<std::uint8_t>(n);
    std::copy(block, block + count, frame.begin() + 4);
    Channel().Write(frame.data(), static_cast<int>(frame.size()));
}

// Reads the four-byte big-endian length, then exactly that many bytes, into frame_. Example: a
// head of 00 01 00 00 gives 65536. The pointer handed back points into frame_, which the next call
// clears, so it stays valid only until then.
int TCommunication::ReadBlock(const std::uint8_t*& block)
{
    std::uint8_t head[4];
    Channel().Read(head, 4);
    const std::int32_t length =
        static_cast<std::int32_t>((std::uint32_t{head[0]} << 24) | (std::uint32_t{head[1]} << 16)
                                  | (std::uint32_t{head[2]} << 8) | std::uint32_t{head[3]});
    // An empty or negative frame is broken, not a quiet end of the reply.
    if (length <= 0 || length > kMaxFrameBytes)
        Broken("bad frame length");
    // The room grows with the bytes that really arrive, so a lying length
    // costs no more memory than the peer sends.
    constexpr std::int32_t kStep = 1 << 16;
    frame_.clear();
    // Example: a length of 150000 reads 65536, 65536 and then 18928 bytes, growing frame_ before
    // each read.
    for (std::int32_t at = 0; at < length; at += kStep) {
        const std::int32_t n = std::min(kStep, length - at);
        frame_.resize(static_cast<std::size_t>(at + n));
        Channel().Read(frame_.data() + at, n);
    }
    block = frame_.data();
    return length;
}

// Each exchange gets fresh codecs on a fresh channel. The compressor buffers kCodecBlockSize bytes
// and hands each flushed block to WriteBlock; the decompressor pulls blocks through ReadBlock. The
// server speaks first: its greeting byte is read before any request goes out, so a connection that
// failed is reported here.
void TCommunication::OpenExchange()
{
    Connect();
    writer_ = std::make_unique<LZRW1UniComp>();
    writer_->SetBuffer(kCodecBlockSize, nullptr);
    writer_->SetOutputProc([this](const std::uint8_t* buffer, int count, void*) { WriteBlock(buffer, count); });
    reader_ = std::make_unique<LZRW1UniDeComp>();
    reader_->SetInputProc([this](const std::uint8_t*& buffer, void*) { return ReadBlock(buffer); });
    ReadU8(); // the greeting; its value carries nothing
}

// After Disconnect the channel is gone while writer_ remains, so this check makes later writes
// throw "not connected".
LZRW1UniComp& TCommunication::Writer()
{
    if (!writer_ || !channel_)
        Broken("not connected");
    return *writer_;
}

void TCommunication::FlushRequest() { Writer().Flush(); }

// A null text is sent as an empty one.
void TCommunication::WriteWide(const QString& text) { Writer().WriteWideZ(text.isNull() ? QStringLiteral("") : text); }

void TCommunication::CheckInput() const
{
    if (reader_->InputEnded())
        Broken("the reply ended early");
}

// Each typed read checks the exchange first and InputEnded after the read, so a value taken from
// past the end of the reply throws rather than being returned.
std::uint8_t TCommunication::ReadU8()
{
    if (!reader_ || !channel_)
        Broken("not connected");
    const std::uint8_t v = reader_->ReadByte();
    CheckInput();
    return v;
}

std::int16_t TCommunication::ReadI16()
{
    if (!reader_ || !channel_)
        Broken("not connected");
    const auto v = static_cast<std::int16_t>(reader_->ReadWord());
    CheckInput();
    return v;
}

std::int32_t TCommunication::ReadI32()
{
    if (!reader_ || !channel_)
        Broken("not connected");
    const auto v = static_cast<std::int32_t>(reader_->ReadDWord());
    CheckInput();
    return v;
}

std::int64_t TCommunication::ReadI64()
{
    if (!reader_ || !channel_)
        Broken("not connected");
    const std::int64_t v = reader_->ReadInt64();
    CheckInput();
    return v;
}

// The scratch buffer wide_ only grows, to at least max(maxUnits, 1) units. The last of the n units
// ReadWideZ reports is left out as the terminating zero. Example with trimming: units ' ', 'a',
// 'b', 'c', ' ', 0 and n 6 give end 5; begin moves to 1 and end back to 4, so the text is "abc". A
// text that trims to nothing, or n of 0 or 1, comes back as a null QString.
QString TCommunication::ReadWide(int maxUnits, bool trimControls)
{
    if (!reader_ || !channel_)
        Broken("not connected");
    if (wide_.size() < static_cast<std::size_t>(std::max(maxUnits, 1)))
        wide_.resize(static_cast<std::size_t>(std::max(maxUnits, 1)));
    const int n = reader_->ReadWideZ(wide_.data(), maxUnits);
    CheckInput();
    int begin = 0;
    int end = n - 1;
    if (trimControls) {
        // Characters up to 32 at either end go, as a card's texts are stored.
        while (begin < end && wide_[static_cast<std::size_t>(begin)] <= 32)
            ++begin;
        while (end > begin && wide_[static_cast<std::size_t>(end - 1)] <= 32)
            --end;
    }
    return end > begin ? QString(reinterpret_cast<const QChar*>(wide_.data() + begin), end - begin) : QString();
}

// ---------------------------------------------------------------- handshake

namespace {

// Two overloads, so signed and unsigned fields go out as the same four bytes without a cast at
// each call.
void WriteI32(LZRW1UniComp& w, std::int32_t v) { w.WriteDWord(static_cast<std::uint32_t>(v)); }

void WriteI32(LZRW1UniComp& w, std::uint32_t v) { w.WriteDWord(v); }

// The length byte before a credential: its bytes, low 8 bits.
std::uint8_t ByteLength(const QString& text)
{
    // UTF-16 units times two, kept to 8 bits: a 200-character email is 400 bytes and is sent as
    // 144.
    return static_cast<std::uint8_t>((static_cast<unsigned>(text.size()) * 2u) & 0xFFu);
}

} // namespace

// Opens its own exchange and sends the login record in a fixed order: version, client code,
// language, both credentials with their length bytes, the login kind and the ad and grade
// counters, closed by kHandshakeEnd. The reply is parsed whole first. A nonzero status disconnects
// and reports false; the reply's ad texts, frequency and notice are kept all the same, but not its
// stamp. Status zero stores the stamp, reports true, may run the ad exchange on the same
// connection and saves the state.
void TCommunication::Handshake(const QString& email, const QString& password, std::uint8_t kind, TZPRAVALOGIN& notice,
                               std::uint8_t& status, std::uint8_t freshLogin)
{
    std::optional<TReklama> fallback;
    // State wins, then the global Reklama; with neither, a temporary that is dropped on return and
    // never saved.
    TReklama& state = State ? *State : Reklama ? *Reklama : fallback.emplace();

    OpenExchange();
    LZRW1UniComp& w = Writer();
    w.WriteByte(1);
    WriteI32(w, ProgramVersion);
    WriteI32(w, ClientCode);
    w.WriteByte(kInterfaceLanguage);
    w.WriteByte(ByteLength(email));
    WriteWide(email);
    w.WriteByte(ByteLength(password));
    WriteWide(password);
    w.WriteInt64(0);
    // Only a value of 1 means a fresh login; any other sends the stored ServerStamp after the
    // flag.
    const bool fresh = freshLogin == 1;
    w.WriteByte(fresh ? 1 : 0);
    if (!fresh)
        w.WriteInt64(state.ServerStamp);
    w.WriteByte(kind);
    WriteI32(w, state.Counter1);
    WriteI32(w, static_cast<std::int32_t>(state.AdFrequency));
    WriteI32(w, state.RunCounter);
    // Guarded against a zero frequency; example: RunCounter 17 and AdFrequency 5 send 2.
    WriteI32(w, state.AdFrequency == 0 ? 0 : state.RunCounter % static_cast<std::int32_t>(state.AdFrequency));
    for (std::uint32_t v : {state.Counter2, state.Counter3, state.Counter4, state.Counter5})
        WriteI32(w, v);
    WriteI32(w, static_cast<std::int32_t>(state.GradeLog.size()));
    for (std::uint32_t v : {state.GradeSum1, state.GradeSum2, state.GradeSum3, state.Counter6, state.Counter7,
                            state.Counter8, state.Counter9, state.Counter10})
        WriteI32(w, v);
    w.WriteByte(state.ByteC);
    w.WriteInt64(state.CheckValue);
    WriteI32(w, kHandshakeEnd);
    FlushRequest();

    // The whole reply is read before any of it is kept, so that a broken
    // reply changes nothing.
    ReadU8();
    const std::uint8_t adFlag = ReadU8();
    const std::uint8_t frequency = ReadU8();
    const std::uint8_t replyStatus = ReadU8();
    ReadU8();
    ReadU8();
    const std::uint8_t flagB = ReadU8();
    const QString text1 = ReadWide(TReklama::kMaxTextUnits);
    const QString text2 = ReadWide(TReklama::kMaxTextUnits);
    const QString text3 = ReadWide(TReklama::kMaxTextUnits);
    const std::int32_t count = ReadI32();
    // The count is checked before any room is made, and the reserve is capped at 4096, so a large
    // count grows the vector only with values that arrive.
    if (count < 0 || count > TReklama::kMaxNumbers)
        Broken("number list out of its limits");
    std::vector<std::uint32_t> numbers;
    numbers.reserve(static_cast<std::size_t>(std::min(count, 4096)));
    for (std::int32_t i = 0; i < count; ++i)
        numbers.push_back(static_cast<std::uint32_t>(ReadI32()));
    const std::int64_t stamp = ReadI64();
    TZPRAVALOGIN received;
    // Only a flag of 1 means a notice follows; other values skip it.
    const bool hasNotice = ReadU8() == 1;
    if (hasNotice) {
        ReadI32();
        received.zprava = ReadWide(kMaxNoticeUnits);
        ReadU8();
        received.odkaz = ReadWide(kMaxNoticeUnits);
        received.Present = 1;
    }
    ReadU8();

    AdUpdateFlag = adFlag != 0 ? 1 : 0;
    state.AdFrequency = frequency;
    state.FlagB = flagB;
    state.Text1 = text1;
    state.Text2 = text2;
    state.Text3 = text3;
    state.NumberList = std::move(numbers);
    if (hasNotice)
        notice = received;
    status = replyStatus;

    if (status != 0) {
        Disconnect();
        if (OnHandshake)
            OnHandshake(false);
        return;
    }
    state.ServerStamp = stamp;
    state.AdsEnabled = 0;
    if (OnHandshake)
        OnHandshake(true);
    if (fresh)
        state.ResetAds();
    // Runs on the connection still open from the handshake; the items change only when both parts
    // of that exchange arrive whole.
    if (AdUpdateFlag == 1) {
        std::uint8_t more = 0;
        ExchangeAds(127, more);
    }
    // Saved whether or not items came, so that the reply's state is kept too.
    if (State || Reklama)
        state.Save();
}

// A first byte other than kResultMarker returns at once, with stillConnected 1 and the other
// outputs untouched. After the marker, kind 0 sets success to 0, kind 1 reads the error, message
// and link texts and sets success to 1, and any other kind leaves them untouched; in every marked
// case the connection then closes and stillConnected becomes 0.
void TCommunication::ReadResult(std::uint8_t& success, std::uint8_t& stillConnected, QString& errorText,
                                QString& messageText, QString& linkText)
{
    stillConnected = 1;
    if (ReadU8() != kResultMarker)
        return;
    const std::uint8_t kind = ReadU8();
    if (kind == 0) {
        success = 0;
    } else if (kind == 1) {
        errorText = ReadWide();
        messageText = ReadWide();
        linkText = ReadWide();
        success = 1;
    }
    Disconnect();
    stillConnected = 0;
}

// Follows ReadResult's pattern, but value 2 keeps the connection open so the caller can answer
// with SendUserChoice; values 1 and 2 both carry two texts.
void TCommunication::ReadTransferStatus(std::uint8_t& status, std::uint8_t& stillConnected, QString& firstText,
                                        QString& secondText)
{
    stillConnected = 1;
    if (ReadU8() != kResultMarker)
        return;
    const std::uint8_t value = ReadU8();
    if (value == 0) {
        status = 0;
    } else if (value == 1 || value == 2) {
        firstText = ReadWide();
        secondText = ReadWide();
        status = value;
        if (value == 2)
            return; // the server waits for the user's answer
    }
    // A status of a newer server is read as ReadResult reads one: the transfer
    // is done (a download is already merged), so nothing changes and no error.
    Disconnect();
    stillConnected = 0;
}

// Only choice 1 is answered with a text; for any other choice nothing is read.
void TCommunication::SendUserChoice(std::uint8_t choice, QString& replyText)
{
    Writer().WriteByte(choice);
    FlushRequest();
    if (choice == 1)
        replyText = ReadWide();
}

// An exchange of its own with no login: version, kVoiceLinkClientCode and the language index go
// out, one text comes back, and the connection closes.
void TCommunication::RequestVoiceLink(std::int32_t languageIndex, QString& link)
{
    OpenExchange();
    LZRW1UniComp& w = Writer();
    w.WriteByte(1);
    WriteI32(w, ProgramVersion);
    WriteI32(w, kVoiceLinkClientCode);
    WriteI32(w, languageIndex);
    FlushRequest();
    link = ReadWide();
    Disconnect();
}

// ---------------------------------------------------------------- advertisements and polls

namespace {

// The fixed field order of one answered item.
void WriteAnswered(LZRW1UniComp& w, const rReklamaVSouboru& r)
{
    w.WriteInt64(r.Id);
    WriteI32(w, r.DayAnswered);
    WriteI32(w, r.AnswerValue);
    w.WriteByte(r.Answer);
    w.WriteByte(r.Choice);
    w.WriteByte(r.Further);
}

// Answered items, then pending ids, each list counted in a byte.
template <class NextAnswered, class NextPending>
void WriteItems(LZRW1UniComp& w, int answered, int pending, NextAnswered nextAnswered, NextPending nextPending)
{
    // Each count is clipped to 255 so it fits its byte: with 300 answered items, 255 are announced
    // and at most 255 written.
    const int a = std::min(answered, 255);
    w.WriteByte(static_cast<std::uint8_t>(a));
    rReklamaVSouboru r;
    for (int i = 0; i < a && nextAnswered(r); ++i)
        WriteAnswered(w, r);
    const int p = std::min(pending, 255);
    w.WriteByte(static_cast<std::uint8_t>(p));
    for (int i = 0; i < p && nextPending(r); ++i)
        w.WriteInt64(r.Id);
}

} // namespace

// Runs two parts on the open exchange, ads then polls. Each part sends kAdPartBegin, the answered
// items and pending ids, and kAdPartEnd, flushes, and reads the server's part; the poll part also
// opens with two check bytes. A closing byte other than kAdExchangeEnd still keeps the new items
// but calls OnBeep. AdExchangeResult is 0 while the exchange runs and becomes 1 only after the
// copy has replaced the store, so an exception leaves it 0.
std::uint8_t TCommunication::ExchangeAds(int /*limit*/, std::uint8_t& more)
{
    std::optional<TReklama> fallback;
    TReklama& state = State ? *State : Reklama ? *Reklama : fallback.emplace();
    // Everything happens on a copy that replaces the store only when the whole
    // reply is in: a cut exchange leaves the items as they were.
    TReklama work = state;
    LZRW1UniComp& w = Writer();
    AdExchangeResult = 0;

    // Reads one part's reply: the stamp, the purge, the more flag and the new items.
    auto readPart = [&](std::int64_t& stamp, void (TReklama::*purge)(), void (TReklama::*add)(const rReklamaVSouboru&),
                        std::vector<rReklamaVSouboru>& list) {
        // The part's stamp is read first; then the copy's items of that kind are purged before the
        // new ones are added.
        stamp = ReadI64();
        (work.*purge)();
        more = ReadU8() != 0 ? 1 : 0;
        const int k = ReadU8();
        for (int i = 0; i < k; ++i) {
            rReklamaVSouboru r;
            r.Id = ReadI64();
            r.Value32 = ReadI32();
            const int c = ReadU8();
            for (QString& t : r.Texts)
                t = ReadWide(TReklama::kMaxTextUnits);
            // A record has room for seven extra texts; the rest are read past.
            for (int j = 0; j < c; ++j) {
                QString option = ReadWide(TReklama::kMaxTextUnits);
                if (j < static_cast<int>(r.Options.size()))
                    r.Options[static_cast<std::size_t>(j)] = std::move(option);
            }
            // Example, with room for seven: nine extra texts are all read, the first seven are
            // kept and OptionCount is set to 7.
            r.OptionCount = static_cast<std::uint8_t>(std::min<int>(c, static_cast<int>(r.Options.size())));
            r.Further = ReadU8();
            // Items past kMaxItems are still read, so the stream stays in step, but they are not
            // added.
            if (static_cast<int>(list.size()) < TReklama::kMaxItems)
                (work.*add)(r);
        }
    };

    int answered = 0;
    int pending = 0;
    int spare = 0;
    w.WriteByte(kAdPartBegin);
    // Counts are taken and cursors reset before WriteItems walks the copy's items.
    work.CountAds(answered, pending, spare);
    work.ResetAdCursors();
    WriteItems(
        w, answered, pending, [&](rReklamaVSouboru& r) { return work.NextAnsweredAd(r); },
        [&](rReklamaVSouboru& r) { return work.NextPendingAd(r); });
    w.WriteByte(kAdPartEnd);
    FlushRequest();
    readPart(work.AdTimeStamp, &TReklama::PurgeAds, &TReklama::AddAd, work.Ads);

    w.WriteByte(kAdPartBegin);
    w.WriteByte(work.CounterCheckA());
    w.WriteByte(static_cast<std::uint8_t>(work.CounterCheckB() & 0xFF));
    work.CountPolls(answered, pending, spare);
    work.ResetPollCursors();
    WriteItems(
        w, answered, pending, [&](rReklamaVSouboru& r) { return work.NextAnsweredPoll(r); },
        [&](rReklamaVSouboru& r) { return work.NextPendingPoll(r); });
    w.WriteByte(kAdPartEnd);
    FlushRequest();
    readPart(work.PollTimeStamp, &TReklama::PurgePolls, &TReklama::AddPoll, work.Polls);
    const bool inStep = ReadU8() == kAdExchangeEnd;

    state = std::move(work);
    // Out of step at the very end only: the items are whole, so they stay.
    if (!inStep && OnBeep)
        OnBeep();
    AdExchangeResult = 1;
    return AdExchangeResult;
}

// ---------------------------------------------------------------- share

void TCommunication::UploadDatabase(tdatabaze& database, std::uint8_t depth, const TVoc& cards, const TTREE& folders,
                                    std::uint8_t& stored)
{
    // The folder and card counts are taken from the containers and written back into database
    // before the header goes out, so the caller's description matches what is sent.
    LZRW1UniComp& w = Writer();
    database.FolderCount = static_cast<std::int32_t>(folders.size());
    database.CardCount = static_cast<std::int32_t>(cards.size());
    WriteWide(database.Name);
    WriteWide(database.Example);
    WriteWide(database.Keywords);
    WriteWide(database.Comment);
    WriteI32(w, database.Language1);
    w.WriteByte(database.Level1);
    WriteI32(w, database.Language2);
    w.WriteByte(database.Level2);
    WriteI32(w, std::int32_t{0});
    WriteI32(w, database.FolderCount);
    WriteI32(w, database.CardCount);
    w.WriteByte(depth);
    w.WriteByte(database.Hidden);
    FlushRequest();

    // Both reply bytes are read before deciding, keeping the stream in step. A second byte other
    // than kShareHeaderAck sets stored to 1; that value stays only when the upload is refused,
    // because otherwise the last byte decides.
    const std::uint8_t refused = ReadU8();
    if (ReadU8() != kShareHeaderAck)
        stored = 1;
    // A refusal is explained by the transfer status that follows; the caller
    // reads it before the connection closes.
    if (refused != 0)
        return;
    SendFolderList(folders);
    SendCardList(cards);
    FlushRequest();
    stored = ReadU8() == 1 ? 1 : 0;
}

void TCommunication::SendFolderList(const TTREE& folders)
{
    LZRW1UniComp& w = Writer();
    // Each folder's index is its position in the list, so parents refer to positions; the zero
    // word fills the slot a download reads as Flags.
    for (std::size_t i = 0; i < folders.size(); ++i) {
        WriteI32(w, static_cast<std::int32_t>(i));
        WriteI32(w, folders[i].Parent);
        w.WriteWord(0);
        WriteWide(folders[i].Name);
    }
    w.WriteByte(kFolderListEnd);
}

void TCommunication::SendCardList(const TVoc& cards)
{
    LZRW1UniComp& w = Writer();
    // The two four-byte zeros fill the slots a download reads as Value1 and Value2.
    for (const TVocRec& card : cards) {
        WriteWide(card.Question);
        WriteWide(card.Answer);
        WriteI32(w, card.Folder);
        w.WriteWord(card.Language1);
        w.WriteWord(card.Language2);
        WriteI32(w, std::int32_t{0});
        WriteI32(w, std::int32_t{0});
    }
    w.WriteByte(kCardListEnd);
}

// ---------------------------------------------------------------- download

void TCommunication::GetDatabaseInfo(std::int32_t id, tdatabaze& database, std::uint8_t& depth, std::uint8_t& notFound)
{
    // A nonzero first reply byte means no such set: notFound becomes 1, the connection closes, and
    // database and depth are untouched. Otherwise the description is read whole and checked
    // against kMaxSetFolders, kMaxSetCards and a depth of 1 to kMaxBranchLevel + 1 before anything
    // is stored.
    WriteI32(Writer(), id);
    FlushRequest();
    if (ReadU8() != 0) {
        notFound = 1;
        Disconnect();
        return;
    }
    tdatabaze info;
    info.Name = ReadWide();
    info.Example = ReadWide();
    info.Keywords = ReadWide();
    info.Comment = ReadWide();
    info.Language1 = ReadI32();
    info.Level1 = ReadU8();
    info.Language2 = ReadI32();
    info.Level2 = ReadU8();
    info.FolderCount = ReadI32();
    info.CardCount = ReadI32();
    const std::uint8_t setDepth = ReadU8();
    if (info.FolderCount < 1 || info.FolderCount > kMaxSetFolders || info.CardCount < 0 || info.CardCount > kMaxSetCards
        || setDepth < 1 || setDepth > kMaxBranchLevel + 1)
        Broken("set description out of its limits");
    database = info;
    depth = setDepth;
    notFound = 0;
}

void TCommunication::DownloadDatabase(const tdatabaze& database, std::uint8_t depth, TTREE& folders, TVoc& cards)
{
    if (database.FolderCount < 1 || database.FolderCount > kMaxSetFolders || database.CardCount < 0
        || database.CardCount > kMaxSetCards)
        Broken("set description out of its limits");
    // A zero byte asks the server to send the set.
    Writer().WriteByte(0);
    FlushRequest();

    TTREE receivedFolders;
    receivedFolders.reserve(static_cast<std::size_t>(database.FolderCount));
    for (std::int32_t i = 0; i < database.FolderCount; ++i) {
        TTreRec folder;
        folder.Index = ReadI32();
        folder.Parent = ReadI32();
        folder.Flags = static_cast<std::uint16_t>(ReadI16());
        // Names longer than kMaxBranchNameLength are cut.
        folder.Name = ReadWide().left(kMaxBranchNameLength);
        receivedFolders.push_back(std::move(folder));
    }
    if (ReadU8() != kFolderListEnd)
        Broken("folder list out of step");
    TVoc receivedCards;
    // The count is the server's word: room grows with what really arrives.
    receivedCards.reserve(static_cast<std::size_t>(std::min(database.CardCount, 65536)));
    for (std::int32_t i = 0; i < database.CardCount; ++i) {
        TVocRec card;
        // Trimmed and given the card table's line breaks as they arrive, while
        // their bytes are at hand.
        card.Question = TDMan::LineBreaksToPilcrow(ReadWide(kMaxWideUnits, true));
        card.Answer = TDMan::LineBreaksToPilcrow(ReadWide(kMaxWideUnits, true));
        // folder i32, two languages i16, two values i32: one read
        std::uint8_t b[16];
        // Each card's tail is 16 big-endian bytes read at once. Example: 00 00 00 03, 00 01, 00 02
        // give Folder 3, Language1 1 and Language2 2.
        if (reader_->ReadBuffer(b, 16) != 16)
            Broken("the reply ended early");
        auto i32 = [&b](int at) {
            return static_cast<std::int32_t>((std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16)
                                             | (std::uint32_t{b[at + 2]} << 8) | std::uint32_t{b[at + 3]});
        };
        card.Folder = i32(0);
        card.Language1 = static_cast<std::uint16_t>((b[4] << 8) | b[5]);
        card.Language2 = static_cast<std::uint16_t>((b[6] << 8) | b[7]);
        card.Value1 = i32(8);
        card.Value2 = i32(12);
        receivedCards.push_back(std::move(card));
    }
    // The card list closes its segment; what follows starts a new one. The
    // rest of this segment is dropped, but bytes of the next one that have
    // arrived already are kept, wherever the server cut its frames.
    reader_->SetRaw(true);
    reader_->SetRaw(false);
    ReadU8();

    // Validated before anything is moved out, so a set that fails leaves folders and cards as they
    // were.
    ValidateDownloadedSet(receivedFolders, receivedCards, depth);
    folders = std::move(receivedFolders);
    cards = std::move(receivedCards);
}

// Checks the tree a download built. Folder 0 is the root, with Parent -1, and every other folder
// names an earlier folder as its parent, so levels come out in one pass. No folder may sit at
// level depth or deeper, none may have more than kMaxBranchChildren children, and every card must
// name an existing folder. Example with depth 2: the root is level 0, a child at level 1 passes,
// and a grandchild at level 2 fails.
void ValidateDownloadedSet(const TTREE& folders, const TVoc& cards, int depth)
{
    if (folders.empty() || folders.front().Parent != -1)
        Broken("the set has no root folder");
    if (depth < 1 || depth > kMaxBranchLevel + 1)
        Broken("set depth out of its limits");
    std::vector<int> level(folders.size(), 0);
    std::vector<int> children(folders.size(), 0);
    for (std::size_t i = 1; i < folders.size(); ++i) {
        const std::int32_t parent = folders[i].Parent;
        // A second folder with Parent -1 also fails here, so the set has a single root.
        if (parent < 0 || static_cast<std::size_t>(parent) >= i)
            Broken("a folder comes before its parent");
        const auto p = static_cast<std::size_t>(parent);
        level[i] = level[p] + 1;
        if (level[i] >= depth)
            Broken("the set is deeper than it says");
        if (++children[p] > kMaxBranchChildren)
            Broken("too many sub-folders in one folder");
    }
    for (const TVocRec& card : cards) {
        if (card.Folder < 0 || static_cast<std::size_t>(card.Folder) >= folders.size())
            Broken("a card lies outside the set");
    }
}

// ---------------------------------------------------------------- account

void TCommunication::RegisterUser(const QString& name, const QString& email, QString& message, std::uint8_t& result,
                                  const std::vector<TUceneJazyky>& languages, const QString& password)
{
    // The count travels in one byte; more would put the stream out of step.
    if (!FitsInByte(static_cast<int>(languages.size())))
        throw ECommunication(QStringLiteral("Too many languages: at most 255 can be sent"));
    // Sends name, email and password, then the language count in one byte and each language with
    // its level; the reply is a result byte followed by a message.
    LZRW1UniComp& w = Writer();
    WriteWide(name);
    WriteWide(email);
    WriteWide(password);
    w.WriteByte(static_cast<std::uint8_t>(languages.size()));
    for (const TUceneJazyky& language : languages) {
        WriteI32(w, language.Language);
        w.WriteByte(language.Level);
    }
    FlushRequest();
    result = ReadU8();
    message = ReadWide();
}

void TCommunication::Follow(std::int32_t id, QString& reply)
{
    // Sends the id and takes one text as the reply.
    WriteI32(Writer(), id);
    FlushRequest();
    reply = ReadWide();
}
