// Kills a process that saves a large database over and over, at random
// moments, and checks after each kill that the database opens whole: every
// card and the folder tree from one and the same save, never older than what
// the killed process started from.
//
//   savecrash run <empty folder> <kills> [seed]
//   savecrash child <base path> <saves, -1 for ever>   (started by run)
#include "common/Exceptions.h"
#include "store/DatabasePair.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Cards made in a fresh database; Check rejects a database with any other count.
constexpr int kCards = 20000;

QString GenerationText(int generation) { return QStringLiteral("g%1").arg(generation); }

// Reverses GenerationText: "g7" gives 7, and a name without the g, or "g" alone, gives -1.
int GenerationOf(const QString& text)
{
    bool ok = false;
    const int g = text.mid(1).toInt(&ok);
    return text.startsWith(QLatin1Char('g')) && ok ? g : -1;
}

// Every save writes one generation into every card and into the tree's folder name.
void Stamp(TFolderTree& tree, TDMan& store, int generation)
{
    const QString text = GenerationText(generation);
    for (TVocabulary& card : store.CardTable)
        card.Answer = text;
    tree.Rename(0, text);
}

// Loads the database when its card file exists and carries on from the generation in its folder
// name, so each child stamps higher numbers than the save it found. Otherwise it builds a fresh
// database with one root folder and kCards cards.
int Child(const QString& base, int saves)
{
    TFolderTree tree;
    TDMan store;
    int generation = 0;
    if (QFile::exists(base + QStringLiteral(".VCB"))) {
        KliknutiNaOtevriDatabazi(tree, store, base);
        generation = GenerationOf(tree.Node(0).Name);
    } else {
        store.Header.Name = QStringLiteral("Crash test");
        tree.NewRootBranch(GenerationText(0));
        TVocabulary card;
        card.BranchPath = {1, 0, 0, 0, 0, 0, 0, 0};
        card.QuestionLanguage = card.AnswerLanguage = 0;
        store.CardTable.reserve(kCards);
        for (int i = 0; i < kCards; ++i) {
            card.Question = QStringLiteral("question %1 with some words in it").arg(i);
            store.AddWord(card);
        }
    }
    // A negative count saves until the process is killed, which is how Run starts it.
    for (int i = 0; saves < 0 || i < saves; ++i) {
        Stamp(tree, store, ++generation);
        KliknutiNaUlozStrom2(tree, store, base);
    }
    return 0;
}

// The generation the database on disk holds, or an explanation of what is wrong.
int Check(const QString& base, QString& fault)
{
    // A database that opens, holds one folder and kCards cards, and whose every answer matches the
    // folder's generation was written by one save; anything else sets fault and returns -1.
    TFolderTree tree;
    TDMan store;
    try {
        KliknutiNaOtevriDatabazi(tree, store, base);
    } catch (const Exception& e) {
        fault = QStringLiteral("does not open: ") + e.message();
        return -1;
    }
    if (tree.Count() != 1) {
        fault = QStringLiteral("the tree has %1 folders").arg(tree.Count());
        return -1;
    }
    const int generation = GenerationOf(tree.Node(0).Name);
    if (store.CardTable.size() != std::size_t(kCards)) {
        fault = QStringLiteral("%1 cards").arg(store.CardTable.size());
        return -1;
    }
    const QString text = GenerationText(generation);
    for (const TVocabulary& card : store.CardTable) {
        if (card.Answer != text) {
            fault = QStringLiteral("a card of %1 beside the tree of %2").arg(card.Answer, text);
            return -1;
        }
    }
    return generation;
}

// Runs this program again as a child; _exit ends a child whose exec failed without running the
// exit handlers it shares with the parent, and its 127 makes Finished report failure.
pid_t Start(const char* self, const QString& base, int saves)
{
    const QByteArray baseBytes = QFile::encodeName(base);
    const QByteArray savesText = QByteArray::number(saves);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self, self, "child", baseBytes.constData(), savesText.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

// True only for a normal exit with status 0; a kill or a failed exec gives false.
bool Finished(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first child finds no database, creates it and saves generation 1; the second loads it and
// saves 2, 3 and 4, so the first Check returns 4.
int Run(const char* self, const QString& folder, int kills, unsigned seed)
{
    QDir().mkpath(folder);
    const QString base = QDir(folder).absoluteFilePath(QStringLiteral("V001"));
    // One load and three saves set the span in which the kills fall.
    QElapsedTimer timer;
    timer.start();
    if (!Finished(Start(self, base, 1)))
        return std::fprintf(stderr, "the first save failed\n"), 1;
    timer.restart();
    if (!Finished(Start(self, base, 3)))
        return std::fprintf(stderr, "the timed saves failed\n"), 1;
    // The timed load and three saves, in microseconds and at least 1000: 2.4 s gives a span of
    // 2400000, and each kill then waits a uniform 0 to 2400000 us.
    const qint64 span = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);

    std::mt19937 random(seed);
    std::uniform_int_distribution<qint64> delay(0, span);
    QString fault;
    int generation = Check(base, fault);
    int pending = 0;
    for (int i = 1; i <= kills; ++i) {
        const pid_t pid = Start(self, base, -1);
        usleep(useconds_t(delay(random)));
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        // Staged files left after the kill show a save cut off midway; they are only counted, and
        // the check below still has to pass.
        if (QFile::exists(StagedCardFile(base)) || QFile::exists(StagedTreeFile(base)))
            ++pending;
        const int now = Check(base, fault);
        // A generation lower than the last check means the kill took the database back to an older
        // save.
        if (now < 0 || now < generation) {
            std::fprintf(
                stderr, "kill %d: %s\n", i,
                qPrintable(now < 0 ? fault : QStringLiteral("went back from %1 to %2").arg(generation).arg(now)));
            return 1;
        }
        generation = now;
    }
    std::printf("%d kills within %lld us each: the database opened whole every time; %d saves were cut off "
                "with files staged; %d saves done in all\n",
                kills, static_cast<long long>(span), pending, generation);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("child"))
        return Child(args[2], args[3].toInt());
    if (args.size() >= 4 && args[1] == QLatin1String("run"))
        return Run(argv[0], args[2], args[3].toInt(), args.size() > 4 ? args[4].toUInt() : std::random_device{}());
    std::fprintf(stderr, "usage: savecrash run <empty folder> <kills> [seed]\n");
    return 2;
}
