// Kills a process before each of its file changes in turn (SIGKILL from
// inside, at the very call) and checks after each kill, as the next start of
// the program finds it, that nothing is left half done:
//
//   restore, backup, opened, snapshot  a restore from a backup, a forced
//       backup, the backup an open writes on its worker, the snapshot before
//       a phone sync: every database opens whole, from before or from after;
//       every backup is a whole pair, this period's from before or from
//       after, the others untouched; DATA/VCL holds the databases and
//       DATA/DatabaseBackUp the restore points and backups, nothing else.
//   sync  a whole phone sync, the phone's bytes fed in: until the phone has
//       confirmed it the next start puts DATA/VCL back exactly as it was (the
//       files that are no database included); once confirmed the merge stays.
//   undo  the start putting back a sync that never finished: every database
//       is whole at every kill, and the start after it ends the undoing.
//   state  a save of the state store: it loads, from before or from after.
//   exit  the program's exit with a changed database open: the database opens
//       whole and the state store loads, each from before or from after.
//
//   backupcrash run <empty folder>
//   backupcrash child <folder> <operation> <changes before the kill>
#include "app/editor/UEditor.h"
#include "app/shell/ProgramForms.h"
#include "app/shell/ProgramObjects.h"
#include "app/shell/UMain.h"
#include "app/tree/FormStrom.h"
#include "common/Days.h"
#include "common/Exceptions.h"
#include "common/FileIo.h"
#include "common/Messages.h"
#include "common/Paths.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UHardDiskSync.h"
#include "store/UReklama.h"
#include "sync/USyncProtocol.h"

#include <QApplication>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// 12 December 2026, noon: two-hour period 556422. An older backup is 556400.
constexpr double kNoon = 46368.5;
const QString kThisPeriod = QStringLiteral("556422");
const QString kOlder = QStringLiteral("556400");
constexpr int kCards = 300;
const QString kImportText = QStringLiteral("V001.vbl");
const QString kUnfinishedList = QStringLiteral("unfinished-sync.lst");

// ------------------------------------------------------------ databases

// A database whose folder name and every card's answer are one generation.
// The same generation always gives the same bytes.
TDMan Cards(const QString& generation)
{
    TDMan store;
    store.Header.Name = generation;
    store.Header.DatabaseId = {1, 2, 3};
    store.Header.Stamp = 1234;
    store.Header.Language1 = 0;
    store.Header.Language2 = 2;
    TVocabulary card;
    card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
    card.Answer = generation;
    card.QuestionLanguage = 2;
    card.AnswerLanguage = 0;
    for (int i = 0; i < kCards; ++i) {
        card.Question = QStringLiteral("question %1").arg(i);
        store.AddWord(card);
    }
    store.Header.LastSyncCardId = kCards;
    return store;
}

QByteArray TreeOf(const QString& generation, const TDMan& store)
{
    TFolderTree tree;
    tree.NewRootBranch(generation);
    tree.LastSyncBranchId = 1;
    return tree.SaveToBytes(store);
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot prepare the folder");
}

// The pair of one generation: DATA/VCL names its files in capitals, a backup
// folder in small letters.
void MakeDatabase(const QString& base, const QString& generation)
{
    TDMan store = Cards(generation);
    const bool backup = base.contains(QLatin1String("BackUp"));
    WriteFile(base + (backup ? QStringLiteral(".vcb") : QStringLiteral(".VCB")), store.SaveToBytes());
    WriteFile(base + (backup ? QStringLiteral(".tre") : QStringLiteral(".TRE")), TreeOf(generation, store));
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

// Every file of a folder with its bytes.
std::map<QString, QByteArray> FolderContent(const QString& folder)
{
    std::map<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        files[name] = ReadDatabaseFile(folder + QLatin1Char('/') + name);
    return files;
}

QString Names(const std::map<QString, QByteArray>& files)
{
    QStringList names;
    for (const auto& f : files)
        names << f.first;
    return names.join(QStringLiteral(", "));
}

// ------------------------------------------------------------ restore, backup, snapshot

void PrepareBackups(const QString& folder)
{
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V001"), QStringLiteral("now"));
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V002"), QStringLiteral("two"));
    MakeDatabase(folder + QStringLiteral("/DATA/DatabaseBackUp/V001/") + kOlder, QStringLiteral("old"));
    MakeDatabase(folder + QStringLiteral("/DATA/DatabaseBackUp/V001/") + kThisPeriod, QStringLiteral("period"));
    WriteFile(folder + QStringLiteral("/DATA/BackUpPc/V009.VCB"), QByteArray());
}

struct BackupOutcome {
    QStringList database;   // what V001 may be afterwards
    QStringList thisPeriod; // what this period's backup of V001 may be
    QString finished;       // what V001 is once the operation ran through
    bool snapshot = false;
};

QString CheckBackups(const QString& folder, const BackupOutcome& op, bool finished)
{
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
    for (const QString& name : QDir(backups).entryList(QDir::Files)) {
        if (!name.endsWith(QLatin1String(".obn")))
            return QStringLiteral("DATA/DatabaseBackUp holds ") + name;
    }
    for (const QString& db : {QStringLiteral("V001"), QStringLiteral("V002")}) {
        for (const QString& name : QDir(backups + db).entryList(QDir::Files)) {
            if (!name.endsWith(QLatin1String(".vcb")) && !name.endsWith(QLatin1String(".tre")))
                return QStringLiteral("the backups of %1 hold %2").arg(db, name);
        }
    }
    if (finished && op.snapshot) {
        // The snapshot: exactly the database pairs, as they are, and the mark
        // of a sync under way.
        const QString pc = folder + QStringLiteral("/DATA/BackUpPc/");
        if (QDir(pc).entryList(QDir::Files, QDir::Name) != files + QStringList{kUnfinishedList})
            return QStringLiteral("the snapshot holds ") + QDir(pc).entryList(QDir::Files).join(QStringLiteral(", "));
        for (const QString& name : files) {
            if (ReadDatabaseFile(pc + name) != ReadDatabaseFile(vcl + name))
                return QStringLiteral("the snapshot's %1 differs").arg(name);
        }
    }
    return QString();
}

// ------------------------------------------------------------ sync and undo

// A phone that answers every step of the exchange at once, with a package
// that changes V001's first card and brings a database of its own.
class ScriptedPhone {
public:
    static QByteArray Package()
    {
        TDMan phone = Cards(QStringLiteral("now"));
        phone.CardTable[0].Question = QStringLiteral("changed on the phone");
        phone.CardTable[0].TextsChanged = 1;
        TDMan own = Cards(QStringLiteral("phone"));
        own.Header.DatabaseId = {9, 9, 9};
        QByteArray package(1, '\x04');
        const auto entry = [&package](const char* name, const QByteArray& bytes) {
            package.append('\x7E').append(name, 8);
            for (int i = 0; i < 4; ++i)
                package.append(static_cast<char>((static_cast<quint32>(bytes.size()) >> (8 * i)) & 0xFF));
            package.append(bytes);
        };
        entry("V001.VCB", phone.SaveToBytes());
        entry("V001.TRE", TreeOf(QStringLiteral("now"), phone));
        entry("N001.VCB", own.SaveToBytes());
        entry("N001.TRE", TreeOf(QStringLiteral("phone"), own));
        return package.append('\x7F');
    }

    // Runs the exchange to its end; false when the PC gave it up.
    static bool Run()
    {
        TDMan store;
        TFolderTree tree;
        TReklama reklama;
        NoQuestions questions;
        TLogicSyncMerge merge(store, tree, reklama, questions, TSyncEditorHooks{});
        bool failed = false;
        TSyncProtocolHooks hooks;
        hooks.Write = [](const QByteArray&) { return true; };
        hooks.Failed = [&failed] { failed = true; };
        TSyncProtocol pc(merge, hooks, &reklama);
        const QByteArray package = Package();
        QByteArray header;
        header.append('\x01').append('\x01');
        header.append(reinterpret_cast<const char*>(SyncWire::PhoneHandshake.data()), 62);
        header.append(char(SyncWire::CommandSendsPackage)).append(QByteArray(5, '\0'));
        for (int i = 0; i < 4; ++i)
            header.append(static_cast<char>((static_cast<quint32>(package.size()) >> (8 * i)) & 0xFF));
        const QByteArray ack(reinterpret_cast<const char*>(SyncWire::Acknowledgement.data()), 8);
        pc.Connected();
        for (const QByteArray& message : {header, package, ack, QByteArray(1, '\0') + ack, ack})
            pc.AppendReceived(message.constData(), message.size());
        return !failed && !pc.Active();
    }

private:
    class NoQuestions : public TSyncQuestions {
        int StampMismatch(const QString&) override { return 3; }
        int DatabaseName(const QString&, const QString&) override { return 1; }
        int FolderName(const QString&, const QString&, const QString&) override { return 1; }
        bool CardContent(const TVocabulary&, const TVocabulary&, const QString&, bool, bool, TSyncCardChoice&) override
        {
            return true;
        }
    };
};

// DATA/VCL as it was before the sync, as the last preparation left it.
std::map<QString, QByteArray> g_before;

void PrepareSync(const QString& folder)
{
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V001"), QStringLiteral("now"));
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V002"), QStringLiteral("two"));
    WriteFile(folder + QStringLiteral("/DATA/VCL/") + kImportText, "the folder tree's import text");
    g_before = FolderContent(folder + QStringLiteral("/DATA/VCL"));
}

// Where the sync ends: V001 merged with the phone's change, the phone's own
// database copied in as V003, V002 stamped afresh.
QString CheckSync(const QString& folder, bool finished)
{
    THardDiskSync next;
    bool undone = false;
    try {
        next.TidyDatabaseFolder();
        undone = next.RestoreUnfinishedSync();
    } catch (const Exception& e) {
        return QStringLiteral("the start fails: ") + e.message();
    }
    const QString vcl = folder + QStringLiteral("/DATA/VCL");
    const std::map<QString, QByteArray> now = FolderContent(vcl);
    if (QFile::exists(folder + QStringLiteral("/DATA/BackUpPc/") + kUnfinishedList))
        return QStringLiteral("the sync is still unfinished after the start");
    if (!finished)
        return now == g_before ? QString() : QStringLiteral("DATA/VCL is not as before the sync: ") + Names(now);
    if (undone)
        return QStringLiteral("the start undid a sync the phone had confirmed");
    const QStringList expected{"V001.TRE", "V001.VCB", kImportText, "V002.TRE", "V002.VCB", "V003.TRE", "V003.VCB"};
    if (Names(now) != expected.join(QStringLiteral(", ")))
        return QStringLiteral("the sync left ") + Names(now);
    TFolderTree tree;
    TDMan store;
    KliknutiNaOtevriDatabazi(tree, store, vcl + QStringLiteral("/V001"));
    if (store.IndexOfId(1) < 0 || store.CardTable[std::size_t(store.IndexOfId(1))].Question != "changed on the phone")
        return QStringLiteral("the merge is not in V001");
    if (now.at(kImportText) != g_before.at(kImportText))
        return QStringLiteral("the import text changed");
    return QString();
}

// A sync that never finished: its snapshot and what the merge had written.
void PrepareUndo(const QString& folder)
{
    PrepareSync(folder);
    mq::SetWorkDir(folder);
    THardDiskSync().PcSnapshot();
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V001"), QStringLiteral("merged"));
    QFile::remove(folder + QStringLiteral("/DATA/VCL/V002.VCB"));
    QFile::remove(folder + QStringLiteral("/DATA/VCL/V002.TRE"));
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V003"), QStringLiteral("phone"));
}

QString CheckUndo(const QString& folder, bool)
{
    // Between two kills every database is whole, from before or from after.
    const QString vcl = folder + QStringLiteral("/DATA/VCL/");
    THardDiskSync next;
    try {
        next.TidyDatabaseFolder();
    } catch (const Exception& e) {
        return QStringLiteral("the start fails: ") + e.message();
    }
    const struct {
        const char* db;
        QStringList may;
    } databases[] = {{"V001", {"now", "merged"}}, {"V002", {"two", "absent"}}, {"V003", {"phone", "absent"}}};
    for (const auto& d : databases) {
        // A database is there when its card file is: the list shows no other.
        const QString base = vcl + QString::fromLatin1(d.db);
        const QString is =
            QFile::exists(base + QStringLiteral(".VCB")) ? OpenedGeneration(base) : QStringLiteral("absent");
        if (!d.may.contains(is))
            return QStringLiteral("%1 is %2").arg(QString::fromLatin1(d.db), is);
    }
    // And the start puts the rest back.
    try {
        next.RestoreUnfinishedSync();
    } catch (const Exception& e) {
        return QStringLiteral("the start fails: ") + e.message();
    }
    const std::map<QString, QByteArray> now = FolderContent(vcl);
    return now == g_before ? QString() : QStringLiteral("DATA/VCL is not as before the sync: ") + Names(now);
}

// ------------------------------------------------------------ the state store and the exit

TReklama State(std::uint32_t client)
{
    TReklama state;
    state.SetDefaults(1000);
    state.WelcomeBoard = 0;
    state.Value2 = client;
    state.Counter1 = client;
    // Streams of different lengths: half of one beside half of the other
    // does not load.
    state.GradeLog = QString(int(client), QLatin1Char('A'));
    for (std::uint32_t i = 0; i < client / 10; ++i)
        state.SyncedNames << QStringLiteral("V%1.VCB").arg(i, 3, 10, QLatin1Char('0'));
    return state;
}

void PrepareState(const QString& folder)
{
    mq::SetWorkDir(folder);
    State(111).Save();
}

// The state loads, as before or after; loading leaves no staged file or
// temporary behind.
QString CheckState(const QString& folder, bool finished)
{
    TReklama next;
    try {
        if (!next.Load())
            return QStringLiteral("the state store does not load");
    } catch (const Exception& e) {
        return QStringLiteral("the state store does not load: ") + e.message();
    }
    if (next.Value2 != 222 && (finished || next.Value2 != 111))
        return QStringLiteral("the state store holds client %1").arg(next.Value2);
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("reklama*"), QStringLiteral("synchron*")}, QDir::Files, QDir::Name);
    if (files != QStringList{"reklama.ini", "synchronization.dat"})
        return QStringLiteral("the working folder holds ") + files.join(QStringLiteral(", "));
    return QString();
}

void PrepareExit(const QString& folder)
{
    PrepareState(folder);
    MakeDatabase(folder + QStringLiteral("/DATA/VCL/V001"), QStringLiteral("before"));
}

// The program started, the database opened and changed, the state store
// changed; then the window is closed, as a user ends the program.
void RunExit()
{
    CreateProgramObjects();
    CreateProgramForms();
    FMain->show();
    QApplication::processEvents();
    if (!FEditor->OtevriDatabazi(QStringLiteral("V001"), QStringLiteral("before")))
        throw std::runtime_error("the database does not open");
    THardDiskSync::WaitForBackup(); // the open's own backup is no part of the exit
    for (TVocabulary& card : DMan->CardTable)
        card.Answer = QStringLiteral("after");
    Fstrom->Tree.Rename(0, QStringLiteral("after"));
    Reklama->Value2 = 222;
}

QString CheckExit(const QString& folder, bool finished)
{
    if (const QString state = CheckState(folder, finished); !state.isEmpty())
        return state;
    THardDiskSync().TidyDatabaseFolder();
    const QString v001 = OpenedGeneration(folder + QStringLiteral("/DATA/VCL/V001"));
    if (v001 != QLatin1String("after") && (finished || v001 != QLatin1String("before")))
        return QStringLiteral("V001 is ") + v001;
    return QString();
}

// ------------------------------------------------------------ the operations

struct Operation {
    const char* name;
    std::function<void(const QString&)> prepare;
    std::function<void()> run; // in the child, from its first file change on
    std::function<QString(const QString& folder, bool finished)> check;
    std::function<void()> setUp = [] {}; // in the child, before the changes are counted
    std::function<void()> tearDown = [] {};
};

const std::vector<Operation>& Operations()
{
    static const std::vector<Operation> operations = [] {
        const auto backups = [](BackupOutcome outcome) {
            return [outcome](const QString& folder, bool finished) { return CheckBackups(folder, outcome, finished); };
        };
        std::vector<Operation> ops;
        ops.push_back({"restore", PrepareBackups, [] { THardDiskSync().RestoreBackup(QStringLiteral("V001"), kOlder); },
                       backups({{"now", "old"}, {"period", "now"}, "old"})});
        ops.push_back({"backup", PrepareBackups, [] { THardDiskSync().MakeBackup(QStringLiteral("V001"), true); },
                       backups({{"now"}, {"period", "now"}, "now"})});
        ops.push_back({"snapshot", PrepareBackups, [] { THardDiskSync().PcSnapshot(); },
                       backups({{"now"}, {"period"}, "now", true})});
        // The open's backup, written on its worker; this period has none yet.
        ops.push_back({"opened",
                       [](const QString& folder) {
                           PrepareBackups(folder);
                           for (const char* copy : {".vcb", ".tre"})
                               QFile::remove(folder + QStringLiteral("/DATA/DatabaseBackUp/V001/") + kThisPeriod
                                             + QLatin1String(copy));
                       },
                       [] {
                           QString why;
                           THardDiskSync open;
                           open.BackUpOpenedDatabase(QStringLiteral("V001"), [&why](const QString& w) { why = w; });
                           THardDiskSync::WaitForBackup();
                           if (!why.isEmpty())
                               throw std::runtime_error(why.toStdString());
                       },
                       backups({{"now"}, {"absent", "now"}, "now"})});
        ops.push_back({"sync", PrepareSync,
                       [] {
                           if (!ScriptedPhone::Run())
                               throw std::runtime_error("the sync failed");
                       },
                       CheckSync});
        ops.push_back({"undo", PrepareUndo,
                       [] {
                           THardDiskSync start;
                           start.TidyDatabaseFolder();
                           start.RestoreUnfinishedSync();
                       },
                       CheckUndo});
        ops.push_back({"state", PrepareState, [] { State(222).Save(); }, CheckState});
        ops.push_back({"exit", PrepareExit, [] { FMain->close(); }, CheckExit, RunExit,
                       [] {
                           FreeProgramForms();
                           FreeProgramObjects();
                       }});
        return ops;
    }();
    return operations;
}

const Operation& Find(const QString& name)
{
    for (const Operation& op : Operations())
        if (name == QLatin1String(op.name))
            return op;
    throw std::runtime_error("no such operation");
}

int g_changesLeft = 0;
void KillHere()
{
    if (g_changesLeft-- <= 0)
        ::raise(SIGKILL);
}

int Child(const QString& folder, const Operation& op, int changes)
{
    mq::SetWorkDir(folder);
    const mq::ScopedClock clock(kNoon);
    // A question nobody expected ends the child with an error.
    const mq::PreparedAnswers answers;
    op.setUp();
    g_changesLeft = changes;
    mq::SetFileChangeObserver(&KillHere);
    op.run();
    mq::SetFileChangeObserver(nullptr);
    op.tearDown();
    return 0;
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

int Run(const char* self, const QString& folder, const QStringList& only)
{
    int kills = 0;
    for (const Operation& op : Operations()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(op.name)))
            continue;
        int points = 0;
        for (bool finished = false; !finished; ++points) {
            QDir(folder).removeRecursively();
            QDir().mkpath(folder);
            {
                const mq::ScopedClock clock(kNoon);
                op.prepare(folder);
            }
            finished = RunChild(self, folder, op.name, points);
            kills += finished ? 0 : 1;
            mq::SetWorkDir(folder);
            const mq::ScopedClock clock(kNoon);
            if (const QString fault = op.check(folder, finished); !fault.isEmpty()) {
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
    // The exit's child runs the whole program, without a screen.
    const bool program = argc >= 4 && std::string(argv[1]) == "child" && std::string(argv[3]) == "exit";
    if (program)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QCoreApplication> app =
        program ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    try {
        if (args.size() >= 5 && args[1] == QLatin1String("child"))
            return Child(args[2], Find(args[3]), args[4].toInt());
        if (args.size() >= 3 && args[1] == QLatin1String("run"))
            return Run(argv[0], QDir(args[2]).absolutePath(), args.mid(3));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::fprintf(stderr, "usage: backupcrash run <empty folder> [operation ...]\n");
    return 2;
}
