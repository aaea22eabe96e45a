#pragma once

// The PC's side of the byte protocol with the phone edition: the greeting, the
// phone's header and package, the merge, the PC's header and package and the
// closing markers. It talks to any byte stream: bytes come in through
// AppendReceived, go out through the Write hook, and the stream's owner tells
// it of connections and drops. QtCore only; what the windows show goes out
// through hooks, messages through the message service.
//
// Nothing of a sync is kept until the phone has acknowledged the PC's package:
// a drop, a fault of the phone or a failure of the merge puts the databases
// back as the snapshot taken before the first change holds them.

#include "store/UHardDiskSync.h"
#include "sync/ULogicSync.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

// What the protocol needs of the merge; the benchmark puts a stand-in here.
class TSyncMerge {
public:
    virtual ~TSyncMerge() = default;
    // A fresh merge for this sync.
    virtual void Begin() = 0;
    virtual void SynchronizeAll(const QStringList& files, int& index, int& stop) = 0;
    virtual void RestampAllDatabases() = 0;
    virtual void End() = 0;
};

// The merge of ULogicSync, held in the global LogicSync while a sync runs.
class TLogicSyncMerge : public TSyncMerge {
public:
    TLogicSyncMerge(TDMan& store, TFolderTree& tree, TReklama& reklama, TSyncQuestions& questions,
                    TSyncEditorHooks hooks);
    ~TLogicSyncMerge() override;
    void Begin() override;
    void SynchronizeAll(const QStringList& files, int& index, int& stop) override;
    void RestampAllDatabases() override;
    void End() override;

private:
    TDMan& store_;
    TFolderTree& tree_;
    TReklama& reklama_;
    TSyncQuestions& questions_;
    TSyncEditorHooks hooks_;
    std::unique_ptr<TLogicSync> sync_;
};

// The protocol's constants, as the phone edition has them.
namespace SyncWire {
inline constexpr std::uint8_t PcVersion = 1;
inline constexpr std::uint8_t LowestPhoneVersion = 1;
inline constexpr std::uint8_t RefusedPhoneVersion = 50;
inline constexpr int GreetingSize = 65;
inline constexpr int HeaderSize = 74;
inline constexpr int MarkerSize = 8;
inline constexpr int PcHeaderSize = 68;
inline constexpr int ReplySize = 9;
inline constexpr int ChunkSize = 4000;
inline constexpr std::uint8_t CommandSendsPackage = 1;
inline constexpr std::uint8_t CommandOnlyReceives = 3;
// A package can hold 255 files; anything announced above this is not a package.
inline constexpr std::int32_t MaxPackageSize = 256 * 1024 * 1024;
// What is held of the phone's bytes while the PC has the word (merging,
// waiting for the user's review, sending); past it the phone is cut off.
inline constexpr qsizetype MaxHeldWhileWaiting = 64 * 1024;
extern const std::array<std::uint8_t, 62> PcHandshake;
extern const std::array<std::uint8_t, 62> PhoneHandshake;
extern const std::array<std::uint8_t, 64> PcDataBlock;
extern const std::array<std::uint8_t, 8> Acknowledgement;
extern const std::array<std::uint8_t, 8> SecondMarker;
// {16D80E64-9DC4-4a6a-B2FE-3C857AB009D2}
extern const std::array<std::uint8_t, 16> ServiceUUID;
} // namespace SyncWire

// What the protocol asks of the stream and of the windows. Unset hooks do nothing.
struct TSyncProtocolHooks {
    // Hands every byte to the stream, which sends them without holding up the
    // caller; false when the stream failed. The bytes are only lent for the
    // call (they may point into the package being sent).
    std::function<bool(const QByteArray&)> Write;
    // Bytes handed to Write that the stream has not sent yet. The package goes
    // out only as fast as the stream sends it, and Written says when it has.
    std::function<qsizetype()> Backlog;
    // Ends the connection with the phone; the server goes on listening.
    std::function<void()> DropPeer;
    std::function<void(const QString&)> Operation; // the operation text
    std::function<void(int)> Progress;             // 0..100
    std::function<void(const QString&)> Diagnostic;
    std::function<void()> Greeting; // close button hidden, overlay texts by the progress
    std::function<void(bool show, bool busy)> Overlay;
    std::function<void(bool show)> ManualHeader; // the header shown while the user sorts cards
    std::function<void(bool on)> ProgressSimulation;
    std::function<void()> Completed; // close button shown and focused
    std::function<void()> Finished;  // main window in front, the database list
    std::function<void()> Aborted;   // a refused version: the server is closed
    // The sync ended without keeping anything: the editor lets go of a merged
    // database under review and shows the database list.
    std::function<void()> Failed;
};

class TSyncProtocol {
public:
    TSyncProtocol(TSyncMerge& merge, TSyncProtocolHooks hooks, TReklama* reklama);
    ~TSyncProtocol();

    // --- the stream's events
    // A phone has connected: every state of a previous exchange is dropped and
    // the greeting goes out.
    void Connected();
    void AppendReceived(const char* block, qsizetype size);
    // The stream has sent more of what it was handed: more of the package goes.
    void Written();
    // The phone has gone. Before the PC's package was acknowledged that undoes
    // the sync and says so.
    void Disconnected();
    // The user ended the sync (the overlay's buttons): undone without a message.
    void Cancel();

    // Runs the receive machine once; the review screen's confirmation calls it
    // to go on with the next database. Does nothing unless a merge waits.
    void MainComunicationRead();
    void MainComunicationWrite();

    // --- state, read by the form and the tests
    std::uint8_t ReceiveState = 0; // 0 idle, 1 greeting due, 5 header, 6 package, 65 merging, 7 ack
    std::uint8_t SendState = 0;    // 0 idle, 1 package due, 2 reply, 3 final ack
    std::int32_t ExpectedLength = 0;
    QByteArray ReceiveBuffer;
    QByteArray SendBuffer;
    QStringList SyncFiles;
    int SyncFileIndex = -1;
    int SyncStop = 0;
    // True from the greeting until the sync is kept, undone or refused.
    bool Active() const { return active_; }
    // True while a merge waits for the user on the review screen.
    bool WaitsForReview() const { return active_ && ReceiveState == 65 && !busy_; }
    THardDiskSync& HardDisk() { return *hardDisk_; }

    // Puts DATA/VCL back as the snapshot in DATA/BackUpPc holds it: files the
    // sync made go, the others get their bytes back.
    static void RestoreSnapshot();

private:
    enum class TEnd { None, Dropped, Cancelled, Faulty, Error };

    void Pump();
    void RunStep();
    void ReadGreeting();
    void ReadHeader();
    void ReadPackage();
    void Merge();
    void ReadPhoneAck();
    void WritePcHeader();
    void ReadReply();
    void ReadFinalAck();
    void SendInChunks();
    void SendMore();
    void ShowSendProgress();
    // Bytes handed to the stream and not yet sent by it.
    qsizetype Backlog() const { return hooks_.Backlog ? hooks_.Backlog() : 0; }
    // Bytes of the package not yet handed to the stream, and not yet sent.
    qsizetype Unhanded() const { return SendBuffer.size() - sendOffset_; }
    qsizetype Unsent() const { return Unhanded() + (SendBuffer.isEmpty() ? 0 : Backlog()); }
    void Send(const QByteArray& bytes);
    void Send(const std::uint8_t* bytes, int n) { Send(QByteArray(reinterpret_cast<const char*>(bytes), n)); }
    QByteArray ReadBytes(int n);
    void SetProgress(int percent);
    void ClearReceiveBuffer();
    void Refuse(const QString& message);
    // Ends the sync without keeping anything, tells the user why (unless the
    // user ended it) and leaves the server ready for the next phone.
    void Fail(TEnd why, QString detail = QString());

    TSyncMerge& merge_;
    TSyncProtocolHooks hooks_;
    TReklama* reklama_;
    std::unique_ptr<THardDiskSync> hardDisk_;
    bool active_ = false;
    bool busy_ = false;          // a step runs (it may pump events)
    bool snapshotTaken_ = false; // DATA/BackUpPc holds this sync's snapshot
    bool mergeBegun_ = false;
    int progress_ = 0;
    qsizetype sendOffset_ = 0; // the package's bytes handed to the stream
    int sendFromProgress_ = 0; // the progress when the package began
    bool connectPending_ = false;
    TEnd pendingEnd_ = TEnd::None;
    QString pendingDetail_;
};
