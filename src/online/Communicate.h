#pragma once

#include "common/Hooks.h"

// The client of the community server. Every exchange is one short TCP
// connection: connect, read the greeting byte, send the handshake naming the
// account and the kind of request, read its reply, carry out one request and
// close. Both directions are streams of typed values compressed by the stream
// codec; each compressed block travels as a big-endian i32 length and its bytes.
//
// QtCore only. Runs on the calling thread and blocks it; the forms show the
// wait window around each call. Every read is bounded by the read time-out and
// the exchange by its overall deadline, so nothing waits for ever. Every length,
// count and index in a reply is checked before it is used: a reply cut short,
// broken or out of its limits raises ECommunication, never reads as success.

#include "common/Exceptions.h"
#include "store/UDman.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class LZRW1UniComp;
class LZRW1UniDeComp;
class TReklama;

constexpr std::uint16_t kServerPort = 5432;
constexpr int kReadTimeoutMs = 15000;
constexpr int kExchangeDeadlineMs = 300000;
constexpr int kCodecBlockSize = 4096;
constexpr std::uint8_t kInterfaceLanguage = 0; // always English
constexpr std::int32_t kVoiceLinkClientCode = -1000;
constexpr std::int32_t kHandshakeEnd = 4444;
constexpr std::uint8_t kGreeting = 32;
constexpr std::uint8_t kResultMarker = 20;
constexpr std::uint8_t kFolderListEnd = 99;
constexpr std::uint8_t kCardListEnd = 17;
constexpr std::uint8_t kShareHeaderAck = 16;
constexpr std::uint8_t kAdPartBegin = 13;
constexpr std::uint8_t kAdPartEnd = 14;
constexpr std::uint8_t kAdExchangeEnd = 15;
// A frame's announced length, checked before anything is allocated.
constexpr std::int32_t kMaxFrameBytes = 64 * 1024 * 1024;
// Wide texts are read with room for this many units, the terminator included.
constexpr int kMaxWideUnits = 8000;
constexpr int kMaxNoticeUnits = 1024; // 1023 units of notice and the terminator
// The most folders and cards a downloaded set may announce.
constexpr std::int32_t kMaxSetFolders = 100000;
constexpr std::int32_t kMaxSetCards = 5000000;
// The deepest set that can be shared (the shared folder and three levels below).
constexpr int kMaxShareDepth = 4;

enum TRequestKind : std::uint8_t {
    rkLogin = 0,
    rkShare = 1,
    rkDownload = 2,
    rkAdvertUpdate = 3,
    rkFollow = 4,
    rkSignUp = 5,
};

// The exchange failed: no connection, a time-out, a broken or lying reply.
// Its message never carries the account's password.
class ECommunication : public EInOutError {
public:
    explicit ECommunication(const QString& message);
};

// The server notice a handshake reply may carry.
struct TZPRAVALOGIN {
    QString zprava; // the message
    QString odkaz;  // a link
    std::uint8_t Present = 0;
};

// The description of a shared set.
struct tdatabaze {
    QString Name;
    QString Example;
    QString Keywords;
    QString Comment;
    std::int32_t Language1 = 0; // the language the author knows better
    std::int32_t Language2 = 0; // the language learnt
    std::uint8_t Level1 = 0;    // 0 undefined .. 4 native speaker
    std::uint8_t Level2 = 0;
    std::uint8_t Hidden = 0; // 1: not listed in the public catalogue
    std::int32_t Unused = 0; // always sent as 0
    std::int32_t FolderCount = 0;
    std::int32_t CardCount = 0;
};

// One folder of a shared set, a parent before its children.
struct TTreRec {
    QString Name;
    std::int32_t Index = 0;   // filled on download from the server
    std::int32_t Parent = -1; // position of the parent in the list; -1 for the shared folder
    TBranchPath Path{};       // the folder's address in the local tree
    int Node = -1;            // the tree node made for it on download
    std::uint16_t Flags = 0;  // always sent as 0
};
using TTREE = std::vector<TTreRec>;

// One card of a shared set.
struct TVocRec {
    QString Question;
    QString Answer;
    std::uint16_t Language1 = 0;
    std::uint16_t Language2 = 0;
    std::int32_t Value1 = 0; // sent as 0, ignored on download
    std::int32_t Value2 = 0;
    std::int32_t Folder = 0; // position of its folder in the TTREE list
};
using TVoc = std::vector<TVocRec>;

// One language of the sign-up form.
struct TUceneJazyky {
    std::int32_t Language = -1; // 0..67, -1 when not a language
    std::uint8_t Level = 0;     // 3 native, 2 upper, 1 intermediate, 0 beginner
};

// Where the server is, and its web site with the catalogue: "server.ini" in
// the working folder, written with the defaults when it is missing.
struct TServerAddress {
    QString Host;
    std::uint16_t Port = kServerPort;
    QString Site; // "http(s)://host[:port]", no trailing slash
};
extern const QString kDefaultServerHost;
extern const QString kDefaultSiteAddress;
TServerAddress LoadServerAddress();
// Only http and https addresses are ever handed to a browser.
bool IsWebAddress(const QString& address);

// The byte stream under the frames. The program's is a TCP connection; the
// fuzz target feeds the reply parser from memory through the same seam.
class TExchangeChannel {
public:
    virtual ~TExchangeChannel() = default;
    virtual void Write(const std::uint8_t* bytes, int count) = 0;
    // Exactly count bytes, or ECommunication.
    virtual void Read(std::uint8_t* bytes, int count) = 0;
    virtual void Close() = 0;
};

class TCommunication {
public:
    TCommunication();
    ~TCommunication();
    TCommunication(const TCommunication&) = delete;
    TCommunication& operator=(const TCommunication&) = delete;

    // Time limits (tests shorten them).
    int ReadTimeoutMs = kReadTimeoutMs;
    int ExchangeDeadlineMs = kExchangeDeadlineMs;
    // Makes the channel of a new exchange; unset: a TCP connection to the
    // address in "server.ini". A failed connect raises at the first read or write.
    std::function<std::unique_ptr<TExchangeChannel>()> OpenChannel;
    // The program state the handshake reports and updates; unset: the global.
    TReklama* State = nullptr;

    // Told after each handshake reply (accepted or not), so that the main
    // window can retitle itself.
    mq::Hook<void(bool accepted)> OnHandshake{"TCommunication.OnHandshake"};
    // Sounds the beep that marks an advertisement exchange ending out of step
    // (the forms give it its sound).
    mq::Hook<void()> OnBeep{"TCommunication.OnBeep"};

    void Connect();
    void Disconnect();
    bool Connected() const { return channel_ != nullptr; }

    void Handshake(const QString& email, const QString& password, std::uint8_t kind, TZPRAVALOGIN& notice,
                   std::uint8_t& status, std::uint8_t freshLogin);
    void ReadResult(std::uint8_t& success, std::uint8_t& stillConnected, QString& errorText, QString& messageText,
                    QString& linkText);
    void ReadTransferStatus(std::uint8_t& status, std::uint8_t& stillConnected, QString& firstText,
                            QString& secondText);
    void SendUserChoice(std::uint8_t choice, QString& replyText);
    void RequestVoiceLink(std::int32_t languageIndex, QString& link);

    // The advertisement and poll exchange on the open connection: reports the
    // answered and pending items and stores the new ones. The handshake runs it
    // when its reply asks for it. The state store changes only once the whole
    // reply has been read; returns 1 when it ran. The limit is not used.
    std::uint8_t ExchangeAds(int limit, std::uint8_t& more);

    // Share (kind 1).
    void UploadDatabase(tdatabaze& database, std::uint8_t depth, const TVoc& cards, const TTREE& folders,
                        std::uint8_t& stored);
    void SendFolderList(const TTREE& folders);
    void SendCardList(const TVoc& cards);
    // Download (kind 2).
    void GetDatabaseInfo(std::int32_t id, tdatabaze& database, std::uint8_t& depth, std::uint8_t& notFound);
    // Receives the whole set and checks it (see ValidateDownloadedSet) before
    // returning it; nothing is returned from a set that fails. The cards'
    // texts come trimmed of the characters up to 32 at both ends.
    void DownloadDatabase(const tdatabaze& database, std::uint8_t depth, TTREE& folders, TVoc& cards);
    // Sign-up (kind 5) and follow (kind 4).
    void RegisterUser(const QString& name, const QString& email, QString& message, std::uint8_t& result,
                      const std::vector<TUceneJazyky>& languages, const QString& password);
    void Follow(std::int32_t id, QString& reply);

    // The advertisement-update flag of the last handshake reply.
    std::uint8_t AdUpdateFlag = 0;
    std::uint8_t AdExchangeResult = 0;

    // The typed values of the open exchange, for the requests built on this
    // frame elsewhere (the advertisement exchange).
    LZRW1UniComp& Writer();
    void WriteWide(const QString& text);
    std::uint8_t ReadU8();
    std::int16_t ReadI16();
    std::int32_t ReadI32();
    std::int64_t ReadI64();
    // With trimControls the characters up to 32 at both ends are dropped.
    QString ReadWide(int maxUnits = kMaxWideUnits, bool trimControls = false);
    void FlushRequest();

private:
    void OpenExchange();
    void CheckInput() const;
    int ReadBlock(const std::uint8_t*& block);
    void WriteBlock(const std::uint8_t* block, int count);
    TExchangeChannel& Channel();

    std::unique_ptr<TExchangeChannel> channel_;
    std::unique_ptr<LZRW1UniComp> writer_;
    std::unique_ptr<LZRW1UniDeComp> reader_;
    std::vector<std::uint8_t> frame_;
    std::vector<char16_t> wide_;
};

// Checks a downloaded set: the folder list is a tree whose first folder is the
// root, every parent comes before its child, no folder has more than 125
// sub-folders, the tree is no deeper than `depth` (and than eight levels), and
// every card lies in one of its folders. ECommunication when it fails.
void ValidateDownloadedSet(const TTREE& folders, const TVoc& cards, int depth);

// The program's one client; the work form makes it at start-up.
extern TCommunication* Communication;

// The message every caller shows when an exchange fails.
QString ConnectionFailedText();
