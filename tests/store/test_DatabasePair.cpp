#include "common/FileIo.h"
#include "store/DatabasePair.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using mqtest::TempWorkDir;

// Every state a save of the pair can be cut off in, and what the next open finds.
TEST(DatabasePair, ACutOffSaveIsFinishedOrDroppedAsAPair)
{
    const struct {
        const char* what;
        const char* stagedCards; // null: no such file
        const char* stagedTree;
        const char* cards; // in place before the repair
        const char* tree;
        const char* expectedCards;
        const char* expectedTree;
    } cases[] = {
        {"nothing staged", nullptr, nullptr, "old cards", "old tree", "old cards", "old tree"},
        {"cut off while staging the tree", "new cards", nullptr, "old cards", "old tree", "old cards", "old tree"},
        {"both staged", "new cards", "new tree", "old cards", "old tree", "new cards", "new tree"},
        {"cards already in place", nullptr, "new tree", "new cards", "old tree", "new cards", "new tree"},
        {"a first save of a new database", "new cards", "new tree", nullptr, nullptr, "new cards", "new tree"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkDir dir;
        const QString base = dir.file(QStringLiteral("V001"));
        const auto put = [&](const QString& name, const char* bytes) {
            if (bytes)
                dir.write(name, bytes);
        };
        put(QStringLiteral("V001.VCB"), c.cards);
        put(QStringLiteral("V001.TRE"), c.tree);
        put(QStringLiteral("V001.VCB.new"), c.stagedCards);
        put(QStringLiteral("V001.TRE.new"), c.stagedTree);
        CompletePairSave(base);
        EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), QByteArray(c.expectedCards));
        EXPECT_EQ(dir.read(QStringLiteral("V001.TRE")), QByteArray(c.expectedTree));
        EXPECT_FALSE(dir.exists(QStringLiteral("V001.VCB.new")));
        EXPECT_FALSE(dir.exists(QStringLiteral("V001.TRE.new")));
    }
}

TEST(DatabasePair, SaveReplacesBothAndDropsAStaleStagedPair)
{
    TempWorkDir dir;
    dir.write(QStringLiteral("V001.VCB"), "old cards");
    dir.write(QStringLiteral("V001.TRE"), "old tree");
    dir.write(QStringLiteral("V001.TRE.new"), "stale tree");
    SaveDatabasePair(dir.file(QStringLiteral("V001")), "new cards", "new tree");
    EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), QByteArray("new cards"));
    EXPECT_EQ(dir.read(QStringLiteral("V001.TRE")), QByteArray("new tree"));
    EXPECT_FALSE(dir.exists(QStringLiteral("V001.TRE.new")));
}

TEST(DatabasePair, AFailedWriteLeavesTheOldPair)
{
    TempWorkDir dir;
    dir.write(QStringLiteral("V001.VCB"), "old cards");
    dir.write(QStringLiteral("V001.TRE"), "old tree");
    {
        // The disk fills up while the tree is staged.
        mq::ScopedWriteFailure full(12);
        EXPECT_ANY_THROW(SaveDatabasePair(dir.file(QStringLiteral("V001")), "new cards", "new tree"));
    }
    CompletePairSave(dir.file(QStringLiteral("V001")));
    EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), QByteArray("old cards"));
    EXPECT_EQ(dir.read(QStringLiteral("V001.TRE")), QByteArray("old tree"));
}

// What others may do with any file of the folder, at the worst moment seen.
QString g_watched;
QFile::Permissions g_widest;

void WatchOthersRights()
{
    const QFile::Permissions others = QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup;
    for (const QFileInfo& file : QDir(g_watched).entryInfoList(QDir::Files))
        g_widest |= file.permissions() & others;
}

// A database only its owner may read stays so through a save, at every step
// of it, and so does the next open's finishing of a save cut off.
TEST(DatabasePair, APrivateDatabaseStaysPrivate)
{
    TempWorkDir dir;
    const QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    for (const char* name : {"V001.VCB", "V001.TRE"}) {
        dir.write(QLatin1String(name), "old");
        QFile::setPermissions(dir.file(QLatin1String(name)), ownerOnly);
    }
    g_watched = dir.path();
    g_widest = {};
    mq::SetFileChangeObserver(WatchOthersRights);
    SaveDatabasePair(dir.file(QStringLiteral("V001")), "new cards", "new tree");
    mq::SetFileChangeObserver(nullptr);
    WatchOthersRights();
    EXPECT_EQ(g_widest, QFile::Permissions());
    EXPECT_EQ(dir.read(QStringLiteral("V001.VCB")), QByteArray("new cards"));

    // A staged pair left by a save cut off before this mode was kept.
    dir.write(QStringLiteral("V001.VCB.new"), "cut cards");
    dir.write(QStringLiteral("V001.TRE.new"), "cut tree");
    CompletePairSave(dir.file(QStringLiteral("V001")));
    for (const char* name : {"V001.VCB", "V001.TRE"})
        EXPECT_EQ(QFile::permissions(dir.file(QLatin1String(name))) & 0x7077, ownerOnly)
            << name; // owner, group, others
}

} // namespace
