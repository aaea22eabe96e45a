#include "sync/USyncProtocol.h"

#include "common/Arith.h"
#include "common/EventPump.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UReklama.h"
#include "store/format/SyncPackage.h"
#include "store/uloc.h"

#include <QFile>

#include <algorithm>
#include <limits>

namespace SyncWire {
const std::array<std::uint8_t, 62> PcHandshake = {
    0xd2, 0x7f, 0x09, 0x3a, 0xb4, 0xc6, 0x1e, 0x58, 0xf0, 0xa3, 0xb9, 0x27, 0x6c, 0xe1, 0xd8, 0x4f,
    0x5a, 0x02, 0xb7, 0xc9, 0xe3, 0x6d, 0x41, 0x8f, 0xa5, 0xc2, 0x0e, 0x97, 0xb3, 0xd6, 0xf1, 0x8a,
    0x4c, 0x7e, 0x29, 0xb5, 0x0d, 0x3f, 0x86, 0xa1, 0xe4, 0xb7, 0xc2, 0x0f, 0x9d, 0x58, 0xa3, 0x6e,
    0x1c, 0x4b, 0x7f, 0x2a, 0x09, 0xd3, 0xe8, 0x6b, 0x5c, 0x1f, 0x47, 0xa2, 0xe0, 0x5b};
const std::array<std::uint8_t, 62> PhoneHandshake = {
    0x3a, 0x91, 0xc4, 0xe0, 0x7b, 0x52, 0xd8, 0xf6, 0x1e, 0x4c, 0xa7, 0x03, 0x9b, 0x58, 0xe2, 0xd4,
    0x7f, 0x16, 0xac, 0x83, 0x90, 0x5b, 0xd2, 0xe7, 0x4c, 0x18, 0xfa, 0x6b, 0x30, 0xd5, 0x9e, 0x21,
    0xc8, 0x7a, 0x4f, 0x03, 0x62, 0xbe, 0x9d, 0x15, 0xa7, 0xc3, 0xf8, 0x40, 0x6e, 0x2b, 0x91, 0xd5,
    0xc7, 0x38, 0x4a, 0xf0, 0x6e, 0x19, 0xb2, 0xd7, 0x5c, 0x8e, 0x3a, 0x4f, 0x01, 0xb6};
const std::array<std::uint8_t, 64> PcDataBlock = {
    0x7a, 0x51, 0xf6, 0xb0, 0x20, 0x6c, 0xb7, 0xe0, 0x6c, 0x09, 0xb3, 0x3a, 0x2e, 0x38, 0xb1, 0xb2,
    0xd9, 0x6e, 0x9f, 0x96, 0xc6, 0xf2, 0xd1, 0x46, 0xf4, 0xd3, 0x1f, 0x9d, 0x58, 0xa8, 0x50, 0x9c,
    0xe9, 0xe6, 0x1b, 0x85, 0xe4, 0x3d, 0x29, 0xc3, 0xf4, 0x0d, 0x6b, 0x1e, 0x9c, 0x4c, 0x77, 0xf5,
    0x3f, 0x4b, 0x3d, 0x89, 0xa9, 0xf2, 0xe7, 0x79, 0x9d, 0xf1, 0x8c, 0x6b, 0x6a, 0x7c, 0x5d, 0x7d};
const std::array<std::uint8_t, 8> Acknowledgement = {0x00, 0x7F, 0x16, 0x18, 0x21, 0x38, 0x71, 0x62};
const std::array<std::uint8_t, 8> SecondMarker = {0x7F, 0x00, 0x21, 0x28, 0x13, 0x10, 0x1F, 0x76};
const std::array<std::uint8_t, 16> ServiceUUID = {0x16, 0xD8, 0x0E, 0x64, 0x9D, 0xC4, 0x4a, 0x6a,
                                                  0xB2, 0xFE, 0x3C, 0x85, 0x7A, 0xB0, 0x09, 0xD2};
} // namespace SyncWire

namespace {

const QString kVclDir = QStringLiteral("DATA/VCL");
const QString kPcDir = QStringLiteral("DATA/BackUpPc");
const QString kPhoneDir = QStringLiteral("DATA/BackUpMobil");

template <std::size_t N> QByteArray Bytes(const std::array<std::uint8_t, N>& a)
{
    return QByteArray(reinterpret_cast<const char*>(a.data()), static_cast<qsizetype>(N));
}

template <std::size_t N> bool Equal(const QByteArray& bytes, const std::array<std::uint8_t, N>& a)
{
    return bytes.size() == static_cast<qsizetype>(N)
        && std::equal(a.begin(), a.end(), bytes.constBegin(),
                      [](std::uint8_t x, char y) { return x == static_cast<std::uint8_t>(y); });
}

QByteArray Int32(std::int32_t v)
{
    const auto u = static_cast<std::uint32_t>(v);
    QByteArray out(4, '\0');
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
    return out;
}

std::int32_t Int32(const QByteArray& b)
{
    std::uint32_t u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<std::uint8_t>(b[i]);
    return static_cast<std::int32_t>(u);
}

QString Join(const QString& dir, const QString& name)
{
    return dir.endsWith(QLatin1Char('/')) ? dir + name : dir + QLatin1Char('/') + name;
}

// What of the package is handed to the stream ahead of what it has sent:
// enough to keep it busy, little enough that the progress tells what went.
constexpr qsizetype kSendAhead = 16 * SyncWire::ChunkSize;

constexpr std::int32_t kReserveLimit = 32 * 1024 * 1024;

} // namespace

// ------------------------------------------------------------ the merge

TLogicSyncMerge::TLogicSyncMerge(TDMan& store, TFolderTree& tree, TReklama& reklama, TSyncQuestions& questions,
                                 TSyncEditorHooks hooks)
    : store_(store), tree_(tree), reklama_(reklama), questions_(questions), hooks_(std::move(hooks))
{
}

TLogicSyncMerge::~TLogicSyncMerge() { End(); }

void TLogicSyncMerge::Begin()
{
    End();
    sync_ = std::make_unique<TLogicSync>(store_, tree_, reklama_, questions_, hooks_);
    LogicSync = sync_.get();
}

void TLogicSyncMerge::SynchronizeAll(const QStringList& files, int& index, int& stop)
{
    sync_->SynchronizeAll(files, index, stop);
}

void TLogicSyncMerge::RestampAllDatabases() { sync_->RestampAllDatabases(); }

void TLogicSyncMerge::End()
{
    if (LogicSync == sync_.get())
        LogicSync = nullptr;
    sync_.reset();
}

// ------------------------------------------------------------ the protocol

TSyncProtocol::TSyncProtocol(TSyncMerge& merge, TSyncProtocolHooks hooks, TReklama* reklama)
    : merge_(merge), hooks_(std::move(hooks)), reklama_(reklama), hardDisk_(std::make_unique<THardDiskSync>())
{
}

TSyncProtocol::~TSyncProtocol()
{
    if (mergeBegun_)
        merge_.End();
    // An exchange cut off by the program's end keeps nothing, as a dropped
    // connection keeps nothing.
    if (active_ && snapshotTaken_) {
        try {
            RestoreSnapshot();
        } catch (const Exception& e) {
            mq::MessageBox(UiTexts::SyncRestoreFailed.arg(e.message()), UiTexts::Info, mq::Buttons::Ok,
                           mq::Icon::Warning);
        }
    }
}

void TSyncProtocol::Connected()
{
    if (busy_) {
        connectPending_ = true;
        return;
    }
    if (active_)
        Fail(TEnd::Dropped); // the previous phone went without a word
    // Nothing of a previous exchange carries over into this one.
    ReceiveState = 1;
    SendState = 0;
    ReceiveBuffer.clear();
    SendBuffer.clear();
    sendOffset_ = 0;
    ExpectedLength = 0;
    SyncFiles.clear();
    SyncFileIndex = -1;
    SyncStop = 0;
    pendingEnd_ = TEnd::None;
    snapshotTaken_ = false;
    hardDisk_ = std::make_unique<THardDiskSync>();
    active_ = true;
    RunStep();
    ClearReceiveBuffer();
    ExpectedLength = SyncWire::HeaderSize;
    Pump();
}

void TSyncProtocol::AppendReceived(const char* block, qsizetype size)
{
    if (!active_ || size <= 0)
        return; // bytes outside an exchange answer nothing
    // While the PC merges, waits for the user or sends, the phone has nothing
    // to say beyond a marker; one that keeps sending is cut off rather than
    // held in memory without end.
    const bool pcHasTheWord = busy_ || ReceiveState == 65 || (SendState == 3 && Unsent() > 0);
    if (pcHasTheWord && ReceiveBuffer.size() + size > SyncWire::MaxHeldWhileWaiting) {
        if (pendingEnd_ == TEnd::None || pendingEnd_ == TEnd::Dropped)
            pendingEnd_ = TEnd::Faulty;
        ReceiveBuffer.clear();
        // A running step ends the sync when it returns; the phone is cut off
        // now all the same, so that its flood stops.
        if (busy_ && hooks_.DropPeer)
            hooks_.DropPeer();
        Pump();
        return;
    }
    ReceiveBuffer.append(block, size);
    if (ReceiveState == 6 && ExpectedLength > 0) {
        const double share = static_cast<double>(ReceiveBuffer.size()) / ExpectedLength;
        SetProgress(static_cast<int>(std::min<std::int64_t>(mq::Round(share * 0.35 * 100), 35)) + 5);
        if (hooks_.Diagnostic)
            hooks_.Diagnostic(UiTexts::SyncReceivedBytes.arg(ReceiveBuffer.size()));
    }
    Pump();
}

void TSyncProtocol::Disconnected()
{
    if (busy_) {
        if (pendingEnd_ == TEnd::None)
            pendingEnd_ = TEnd::Dropped;
        return;
    }
    Fail(TEnd::Dropped);
}

void TSyncProtocol::Cancel()
{
    if (busy_) {
        pendingEnd_ = TEnd::Cancelled;
        return;
    }
    Fail(TEnd::Cancelled);
}

// Runs the step that the buffered bytes complete, as long as one is complete
// and no step is running; what happened while a step ran is dealt with here.
void TSyncProtocol::Pump()
{
    while (!busy_) {
        if (pendingEnd_ != TEnd::None) {
            const TEnd why = pendingEnd_;
            Fail(why, pendingDetail_);
        }
        if (connectPending_) {
            connectPending_ = false;
            Connected();
            return;
        }
        if (!active_)
            return;
        // The package goes out as the stream sends it; the phone's answer is
        // acted on only once all of it is out.
        if (SendState == 3 && Unhanded() > 0) {
            SendMore();
            if (pendingEnd_ != TEnd::None)
                continue;
        }
        if (SendState == 3 && Unsent() > 0)
            return;
        if (ExpectedLength <= 0 || ReceiveBuffer.size() < ExpectedLength)
            return;
        // After its header, its package and its final acknowledgement the
        // phone waits for the PC; bytes behind them are not a message of the
        // exchange. Elsewhere the phone may send its next message at once.
        const bool waitsForPc = ReceiveState == 5 || ReceiveState == 6 || SendState == 3;
        if (ReceiveBuffer.size() > ExpectedLength && waitsForPc) {
            pendingEnd_ = TEnd::Faulty;
            continue;
        }
        RunStep();
    }
}

void TSyncProtocol::RunStep()
{
    mq::ReentryGuard guard(busy_);
    try {
        switch (ReceiveState) {
        case 1:
            ReadGreeting();
            break;
        case 5:
            ReadHeader();
            break;
        case 6:
            ReadPackage();
            break;
        default:
            break;
        }
        if (pendingEnd_ == TEnd::None && active_) {
            if (ReceiveState == 65)
                Merge();
            else if (ReceiveState == 7 && ReceiveBuffer.size() >= ExpectedLength)
                ReadPhoneAck();
        }
        if (pendingEnd_ == TEnd::None && active_) {
            switch (SendState) {
            case 1:
                WritePcHeader();
                break;
            case 2:
                ReadReply();
                break;
            case 3:
                ReadFinalAck();
                break;
            default:
                break;
            }
        }
    } catch (const Exception& e) {
        pendingEnd_ = TEnd::Error;
        pendingDetail_ = e.message();
    } catch (const std::exception& e) {
        pendingEnd_ = TEnd::Error;
        pendingDetail_ = QString::fromLocal8Bit(e.what());
    }
}

void TSyncProtocol::MainComunicationRead()
{
    if (!WaitsForReview())
        return;
    if (hooks_.ManualHeader)
        hooks_.ManualHeader(false);
    RunStep();
    Pump();
}

void TSyncProtocol::MainComunicationWrite()
{
    if (busy_ || !active_ || SendState == 0)
        return;
    RunStep();
    Pump();
}

void TSyncProtocol::ReadGreeting()
{
    ProcessedPcNames.clear();
    if (reklama_)
        reklama_->ClearSyncedNames();
    if (hooks_.Operation)
        hooks_.Operation(UiTexts::SyncInitialising);
    SetProgress(2);
    if (hooks_.Greeting)
        hooks_.Greeting();
    ReceiveState = 5;
    QByteArray greeting;
    greeting.append(char(1)).append(char(SyncWire::PcVersion)).append(char(SyncWire::LowestPhoneVersion));
    greeting.append(Bytes(SyncWire::PcHandshake));
    Send(greeting);
}

void TSyncProtocol::ReadHeader()
{
    const auto phoneVersion = static_cast<std::uint8_t>(ReadBytes(1)[0]);
    const auto pcVersion = static_cast<std::uint8_t>(ReadBytes(1)[0]);
    if (phoneVersion == SyncWire::RefusedPhoneVersion || phoneVersion < SyncWire::LowestPhoneVersion) {
        Refuse(UiTexts::SyncOldPhone.arg(UiTexts::SyncDownloadPage));
        return;
    }
    if (pcVersion > SyncWire::PcVersion) {
        Refuse(UiTexts::SyncOldPc.arg(UiTexts::SyncDownloadPage));
        return;
    }
    // A phone whose block differs is served all the same, as the phone
    // editions in use expect.
    ReadBytes(62);
    const auto command = static_cast<std::uint8_t>(ReadBytes(1)[0]);
    ReadBytes(5);
    const std::int32_t length = Int32(ReadBytes(4));
    if (command == SyncWire::CommandSendsPackage) {
        // Even a phone without a database sends the count and the end marker.
        if (length < 2 || length > SyncWire::MaxPackageSize) {
            pendingEnd_ = TEnd::Faulty;
            return;
        }
        ReceiveState = 6;
        ClearReceiveBuffer();
        ExpectedLength = length;
        // Room for the package saves copying it as it grows; an announcement
        // alone never takes more than this.
        ReceiveBuffer.reserve(std::min(length, kReserveLimit));
        Send(Bytes(SyncWire::Acknowledgement));
        if (hooks_.Operation)
            hooks_.Operation(UiTexts::SyncReceiving);
        SetProgress(5);
        return;
    }
    if (command == SyncWire::CommandOnlyReceives) {
        SendState = 1;
        ReceiveState = 0;
        ClearReceiveBuffer();
        hardDisk_->PcSnapshot();
        snapshotTaken_ = true;
        merge_.Begin();
        mergeBegun_ = true;
        merge_.RestampAllDatabases();
        return;
    }
    pendingEnd_ = TEnd::Faulty;
}

void TSyncProtocol::ReadPackage()
{
    QByteArray package;
    package.swap(ReceiveBuffer);
    ExpectedLength = 0; // no phone bytes run the merge
    // The package is checked before anything is written (a refused one leaves
    // the last sync's copy of the phone's databases alone), and the snapshot
    // is taken before the PC's databases change.
    SyncPackage::Read(package);
    hardDisk_->DeleteAllFiles(mq::EnsureDir(kPhoneDir));
    hardDisk_->SetBuffer(package, package.size());
    hardDisk_->Unpack();
    hardDisk_->PcSnapshot();
    snapshotTaken_ = true;
    merge_.Begin();
    mergeBegun_ = true;
    SyncFiles = hardDisk_->GetFileList(kVclDir + QStringLiteral("/V???.VCB"), true, false, false);
    ReceiveState = 65;
    SyncFileIndex = -1;
    SyncStop = 0;
    if (hooks_.Operation)
        hooks_.Operation(UiTexts::SyncProcessing);
    SetProgress(40);
}

void TSyncProtocol::Merge()
{
    if (hooks_.Overlay)
        hooks_.Overlay(true, true);
    ++SyncFileIndex;
    merge_.SynchronizeAll(SyncFiles, SyncFileIndex, SyncStop);
    if (SyncStop == 1) {
        if (hooks_.Overlay)
            hooks_.Overlay(false, true);
        if (hooks_.ManualHeader)
            hooks_.ManualHeader(true);
        return;
    }
    ClearReceiveBuffer();
    Send(Bytes(SyncWire::Acknowledgement));
    ExpectedLength = SyncWire::MarkerSize;
    ReceiveState = 7;
}

void TSyncProtocol::ReadPhoneAck()
{
    const QByteArray marker = ReadBytes(SyncWire::MarkerSize);
    if (Equal(marker, SyncWire::Acknowledgement)) {
        ReceiveState = 0;
        SendState = 1;
    } else if (!Equal(marker, SyncWire::SecondMarker)) {
        pendingEnd_ = TEnd::Faulty; // the second marker only asks the PC to wait on
    }
}

void TSyncProtocol::WritePcHeader()
{
    if (hooks_.Operation)
        hooks_.Operation(UiTexts::SyncSending);
    SetProgress(65);
    if (hooks_.ProgressSimulation)
        hooks_.ProgressSimulation(true);
    // Packed before the header goes, so that a failing pack sends nothing.
    qint64 length = 0;
    hardDisk_->Pack(length, SendBuffer);
    if (length > std::numeric_limits<std::int32_t>::max())
        throw Exception(UiTexts::SyncPackageTooLarge);
    SendBuffer.truncate(length); // no database: nothing but the length 0 goes
    Send(Bytes(SyncWire::PcDataBlock) + Int32(static_cast<std::int32_t>(length)));
    SendState = 2;
    ClearReceiveBuffer();
    ExpectedLength = SyncWire::ReplySize;
}

void TSyncProtocol::ReadReply()
{
    if (ReceiveBuffer.size() < ExpectedLength)
        return;
    ReadBytes(1);
    if (!Equal(ReadBytes(SyncWire::MarkerSize), SyncWire::Acknowledgement)) {
        pendingEnd_ = TEnd::Faulty;
        return;
    }
    // With no package to read the phone acknowledges at once: that stays.
    ExpectedLength = SyncWire::MarkerSize;
    SendState = 3;
    SendInChunks();
}

// The package goes in chunks, handed to the stream as it sends them, so that
// the window goes on (and the user can cancel) however slowly the phone reads;
// the rest follows from Written and Pump.
void TSyncProtocol::SendInChunks()
{
    sendOffset_ = 0;
    sendFromProgress_ = progress_;
    SendMore();
}

void TSyncProtocol::SendMore()
{
    const qsizetype length = SendBuffer.size();
    while (sendOffset_ < length && Backlog() < kSendAhead && pendingEnd_ == TEnd::None) {
        const qsizetype n = std::min<qsizetype>(SyncWire::ChunkSize, length - sendOffset_);
        Send(QByteArray::fromRawData(SendBuffer.constData() + sendOffset_, n));
        sendOffset_ += n;
    }
    ShowSendProgress();
}

// The progress runs on to 94 as the stream sends the package.
void TSyncProtocol::ShowSendProgress()
{
    const qsizetype length = SendBuffer.size();
    if (length == 0 || pendingEnd_ != TEnd::None)
        return;
    const double sent = static_cast<double>(std::max<qsizetype>(sendOffset_ - Backlog(), 0)) / length;
    SetProgress(sendFromProgress_ + static_cast<int>(mq::Round((94 - sendFromProgress_) * sent)));
}

void TSyncProtocol::Written()
{
    if (busy_ || !active_ || SendState != 3)
        return; // Pump sends on once the running step returns
    if (Unhanded() == 0)
        ShowSendProgress();
    Pump(); // more of the package, or what the phone said once all of it is out
}

void TSyncProtocol::ReadFinalAck()
{
    if (ReceiveBuffer.size() < ExpectedLength)
        return;
    if (!Equal(ReadBytes(SyncWire::MarkerSize), SyncWire::Acknowledgement)) {
        pendingEnd_ = TEnd::Faulty; // nothing is kept that the phone has not confirmed
        return;
    }
    if (hooks_.Operation)
        hooks_.Operation(UiTexts::SyncCompleted);
    SetProgress(100);
    if (reklama_)
        reklama_->CommitSyncedNames();
    if (hooks_.ProgressSimulation)
        hooks_.ProgressSimulation(false);
    if (hooks_.Completed)
        hooks_.Completed();
    Send(Bytes(SyncWire::Acknowledgement));
    pendingEnd_ = TEnd::None; // kept: a phone that hangs up now has all it needs
    SendState = 0;
    ExpectedLength = 0;
    SendBuffer.clear();
    sendOffset_ = 0;
    active_ = false;
    snapshotTaken_ = false;
    if (mergeBegun_) {
        merge_.End();
        mergeBegun_ = false;
    }
    if (hooks_.Finished)
        hooks_.Finished();
}

void TSyncProtocol::Refuse(const QString& message)
{
    mq::MessageBox(message, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Information);
    active_ = false;
    ReceiveState = 0;
    SendState = 0;
    ExpectedLength = 0;
    ReceiveBuffer.clear();
    if (hooks_.Aborted)
        hooks_.Aborted();
}

// The detail comes by value: it may be pendingDetail_ itself, cleared below.
void TSyncProtocol::Fail(TEnd why, QString detail)
{
    pendingEnd_ = TEnd::None;
    pendingDetail_.clear();
    const bool wasActive = active_;
    active_ = false;
    ReceiveState = 0;
    SendState = 0;
    ExpectedLength = 0;
    ReceiveBuffer.clear();
    SendBuffer.clear();
    sendOffset_ = 0;
    if (!wasActive)
        return;
    if (mergeBegun_) {
        merge_.End();
        mergeBegun_ = false;
    }
    if (why != TEnd::Dropped && hooks_.DropPeer)
        hooks_.DropPeer();
    QString restoreError;
    if (snapshotTaken_) {
        try {
            RestoreSnapshot();
        } catch (const Exception& e) {
            restoreError = e.message();
        }
        snapshotTaken_ = false;
    }
    if (hooks_.ProgressSimulation)
        hooks_.ProgressSimulation(false);
    if (hooks_.ManualHeader)
        hooks_.ManualHeader(false);
    if (hooks_.Failed)
        hooks_.Failed();
    QString message;
    if (!restoreError.isEmpty())
        message = UiTexts::SyncRestoreFailed.arg(restoreError);
    else if (why == TEnd::Dropped)
        message = UiTexts::SyncConnectionLost;
    else if (why == TEnd::Faulty)
        message = UiTexts::SyncPhoneMisbehaved;
    else if (why == TEnd::Error)
        message = UiTexts::SyncFailed.arg(detail);
    if (!message.isEmpty())
        mq::MessageBox(message, UiTexts::Info, mq::Buttons::Ok, mq::Icon::Warning);
}

void TSyncProtocol::SetProgress(int percent)
{
    progress_ = percent;
    if (hooks_.Progress)
        hooks_.Progress(percent);
}

void TSyncProtocol::Send(const QByteArray& bytes)
{
    if (pendingEnd_ != TEnd::None)
        return; // the exchange is ending; nothing more goes out
    if (hooks_.Write && !hooks_.Write(bytes))
        pendingEnd_ = TEnd::Dropped;
}

QByteArray TSyncProtocol::ReadBytes(int n)
{
    const QByteArray out = ReceiveBuffer.left(n);
    ReceiveBuffer.remove(0, std::min<qsizetype>(n, ReceiveBuffer.size()));
    return out;
}

void TSyncProtocol::ClearReceiveBuffer()
{
    ReceiveBuffer.clear();
    ExpectedLength = 0;
}

void TSyncProtocol::RestoreSnapshot()
{
    const QString vcl = mq::EnsureDir(kVclDir);
    const QString pc = mq::EnsureDir(kPcDir);
    const QStringList kept = mq::ListFiles(pc);
    for (const QString& name : mq::ListFiles(vcl)) {
        if (!kept.contains(name, Qt::CaseInsensitive) && !QFile::remove(Join(vcl, name)))
            throw EInOutError(QStringLiteral("Cannot delete file ") + Join(vcl, name));
    }
    for (const QString& name : kept) {
        const QByteArray bytes = ReadDatabaseFile(Join(pc, name));
        const QString target = mq::ResolveIn(vcl, name);
        if (QFile::exists(target) && ReadDatabaseFile(target) == bytes)
            continue;
        mq::WriteFileAtomic(target, bytes);
    }
}
