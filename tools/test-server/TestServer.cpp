/*
 * Serves each client connection of the community test server: it sends the greeting, reads the
 * handshake, picks the handler registered for the request kind and lets that handler read the
 * request body and answer through the connection. Settings, accounts, sets, the encoded-set cache,
 * the last handshake and the last advertisement report all sit behind one mutex. Each exchange
 * copies what it needs under the lock and works on the copies, so a change made while it runs
 * applies to the next exchange. Accounts and sets are loaded from the folder at construction and
 * written back with save files when they change. Faults are driven by the step names passed to
 * Point, Lies and Send, and a TConnectionEnd thrown anywhere ends the exchange quietly.
 */
#include "TestServer.h"

#include "Loopback.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace testserver {

namespace {

// The id given when no set is stored yet; after that AddSet continues from the largest stored id
// plus one.
constexpr std::int32_t kFirstSetId = 1000;
// The single byte of the greeting step, sent before anything is read from the client.
constexpr std::uint8_t kGreeting = 32;

// For example, id 1000 gives "set-1000.dat"; Load finds these files with the pattern "set-*.dat"
// and takes the id from inside the file, not from its name.
QString SetFileName(std::int32_t id) { return QStringLiteral("set-%1.dat").arg(id); }

} // namespace

TTestServer::TTestServer(const QString& folder) : folder_(folder)
{
    // The result is not checked; if the folder cannot be made, Load finds nothing and the saves
    // skip their files.
    QDir().mkpath(folder_);
    // The built-in kinds 0 to 5 are registered before Load, and RegisterKind may later replace any
    // of them.
    handlers_[0] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeLogin(c, s); };
    handlers_[1] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeShare(c, s); };
    handlers_[2] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeDownload(c, s); };
    handlers_[3] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeAdvertUpdate(c, s); };
    handlers_[4] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeFollow(c, s); };
    handlers_[5] = [this](TServerConnection& c, const THandshakeSeen& s) { ServeSignUp(c, s); };
    // Load touches accounts_ and sets_ without the mutex, which holds only because no connection
    // is served before Start.
    Load();
}

// Stops the listener before the members that Serve uses are destroyed.
TTestServer::~TTestServer() { Stop(); }

std::uint16_t TTestServer::Start(std::uint16_t port)
{
    // The listener calls Serve with each accepted socket descriptor.
    return listener_.Start(port, 8, [this](int fd) { Serve(fd); });
}

void TTestServer::Stop() { listener_.Stop(); }

void TTestServer::Serve(int fd)
{
    TFault fault;
    int frameSize = 0;
    int stallMs = 0;
    {
        // A snapshot of the connection settings, so that a SetFault, SetFrameSize or SetStallMs
        // made during this exchange does not change it halfway.
        std::lock_guard lock(mutex_);
        fault = fault_;
        frameSize = frameSize_;
        stallMs = stallMs_;
    }
    TServerConnection c(fd, fault, frameSize, stallMs);
    // TConnectionEnd is the normal way out of handlers and fault steps. Other exceptions are not
    // caught here, and then the count below is not raised.
    try {
        Exchange(c);
    } catch (const TConnectionEnd&) {
    }
    // Raised after the exchange, however it ended; the handshake reply stamp reads this count, so
    // the first exchange sends the base plus 0.
    ++exchanges_;
}

void TTestServer::Exchange(TServerConnection& c)
{
    // Point comes before the first byte, so a greeting fault acts before anything is sent.
    c.Point(QStringLiteral("greeting"));
    c.PutU8(kGreeting);
    c.Send(QStringLiteral("greeting"));

    THandshakeSeen seen;
    // False only for the voice-link client code. That request has no further handshake fields, so
    // ServeVoiceLink reads its body directly.
    if (!ReadHandshake(c, seen)) {
        ServeVoiceLink(c);
        return;
    }
    THandler handler;
    bool refuse = false;
    QString notice;
    QString link;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the kind is looked up, so LastHandshake also shows requests that are
        // refused or have no handler.
        last_ = seen;
        const auto found = handlers_.find(seen.Kind);
        if (found != handlers_.end())
            handler = found->second;
        refuse = forcedRefusal_;
        notice = forcedNotice_;
        link = forcedLink_;
    }
    // A forced refusal wins over any handler and is sent with status 1 and the configured notice;
    // the credentials are not checked.
    if (refuse) {
        SendHandshakeReply(c, 1, notice, link);
        return;
    }
    if (!handler) {
        SendHandshakeReply(c, 1, QStringLiteral("Unknown request."), QString());
        return;
    }
    handler(c, seen);
}

// False for the voice-link request, which has no handshake.
bool TTestServer::ReadHandshake(TServerConnection& c, THandshakeSeen& seen)
{
    // The first byte must be 1; anything else ends the exchange without a reply.
    if (c.U8() != 1)
        throw TConnectionEnd("not a request");
    seen.Version = c.I32();
    seen.ClientCode = c.I32();
    // Code -1000 stops the handshake after the three fields read so far.
    if (seen.ClientCode == -1000)
        return false;
    seen.Language = c.U8();
    seen.EmailLengthByte = c.U8();
    seen.Email = c.Wide();
    seen.PasswordLengthByte = c.U8();
    seen.Password = c.Wide();
    // An eight-byte field that is read to stay in step and then dropped.
    c.I64();
    seen.Fresh = c.U8();
    // The stamp follows only when Fresh is 0; StampSent records that it was read.
    if (seen.Fresh == 0) {
        seen.StampSent = true;
        seen.Stamp = c.I64();
    }
    seen.Kind = c.U8();
    for (int i = 0; i < 17; ++i)
        seen.Counters.push_back(c.I32());
    seen.ByteC = c.U8();
    seen.CheckValue = c.I64();
    // The handshake ends with the value 4444; any other value means the fields were misread, so
    // the exchange ends instead of reading the body from the wrong place.
    if (c.I32() != 4444)
        throw TConnectionEnd("handshake out of step");
    return true;
}

void TTestServer::SendHandshakeReply(TServerConnection& c, std::uint8_t status, const QString& notice,
                                     const QString& link)
{
    std::uint8_t adFlag = 0;
    {
        std::lock_guard lock(mutex_);
        // Read once, so the byte sent and the decision to run ServeAds use the same value.
        adFlag = adUpdateFlag_;
    }
    const QString step = QStringLiteral("handshake");
    // A close or stall fault of the "handshake" step replaces the whole reply, because no byte of
    // it has been put yet.
    c.Point(step);
    c.PutU8(11);
    c.PutU8(adFlag);
    c.PutU8(3); // ad frequency
    c.PutU8(status);
    c.PutU8(0);
    c.PutU8(0);
    c.PutU8(1); // flag B
    c.PutWide(QStringLiteral("Server text 1"));
    c.PutWide(QStringLiteral("Server text 2"));
    c.PutWide(QStringLiteral("Server text 3"));
    const std::vector<std::int32_t> numbers{7, 8, 9};
    // With LyingCount on this step, the count says 1000000 while only the three numbers follow.
    c.PutI32(c.Lies(step, TFaultKind::LyingCount) ? 1000000 : static_cast<std::int32_t>(numbers.size()));
    for (std::int32_t n : numbers)
        c.PutI32(n);
    // A fixed base plus the exchanges finished so far, so successive exchanges send different
    // values; for example, after 2 finished exchanges the stamp is the base plus 2.
    c.PutI64(20261212000000 + exchanges_.load());
    // An empty notice sends a single 0; otherwise it sends 1, a 32-bit zero, the notice, a 0 and
    // the link, which may be empty.
    if (notice.isEmpty()) {
        c.PutU8(0);
    } else {
        c.PutU8(1);
        c.PutI32(0);
        c.PutWide(notice);
        c.PutU8(0);
        c.PutWide(link);
    }
    c.PutU8(12);
    c.Send(step);
    // The advertisement exchange follows only an accepting reply with the update flag set; a
    // refusal never runs it.
    if (status == 0 && adFlag != 0)
        ServeAds(c);
}

namespace {

// Reads one part of the client's report: a byte count of answered items with their fixed fields, a
// byte count of pending ids, and then the end byte 14. Single-byte counts limit each list to 255
// entries.
void ReadItems(TServerConnection& c, std::vector<TAdAnswer>& answered, std::vector<std::int64_t>& pending)
{
    for (int n = c.U8(); n > 0; --n) {
        TAdAnswer a;
        a.Id = c.I64();
        a.Day = c.I32();
        a.Value = c.I32();
        a.Answer = c.U8();
        a.Choice = c.U8();
        a.Further = c.U8();
        answered.push_back(a);
    }
    for (int n = c.U8(); n > 0; --n)
        pending.push_back(c.I64());
    if (c.U8() != 14)
        throw TConnectionEnd("advertisement part out of step");
}

void PutItems(TServerConnection& c, const QString& step, std::int64_t stamp, const std::vector<TAdOffer>& items)
{
    // Point is called before the stamp, so a replacing fault of the "ads" or "polls" step sends
    // only what came earlier.
    c.Point(step);
    c.PutI64(stamp);
    c.PutU8(0); // no more waiting
    // With LyingCount on the step, one item more than is sent is announced; for example, 2 items
    // are announced as 3.
    c.PutU8(static_cast<std::uint8_t>(items.size() + (c.Lies(step, TFaultKind::LyingCount) ? 1 : 0)));
    for (const TAdOffer& item : items) {
        c.PutI64(item.Id);
        c.PutI32(item.Value);
        // The option count goes first. The three texts are always written because Texts is a fixed
        // array, so only the options vary in number.
        c.PutU8(static_cast<std::uint8_t>(item.Options.size()));
        for (const QString& t : item.Texts)
            c.PutWide(t);
        for (const QString& o : item.Options)
            c.PutWide(o);
        c.PutU8(item.Further);
    }
}

} // namespace

// Copies the offer under the lock, then reads the ad report, answers with the ads, reads the poll
// report and answers with the polls and the end marker.
void TTestServer::ServeAds(TServerConnection& c)
{
    std::int64_t adStamp = 0, pollStamp = 0;
    std::vector<TAdOffer> ads, polls;
    std::uint8_t endMarker = 15;
    {
        std::lock_guard lock(mutex_);
        adStamp = adStamp_;
        pollStamp = pollStamp_;
        ads = ads_;
        polls = polls_;
        endMarker = adEndMarker_;
    }
    TAdReport report;
    report.Ran = true;
    // Each part of the client's report starts with the byte 13.
    if (c.U8() != 13)
        throw TConnectionEnd("advertisement part out of step");
    ReadItems(c, report.AnsweredAds, report.PendingAds);
    PutItems(c, QStringLiteral("ads"), adStamp, ads);
    c.Send(QStringLiteral("ads"));

    if (c.U8() != 13)
        throw TConnectionEnd("poll part out of step");
    // Only the poll part carries these two bytes, and they come before its item lists.
    report.CheckA = c.U8();
    report.CheckB = c.U8();
    ReadItems(c, report.AnsweredPolls, report.PendingPolls);
    {
        std::lock_guard lock(mutex_);
        // Stored before the polls are put, so a fault at the "polls" step still leaves the full
        // report visible through LastAdReport.
        adReport_ = report;
    }
    PutItems(c, QStringLiteral("polls"), pollStamp, polls);
    // The end marker shares the polls' segment and Send.
    c.PutU8(endMarker);
    c.Send(QStringLiteral("polls"));
}

bool TTestServer::CredentialsMatch(const THandshakeSeen& seen) const
{
    std::lock_guard lock(mutex_);
    // E-mails match whatever their letter case, because both the keys and the lookup are
    // lowercased; passwords must match exactly.
    const auto found = accounts_.find(seen.Email.toLower());
    return found != accounts_.end() && found->second.Password == seen.Password;
}

// ---------------------------------------------------------------- kinds

void TTestServer::ServeLogin(TServerConnection& c, const THandshakeSeen& seen)
{
    // On refusal the request body is not read and nothing follows the handshake reply.
    if (!CredentialsMatch(seen)) {
        SendHandshakeReply(c, 1, QStringLiteral("The e-mail or the password is wrong."), QString());
        return;
    }
    SendHandshakeReply(c, 0, QString(), QString());
    c.Point(QStringLiteral("result"));
    c.PutU8(20);
    c.PutU8(1);
    c.PutWide(QString());
    // The e-mail appears as the client sent it, not lowercased.
    c.PutWide(QStringLiteral("You are logged in as %1.").arg(seen.Email));
    c.PutWide(QString());
    c.Send(QStringLiteral("result"));
}

void TTestServer::ServeAdvertUpdate(TServerConnection& c, const THandshakeSeen&)
{
    // Accepted without checking credentials; the result carries a 0 and no texts.
    SendHandshakeReply(c, 0, QString(), QString());
    c.Point(QStringLiteral("result"));
    c.PutU8(20);
    c.PutU8(0);
    c.Send(QStringLiteral("result"));
}

void TTestServer::ServeShare(TServerConnection& c, const THandshakeSeen& seen)
{
    if (!CredentialsMatch(seen)) {
        SendHandshakeReply(c, 1, QStringLiteral("Sign up or log in to share flashcards."), QString());
        return;
    }
    SendHandshakeReply(c, 0, QString(), QString());
    TStoredSet set;
    // Lowercased so that FindAccount matches it to the author's account when a download asks for
    // the author's name.
    set.Owner = seen.Email.toLower();
    set.Name = c.Wide();
    set.Example = c.Wide();
    set.Keywords = c.Wide();
    set.Comment = c.Wide();
    set.Language1 = c.I32();
    set.Level1 = c.U8();
    set.Language2 = c.I32();
    set.Level2 = c.U8();
    // A 32-bit field that is read and dropped.
    c.I32();
    const std::int32_t folders = c.I32();
    const std::int32_t cards = c.I32();
    set.Depth = c.U8();
    set.Hidden = c.U8();
    bool refuse = false;
    {
        std::lock_guard lock(mutex_);
        refuse = refuseShares_;
    }
    c.Point(QStringLiteral("share-ack"));
    // Decided after the header but before the lists: at least 1 and at most 100000 folders, and 0
    // to 5000000 cards. On refusal the lists are never read and the exchange ends after the ack.
    if (refuse || folders < 1 || cards < 0 || folders > 100000 || cards > 5000000) {
        c.PutU8(1);
        c.PutU8(16);
        c.PutU8(20);
        c.PutU8(1);
        c.PutWide(QStringLiteral("Sharing refused"));
        c.PutWide(QStringLiteral("These flashcards cannot be shared now."));
        c.Send(QStringLiteral("share-ack"));
        return;
    }
    c.PutU8(0);
    c.PutU8(16);
    c.Send(QStringLiteral("share-ack"));

    for (std::int32_t i = 0; i < folders; ++i) {
        TStoredFolder folder;
        // Folders must arrive in index order from 0; the index itself is not stored, because the
        // position in Folders stands for it.
        if (c.I32() != i)
            throw TConnectionEnd("folder list out of order");
        folder.Parent = c.I32();
        // Dropped; EncodeSet writes 0 in its place.
        c.I16();
        folder.Name = c.Wide();
        set.Folders.push_back(folder);
    }
    // 99 closes the folder list, which is the same byte EncodeSet writes there.
    if (c.U8() != 99)
        throw TConnectionEnd("folder list out of step");
    for (std::int32_t i = 0; i < cards; ++i) {
        TStoredCard card;
        card.Question = c.Wide();
        card.Answer = c.Wide();
        card.Folder = c.I32();
        card.Language1 = static_cast<std::uint16_t>(c.I16());
        card.Language2 = static_cast<std::uint16_t>(c.I16());
        // Two 32-bit fields that are dropped; EncodeSet writes zeros for them.
        c.I32();
        c.I32();
        set.Cards.push_back(card);
    }
    if (c.U8() != 17)
        throw TConnectionEnd("card list out of step");

    const QString step = QStringLiteral("share-stored");
    c.Point(step);
    // Stored before the answer goes out, so that the client finds it at once;
    // a fault of this step leaves nothing stored.
    set.Id = 0;
    // With LyingLength on this step, id 0 is reported, and the framing fault itself is then
    // applied by Send.
    const std::int32_t id = c.Lies(step, TFaultKind::LyingLength) ? 0 : AddSet(std::move(set));
    c.PutU8(1);
    c.PutU8(20);
    c.PutU8(1);
    c.PutWide(QStringLiteral("Your flashcards were shared."));
    c.PutWide(QStringLiteral("Their ID is %1.").arg(id));
    c.Send(step);
}

void TTestServer::ServeDownload(TServerConnection& c, const THandshakeSeen& seen)
{
    // Anonymous downloads are allowed: an empty e-mail skips the check, while a non-empty one must
    // match an account.
    if (!seen.Email.isEmpty() && !CredentialsMatch(seen)) {
        SendHandshakeReply(c, 1, QStringLiteral("The e-mail or the password is wrong."), QString());
        return;
    }
    SendHandshakeReply(c, 0, QString(), QString());
    const std::int32_t id = c.I32();
    const QString info = QStringLiteral("info");
    c.Point(info);
    // The shared pointer keeps this version of the set alive and unchanged for the exchange, even
    // if AddSet replaces it meanwhile.
    const std::shared_ptr<const TStoredSet> found = Set(id);
    // For an unknown id the info step is a single 1.
    if (!found) {
        c.PutU8(1);
        c.Send(info);
        return;
    }
    const TStoredSet& set = *found;
    const auto folders = static_cast<std::int32_t>(set.Folders.size());
    const auto cards = static_cast<std::int32_t>(set.Cards.size());
    c.PutU8(0);
    c.PutWide(set.Name);
    c.PutWide(set.Example);
    c.PutWide(set.Keywords);
    c.PutWide(set.Comment);
    c.PutI32(set.Language1);
    c.PutU8(set.Level1);
    c.PutI32(set.Language2);
    c.PutU8(set.Level2);
    c.PutI32(folders);
    // With LyingCount on the info step, five cards more than the set holds are announced.
    c.PutI32(c.Lies(info, TFaultKind::LyingCount) ? cards + 5 : cards);
    c.PutU8(set.Depth);
    c.Send(info);

    // The client must confirm with 0 before the lists go out.
    if (c.U8() != 0)
        throw TConnectionEnd("download not confirmed");
    const QString step = QStringLiteral("set");
    c.Point(step);
    const bool badIndex = c.Lies(step, TFaultKind::BadIndex);
    const bool lyingCount = c.Lies(step, TFaultKind::LyingCount);
    // Fault variants are encoded fresh and never cached, so the cache only holds unaltered
    // encodings.
    if (badIndex || lyingCount) {
        c.PutEncoded(EncodeSet(set, badIndex, lyingCount));
    } else {
        c.PutEncoded(CachedSet(set));
    }
    // The card list closed its segment; the status follows in a new one,
    // sent with it so that frames may carry the end of one and the start of
    // the other.
    const QString status = QStringLiteral("status");
    c.Point(status);
    std::uint8_t kind = 2;
    {
        std::lock_guard lock(mutex_);
        kind = downloadStatus_;
    }
    c.PutU8(0);
    c.PutU8(20);
    // 0 done, 1 message, 2 follow question; only 1 and 2 add the two texts. The author name stays
    // empty when the owner has no account.
    c.PutU8(kind);
    if (kind != 0) {
        QString author;
        TAccount account;
        if (FindAccount(set.Owner, account))
            author = account.Name;
        c.PutWide(kind == 2 ? QStringLiteral("Do you want to follow the author of these flashcards?")
                            : QStringLiteral("Download finished."));
        c.PutWide(QStringLiteral("Author: %1").arg(author));
    }
    // Sent under the step name "set", so a framing fault of "set" covers the lists and the status
    // together.
    c.Send(step);
    if (kind != 2)
        return;
    // Only 1 leads to a reply; any other value ends the exchange silently.
    const std::uint8_t choice = c.U8();
    if (choice != 1)
        return;
    c.Point(QStringLiteral("choice-reply"));
    {
        std::lock_guard lock(mutex_);
        // After an anonymous download no account is found, so nothing is recorded, but the reply
        // is still sent.
        const auto found = accounts_.find(seen.Email.toLower());
        if (found != accounts_.end()) {
            // Appended without a check, so following the same id twice lists it twice.
            found->second.Following.push_back(id);
            SaveAccounts();
        }
    }
    c.PutWide(QStringLiteral("You now follow the author of flashcards %1.").arg(id));
    c.Send(QStringLiteral("choice-reply"));
}

// The folder and card lists of a set as one segment of their own.
std::vector<std::uint8_t> TTestServer::EncodeSet(const TStoredSet& set, bool badIndex, bool lyingCount)
{
    std::vector<std::uint8_t> out;
    // A fresh compressor for each call, so the segment does not depend on earlier data and can be
    // placed after any other segment as it is.
    LZRW1UniComp w;
    w.SetBuffer(4096, nullptr);
    w.SetOutputProc([&out](const std::uint8_t* b, int n, void*) { out.insert(out.end(), b, b + n); });
    const auto folders = static_cast<std::int32_t>(set.Folders.size());
    for (std::int32_t i = 0; i < folders; ++i) {
        const TStoredFolder& folder = set.Folders[static_cast<std::size_t>(i)];
        w.WriteDWord(static_cast<std::uint32_t>(i));
        // BadIndex makes the last folder name itself as parent; for example, with 3 folders,
        // folder 2 gets parent 2.
        w.WriteDWord(static_cast<std::uint32_t>(badIndex && i == folders - 1 ? i : folder.Parent));
        w.WriteWord(0);
        w.WriteWideZ(folder.Name);
    }
    w.WriteByte(99);
    // LyingCount drops the last card while the info step announced all of them; for example, 4
    // cards give 3. An empty set writes none either way.
    const std::size_t cards = lyingCount && !set.Cards.empty() ? set.Cards.size() - 1 : set.Cards.size();
    for (std::size_t i = 0; i < cards; ++i) {
        const TStoredCard& card = set.Cards[i];
        w.WriteWideZ(card.Question);
        w.WriteWideZ(card.Answer);
        w.WriteDWord(static_cast<std::uint32_t>(card.Folder));
        w.WriteWord(card.Language1);
        w.WriteWord(card.Language2);
        w.WriteDWord(0);
        w.WriteDWord(0);
    }
    // Flushing closes the segment, so all its bytes are in out before it is returned.
    w.Flush();
    return out;
}

// A set is encoded once and kept, as a busy server would.
const std::vector<std::uint8_t>& TTestServer::CachedSet(const TStoredSet& set)
{
    {
        // The lookup and the insert lock separately, and the encoding runs without the lock so
        // other exchanges are not held up. AddSet erases an entry when it replaces a set.
        std::lock_guard lock(mutex_);
        const auto found = encodedSets_.find(set.Id);
        if (found != encodedSets_.end())
            return found->second;
    }
    std::vector<std::uint8_t> encoded = EncodeSet(set, false, false);
    std::lock_guard lock(mutex_);
    return encodedSets_[set.Id] = std::move(encoded);
}

void TTestServer::ServeFollow(TServerConnection& c, const THandshakeSeen& seen)
{
    if (!CredentialsMatch(seen)) {
        SendHandshakeReply(c, 1, QStringLiteral("The e-mail or the password is wrong."), QString());
        return;
    }
    SendHandshakeReply(c, 0, QString(), QString());
    const std::int32_t id = c.I32();
    c.Point(QStringLiteral("follow-reply"));
    // Only the existence of the set is checked. The account is known to exist because the
    // credentials matched.
    if (!Set(id)) {
        c.PutWide(QStringLiteral("Flashcards with this ID do not exist."));
    } else {
        {
            std::lock_guard lock(mutex_);
            accounts_[seen.Email.toLower()].Following.push_back(id);
            SaveAccounts();
        }
        c.PutWide(QStringLiteral("You now follow the author of flashcards %1.").arg(id));
    }
    c.Send(QStringLiteral("follow-reply"));
}

void TTestServer::ServeSignUp(TServerConnection& c, const THandshakeSeen&)
{
    // Accepted without credentials. The body is a name, an e-mail, a password and a byte count of
    // language and level pairs.
    SendHandshakeReply(c, 0, QString(), QString());
    TAccount account;
    account.Name = c.Wide();
    account.Email = c.Wide();
    account.Password = c.Wide();
    const int n = c.U8();
    for (int i = 0; i < n; ++i) {
        const std::int32_t language = c.I32();
        const std::uint8_t level = c.U8();
        account.Languages.emplace_back(language, level);
    }
    c.Point(QStringLiteral("signup-reply"));
    TAccount existing;
    // The duplicate check ignores letter case. On a match it replies 0 with a message and stores
    // nothing.
    if (FindAccount(account.Email, existing)) {
        c.PutU8(0);
        c.PutWide(QStringLiteral("This e-mail address is registered already."));
        c.Send(QStringLiteral("signup-reply"));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        // Keyed by the lowercased e-mail, while Email keeps the case as sent.
        accounts_[account.Email.toLower()] = account;
        SaveAccounts();
    }
    c.PutU8(1);
    c.PutWide(QStringLiteral("Welcome, %1. Your account is ready.").arg(account.Name));
    c.Send(QStringLiteral("signup-reply"));
}

void TTestServer::ServeVoiceLink(TServerConnection& c)
{
    // The only body field, read straight after the client code, because this request has no other
    // handshake fields.
    const std::int32_t language = c.I32();
    c.Point(QStringLiteral("voice-link"));
    c.PutWide(QStringLiteral("https://voices.memoquill.example/%1").arg(language));
    c.Send(QStringLiteral("voice-link"));
}

// ---------------------------------------------------------------- settings and data

void TTestServer::SetFault(TFault fault)
{
    std::lock_guard lock(mutex_);
    // Serve reads the fault, the frame size and the stall time once at the start of each
    // connection.
    fault_ = std::move(fault);
}

void TTestServer::SetFrameSize(int bytes)
{
    std::lock_guard lock(mutex_);
    frameSize_ = bytes;
}

void TTestServer::SetStallMs(int ms)
{
    std::lock_guard lock(mutex_);
    stallMs_ = ms;
}

void TTestServer::SetDownloadStatus(std::uint8_t status)
{
    std::lock_guard lock(mutex_);
    // Read by ServeDownload after the set lists; the default is 2.
    downloadStatus_ = status;
}

void TTestServer::SetRefuseShares(bool refuse)
{
    std::lock_guard lock(mutex_);
    refuseShares_ = refuse;
}

void TTestServer::SetForcedRefusal(bool refuse, const QString& message, const QString& link)
{
    std::lock_guard lock(mutex_);
    forcedRefusal_ = refuse;
    forcedNotice_ = message;
    forcedLink_ = link;
}

void TTestServer::SetAdUpdateFlag(std::uint8_t flag)
{
    std::lock_guard lock(mutex_);
    // Read by SendHandshakeReply, where a nonzero value on an accepting reply starts ServeAds.
    adUpdateFlag_ = flag;
}

void TTestServer::SetAdOffer(std::int64_t adStamp, std::vector<TAdOffer> ads, std::int64_t pollStamp,
                             std::vector<TAdOffer> polls, std::uint8_t endMarker)
{
    std::lock_guard lock(mutex_);
    adStamp_ = adStamp;
    ads_ = std::move(ads);
    pollStamp_ = pollStamp;
    polls_ = std::move(polls);
    adEndMarker_ = endMarker;
}

TAdReport TTestServer::LastAdReport() const
{
    std::lock_guard lock(mutex_);
    return adReport_;
}

void TTestServer::RegisterKind(std::uint8_t kind, THandler handler)
{
    std::lock_guard lock(mutex_);
    // Replaces any handler already registered for the kind; exchanges that look it up afterwards
    // use the new one.
    handlers_[kind] = std::move(handler);
}

void TTestServer::AddAccount(const QString& name, const QString& email, const QString& password)
{
    std::lock_guard lock(mutex_);
    // An existing account under the same lowercased e-mail keeps its languages and followed ids;
    // only the name, e-mail and password are overwritten.
    TAccount& account = accounts_[email.toLower()];
    account.Name = name;
    account.Email = email;
    account.Password = password;
    SaveAccounts();
}

bool TTestServer::FindAccount(const QString& email, TAccount& account) const
{
    std::lock_guard lock(mutex_);
    const auto found = accounts_.find(email.toLower());
    if (found == accounts_.end())
        return false;
    account = found->second;
    return true;
}

bool TTestServer::FindSet(std::int32_t id, TStoredSet& set) const
{
    std::lock_guard lock(mutex_);
    const auto found = sets_.find(id);
    if (found == sets_.end())
        return false;
    // Copies the whole set, unlike Set, which shares it.
    set = *found->second;
    return true;
}

std::shared_ptr<const TStoredSet> TTestServer::Set(std::int32_t id) const
{
    std::lock_guard lock(mutex_);
    const auto found = sets_.find(id);
    return found == sets_.end() ? nullptr : found->second;
}

std::int32_t TTestServer::AddSet(TStoredSet set)
{
    std::lock_guard lock(mutex_);
    if (set.Id <= 0)
        set.Id = sets_.empty() ? kFirstSetId : sets_.rbegin()->first + 1;
    // Written to the folder before the map changes; a failure to open the file is not reported.
    SaveSet(set);
    const std::int32_t id = set.Id;
    // Drops the cached encoding, so the next download encodes the new contents.
    encodedSets_.erase(id);
    sets_[id] = std::make_shared<const TStoredSet>(std::move(set));
    return id;
}

std::vector<std::int32_t> TTestServer::SetIds() const
{
    std::lock_guard lock(mutex_);
    std::vector<std::int32_t> ids;
    for (const auto& entry : sets_)
        ids.push_back(entry.first);
    return ids;
}

THandshakeSeen TTestServer::LastHandshake() const
{
    std::lock_guard lock(mutex_);
    return last_;
}

// The folder: "accounts.dat" and one "set-<id>.dat" per set, in Qt's data stream.
void TTestServer::Load()
{
    QFile accounts(QDir(folder_).filePath(QStringLiteral("accounts.dat")));
    if (accounts.open(QIODevice::ReadOnly)) {
        QDataStream in(&accounts);
        qint32 count = 0;
        in >> count;
        // Each loop stops at the first stream error; accounts read before it are kept. Without the
        // file there are no accounts.
        for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            TAccount a;
            qint32 languages = 0;
            in >> a.Name >> a.Email >> a.Password >> languages;
            for (qint32 k = 0; k < languages && in.status() == QDataStream::Ok; ++k) {
                qint32 language = 0;
                quint8 level = 0;
                in >> language >> level;
                a.Languages.emplace_back(language, level);
            }
            qint32 following = 0;
            in >> following;
            for (qint32 k = 0; k < following && in.status() == QDataStream::Ok; ++k) {
                qint32 id = 0;
                in >> id;
                a.Following.push_back(id);
            }
            accounts_[a.Email.toLower()] = a;
        }
    }
    const QStringList names = QDir(folder_).entryList({QStringLiteral("set-*.dat")}, QDir::Files);
    for (const QString& name : names) {
        QFile file(QDir(folder_).filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        QDataStream in(&file);
        TStoredSet s;
        qint32 folders = 0, cards = 0;
        in >> s.Id >> s.Owner >> s.Name >> s.Example >> s.Keywords >> s.Comment >> s.Language1 >> s.Language2
            >> s.Level1 >> s.Level2 >> s.Hidden >> s.Depth >> folders;
        for (qint32 i = 0; i < folders && in.status() == QDataStream::Ok; ++i) {
            TStoredFolder f;
            in >> f.Name >> f.Parent;
            s.Folders.push_back(f);
        }
        in >> cards;
        for (qint32 i = 0; i < cards && in.status() == QDataStream::Ok; ++i) {
            TStoredCard c;
            in >> c.Question >> c.Answer >> c.Folder >> c.Language1 >> c.Language2;
            s.Cards.push_back(c);
        }
        // A set is kept only if its whole file read without a stream error, and it is stored under
        // the id read from the file.
        if (in.status() == QDataStream::Ok)
            sets_[s.Id] = std::make_shared<const TStoredSet>(std::move(s));
    }
}

void TTestServer::SaveAccounts() const
{
    // Callers hold the mutex. The whole map is rewritten each time, and commit replaces the file
    // only when all of it was written, so a failed write leaves the old file.
    QSaveFile file(QDir(folder_).filePath(QStringLiteral("accounts.dat")));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out << static_cast<qint32>(accounts_.size());
    for (const auto& [key, a] : accounts_) {
        out << a.Name << a.Email << a.Password << static_cast<qint32>(a.Languages.size());
        for (const auto& [language, level] : a.Languages)
            out << language << level;
        out << static_cast<qint32>(a.Following.size());
        for (std::int32_t id : a.Following)
            out << id;
    }
    file.commit();
}

void TTestServer::SaveSet(const TStoredSet& s) const
{
    // One file per set, replaced as a whole through the save file; Load relies on the same field
    // order.
    QSaveFile file(QDir(folder_).filePath(SetFileName(s.Id)));
    if (!file.open(QIODevice::WriteOnly))
        return;
    QDataStream out(&file);
    out << s.Id << s.Owner << s.Name << s.Example << s.Keywords << s.Comment << s.Language1 << s.Language2 << s.Level1
        << s.Level2 << s.Hidden << s.Depth << static_cast<qint32>(s.Folders.size());
    for (const TStoredFolder& f : s.Folders)
        out << f.Name << f.Parent;
    out << static_cast<qint32>(s.Cards.size());
    for (const TStoredCard& c : s.Cards)
        out << c.Question << c.Answer << c.Folder << c.Language1 << c.Language2;
    file.commit();
}

} // namespace testserver
