#include "store/UHardDiskSync.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/format/RestorePointFile.h"
#include "store/format/SyncPackage.h"
#include "store/uloc.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

THardDiskSync* HardDiskSync = nullptr;

namespace {

const QString kVclDir = QStringLiteral("DATA/VCL");
const QString kBackupDir = QStringLiteral("DATA/DatabaseBackUp");
const QString kPcDir = QStringLiteral("DATA/BackUpPc");
const QString kMobilDir = QStringLiteral("DATA/BackUpMobil");
// Beside the snapshot while its sync has not finished: the names of the files
// DATA/VCL held when it was taken.
const QString kUnfinishedList = QStringLiteral("unfinished-sync.lst");
// The names of one folder's files: far below this.
constexpr qint64 kMaxUnfinishedListBytes = 4 * 1024 * 1024;

QString Join(const QString& dir, const QString& name) { return mq::ResolveIn(dir, name); }

// A database name becomes a folder and file name under DATA/DatabaseBackUp, so
// it must not lead anywhere else.
void CheckDatabaseName(const QString& db)
{
    if (db.isEmpty() || db.contains(QLatin1Char('/')) || db.contains(QLatin1Char('\\')) || db == QLatin1String(".")
        || db == QLatin1String(".."))
        throw Exception(UiTexts::NotADatabaseName.arg(db));
}

void RemoveFile(const QString& path) { mq::RemoveFile(path); }

QString Reason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// A database's card or tree file: V, three characters, .VCB or .TRE.
bool IsDatabaseFileName(const QString& name)
{
    return mq::WildcardMatch(name, QStringLiteral("V???.VCB")) || mq::WildcardMatch(name, QStringLiteral("V???.TRE"));
}

// True when the file is there and holds exactly these bytes.
bool HoldsBytes(const QString& path, const QByteArray& bytes)
{
    return QFileInfo(path).isFile() && QFileInfo(path).size() == bytes.size() && ReadDatabaseFile(path) == bytes;
}

QString StampText(std::int32_t stamp) { return QString::number(stamp); }

// The stamp a backup file is named by: the decimal number before the first
// dot. Names that are not a stamp (someone else's files) give nothing.
std::optional<std::int32_t> StampOfName(const QString& name)
{
    const QString base = name.section(QLatin1Char('.'), 0, 0);
    if (base.isEmpty() || base.size() > 9)
        return std::nullopt;
    for (const QChar c : base) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
    }
    return base.toInt();
}

// The files of one backup stamp.
struct BackupCopies {
    QStringList names;
    bool cards = false;
    bool tree = false;
    // A backup that can be listed and restored; a stray copy is not one.
    bool complete() const { return cards && tree; }
};

// A backup's pair of copies in its folder.
QString CardCopy(const QString& dir, std::int32_t stamp)
{
    return Join(dir, StampText(stamp) + QStringLiteral(".vcb"));
}
QString TreeCopy(const QString& dir, std::int32_t stamp)
{
    return Join(dir, StampText(stamp) + QStringLiteral(".tre"));
}

// A backup is written as a pair, staged like a database (DatabasePair.h): one
// that was cut off is finished or dropped here, before its folder is read,
// and the temporary of a copy cut off in its write goes.
void CompleteStagedBackups(const QString& dir)
{
    if (!QFileInfo(dir).isDir())
        return;
    std::set<std::int32_t> staged;
    for (const QString& name : mq::ListFiles(dir)) {
        if (mq::IsAtomicWriteTemporary(name))
            RemoveFile(Join(dir, name));
        else if (const auto stamp = StampOfName(name); stamp && name.endsWith(QStringLiteral(".new")))
            staged.insert(*stamp);
    }
    for (const std::int32_t stamp : staged)
        CompleteFilePairSave(CardCopy(dir, stamp), TreeCopy(dir, stamp));
}

// The files of each backup stamp of a folder, .vcb and .tre alike, by stamp.
std::map<std::int32_t, BackupCopies> BackupFiles(const QString& dir)
{
    std::map<std::int32_t, BackupCopies> files;
    for (const bool cards : {true, false}) {
        for (const QString& name : mq::ListFiles(dir, cards ? QStringLiteral("*.vcb") : QStringLiteral("*.tre"))) {
            if (const auto stamp = StampOfName(name)) {
                BackupCopies& copies = files[*stamp];
                copies.names << name;
                (cards ? copies.cards : copies.tree) = true;
            }
        }
    }
    return files;
}

// Keeps the `keep` stamp (when it is a backup) and the newest others up to
// ten complete backups; deletes the files of every stamp older than the last
// backup kept, stray copies included. Stray copies newer than that stay: they
// count for nothing, and a backup of their period completes them.
void PruneFolder(const QString& dir, std::optional<std::int32_t> keep)
{
    const auto files = BackupFiles(dir);
    int kept = 0;
    if (keep) {
        const auto it = files.find(*keep);
        kept = it != files.end() && it->second.complete() ? 1 : 0;
    }
    for (auto it = files.rbegin(); it != files.rend(); ++it) {
        if (keep && it->first == *keep)
            continue;
        if (kept < kBackupsKept) {
            kept += it->second.complete() ? 1 : 0;
            continue;
        }
        for (const QString& name : it->second.names)
            RemoveFile(Join(dir, name));
    }
}

// The date and the two-hour period of a stamp, worked out in whole numbers so
// that a period never shows as a minute before its hour.
QString StampCaption(std::int32_t stamp)
{
    std::int32_t day = stamp / 12;
    std::int32_t period = stamp % 12;
    if (period < 0) {
        period += 12;
        day -= 1;
    }
    const QDate date = mq::DateOfDay(day);
    const QTime time(period * 2, 0);
    return date.toString(UiTexts::BackupDateFormat) + QStringLiteral(" - ") + time.toString(UiTexts::BackupTimeFormat);
}

// The name the phone is sent: the file's own 8-bit characters, a letter in
// capitals only where its capital is one 8-bit character too ("ÿ" and "ß"
// stay as they are). Nothing when the name cannot be told in 8 bits.
std::optional<QByteArray> PackageName(const QString& name)
{
    QByteArray out;
    for (const QChar c : name) {
        if (c.unicode() > 0xFF)
            return std::nullopt;
        const QChar upper = c.toUpper();
        out.append(static_cast<char>(upper.unicode() <= 0xFF ? upper.unicode() : c.unicode()));
    }
    return out;
}

// The restore points of <db>.obn in the backup folder; a missing file is created with
// four -1.
TRestorePoints ReadRestorePoints(const QString& backupDir, const QString& db)
{
    const QString path = Join(backupDir, db + QStringLiteral(".obn"));
    if (QFileInfo::exists(path))
        return RestorePointFile::Read(mq::ReadWholeFile(path, kMaxRestorePointFileBytes));
    TRestorePoints points;
    points.fill(-1);
    mq::WriteFileAtomic(path, RestorePointFile::Write(points));
    return points;
}

// Makes the stamp the newest slot of <db>.obn (unless it is already) and
// writes the file; the restore points as they now are.
TRestorePoints PutRestorePoint(const QString& backupDir, const QString& db, std::int32_t stamp)
{
    TRestorePoints points = ReadRestorePoints(backupDir, db);
    if (points[0] != stamp) {
        std::copy_backward(points.begin(), points.end() - 1, points.end());
        points[0] = stamp;
    }
    mq::WriteFileAtomic(Join(backupDir, db + QStringLiteral(".obn")), RestorePointFile::Write(points));
    return points;
}

// The backup of `stamp` from the files' bytes, its restore point and the
// pruning of the oldest copies; the restore points as they now are.
// The copies are as private as the files they copy.
TRestorePoints WriteBackup(const QString& backupDir, const QString& db, std::int32_t stamp, const QByteArray& cards,
                           const QByteArray& tree, std::optional<QFileDevice::Permissions> cardMode,
                           std::optional<QFileDevice::Permissions> treeMode)
{
    const QString dir = Join(backupDir, db);
    // Both copies as one pair: a backup cut off anywhere is this period's
    // earlier pair or the new one, never half of each.
    SaveFilePair(CardCopy(dir, stamp), TreeCopy(dir, stamp), cards, tree, cardMode, treeMode);
    const TRestorePoints points = PutRestorePoint(backupDir, db, stamp);
    // The new copy counts among the ten kept, whatever the clock did since the
    // older ones were made.
    PruneFolder(dir, stamp);
    return points;
}

// The whole of a file already open, read from its start; the reason why not.
QByteArray ReadOpenFile(int fd, const QString& path)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw EInOutError(QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), Reason(errno)));
    const qint64 limit =
        path.endsWith(QStringLiteral(".TRE"), Qt::CaseInsensitive) ? kMaxTreFileBytes : kMaxVcbFileBytes;
    if (!S_ISREG(st.st_mode) || st.st_size > limit)
        throw EInOutError(
            QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(path), Reason(EINVAL)));
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::pread(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got), got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            throw EInOutError(QStringLiteral("Cannot read file %1: %2")
                                  .arg(QDir::toNativeSeparators(path), n < 0 ? Reason(errno) : Reason(EIO)));
        got += n;
    }
    return bytes;
}

// The one backup that may be under way off the GUI thread, whichever backup
// store started it. Only the GUI thread starts, waits for and tells of one.
struct TBackgroundBackup {
    std::thread worker;
    std::atomic<bool> done{false};
    QString error; // the worker's, read once it is done
    std::function<void(const QString&)> failed;
    bool told = false;
};

class TBackupWorker {
public:
    // The program's end waits for the backup, whoever is left to tell.
    ~TBackupWorker() { Wait(false); }

    std::shared_ptr<TBackgroundBackup> job;

    void Wait(bool tell)
    {
        if (!job)
            return;
        const std::shared_ptr<TBackgroundBackup> j = std::move(job);
        j->worker.join();
        if (tell)
            Tell(*j);
        j->told = true;
    }

    // Once: the reason a backup was not made goes to whoever asked for it.
    static void Tell(TBackgroundBackup& j)
    {
        if (j.told)
            return;
        j.told = true;
        if (!j.error.isEmpty() && j.failed)
            j.failed(j.error);
    }
};

TBackupWorker& Worker()
{
    static TBackupWorker worker;
    return worker;
}

} // namespace

THardDiskSync::THardDiskSync(const QString& text) : Text(text) {}

THardDiskSync::~THardDiskSync() { Worker().Wait(false); }

void THardDiskSync::WaitForBackup() { Worker().Wait(true); }

bool THardDiskSync::BackupPending() { return Worker().job && !Worker().job->done.load(); }

void THardDiskSync::BackUpOpenedDatabase(const QString& db, std::function<void(const QString&)> failed)
{
    WaitForBackup();
    int fds[2] = {-1, -1};
    const auto closeFiles = [&fds] {
        for (int& fd : fds) {
            if (fd >= 0)
                ::close(fd);
            fd = -1;
        }
    };
    try {
        CheckDatabaseName(db);
        const QString backupDir = mq::EnsureDir(kBackupDir);
        const QString dir = mq::EnsureDir(kBackupDir + QLatin1Char('/') + db);
        CompleteStagedBackups(dir);
        const std::int32_t stamp = CurrentStamp();
        if (QFileInfo::exists(CardCopy(dir, stamp)))
            return; // this period has its backup
        // Opened here, the files are the ones the open has just read: a save
        // renames new files into their place and leaves these as they are.
        const QString paths[2] = {mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".VCB")),
                                  mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".TRE"))};
        for (int i = 0; i < 2; ++i) {
            // Never waits on a pipe put in the file's place since the read.
            fds[i] = ::open(QFile::encodeName(paths[i]).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
            if (fds[i] < 0)
                throw EInOutError(
                    QStringLiteral("Cannot read file %1: %2").arg(QDir::toNativeSeparators(paths[i]), Reason(errno)));
        }
        auto job = std::make_shared<TBackgroundBackup>();
        job->failed = std::move(failed);
        const int cardsFd = fds[0];
        const int treeFd = fds[1];
        fds[0] = fds[1] = -1;
        const auto cardMode = mq::KeptPermissions(paths[0]);
        const auto treeMode = mq::KeptPermissions(paths[1]);
        job->worker = std::thread([job, backupDir, db, stamp, cardsFd, treeFd, paths, cardMode, treeMode] {
            try {
                WriteBackup(backupDir, db, stamp, ReadOpenFile(cardsFd, paths[0]), ReadOpenFile(treeFd, paths[1]),
                            cardMode, treeMode);
            } catch (const Exception& e) {
                job->error = e.message();
            } catch (const std::exception& e) {
                job->error = QString::fromLocal8Bit(e.what());
            }
            ::close(cardsFd);
            ::close(treeFd);
            job->done = true;
            // Told on the GUI thread as soon as its loop runs; a wait tells at once.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [job] { TBackupWorker::Tell(*job); }, Qt::QueuedConnection);
        });
        Worker().job = std::move(job);
    } catch (const Exception& e) {
        closeFiles();
        if (failed)
            failed(e.message());
    }
}

std::int32_t THardDiskSync::CurrentStamp() { return mq::Wrap32(mq::Trunc(mq::Now() * 12)); }

QStringList THardDiskSync::GetFileList(const QString& mask, bool files, bool fullPath, bool folders)
{
    QString m = mask;
    m.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype cut = m.lastIndexOf(QLatin1Char('/'));
    const QString folder = cut >= 0 ? m.left(cut + 1) : QString();
    QString wildcard = m.mid(cut + 1);
    if (wildcard == QLatin1String("*.*"))
        wildcard = QStringLiteral("*");
    const QString dir = folder.isEmpty() ? mq::WorkDir() : mq::OnDisk(folder);

    QStringList names;
    if (files)
        names << mq::ListFiles(dir, wildcard);
    if (folders)
        names << mq::ListDirs(dir, wildcard);
    mq::SortNames(names);
    if (fullPath) {
        const QString prefix = dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
        for (QString& n : names)
            n.prepend(prefix);
    }
    FileList = names;
    return names;
}

void THardDiskSync::MakeBackup(const QString& db, bool force)
{
    CheckDatabaseName(db);
    WaitForBackup();
    const QString dir = mq::EnsureDir(kBackupDir + QLatin1Char('/') + db);
    CompleteStagedBackups(dir);
    const std::int32_t stamp = CurrentStamp();
    if (!force && QFileInfo::exists(CardCopy(dir, stamp)))
        return;

    const QString vcbPath = mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".VCB"));
    const QString trePath = mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".TRE"));
    const QByteArray vcb = ReadDatabaseFile(vcbPath);
    const QByteArray tre = ReadDatabaseFile(trePath);
    RestorePoints = WriteBackup(mq::EnsureDir(kBackupDir), db, stamp, vcb, tre, mq::KeptPermissions(vcbPath),
                                mq::KeptPermissions(trePath));
}

void THardDiskSync::PruneBackups(const QString& db)
{
    CheckDatabaseName(db);
    WaitForBackup();
    CompleteStagedBackups(mq::ResolvePath(kBackupDir + QLatin1Char('/') + db));
    PruneFolder(mq::ResolvePath(kBackupDir + QLatin1Char('/') + db), std::nullopt);
}

void THardDiskSync::LoadRestorePoints(const QString& db)
{
    CheckDatabaseName(db);
    WaitForBackup();
    RestorePoints = ReadRestorePoints(mq::EnsureDir(kBackupDir), db);
}

void THardDiskSync::AddRestorePoint(const QString& db, std::int32_t stamp)
{
    CheckDatabaseName(db);
    WaitForBackup();
    RestorePoints = PutRestorePoint(mq::EnsureDir(kBackupDir), db, stamp);
}

bool THardDiskSync::IsRestorePoint(std::int32_t stamp) const
{
    return std::find(RestorePoints.begin(), RestorePoints.end(), stamp) != RestorePoints.end();
}

QStringList THardDiskSync::ListBackups(const QString& db, QStringList& fileNames, QStringList& kinds)
{
    WaitForBackup();
    LoadRestorePoints(db);
    const QString dir = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db);
    CompleteStagedBackups(dir);
    std::vector<std::pair<std::int32_t, QString>> backups;
    for (const QString& name : mq::ListFiles(dir, QStringLiteral("*.vcb"))) {
        if (const auto stamp = StampOfName(name))
            backups.emplace_back(*stamp, name);
    }
    // By stamp as a number: a name-ordered listing would put a seven-digit
    // stamp before the six-digit ones.
    std::stable_sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    QStringList captions;
    fileNames.clear();
    kinds.clear();
    for (const auto& [stamp, name] : backups) {
        kinds << (IsRestorePoint(stamp) ? UiTexts::BackupBeforeRestore : UiTexts::StandardRestorePoint);
        captions << StampCaption(stamp);
        fileNames << name;
    }
    FileList = fileNames;
    return captions;
}

void THardDiskSync::RestoreBackup(const QString& db, const QString& stamp)
{
    CheckDatabaseName(db);
    WaitForBackup();
    const auto number = StampOfName(stamp.trimmed());
    if (!number || stamp.contains(QLatin1Char('.')))
        throw Exception(UiTexts::NoSuchBackupPoint.arg(stamp));
    const QString backupDir = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db);
    CompleteStagedBackups(backupDir);
    const QByteArray vcb = ReadDatabaseFile(CardCopy(backupDir, *number));
    const QByteArray tre = ReadDatabaseFile(TreeCopy(backupDir, *number));
    // The present state is saved before anything of it is replaced.
    MakeBackup(db, true);
    // Staged and renamed as a save is: a restore cut off anywhere leaves the
    // present pair or the restored one, and the next open finishes it.
    SaveDatabasePair(mq::EnsureDir(kVclDir) + QLatin1Char('/') + db, vcb, tre);
}

void THardDiskSync::TidyDatabaseFolder()
{
    WaitForBackup();
    const QString vclDir = mq::ResolvePath(kVclDir);
    for (const QString& name : QFileInfo(vclDir).isDir() ? mq::ListFiles(vclDir) : QStringList()) {
        const QString path = Join(vclDir, name);
        // A save or restore cut off after its pair was staged is finished, one
        // cut off before is dropped.
        if (name.endsWith(QStringLiteral(".TRE.new"), Qt::CaseInsensitive)
            || name.endsWith(QStringLiteral(".VCB.new"), Qt::CaseInsensitive)) {
            CompletePairSave(path.chopped(8));
            continue;
        }
        // A temporary whose write was cut off, or the copies an earlier restore
        // staged under their stamp names: nobody will ever finish them.
        const bool restoreCopy = StampOfName(name).has_value()
            && (name.endsWith(QStringLiteral(".vcb"), Qt::CaseInsensitive)
                || name.endsWith(QStringLiteral(".tre"), Qt::CaseInsensitive))
            && name.count(QLatin1Char('.')) == 1;
        if (mq::IsAtomicWriteTemporary(name) || restoreCopy)
            RemoveFile(path);
    }
    // The backups: a restore-point file cut off in its write, and each
    // database's copies as a backup cut off left them.
    const QString backupDir = mq::ResolvePath(kBackupDir);
    if (!QFileInfo(backupDir).isDir())
        return;
    for (const QString& name : mq::ListFiles(backupDir)) {
        if (mq::IsAtomicWriteTemporary(name))
            RemoveFile(Join(backupDir, name));
    }
    for (const QString& db : mq::ListDirs(backupDir))
        CompleteStagedBackups(Join(backupDir, db));
}

void THardDiskSync::DeleteAllBackups(const QString& db)
{
    CheckDatabaseName(db);
    WaitForBackup();
    const QString dir = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db);
    if (QFileInfo(dir).isDir())
        DeleteAllFiles(dir);
    const QString obn = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db + QStringLiteral(".obn"));
    if (QFileInfo::exists(obn))
        RemoveFile(obn);
}

void THardDiskSync::PcSnapshot()
{
    WaitForBackup();
    // The snapshot of a sync that never finished is the only copy of the
    // databases as they were before it: they are put back before it goes.
    RestoreSnapshot();
    const QString pcDir = mq::EnsureDir(kPcDir);
    DeleteAllFiles(pcDir);
    const QString vclDir = mq::EnsureDir(kVclDir);
    const QStringList before = mq::ListFiles(vclDir);
    // The databases, as the list shows them, each as its pair; anything else
    // in the folder (a temporary, a copy left by a cut restore) is no database.
    const QStringList databases = mq::ListFiles(vclDir, QStringLiteral("V???.VCB"));
    for (const QString& name : databases) {
        const QString tree = name.chopped(3) + QStringLiteral("TRE");
        mq::WriteFileAtomic(Join(pcDir, name), ReadDatabaseFile(Join(vclDir, name)),
                            mq::KeptPermissions(Join(vclDir, name)));
        mq::WriteFileAtomic(Join(pcDir, tree), ReadDatabaseFile(Join(vclDir, tree)),
                            mq::KeptPermissions(Join(vclDir, tree)));
    }
    for (const QString& name : databases)
        MakeBackup(name.chopped(4), false);
    // Written last: from here until the sync is kept or undone, a start finds
    // the sync unfinished and puts the databases back.
    mq::WriteFileAtomic(Join(pcDir, kUnfinishedList), before.join(QLatin1Char('\n')).toUtf8());
}

void THardDiskSync::RestoreSnapshot()
{
    const QString pcDir = mq::ResolvePath(kPcDir);
    const QString list = Join(pcDir, kUnfinishedList);
    if (!QFileInfo::exists(list))
        return;
    const QStringList before =
        QString::fromUtf8(mq::ReadWholeFile(list, kMaxUnfinishedListBytes)).split(QLatin1Char('\n'));
    const QString vclDir = mq::EnsureDir(kVclDir);
    // Each pair as a save writes it: a restore cut off anywhere leaves every
    // database whole, and the list left beside the snapshot has the next
    // start do it all again.
    for (const QString& name : mq::ListFiles(pcDir, QStringLiteral("V???.VCB"))) {
        const QByteArray cards = ReadDatabaseFile(Join(pcDir, name));
        const QByteArray tree = ReadDatabaseFile(Join(pcDir, name.chopped(3) + QStringLiteral("TRE")));
        const QString base = Join(vclDir, name.chopped(4));
        const QString cardFile = mq::OnDisk(base + QStringLiteral(".VCB"));
        const QString treeFile = mq::OnDisk(base + QStringLiteral(".TRE"));
        if (!HoldsBytes(cardFile, cards) || !HoldsBytes(treeFile, tree)) {
            // A database the sync deleted comes back as private as it was.
            auto mode = [](const QString& file, const QString& copy) {
                const auto kept = mq::KeptPermissions(file);
                return kept ? kept : mq::KeptPermissions(copy);
            };
            SaveFilePair(cardFile, treeFile, cards, tree, mode(cardFile, Join(pcDir, name)),
                         mode(treeFile, Join(pcDir, name.chopped(3) + QStringLiteral("TRE"))));
        }
    }
    // The databases the sync made go, each card file before its tree so that
    // a cut leaves no database without its tree; every other file stays.
    QStringList made;
    for (const QString& name : mq::ListFiles(vclDir)) {
        if (IsDatabaseFileName(name) && !before.contains(name, Qt::CaseInsensitive))
            made << name;
    }
    std::stable_partition(made.begin(), made.end(), [](const QString& name) {
        return name.endsWith(QStringLiteral(".VCB"), Qt::CaseInsensitive);
    });
    for (const QString& name : made)
        RemoveFile(Join(vclDir, name));
    RemoveFile(list);
}

void THardDiskSync::KeepSyncResult() { RemoveFile(mq::ResolvePath(kPcDir + QLatin1Char('/') + kUnfinishedList)); }

bool THardDiskSync::RestoreUnfinishedSync()
{
    if (!QFileInfo::exists(mq::ResolvePath(kPcDir + QLatin1Char('/') + kUnfinishedList)))
        return false;
    RestoreSnapshot();
    return true;
}

void THardDiskSync::DeleteAllFiles(const QString& folder)
{
    const QString dir = mq::OnDisk(folder);
    for (const QString& name : mq::ListFiles(dir))
        RemoveFile(Join(dir, name));
}

void THardDiskSync::Pack(qint64& length, QByteArray& buffer)
{
    const QString vclDir = mq::ResolvePath(kVclDir);
    // The phone reads names of 8-bit characters; a database whose name has
    // others stays on this computer, and the user is told which.
    std::vector<std::pair<QString, QByteArray>> databases;
    QStringList leftOut;
    for (const QString& name : mq::ListFiles(vclDir, QStringLiteral("V???.VCB"))) {
        if (const auto sent = PackageName(name))
            databases.emplace_back(name, *sent);
        else
            leftOut << name.chopped(4);
    }
    const qsizetype files = static_cast<qsizetype>(databases.size()) * 2;
    if (files > kPackageMaxFiles)
        throw Exception(UiTexts::SyncPackageTooManyFiles.arg(files));

    SyncPackage::TPackageWriter w(static_cast<int>(files));
    for (const auto& [name, sent] : databases) {
        // The file's own name on disk; the program's own spelling on the wire.
        const QString vcbPath = Join(vclDir, name);
        const QString trePath = Join(vclDir, name.chopped(3) + QStringLiteral("TRE"));
        w.Add(sent, ReadDatabaseFile(vcbPath), vcbPath);
        w.Add(sent.chopped(3) + "TRE", ReadDatabaseFile(trePath), trePath);
    }
    if (!leftOut.isEmpty())
        mq::MessageBox(UiTexts::SyncPackageNamesLeftOut.arg(leftOut.join(QStringLiteral(", "))), UiTexts::Info,
                       mq::Buttons::Ok, mq::Icon::Warning);
    buffer = w.Finish();
    // The transport takes a length of 0 for "nothing to send".
    length = files > 0 ? buffer.size() : 0;
}

void THardDiskSync::SetBuffer(const QByteArray& bytes, qsizetype length)
{
    Buffer = bytes.left(std::clamp<qsizetype>(length, 0, bytes.size()));
}

void THardDiskSync::SetBuffer(const char* bytes, qsizetype length)
{
    Buffer = length > 0 && bytes ? QByteArray(bytes, length) : QByteArray();
}

void THardDiskSync::CheckReceivedPackage() const
{
    const std::vector<SyncPackage::TPackageEntry> entries = SyncPackage::Read(Buffer);
    // The phone says how many files come and ends them with its marker: a
    // count that differs means files were lost or are not what they seem.
    const qsizetype end = entries.empty() ? 1 : entries.back().Offset + entries.back().Length;
    const int announced = Buffer.isEmpty() ? 0 : static_cast<std::uint8_t>(Buffer[0]);
    if (static_cast<int>(entries.size()) != announced
        || (end < Buffer.size() && static_cast<std::uint8_t>(Buffer[end]) != kPackageEndMarker))
        throw Exception(UiTexts::SyncPackageCountWrong.arg(announced));
    std::map<QString, QByteArray> files;
    for (const auto& e : entries) {
        if (!files.emplace(e.Name, Buffer.mid(e.Offset, e.Length)).second)
            throw Exception(UiTexts::SyncPackageFileTwice.arg(e.Name));
    }
    for (const auto& [name, bytes] : files) {
        const bool cards = name.endsWith(QStringLiteral(".VCB"));
        const QString other = name.chopped(3) + (cards ? QStringLiteral("TRE") : QStringLiteral("VCB"));
        const auto partner = files.find(other);
        if (partner == files.end())
            throw Exception(UiTexts::SyncPackageHalfPair.arg(name, other));
        if (!cards)
            continue;
        // The merge reads both files of each pair: one it could not read would
        // stop the sync only after the phone's last copy was gone.
        try {
            TFolderTree tree;
            tree.LoadFromBytes(partner->second);
            TDMan store;
            store.LoadFromBytes(bytes);
        } catch (const Exception& e) {
            throw Exception(UiTexts::SyncPackageDatabaseUnreadable.arg(name.chopped(4), e.message()));
        }
    }
}

void THardDiskSync::Unpack()
{
    // Everything is checked before the first file is written, so a damaged
    // package leaves no half of itself behind.
    const std::vector<SyncPackage::TPackageEntry> entries = SyncPackage::Read(Buffer);
    if (entries.empty())
        return;

    const QString dir = mq::EnsureDir(kMobilDir);
    for (const auto& e : entries)
        mq::WriteFileAtomic(Join(dir, e.Name), Buffer.mid(e.Offset, e.Length));
}
