#pragma once

// A test server on 127.0.0.1 with "server.ini" of a fresh working folder
// pointing at it, a client with short time limits, and small databases.

#include "TestServer.h"
#include "online/Communicate.h"
#include "store/UDman.h"
#include "store/UFolderTree.h"
#include "store/UReklama.h"
#include "support/TestSupport.h"

#include <QTemporaryDir>

#include <memory>

namespace mqtest {

// Folders and cards of a database: `Self` has the members Tree and Store.
template <class Self> struct DatabaseOps {
    int Folder(int parent, const QString& name)
    {
        TFolderTree& tree = self().Tree;
        return parent < 0 ? tree.NewRootBranch(name) : tree.NewSubBranch(parent, name);
    }
    void Card(int folder, const QString& question, const QString& answer, std::uint16_t l1 = 3, std::uint16_t l2 = 9)
    {
        TVocabulary c;
        c.Question = question;
        c.Answer = answer;
        c.BranchPath = self().Tree.PathOf(folder);
        c.QuestionLanguage = l1;
        c.AnswerLanguage = l2;
        self().Store.AddWord(c);
    }
    // Folder names with their levels, and the cards' texts, languages and
    // folder names: what must be equal after a download, and unchanged after a
    // failed one.
    QStringList Snapshot() const
    {
        const TFolderTree& tree = static_cast<const Self&>(*this).Tree;
        const TDMan& store = static_cast<const Self&>(*this).Store;
        QStringList lines;
        for (const TTreeNode& n : tree.Nodes())
            lines << QStringLiteral("%1%2").arg(QString(n.Level, QLatin1Char(' ')), n.Name);
        for (const TVocabulary& c : store.CardTable) {
            const int node = tree.NodeOfPath(c.BranchPath);
            lines << QStringLiteral("%1 = %2 [%3/%4] in %5")
                         .arg(c.Question, c.Answer)
                         .arg(c.QuestionLanguage)
                         .arg(c.AnswerLanguage)
                         .arg(node < 0 ? QStringLiteral("?") : tree.Node(node).Name);
        }
        return lines;
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

// A database of its own: folders and cards.
struct TestDatabase : DatabaseOps<TestDatabase> {
    TFolderTree Tree;
    TDMan Store;
};

// The database of the running program, seen the same way: its folder tree and
// its cards.
struct ProgramDatabase : DatabaseOps<ProgramDatabase> {
    TFolderTree& Tree;
    TDMan& Store;
};

// "Animals" with "Mammals" (with "Cats") and "Birds"; returns the "Animals" node.
template <class Db> int MakeAnimals(Db& db)
{
    db.Folder(-1, QStringLiteral("Other"));
    const int animals = db.Folder(-1, QStringLiteral("Animals"));
    const int mammals = db.Folder(animals, QStringLiteral("Mammals"));
    const int cats = db.Folder(mammals, QStringLiteral("Cats"));
    const int birds = db.Folder(animals, QStringLiteral("Birds"));
    db.Card(animals, QStringLiteral("zvíře"), QStringLiteral("animal"));
    db.Card(mammals, QStringLiteral("pes"), QStringLiteral("dog"));
    db.Card(cats, QStringLiteral("kočka"), QString::fromUtf16(u"cat\u00B6kitten"));
    db.Card(cats, QStringLiteral("lev"), QStringLiteral("lion"), 5, 6);
    db.Card(birds, QStringLiteral("pták"), QStringLiteral("bird"));
    db.Card(0, QStringLiteral("outside"), QStringLiteral("not shared"));
    return db.Tree.NodeOfPath(TBranchPath{2, 0});
}

class ServerFixture {
public:
    ServerFixture()
    {
        server = std::make_unique<testserver::TTestServer>(serverDir.path());
        const std::uint16_t port = server->Start();
        work.write(QStringLiteral("server.ini"),
                   QStringLiteral("[Server]\r\nHost=127.0.0.1\r\nPort=%1\r\n").arg(port).toUtf8());
        client.State = &state;
        // This client talks to the server beside the program's own, whose
        // hooks the program's start checks: it has no window to tell.
        client.OnHandshake = [](bool) {};
        client.OnBeep = [] {};
        client.ReadTimeoutMs = 400;
        client.ExchangeDeadlineMs = 20000;
        server->SetStallMs(900);
    }

    TempWorkDir work;
    QTemporaryDir serverDir;
    std::unique_ptr<testserver::TTestServer> server;
    TReklama state;
    TCommunication client;
};

} // namespace mqtest
