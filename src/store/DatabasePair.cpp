#include "store/DatabasePair.h"

#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const QString kStaged = QStringLiteral(".new");

// Existing files are written under their own spelling, whatever the letter case.
QString CardFile(const QString& basePath) { return mq::OnDisk(basePath + QStringLiteral(".VCB")); }
QString TreeFile(const QString& basePath) { return mq::OnDisk(basePath + QStringLiteral(".TRE")); }

// A rename is only lasting once the folder that holds the name is on the disk.
void SyncFolderOf(const QString& path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// Replaces `to` by `from` in one step.
void Replace(const QString& from, const QString& to)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        throw EInOutError(QStringLiteral("Cannot replace %1: %2").arg(to, QString::fromLocal8Bit(std::strerror(errno))));
    SyncFolderOf(to);
}

void Remove(const QString& path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw EInOutError(QStringLiteral("Cannot delete %1").arg(path));
}

} // namespace

QString StagedCardFile(const QString& basePath) { return CardFile(basePath) + kStaged; }
QString StagedTreeFile(const QString& basePath) { return TreeFile(basePath) + kStaged; }

void SaveDatabasePair(const QString& basePath, const QByteArray& cards, const QByteArray& tree)
{
    const QString stagedCards = StagedCardFile(basePath);
    const QString stagedTree = StagedTreeFile(basePath);
    // A staged pair of an earlier save that never finished is older than this
    // one. The tree goes first: staged cards alone are always dropped.
    Remove(stagedTree);
    Remove(stagedCards);
    mq::WriteFileAtomic(stagedCards, cards);
    mq::WriteFileAtomic(stagedTree, tree);
    // From here the new pair is complete on disk: whatever happens, the next
    // open finishes these two steps.
    Replace(stagedCards, CardFile(basePath));
    Replace(stagedTree, TreeFile(basePath));
}

void CompletePairSave(const QString& basePath)
{
    const QString stagedCards = StagedCardFile(basePath);
    const QString stagedTree = StagedTreeFile(basePath);
    if (QFile::exists(stagedTree)) {
        // Both were staged, so the new pair is whole: finish it. Without staged
        // cards they are already in place.
        if (QFile::exists(stagedCards))
            Replace(stagedCards, CardFile(basePath));
        Replace(stagedTree, TreeFile(basePath));
        return;
    }
    // The cards were staged but the tree never was: the old pair stands.
    Remove(stagedCards);
}
