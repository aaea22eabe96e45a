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

// A database of its own: folders and cards.
struct TestDatabase {
    TFolderTree Tree;
    TDMan Store;

    int Folder(int parent, const QString& name)
    {
        return parent < 0 ? Tree.NewRootBranch(name) : Tree.NewSubBranch(parent, name);
    }
    void Card(int folder, const QString& question, const QString& answer, std::uint16_t l1 = 3, std::uint16_t l2 = 9)
    {
        TVocabulary c;
        c.Question = question;
        c.Answer = answer;
        c.BranchPath = Tree.PathOf(folder);
        c.QuestionLanguage = l1;
        c.AnswerLanguage = l2;
        Store.AddWord(c);
    }
    // Folder names with their levels, and the cards' texts, languages and
    // folder names: what must be equal after a download, and unchanged after a
    // failed one.
    QStringList Snapshot() const
    {
        QStringList lines;
        for (const TTreeNode& n : Tree.Nodes())
            lines << QStringLiteral("%1%2").arg(QString(n.Level, QLatin1Char(' ')), n.Name);
        for (const TVocabulary& c : Store.CardTable) {
            const int node = Tree.NodeOfPath(c.BranchPath);
            lines << QStringLiteral("%1 = %2 [%3/%4] in %5")
                         .arg(c.Question, c.Answer)
                         .arg(c.QuestionLanguage)
                         .arg(c.AnswerLanguage)
                         .arg(node < 0 ? QStringLiteral("?") : Tree.Node(node).Name);
        }
        return lines;
    }
};

// "Animals" with "Mammals" (with "Cats") and "Birds"; returns the "Animals" node.
inline int MakeAnimals(TestDatabase& db)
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
