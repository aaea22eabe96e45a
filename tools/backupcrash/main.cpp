// Kills a process that restores a backup, makes a forced backup or takes the
// sync snapshot, before each of its file changes in turn (SIGKILL from inside,
// at the very call), and checks after each kill, as the next start would find
// it: every database opens whole, from before or from after; every backup is
// a whole pair, this period's from before or from after, the others untouched;
// nothing is left in DATA/VCL but the databases.
//
//   backupcrash run <empty folder>
//   backupcrash child <folder> <restore|backup|snapshot> <changes before the kill>
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UHardDiskSync.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 12 December 2026, noon: two-hour period 556422. An older backup is 556400.
constexpr double kNoon = 46368.5;
const QString kThisPeriod = QStringLiteral("556422");
const QString kOlder = QStringLiteral("556400");
constexpr int kCards = 300;

// A database whose folder name and every card's answer are one generation.
void MakeDatabase(const QString& base, const QString& generation)
{
    TFolderTree tree;
    TDMan store;
    store.Header.Name = generation;
    tree.NewRootBranch(generation);
    TVocabulary card;
    card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
    card.Answer = generation;
    for (int i = 0; i < kCards; ++i) {
        card.Question = QStringLiteral("question %1").arg(i);
        store.AddWord(card);
    }
    QDir().mkpath(QFileInfo(base).path());
    const QByteArray cards = store.SaveToBytes();
    const QByteArray treeBytes = tree.SaveToBytes(store);
    QFile c(base + (base.contains(QLatin1String("BackUp")) ? QStringLiteral(".vcb") : QStringLiteral(".VCB")));
    QFile t(base + (base.contains(QLatin1String("BackUp")) ? QStringLiteral(".tre") : QStringLiteral(".TRE")));
    if (!c.open(QIODevice::WriteOnly) || c.write(cards) != cards.size() || !t.open(QIODevice::WriteOnly)
        || t.write(treeBytes) != treeBytes.size())
        throw std::runtime_error("cannot prepare the folder");
}

void Prepare(const QString& folder)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V001"), QStringLiteral("now"));
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V002"), QStringLiteral("two"));
    MakeDatabase(folder + QStringLiteral("/DATA/DatabaseBackUp/V001/") + kOlder, QStringLiteral("old"));
    MakeDatabase(folder + QStringLiteral("/DATA/DatabaseBackUp/V001/") + kThisPeriod, QStringLiteral("period"));
    QDir().mkpath(folder + QStringLiteral("/DATA/BackUpPc"));
    QFile stale(folder + QStringLiteral("/DATA/BackUpPc/V009.VCB"));
    stale.open(QIODevice::WriteOnly);
}

// The generation of a pair of bytes, or what is wrong with it.
QString Generation(const QByteArray& cards, const QByteArray& treeBytes)
{
    TFolderTree tree;
    TDMan store;
    try {
        tree.LoadFromBytes(treeBytes);
        store.LoadFromBytes(cards);
    } catch (const Exception& e) {
        return QStringLiteral("unreadable: ") + e.message();
    }
    if (tree.Count() != 1 || store.CardTable.size() != std::size_t(kCards))
        return QStringLiteral("%1 folders and %2 cards").arg(tree.Count()).arg(store.CardTable.size());
    const QString generation = tree.Node(0).Name;
    for (const TVocabulary& card : store.CardTable) {
        if (card.Answer != generation)
            return QStringLiteral("cards of %1 beside the tree of %2").arg(card.Answer, generation);
    }
    return generation;
}

QString GenerationOfFiles(const QString& cardFile, const QString& treeFile)
{
    const bool cards = QFile::exists(cardFile);
    const bool tree = QFile::exists(treeFile);
    if (!cards || !tree)
        return cards || tree ? QStringLiteral("half a pair") : QStringLiteral("absent");
    return Generation(ReadDatabaseFile(cardFile), ReadDatabaseFile(treeFile));
}

// Opens a database as the program does, after the start's tidying.
QString OpenedGeneration(const QString& base)
{
    TFolderTree tree;
    TDMan store;
    try {
        KliknutiNaOtevriDatabazi(tree, store, base);
    } catch (const Exception& e) {
        return QStringLiteral("does not open: ") + e.message();
    }
    return Generation(store.SaveToBytes(), tree.SaveToBytes(store));
}

struct Operation {
    const char* name;
    QStringList database;   // what V001 may be afterwards
    QStringList thisPeriod; // what this period's backup of V001 may be
    QString finished;       // what V001 is once the operation ran through
};

const Operation kOperations[] = {
    {"restore", {"now", "old"}, {"period", "now"}, "old"},
    {"backup", {"now"}, {"period", "now"}, "now"},
    {"snapshot", {"now"}, {"period"}, "now"},
};

int g_changesLeft = 0;
void KillHere()
{
    if (g_changesLeft-- <= 0)
        ::raise(SIGKILL);
}

int Child(const QString& folder, const QString& operation, int changes)
{
    mq::SetWorkDir(folder);
    const mq::ScopedClock clock(kNoon);
    THardDiskSync sync;
    g_changesLeft = changes;
    mq::SetFileChangeObserver(&KillHere);
    if (operation == QLatin1String("restore"))
        sync.RestoreBackup(QStringLiteral("V001"), kOlder);
    else if (operation == QLatin1String("backup"))
        sync.MakeBackup(QStringLiteral("V001"), true);
    else
        sync.PcSnapshot();
    return 0;
}

// What is wrong after a kill (or after the operation ran through), as the next
// start of the program finds it; empty when all is whole.
QString Check(const QString& folder, const Operation& op, bool finished)
{
    mq::SetWorkDir(folder);
    const mq::ScopedClock clock(kNoon);
    THardDiskSync next;
    QStringList names, kinds;
    try {
        next.TidyDatabaseFolder();
        next.ListBackups(QStringLiteral("V001"), names, kinds);
        next.ListBackups(QStringLiteral("V002"), names, kinds);
    } catch (const Exception& e) {
        return QStringLiteral("the start fails: ") + e.message();
    }
    const QString vcl = folder + QStringLiteral("/DATA/VCL/");
    const QStringList files = QDir(vcl).entryList(QDir::Files, QDir::Name);
    if (files != QStringList{"V001.TRE", "V001.VCB", "V002.TRE", "V002.VCB"})
        return QStringLiteral("DATA/VCL holds ") + files.join(QStringLiteral(", "));
    const QString v001 = OpenedGeneration(vcl + QStringLiteral("V001"));
    if (!op.database.contains(v001) || (finished && v001 != op.finished))
        return QStringLiteral("V001 is ") + v001;
    if (const QString v002 = OpenedGeneration(vcl + QStringLiteral("V002")); v002 != QLatin1String("two"))
        return QStringLiteral("V002 is ") + v002;
    const QString backups = folder + QStringLiteral("/DATA/DatabaseBackUp/");
    auto backup = [&](const QString& db, const QString& stamp) {
        return GenerationOfFiles(backups + db + QLatin1Char('/') + stamp + QStringLiteral(".vcb"),
                                 backups + db + QLatin1Char('/') + stamp + QStringLiteral(".tre"));
    };
    if (const QString older = backup(QStringLiteral("V001"), kOlder); older != QLatin1String("old"))
        return QStringLiteral("the older backup is ") + older;
    if (const QString period = backup(QStringLiteral("V001"), kThisPeriod); !op.thisPeriod.contains(period))
        return QStringLiteral("this period's backup is ") + period;
    if (const QString other = backup(QStringLiteral("V002"), kThisPeriod); other != "absent" && other != "two")
        return QStringLiteral("V002's backup is ") + other;
    for (const QString& db : {QStringLiteral("V001"), QStringLiteral("V002")}) {
        const QStringList copies = QDir(backups + db).entryList(QDir::Files);
        for (const QString& name : copies) {
            if (!name.endsWith(QLatin1String(".vcb")) && !name.endsWith(QLatin1String(".tre")))
                return QStringLiteral("the backups of %1 hold %2").arg(db, name);
        }
    }
    if (finished && op.thisPeriod.size() == 1) {
        // The snapshot: exactly the database pairs, as they are.
        const QString pc = folder + QStringLiteral("/DATA/BackUpPc/");
        if (QDir(pc).entryList(QDir::Files, QDir::Name) != files)
            return QStringLiteral("the snapshot holds ") + QDir(pc).entryList(QDir::Files).join(QStringLiteral(", "));
        for (const QString& name : files) {
            if (ReadDatabaseFile(pc + name) != ReadDatabaseFile(vcl + name))
                return QStringLiteral("the snapshot's %1 differs").arg(name);
        }
    }
    return QString();
}

// Runs the child; true when it ran through, false when it was killed.
bool RunChild(const char* self, const QString& folder, const char* operation, int changes)
{
    const QByteArray folderBytes = QFile::encodeName(folder);
    const QByteArray changesText = QByteArray::number(changes);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "child", folderBytes.constData(), operation, changesText.constData(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string(operation) + ": the child failed");
    return true;
}

int Run(const char* self, const QString& folder)
{
    int kills = 0;
    for (const Operation& op : kOperations) {
        int points = 0;
        for (bool finished = false; !finished; ++points) {
            Prepare(folder);
            finished = RunChild(self, folder, op.name, points);
            kills += finished ? 0 : 1;
            if (const QString fault = Check(folder, op, finished); !fault.isEmpty()) {
                std::fprintf(stderr, "%s, %s %d: %s\n", op.name,
                             finished ? "ran through after" : "killed before change", points, qPrintable(fault));
                return 1;
            }
        }
        std::printf("%s: killed before each of its %d file changes; whole every time\n", op.name, points - 1);
    }
    std::printf("%d kills in all\n", kills);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    try {
        if (args.size() >= 5 && args[1] == QLatin1String("child"))
            return Child(args[2], args[3], args[4].toInt());
        if (args.size() >= 3 && args[1] == QLatin1String("run"))
            return Run(argv[0], QDir(args[2]).absolutePath());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: backupcrash run <empty folder>\n");
    return 2;
}
