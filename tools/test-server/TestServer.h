#pragma once

// A community server of our own for the tests and for trying the program
// without the maker's server. It speaks the exchange protocol with its own
// framing and its own request decoder (only the stream codec is shared with the
// program), keeps shared sets and accounts in a folder, and misbehaves on
// request at a named step of an exchange.
//
// One connection is served at a time, on a thread of its own. A request kind is
// served by a handler registered under its number, so further kinds are added
// with RegisterKind without touching the exchange itself.

#include "Loopback.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ServerConnection.h"

namespace testserver {

// What the server did with the last handshake it read.
struct THandshakeSeen {
    std::int32_t Version = 0;
    std::int32_t ClientCode = 0;
    std::uint8_t Language = 0;
    std::uint8_t EmailLengthByte = 0;
    QString Email;
    std::uint8_t PasswordLengthByte = 0;
    QString Password;
    std::uint8_t Fresh = 0;
    bool StampSent = false;
    std::int64_t Stamp = 0;
    std::uint8_t Kind = 0;
    std::vector<std::int32_t> Counters; // fields 13 to 29, in order
    std::uint8_t ByteC = 0;
    std::int64_t CheckValue = 0;
};

struct TStoredFolder {
    QString Name;
    std::int32_t Parent = -1;
};

struct TStoredCard {
    QString Question;
    QString Answer;
    std::int32_t Folder = 0;
    std::uint16_t Language1 = 0;
    std::uint16_t Language2 = 0;
};

struct TStoredSet {
    std::int32_t Id = 0;
    QString Owner; // e-mail of the account that shared it
    QString Name, Example, Keywords, Comment;
    std::int32_t Language1 = 0, Language2 = 0;
    std::uint8_t Level1 = 0, Level2 = 0, Hidden = 0, Depth = 1;
    std::vector<TStoredFolder> Folders;
    std::vector<TStoredCard> Cards;
};

struct TAccount {
    QString Name;
    QString Email;
    QString Password;
    std::vector<std::pair<std::int32_t, std::uint8_t>> Languages;
    std::vector<std::int32_t> Following; // ids of sets whose authors are followed
};

// An advertisement or poll the server hands out.
struct TAdOffer {
    std::int64_t Id = 0;
    std::int32_t Value = 0;
    QString Texts[3];
    std::vector<QString> Options;
    std::uint8_t Further = 0;
};

// An answered item as the client reported it.
struct TAdAnswer {
    std::int64_t Id = 0;
    std::int32_t Day = 0;
    std::int32_t Value = 0;
    std::uint8_t Answer = 0;
    std::uint8_t Choice = 0;
    std::uint8_t Further = 0;
};

// What the client reported in the last advertisement exchange.
struct TAdReport {
    bool Ran = false;
    std::vector<TAdAnswer> AnsweredAds, AnsweredPolls;
    std::vector<std::int64_t> PendingAds, PendingPolls;
    std::uint8_t CheckA = 0, CheckB = 0;
};

class TTestServer {
public:
    // Keeps its sets and accounts in `folder` (created when missing).
    explicit TTestServer(const QString& folder);
    ~TTestServer();
    TTestServer(const TTestServer&) = delete;
    TTestServer& operator=(const TTestServer&) = delete;

    // Listens on 127.0.0.1 (port 0: any free one) and returns the port.
    std::uint16_t Start(std::uint16_t port = 0);
    void Stop();
    std::uint16_t Port() const { return listener_.Port(); }

    // --- behaviour (safe to change while it runs; applies to the next exchange)
    void SetFault(TFault fault);
    void SetFrameSize(int bytes);
    void SetStallMs(int ms);
    // The transfer status after a download: 0 done, 1 message, 2 follow question.
    void SetDownloadStatus(std::uint8_t status);
    void SetRefuseShares(bool refuse);
    // A notice sent with every handshake reply, refusing every exchange.
    void SetForcedRefusal(bool refuse, const QString& message, const QString& link = QString());
    void SetAdUpdateFlag(std::uint8_t flag);
    // The items of the advertisement exchange that follows a handshake whose
    // reply sets the update flag (steps "ads" and "polls"), and its end marker.
    void SetAdOffer(std::int64_t adStamp, std::vector<TAdOffer> ads, std::int64_t pollStamp,
                    std::vector<TAdOffer> polls, std::uint8_t endMarker = 15);
    TAdReport LastAdReport() const;

    // Further request kinds (or replacements): the handler reads the request
    // body after the handshake from the connection and answers on it.
    using THandler = std::function<void(TServerConnection&, const THandshakeSeen&)>;
    void RegisterKind(std::uint8_t kind, THandler handler);

    // --- what it holds and saw
    void AddAccount(const QString& name, const QString& email, const QString& password);
    bool FindAccount(const QString& email, TAccount& account) const;
    bool FindSet(std::int32_t id, TStoredSet& set) const;
    std::int32_t AddSet(TStoredSet set); // returns the id given
    std::vector<std::int32_t> SetIds() const;
    THandshakeSeen LastHandshake() const;
    int Exchanges() const { return exchanges_.load(); }

private:
    void Serve(int fd);
    void Exchange(TServerConnection& c);
    bool ReadHandshake(TServerConnection& c, THandshakeSeen& seen);
    void SendHandshakeReply(TServerConnection& c, std::uint8_t status, const QString& notice, const QString& link);
    bool CredentialsMatch(const THandshakeSeen& seen) const;

    void ServeLogin(TServerConnection& c, const THandshakeSeen& seen);
    void ServeShare(TServerConnection& c, const THandshakeSeen& seen);
    void ServeDownload(TServerConnection& c, const THandshakeSeen& seen);
    void ServeAdvertUpdate(TServerConnection& c, const THandshakeSeen& seen);
    void ServeFollow(TServerConnection& c, const THandshakeSeen& seen);
    void ServeSignUp(TServerConnection& c, const THandshakeSeen& seen);
    void ServeVoiceLink(TServerConnection& c);
    void ServeAds(TServerConnection& c);
    static std::vector<std::uint8_t> EncodeSet(const TStoredSet& set, bool badIndex, bool lyingCount);
    const std::vector<std::uint8_t>& CachedSet(const TStoredSet& set);
    std::shared_ptr<const TStoredSet> Set(std::int32_t id) const;

    void Load();
    void SaveAccounts() const;
    void SaveSet(const TStoredSet& set) const;

    QString folder_;
    TLoopbackListener listener_;
    std::atomic<int> exchanges_{0};

    mutable std::mutex mutex_;
    TFault fault_;
    int frameSize_ = 4096;
    int stallMs_ = 2000;
    std::uint8_t downloadStatus_ = 2;
    bool refuseShares_ = false;
    bool forcedRefusal_ = false;
    QString forcedNotice_;
    QString forcedLink_;
    std::uint8_t adUpdateFlag_ = 0;
    std::int64_t adStamp_ = 0, pollStamp_ = 0;
    std::vector<TAdOffer> ads_, polls_;
    std::uint8_t adEndMarker_ = 15;
    TAdReport adReport_;
    std::map<std::uint8_t, THandler> handlers_;
    std::map<QString, TAccount> accounts_;
    // Shared, so that an exchange reads a set without copying it.
    std::map<std::int32_t, std::shared_ptr<const TStoredSet>> sets_;
    std::map<std::int32_t, std::vector<std::uint8_t>> encodedSets_;
    THandshakeSeen last_;
};

} // namespace testserver
