#include "store/UHardDiskSync.h"

#include "common/Arith.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/LeFields.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/format/RestorePointFile.h"
#include "store/format/SyncPackage.h"
#include "store/uloc.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <vector>

THardDiskSync* HardDiskSync = nullptr;

namespace {

const QString kVclDir = QStringLiteral("DATA/VCL");
const QString kBackupDir = QStringLiteral("DATA/DatabaseBackUp");
const QString kPcDir = QStringLiteral("DATA/BackUpPc");
const QString kMobilDir = QStringLiteral("DATA/BackUpMobil");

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

} // namespace

THardDiskSync::THardDiskSync(const QString& text) : Text(text) {}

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
    const QString dir = mq::EnsureDir(kBackupDir + QLatin1Char('/') + db);
    CompleteStagedBackups(dir);
    const std::int32_t stamp = CurrentStamp();
    if (!force && QFileInfo::exists(CardCopy(dir, stamp)))
        return;

    const QByteArray vcb = ReadDatabaseFile(mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".VCB")));
    const QByteArray tre = ReadDatabaseFile(mq::ResolvePath(kVclDir + QLatin1Char('/') + db + QStringLiteral(".TRE")));
    // Both copies as one pair: a backup cut off anywhere is this period's
    // earlier pair or the new one, never half of each.
    SaveFilePair(CardCopy(dir, stamp), TreeCopy(dir, stamp), vcb, tre);
    AddRestorePoint(db, stamp);
    // The new copy counts among the ten kept, whatever the clock did since the
    // older ones were made.
    Prune(db, stamp);
}

void THardDiskSync::PruneBackups(const QString& db)
{
    CheckDatabaseName(db);
    CompleteStagedBackups(mq::ResolvePath(kBackupDir + QLatin1Char('/') + db));
    PruneFolder(mq::ResolvePath(kBackupDir + QLatin1Char('/') + db), std::nullopt);
}

void THardDiskSync::Prune(const QString& db, std::int32_t keep)
{
    PruneFolder(mq::ResolvePath(kBackupDir + QLatin1Char('/') + db), keep);
}

void THardDiskSync::LoadRestorePoints(const QString& db)
{
    CheckDatabaseName(db);
    const QString path = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db + QStringLiteral(".obn"));
    if (!QFileInfo::exists(path)) {
        RestorePoints.fill(-1);
        WriteRestorePoints(db);
        return;
    }
    RestorePoints = RestorePointFile::Read(mq::ReadWholeFile(path, kMaxRestorePointFileBytes));
}

void THardDiskSync::AddRestorePoint(const QString& db, std::int32_t stamp)
{
    // Another database's slots may be in memory: start from this one's own.
    LoadRestorePoints(db);
    if (RestorePoints[0] != stamp) {
        std::copy_backward(RestorePoints.begin(), RestorePoints.end() - 1, RestorePoints.end());
        RestorePoints[0] = stamp;
    }
    WriteRestorePoints(db);
}

void THardDiskSync::WriteRestorePoints(const QString& db)
{
    const QString dir = mq::EnsureDir(kBackupDir);
    mq::WriteFileAtomic(Join(dir, db + QStringLiteral(".obn")), RestorePointFile::Write(RestorePoints));
}

bool THardDiskSync::IsRestorePoint(std::int32_t stamp) const
{
    return std::find(RestorePoints.begin(), RestorePoints.end(), stamp) != RestorePoints.end();
}

QStringList THardDiskSync::ListBackups(const QString& db, QStringList& fileNames, QStringList& kinds)
{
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
    const QString vclDir = mq::ResolvePath(kVclDir);
    if (!QFileInfo(vclDir).isDir())
        return;
    for (const QString& name : mq::ListFiles(vclDir)) {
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
}

void THardDiskSync::DeleteAllBackups(const QString& db)
{
    CheckDatabaseName(db);
    const QString dir = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db);
    if (QFileInfo(dir).isDir())
        DeleteAllFiles(dir);
    const QString obn = mq::ResolvePath(kBackupDir + QLatin1Char('/') + db + QStringLiteral(".obn"));
    if (QFileInfo::exists(obn))
        RemoveFile(obn);
}

void THardDiskSync::PcSnapshot()
{
    const QString pcDir = mq::EnsureDir(kPcDir);
    DeleteAllFiles(pcDir);
    const QString vclDir = mq::ResolvePath(kVclDir);
    // The databases, as the list shows them, each as its pair; anything else
    // in the folder (a temporary, a copy left by a cut restore) is no database.
    const QStringList databases = mq::ListFiles(vclDir, QStringLiteral("V???.VCB"));
    for (const QString& name : databases) {
        const QString tree = name.chopped(3) + QStringLiteral("TRE");
        mq::WriteFileAtomic(Join(pcDir, name), ReadDatabaseFile(Join(vclDir, name)));
        mq::WriteFileAtomic(Join(pcDir, tree), ReadDatabaseFile(Join(vclDir, tree)));
    }
    for (const QString& name : databases)
        MakeBackup(name.chopped(4), false);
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
