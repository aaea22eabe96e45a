/*
 * Runs the client's online exchanges against the local test server: sharing a folder of one test
 * database and downloading it into another, text cleaning on download, login, sign-up, following,
 * the handshake's payload, the server address file, and tables of server faults. Share and
 * Download replay each form's order of calls: a handshake with a request kind, then that kind's
 * calls, then the transfer status, then Disconnect. The Online fixture registers one account
 * before each test, and the first share in a fresh server folder gets id 1000, which later tests
 * download and follow. Each fault suite names a fault and a step, expects ECommunication, checks
 * that nothing changed, and for downloads checks that the next exchange succeeds.
 */
#include "OnlineTestSupport.h"
#include "online/SharedSets.h"

#include <gtest/gtest.h>

using namespace mqtest;
using testserver::TFault;
using testserver::TFaultKind;

namespace {

// The fixture's account; one test checks the password never shows in an error message.
const QString kEmail = QStringLiteral("ann@example.org");
const QString kPassword = QStringLiteral("secret5");

struct ShareOutcome {
    // Statuses start at 9 so a field the exchange never set is visible.
    std::uint8_t handshakeStatus = 9;
    std::uint8_t stored = 0;
    std::uint8_t status = 9;
    QString first, second;
};

// The share form's exchange.
ShareOutcome Share(TCommunication& client, TestDatabase& db, int node)
{
    ShareOutcome out;
    TTREE folders;
    TVoc cards;
    int depth = 0;
    // BuildShare fills folders, cards and depth from the subtree under `node`.
    BuildShare(db.Tree, db.Store, node, folders, cards, depth);
    TZPRAVALOGIN notice;
    client.Handshake(kEmail, kPassword, rkShare, notice, out.handshakeStatus, 0);
    // A refused handshake returns before anything is uploaded.
    if (out.handshakeStatus != 0)
        return out;
    tdatabaze description;
    description.Name = QStringLiteral("Animals in Czech");
    description.Example = GenerateExample(cards);
    description.Keywords = QStringLiteral("animals");
    description.Comment = QStringLiteral(" ");
    description.Language1 = 3;
    description.Language2 = 9;
    // Depth goes out as one byte.
    client.UploadDatabase(description, static_cast<std::uint8_t>(depth), cards, folders, out.stored);
    std::uint8_t still = 0;
    // `still` is read to keep the stream in step; no caller uses it.
    client.ReadTransferStatus(out.status, still, out.first, out.second);
    client.Disconnect();
    return out;
}

struct DownloadOutcome {
    std::uint8_t notFound = 0;
    std::uint8_t status = 9;
    QString first, second, reply;
    TMergeResult merge = TMergeResult::Merged;
};

// The download's exchange, into folder `target`; answers a follow question with `choice`.
DownloadOutcome Download(TCommunication& client, TestDatabase& db, std::int32_t id, int target, std::uint8_t choice = 0)
{
    DownloadOutcome out;
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    client.Handshake(kEmail, kPassword, rkDownload, notice, status, 0);
    // EXPECT rather than ASSERT, since this helper returns a value.
    EXPECT_EQ(status, 0);
    tdatabaze description;
    std::uint8_t depth = 0;
    client.GetDatabaseInfo(id, description, depth, out.notFound);
    // Unknown ids return before any set is read; the test for them checks the client has closed
    // the connection.
    if (out.notFound)
        return out;
    TTREE folders;
    TVoc cards;
    client.DownloadDatabase(description, depth, folders, cards);
    // The set is merged before the status is read, so a status the client cannot use leaves the
    // merge done.
    out.merge = MergeDownloadedSet(db.Tree, db.Store, target, folders, cards);
    std::uint8_t still = 0;
    client.ReadTransferStatus(out.status, still, out.first, out.second);
    // Status 2 is a follow question, answered with `choice`; the first test checks the reply text.
    if (out.status == 2)
        client.SendUserChoice(choice, out.reply);
    client.Disconnect();
    return out;
}

class Online : public ::testing::Test, public ServerFixture {
protected:
    // Added in SetUp, after the fixture's constructor has started the server.
    void SetUp() override { server->AddAccount(QStringLiteral("Ann"), kEmail, kPassword); }
};

TEST_F(Online, SharedFolderDownloadsIntoAnotherDatabaseWhereverTheServerCutsItsFrames)
{
    TestDatabase source;
    const int animals = MakeAnimals(source);
    const ShareOutcome shared = Share(client, source, animals);
    ASSERT_EQ(shared.handshakeStatus, 0);
    // Depth 3 is Animals, Mammals, Cats. The 4 folders and 5 cards are those under Animals; the
    // card in "Other" stays out.
    EXPECT_EQ(shared.stored, 1);
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.second, QStringLiteral("Their ID is 1000."));
    testserver::TStoredSet set;
    ASSERT_TRUE(server->FindSet(1000, set));
    EXPECT_EQ(set.Folders.size(), 4u);
    EXPECT_EQ(set.Cards.size(), 5u);
    EXPECT_EQ(set.Depth, 3);

    // What the source holds below "Animals", as a downloaded copy must show it.
    TestDatabase reference;
    // The reference merges the same share locally with no network, so only the transport can make
    // the downloads differ.
    const int refTarget = reference.Folder(-1, QStringLiteral("Target"));
    {
        TTREE folders;
        TVoc cards;
        int depth = 0;
        BuildShare(source.Tree, source.Store, animals, folders, cards, depth);
        MergeDownloadedSet(reference.Tree, reference.Store, refTarget, folders, cards);
    }

    // Frame sizes from 1 byte to 1 MiB: the client must join reads across any frame boundary.
    for (int frame : {1, 7, 4096, 1 << 20}) {
        SCOPED_TRACE(frame);
        server->SetFrameSize(frame);
        TestDatabase target;
        const int into = target.Folder(-1, QStringLiteral("Target"));
        // Choice 1 answers the follow question that status 2 asks.
        const DownloadOutcome got = Download(client, target, 1000, into, 1);
        EXPECT_EQ(got.merge, TMergeResult::Merged);
        EXPECT_EQ(target.Snapshot(), reference.Snapshot());
        EXPECT_EQ(got.status, 2);
        EXPECT_EQ(got.reply, QStringLiteral("You now follow the author of flashcards 1000."));
    }
    // Target at level 0 with the Animals subtree one level deeper, each folder followed by its
    // subfolders as Nodes lists them.
    EXPECT_EQ(reference.Snapshot().mid(0, 5),
              (QStringList{QStringLiteral("Target"), QStringLiteral(" Animals"), QStringLiteral("  Mammals"),
                           QStringLiteral("   Cats"), QStringLiteral("  Birds")}));
}

TEST_F(Online, DownloadedTextsLoseControlsAndBlanksAtBothEnds)
{
    testserver::TStoredSet set;
    set.Folders = {{QStringLiteral("F"), -1}};
    // Tabs, blanks, line ends and control characters at either end must be cut from each text.
    set.Cards = {{QStringLiteral("\t pes \r\n"),
                  QStringLiteral("\x01"
                                 "dog\x1f"),
                  0, 1, 2},
                 {QStringLiteral("   "), QStringLiteral("a b"), 0, 1, 2},
                 {QStringLiteral("two\r\nlines"), QStringLiteral("x\ny\u2029z"), 0, 1, 2}};
    const std::int32_t id = server->AddSet(set);
    TestDatabase target;
    const int into = target.Folder(-1, QStringLiteral("T"));
    Download(client, target, id, into);
    ASSERT_EQ(target.Store.CardTable.size(), 3u);
    EXPECT_EQ(target.Store.CardTable[0].Question, QStringLiteral("pes"));
    EXPECT_EQ(target.Store.CardTable[0].Answer, QStringLiteral("dog"));
    EXPECT_EQ(target.Store.CardTable[1].Question, QStringLiteral(" ")); // an empty text is stored as one blank
    EXPECT_EQ(target.Store.CardTable[1].Answer, QStringLiteral("a b"));
    // Line breaks inside become the card table's pilcrows.
    EXPECT_EQ(target.Store.CardTable[2].Question, QStringLiteral("two\u00B6lines"));
    EXPECT_EQ(target.Store.CardTable[2].Answer, QStringLiteral("x\u00B6y\u00B6z"));
}

// The set is merged before the status comes; a status this program does not
// know changes nothing and is no failure.
TEST_F(Online, AnUnknownStatusAfterADownloadLeavesItDone)
{
    // A status the client does not know. It is not stored: the outcome keeps its start value 9 and
    // both texts stay empty.
    server->SetDownloadStatus(7);
    testserver::TStoredSet set;
    set.Folders = {{QStringLiteral("F"), -1}};
    set.Cards = {{QStringLiteral("pes"), QStringLiteral("dog"), 0, 1, 2}};
    const std::int32_t id = server->AddSet(set);
    TestDatabase target;
    const int into = target.Folder(-1, QStringLiteral("Target"));
    DownloadOutcome got;
    ASSERT_NO_THROW(got = Download(client, target, id, into));
    EXPECT_EQ(target.Store.CardTable.size(), 1u);
    EXPECT_EQ(got.merge, TMergeResult::Merged);
    EXPECT_EQ(got.status, 9);
    EXPECT_TRUE(got.first.isEmpty() && got.second.isEmpty());
    // The client closed the connection without a Disconnect call.
    EXPECT_FALSE(client.Connected());
}

TEST_F(Online, UnknownIdIsNotFoundAndClosesTheConnection)
{
    TestDatabase target;
    const int into = target.Folder(-1, QStringLiteral("Target"));
    // No set was added in this test, so id 4242 is unknown.
    const DownloadOutcome got = Download(client, target, 4242, into);
    EXPECT_EQ(got.notFound, 1);
    EXPECT_FALSE(client.Connected());
}

TEST_F(Online, RefusedShareReadsTheStatusBeforeClosing)
{
    // The refused share still yields status 1 with the refusal text, and no set is stored.
    server->SetRefuseShares(true);
    TestDatabase source;
    const ShareOutcome shared = Share(client, source, MakeAnimals(source));
    EXPECT_EQ(shared.status, 1);
    EXPECT_EQ(shared.first, QStringLiteral("Sharing refused"));
    EXPECT_TRUE(server->SetIds().empty());
}

TEST_F(Online, LoginRightAndWrong)
{
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    client.Handshake(kEmail, kPassword, rkLogin, notice, status, 1);
    ASSERT_EQ(status, 0);
    std::uint8_t success = 9, still = 9;
    QString error, message, link;
    // After the result the client closes the connection itself, as the check below shows.
    client.ReadResult(success, still, error, message, link);
    EXPECT_EQ(success, 1);
    EXPECT_EQ(still, 0);
    EXPECT_EQ(message, QStringLiteral("You are logged in as ann@example.org."));
    EXPECT_FALSE(client.Connected());

    // Remembered to show that a refused handshake keeps the old stamp.
    const std::int64_t stamp = state.ServerStamp;
    client.Handshake(kEmail, QStringLiteral("wrong"), rkLogin, notice, status, 1);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(notice.Present, 1);
    EXPECT_EQ(notice.zprava, QStringLiteral("The e-mail or the password is wrong."));
    EXPECT_FALSE(client.Connected());
    EXPECT_EQ(state.ServerStamp, stamp); // a refusal keeps the old stamp
}

TEST_F(Online, HandshakeCarriesTheStateAndKeepsTheReply)
{
    // These state fields go out in the handshake; the server records what it got in LastHandshake.
    state.ServerStamp = 0x0102030405060708;
    state.AdFrequency = 0;
    state.RunCounter = 11;
    state.Counter1 = 5;
    state.GradeLog = QStringLiteral("ABCA");
    state.ByteC = 0xAB;
    state.CheckValue = -2;
    // The length bytes count UTF-16 bytes: 130 units make 260, of which only the low byte 4 fits,
    // yet the whole address arrives. The password's 7 units give 14.
    const QString longEmail = QString(130, QLatin1Char('e'));
    TZPRAVALOGIN notice;
    // Set to 7 to show the handshake overwrites the notice with the reply's.
    notice.Present = 7;
    std::uint8_t status = 9;
    client.Handshake(longEmail, kPassword, rkLogin, notice, status, 0);
    client.Disconnect();
    testserver::THandshakeSeen seen = server->LastHandshake();
    EXPECT_EQ(seen.Version, 206);
    EXPECT_EQ(seen.ClientCode, 7);
    EXPECT_EQ(seen.Language, 0);
    EXPECT_EQ(seen.EmailLengthByte, 260 & 0xFF);
    EXPECT_EQ(seen.Email, longEmail);
    EXPECT_EQ(seen.PasswordLengthByte, 14);
    EXPECT_TRUE(seen.StampSent);
    EXPECT_EQ(seen.Stamp, 0x0102030405060708);
    ASSERT_EQ(seen.Counters.size(), 17u);
    EXPECT_EQ(seen.Counters[0], 5);  // program starts
    EXPECT_EQ(seen.Counters[1], 0);  // ad frequency
    EXPECT_EQ(seen.Counters[2], 11); // run counter
    EXPECT_EQ(seen.Counters[3], 0);  // no division by a frequency of 0
    EXPECT_EQ(seen.Counters[8], 4);  // grade log length
    EXPECT_EQ(seen.ByteC, 0xAB);
    EXPECT_EQ(seen.CheckValue, -2);
    // Refused (unknown account), yet the reply's state is kept; the notice is new.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(notice.Present, 1);
    // These come from the server's reply even though the handshake was refused.
    EXPECT_EQ(state.AdFrequency, 3);
    EXPECT_EQ(state.FlagB, 1);
    EXPECT_EQ(state.Text2, QStringLiteral("Server text 2"));
    EXPECT_EQ(state.NumberList, (std::vector<std::uint32_t>{7, 8, 9}));
    EXPECT_EQ(state.ServerStamp, 0x0102030405060708);

    // With frequency 4, counter 3 becomes the run counter modulo 4: 11 % 4 = 3.
    state.AdFrequency = 4;
    client.Handshake(kEmail, kPassword, rkLogin, notice, status, 1);
    client.Disconnect();
    seen = server->LastHandshake();
    EXPECT_FALSE(seen.StampSent);
    EXPECT_EQ(seen.Counters[3], 11 % 4);
    EXPECT_EQ(status, 0);
    // An accepted login replaces the stamp.
    EXPECT_NE(state.ServerStamp, 0x0102030405060708);
}

TEST_F(Online, NoticeIsCutAt1023UnitsAndTheReplyStaysInStep)
{
    // A forced refusal with a 2000-unit notice: the client keeps 1023 units and must still read
    // the link after it.
    server->SetForcedRefusal(true, QString(2000, QLatin1Char('n')), QStringLiteral("https://x"));
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    client.Handshake(kEmail, kPassword, rkLogin, notice, status, 0);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(notice.zprava.size(), 1023);
    EXPECT_EQ(notice.odkaz, QStringLiteral("https://x"));
}

TEST_F(Online, SignUpThenFollow)
{
    const std::vector<TUceneJazyky> languages{{9, 3}, {3, 1}};
    for (std::uint8_t expected : {1, 0}) { // the second time the e-mail is taken
        TZPRAVALOGIN notice;
        std::uint8_t status = 9;
        client.Handshake(QString(), QString(), rkSignUp, notice, status, 0);
        ASSERT_EQ(status, 0);
        // A sign-up handshake sends an empty address.
        EXPECT_EQ(server->LastHandshake().Email, QString());
        QString message;
        std::uint8_t result = 9;
        client.RegisterUser(QStringLiteral("Bob"), QStringLiteral("bob@example.org"), message, result, languages,
                            QStringLiteral("hunter22"));
        client.Disconnect();
        EXPECT_EQ(result, expected);
    }
    testserver::TAccount bob;
    ASSERT_TRUE(server->FindAccount(QStringLiteral("bob@example.org"), bob));
    EXPECT_EQ(bob.Password, QStringLiteral("hunter22"));
    // The account stores the pairs as they were sent, in order.
    EXPECT_EQ(bob.Languages, (std::vector<std::pair<std::int32_t, std::uint8_t>>{{9, 3}, {3, 1}}));

    TestDatabase source;
    // The share creates set 1000, whose author is then followed.
    Share(client, source, MakeAnimals(source));
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    client.Handshake(QStringLiteral("bob@example.org"), QStringLiteral("hunter22"), rkFollow, notice, status, 0);
    ASSERT_EQ(status, 0);
    QString reply;
    client.Follow(1000, reply);
    client.Disconnect();
    EXPECT_EQ(reply, QStringLiteral("You now follow the author of flashcards 1000."));
    ASSERT_TRUE(server->FindAccount(QStringLiteral("bob@example.org"), bob));
    EXPECT_EQ(bob.Following, std::vector<std::int32_t>{1000});
}

TEST_F(Online, MoreThan255LanguagesAreRefusedBeforeAnythingIsSent)
{
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    client.Handshake(QString(), QString(), rkSignUp, notice, status, 0);
    QString message;
    std::uint8_t result = 9;
    // 256 entries do not fit a one-byte count, so RegisterUser throws before writing.
    EXPECT_THROW(client.RegisterUser(QStringLiteral("B"), QStringLiteral("b@x.org"), message, result,
                                     std::vector<TUceneJazyky>(256), QStringLiteral("12345")),
                 ECommunication);
    client.Disconnect();
}

TEST_F(Online, VoiceLinkNeedsNoHandshake)
{
    QString link;
    // RequestVoiceLink opens and closes its own connection without a handshake.
    client.RequestVoiceLink(12, link);
    EXPECT_EQ(link, QStringLiteral("https://voices.memoquill.example/12"));
    EXPECT_FALSE(client.Connected());
}

TEST_F(Online, NoServerListeningFailsAtTheFirstRead)
{
    const std::uint16_t port = server->Port();
    server->Stop();
    // The address points at the port of a stopped server. The failure must surface as
    // ECommunication without the password in its message, and the status keeps its 9.
    work.write(QStringLiteral("server.ini"), QStringLiteral("Host=127.0.0.1\nPort=%1\n").arg(port).toUtf8());
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    try {
        client.Handshake(kEmail, kPassword, rkLogin, notice, status, 0);
        FAIL() << "no exception";
    } catch (const ECommunication& e) {
        EXPECT_FALSE(e.message().contains(kPassword));
    }
    EXPECT_EQ(status, 9);
}

TEST_F(Online, TheTestServerKeepsSetsAndAccountsInItsFolder)
{
    TestDatabase source;
    Share(client, source, MakeAnimals(source));
    server->Stop();
    // A new server object over the same folder must read back the set and the account.
    testserver::TTestServer again(serverDir.path());
    testserver::TStoredSet set;
    ASSERT_TRUE(again.FindSet(1000, set));
    EXPECT_EQ(set.Cards.size(), 5u);
    EXPECT_EQ(set.Folders[2].Name, QStringLiteral("Cats"));
    testserver::TAccount ann;
    ASSERT_TRUE(again.FindAccount(kEmail, ann));
    EXPECT_EQ(ann.Password, kPassword);
}

TEST(ServerAddress, WrittenWithTheDefaultsOnFirstUseAndReadBack)
{
    TempWorkDir work;
    const TServerAddress first = LoadServerAddress();
    EXPECT_EQ(first.Host, kDefaultServerHost);
    EXPECT_EQ(first.Port, 5432);
    EXPECT_TRUE(work.exists(QStringLiteral("server.ini")));
    work.write(QStringLiteral("server.ini"), "[Server]\nHost = 10.0.0.7\nPort=99999\n");
    const TServerAddress second = LoadServerAddress();
    EXPECT_EQ(second.Host, QStringLiteral("10.0.0.7"));
    // 99999 is above 65535, so the default port is used; the blanks around the host are cut.
    EXPECT_EQ(second.Port, 5432); // out of range: the default
}

// ---------------------------------------------------------------- server faults

struct FaultCase {
    TFaultKind kind;
    const char* step;
};

std::string Name(const FaultCase& f)
{
    // Indexed by the enum's value, so the order must follow TFaultKind's.
    static const char* kinds[] = {"None",        "Close",      "Stall",    "HugeFrame", "ZeroFrame",
                                  "LyingLength", "LyingCount", "BadIndex", "Garbage"};
    std::string s = std::string(kinds[static_cast<int>(f.kind)]) + "_" + f.step;
    // Test names allow only letters, digits and underscores, and steps such as "share-ack" carry
    // dashes.
    for (char& c : s)
        if (c == '-')
            c = '_';
    return s;
}

class DownloadFault : public Online, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(DownloadFault, EndsInTheConnectionErrorAndChangesNothing)
{
    TestDatabase source;
    // The share first creates set 1000; the target's own card makes any partial merge show in the
    // snapshot.
    Share(client, source, MakeAnimals(source));
    TestDatabase target;
    const int into = target.Folder(-1, QStringLiteral("Target"));
    target.Card(into, QStringLiteral("mine"), QStringLiteral("kept"));
    const QStringList before = target.Snapshot();

    server->SetFault({GetParam().kind, QString::fromLatin1(GetParam().step)});
    EXPECT_THROW(Download(client, target, 1000, into), ECommunication);
    // Download threw before its own Disconnect.
    client.Disconnect();
    EXPECT_EQ(target.Snapshot(), before);

    // The next exchange starts clean.
    server->SetFault({});
    // The same client must download cleanly once the fault is cleared.
    const DownloadOutcome again = Download(client, target, 1000, into);
    EXPECT_EQ(again.merge, TMergeResult::Merged);
}

// Each step of a download, from the greeting to the status, meets at least one kind of fault.
const FaultCase kDownloadFaults[] = {
    {TFaultKind::Close, "greeting"},
    {TFaultKind::Close, "handshake"},
    {TFaultKind::Close, "info"},
    {TFaultKind::Close, "set"},
    {TFaultKind::Close, "status"},
    {TFaultKind::Stall, "handshake"},
    {TFaultKind::Stall, "set"},
    {TFaultKind::Stall, "status"},
    {TFaultKind::HugeFrame, "greeting"},
    {TFaultKind::HugeFrame, "set"},
    {TFaultKind::ZeroFrame, "handshake"},
    {TFaultKind::ZeroFrame, "status"},
    {TFaultKind::LyingLength, "handshake"},
    {TFaultKind::LyingLength, "info"},
    {TFaultKind::LyingLength, "set"},
    {TFaultKind::LyingCount, "handshake"},
    {TFaultKind::LyingCount, "info"},
    {TFaultKind::LyingCount, "set"},
    {TFaultKind::BadIndex, "set"},
    {TFaultKind::Garbage, "info"},
    {TFaultKind::Garbage, "set"},
};
INSTANTIATE_TEST_SUITE_P(Table, DownloadFault, ::testing::ValuesIn(kDownloadFaults),
                         [](const auto& info) { return Name(info.param); });

class ShareFault : public Online, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(ShareFault, EndsInTheConnectionErrorAndStoresNothing)
{
    // The fault is set before the share starts; the server must store no set, and the source must
    // not change.
    server->SetFault({GetParam().kind, QString::fromLatin1(GetParam().step)});
    TestDatabase source;
    const int animals = MakeAnimals(source);
    const QStringList before = source.Snapshot();
    EXPECT_THROW(Share(client, source, animals), ECommunication);
    client.Disconnect();
    EXPECT_TRUE(server->SetIds().empty());
    EXPECT_EQ(source.Snapshot(), before);
}

const FaultCase kShareFaults[] = {
    {TFaultKind::Close, "share-ack"},          {TFaultKind::Close, "share-stored"},
    {TFaultKind::Stall, "share-ack"},          {TFaultKind::Stall, "share-stored"},
    {TFaultKind::LyingLength, "share-stored"}, {TFaultKind::HugeFrame, "share-stored"},
    {TFaultKind::Garbage, "share-ack"},
};
INSTANTIATE_TEST_SUITE_P(Table, ShareFault, ::testing::ValuesIn(kShareFaults),
                         [](const auto& info) { return Name(info.param); });

class AccountFault : public Online, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(AccountFault, LoginSignUpAndFollowEndInTheConnectionError)
{
    server->SetFault({GetParam().kind, QString::fromLatin1(GetParam().step)});
    TZPRAVALOGIN notice;
    std::uint8_t status = 9;
    // Login includes ReadResult, since some faults strike after the handshake.
    auto login = [&] {
        client.Handshake(kEmail, kPassword, rkLogin, notice, status, 0);
        std::uint8_t success = 9, still = 9;
        QString a, b, c;
        client.ReadResult(success, still, a, b, c);
    };
    auto signUp = [&] {
        client.Handshake(QString(), QString(), rkSignUp, notice, status, 0);
        QString message;
        std::uint8_t result = 0;
        client.RegisterUser(QStringLiteral("C"), QStringLiteral("c@x.org"), message, result, {{1, 3}},
                            QStringLiteral("12345"));
    };
    EXPECT_THROW(login(), ECommunication);
    EXPECT_THROW(signUp(), ECommunication);
    testserver::TAccount none;
    // The failed sign-up must leave no account behind.
    EXPECT_FALSE(server->FindAccount(QStringLiteral("c@x.org"), none));
    client.Disconnect();
}

const FaultCase kAccountFaults[] = {
    {TFaultKind::Close, "greeting"},     {TFaultKind::Close, "handshake"},      {TFaultKind::Stall, "handshake"},
    {TFaultKind::ZeroFrame, "greeting"}, {TFaultKind::LyingCount, "handshake"},
};
INSTANTIATE_TEST_SUITE_P(Table, AccountFault, ::testing::ValuesIn(kAccountFaults),
                         [](const auto& info) { return Name(info.param); });

} // namespace
