#include "store/DatabasePair.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "store/format/TreRecords.h"
#include "store/format/VcbRecords.h"
#include "store/uloc.h"

#include <QDir>
#include <QFile>

namespace {

const QString kStaged = QStringLiteral(".new");

// Existing files are written under their own spelling, whatever the letter case.
QString CardFile(const QString& basePath) { return mq::OnDisk(basePath + QStringLiteral(".VCB")); }
QString TreeFile(const QString& basePath) { return mq::OnDisk(basePath + QStringLiteral(".TRE")); }

} // namespace

QString StagedName(const QString& file) { return file + kStaged; }

namespace {
qint64 DatabaseFileLimit(const QString& path)
{
    return path.endsWith(QStringLiteral(".tre"), Qt::CaseInsensitive) ? kMaxTreFileBytes : kMaxVcbFileBytes;
}
} // namespace

void CheckDatabaseFileSize(const QString& path)
{
    const qint64 limit = DatabaseFileLimit(path);
    const qint64 size = mq::FileSizeOf(path);
    if (size <= limit)
        return;
    constexpr qint64 kMB = 1024 * 1024;
    throw EFileUnusable(
        UiTexts::DatabaseFileTooLarge.arg(QDir::toNativeSeparators(path)).arg(size / kMB).arg(limit / kMB));
}

QByteArray ReadDatabaseFile(const QString& path)
{
    CheckDatabaseFileSize(path);
    return mq::ReadWholeFile(path, DatabaseFileLimit(path));
}
QString StagedCardFile(const QString& basePath) { return StagedName(CardFile(basePath)); }
QString StagedTreeFile(const QString& basePath) { return StagedName(TreeFile(basePath)); }

void SaveDatabasePair(const QString& basePath, const QByteArray& cards, const QByteArray& tree)
{
    SaveFilePair(CardFile(basePath), TreeFile(basePath), cards, tree);
}

void CompletePairSave(const QString& basePath) { CompleteFilePairSave(CardFile(basePath), TreeFile(basePath)); }

void SaveFilePair(const QString& cardFile, const QString& treeFile, const QByteArray& cards, const QByteArray& tree,
                  std::optional<QFileDevice::Permissions> cardMode, std::optional<QFileDevice::Permissions> treeMode)
{
    const QString stagedCards = StagedName(cardFile);
    const QString stagedTree = StagedName(treeFile);
    // A staged pair of an earlier save that never finished is older than this
    // one. The tree goes first: staged cards alone are always dropped.
    mq::RemoveFile(stagedTree);
    mq::RemoveFile(stagedCards);
    try {
        // Staged with the old files' modes: a private database stays private.
        mq::WriteFileAtomic(stagedCards, cards, cardMode ? cardMode : mq::KeptPermissions(cardFile));
        mq::WriteFileAtomic(stagedTree, tree, treeMode ? treeMode : mq::KeptPermissions(treeFile));
    } catch (const Exception&) {
        // Nothing of the new pair is in place yet: it goes, the old pair stays.
        mq::RemoveFile(stagedCards);
        throw;
    }
    // From here the new pair is complete on disk: whatever happens, the next
    // open finishes these two steps.
    mq::ReplaceFile(stagedCards, cardFile);
    mq::ReplaceFile(stagedTree, treeFile);
}

void CompleteFilePairSave(const QString& cardFile, const QString& treeFile)
{
    const QString stagedCards = StagedName(cardFile);
    const QString stagedTree = StagedName(treeFile);
    if (QFile::exists(stagedTree)) {
        // Both were staged, so the new pair is whole: finish it. Without staged
        // cards they are already in place.
        if (QFile::exists(stagedCards))
            mq::ReplaceFile(stagedCards, cardFile);
        mq::ReplaceFile(stagedTree, treeFile);
        return;
    }
    // The cards were staged but the tree never was: the old pair stands.
    mq::RemoveFile(stagedCards);
}
