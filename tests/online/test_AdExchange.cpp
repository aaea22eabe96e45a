/*
 * Drives the advert-and-poll exchange that follows an explicit update handshake with the test
 * server. It checks what the client reports: answered items with their answers, pending ids, and
 * two counter checks. It also checks how the client rewrites its store: answered items and pending
 * ones not newer than the server's stamp are dropped, the offered items are appended, the new
 * stamps are taken and the store is saved. The fixture seeds the store and the server's offer
 * before each test, and Update runs one handshake, reads the result and disconnects. A
 * parameterised suite makes the server fail at its "ads" or "polls" step and checks that the
 * items, stamps and file stay untouched and that a clean exchange then works.
 */
#include "OnlineTestSupport.h"

#include <gtest/gtest.h>

using namespace mqtest;
using testserver::TAdOffer;
using testserver::TFault;
using testserver::TFaultKind;

namespace {

// A nonzero day marks the item answered and fills its answer fields with fixed values (77, 2, 4,
// 9) that the report test reads back; day 0 leaves it pending with those fields unset. The id in
// the first text keeps items apart.
rReklamaVSouboru Item(std::int64_t id, std::int32_t day = 0)
{
    rReklamaVSouboru r;
    r.Id = id;
    r.DayAnswered = day;
    r.Value32 = 2000000;
    r.Texts = {QStringLiteral("t1 %1").arg(id), QStringLiteral("t2"), QStringLiteral("t3")};
    if (day != 0) {
        r.AnswerValue = 77;
        r.Answer = 2;
        r.Choice = 4;
        r.Further = 9;
    }
    return r;
}

TAdOffer Offer(std::int64_t id, int options)
{
    TAdOffer o;
    o.Id = id;
    // Value is 1000 plus the id, so offer 10 is stored with Value32 1010.
    o.Value = 1000 + static_cast<std::int32_t>(id);
    o.Texts[0] = QStringLiteral("Advert %1").arg(id);
    o.Texts[1] = QString::fromUtf16(u"Čeština");
    o.Texts[2] = QStringLiteral("https://example.org/%1").arg(id);
    // `options` may exceed what the client keeps: offer 11 sends 9 and the store keeps 7.
    for (int i = 0; i < options; ++i)
        o.Options.push_back(QStringLiteral("option %1").arg(i + 1));
    o.Further = 3;
    return o;
}

class AdExchange : public ::testing::Test, public ServerFixture {
protected:
    AdExchange()
    {
        // An answered advert, a pending one older than the server's stamp, a
        // pending one newer, and an answered poll.
        state.Ads = {Item(5, 46000), Item(3), Item(8)};
        state.Polls = {Item(9, 46001)};
        // Both stamps lie below the offer's 4 and 7, which the first test expects the store to
        // take over.
        state.AdTimeStamp = 1;
        state.PollTimeStamp = 2;
        state.Counter2 = 400;
        state.Counter9 = 3;
        state.Counter7 = 2;
        state.GradeSum2 = 11;
        // With flag 1 the server runs the advert exchange after the handshake; with 0 the store is
        // left as it was (second test).
        server->SetAdUpdateFlag(1);
        // Ad stamp 4 with offers 10 (no options) and 11 (nine options), then poll stamp 7 with
        // offer 20; a fifth argument, as in the beep test, changes the end marker.
        server->SetAdOffer(4, {Offer(10, 0), Offer(11, 9)}, 7, {Offer(20, 3)});
    }

    // The explicit update's exchange (kind 3 is served for any account).
    std::uint8_t Update()
    {
        TZPRAVALOGIN notice;
        // 9 is a start value no reply here sets, so a handshake that never wrote the status shows.
        std::uint8_t status = 9;
        client.Handshake(QString(), QString(), rkAdvertUpdate, notice, status, 0);
        std::uint8_t success = 9, still = 9;
        QString error, message, link;
        // The result is read only after an accepted handshake.
        if (status == 0)
            client.ReadResult(success, still, error, message, link);
        // Not reached when a call above throws; the cut test disconnects itself.
        client.Disconnect();
        return status;
    }
};

TEST_F(AdExchange, ReportsAnswersAndPendingItemsAndStoresTheNewOnes)
{
    // Taken before the exchange. CheckB goes over the wire as its low byte only, hence the mask.
    const std::uint8_t checkA = state.CounterCheckA();
    const auto checkB = static_cast<std::uint8_t>(state.CounterCheckB() & 0xFF);
    ASSERT_EQ(Update(), 0);

    const testserver::TAdReport report = server->LastAdReport();
    ASSERT_TRUE(report.Ran);
    ASSERT_EQ(report.AnsweredAds.size(), 1u);
    const testserver::TAdAnswer& a = report.AnsweredAds[0];
    EXPECT_EQ(a.Id, 5);
    EXPECT_EQ(a.Day, 46000);
    EXPECT_EQ(a.Value, 77);
    EXPECT_EQ(a.Answer, 2);
    EXPECT_EQ(a.Choice, 4);
    EXPECT_EQ(a.Further, 9);
    // Pending ids go in store order.
    EXPECT_EQ(report.PendingAds, (std::vector<std::int64_t>{3, 8}));
    ASSERT_EQ(report.AnsweredPolls.size(), 1u);
    EXPECT_EQ(report.AnsweredPolls[0].Id, 9);
    EXPECT_TRUE(report.PendingPolls.empty());
    EXPECT_EQ(report.CheckA, checkA);
    EXPECT_EQ(report.CheckB, checkB);

    // Answered items and pending ones not newer than the stamp are gone; the
    // new ones follow, unanswered.
    ASSERT_EQ(state.Ads.size(), 3u);
    // Item 5 (answered) and item 3 (pending, id not above stamp 4) are gone; item 8 stays ahead of
    // the appended offers 10 and 11.
    EXPECT_EQ(state.Ads[0].Id, 8);
    EXPECT_EQ(state.Ads[1].Id, 10);
    EXPECT_EQ(state.Ads[1].Value32, 1010);
    EXPECT_EQ(state.Ads[1].OptionCount, 0);
    EXPECT_EQ(state.Ads[1].Texts[1], QString::fromUtf16(u"Čeština"));
    EXPECT_EQ(state.Ads[1].Texts[2], QStringLiteral("https://example.org/10"));
    EXPECT_EQ(state.Ads[1].Further, 3);
    EXPECT_EQ(state.Ads[1].DayAnswered, 0);
    // Nine extra texts: seven kept, and the stream stays in step past the rest.
    EXPECT_EQ(state.Ads[2].Id, 11);
    EXPECT_EQ(state.Ads[2].OptionCount, 7);
    EXPECT_EQ(state.Ads[2].Options[6], QStringLiteral("option 7"));
    EXPECT_EQ(state.Ads[2].Further, 3);
    ASSERT_EQ(state.Polls.size(), 1u);
    EXPECT_EQ(state.Polls[0].Id, 20);
    EXPECT_EQ(state.Polls[0].OptionCount, 3);
    EXPECT_EQ(state.AdTimeStamp, 4);
    EXPECT_EQ(state.PollTimeStamp, 7);
    EXPECT_EQ(client.AdExchangeResult, 1);

    // Saved: a fresh store reads the same items back.
    TReklama loaded;
    // Load reads the file the exchange saved in the working folder.
    ASSERT_TRUE(loaded.Load());
    EXPECT_EQ(loaded.Ads, state.Ads);
    EXPECT_EQ(loaded.Polls, state.Polls);

    // The user answers the new poll; the next exchange reports it.
    state.SelectedIsPoll = true;
    state.SelectedIndex = 0;
    state.AnswerPoll(1, 2, 5);
    // Stamps of 30 exceed every pending id (8, 10, 11), so all are reported pending and then
    // dropped, leaving both lists empty.
    server->SetAdOffer(30, {}, 30, {});
    ASSERT_EQ(Update(), 0);
    const testserver::TAdReport next = server->LastAdReport();
    ASSERT_EQ(next.AnsweredPolls.size(), 1u);
    EXPECT_EQ(next.AnsweredPolls[0].Id, 20);
    EXPECT_EQ(next.AnsweredPolls[0].Answer, 1);
    EXPECT_EQ(next.PendingAds, (std::vector<std::int64_t>{8, 10, 11}));
    EXPECT_TRUE(state.Polls.empty());
    EXPECT_TRUE(state.Ads.empty());
}

TEST_F(AdExchange, EmptyStoreSendsEmptyPartsAndNoFlagStillSaves)
{
    state.Ads.clear();
    state.Polls.clear();
    // An empty store with an empty offer still runs the exchange, and each part of the report is
    // empty.
    server->SetAdOffer(0, {}, 0, {});
    ASSERT_EQ(Update(), 0);
    const testserver::TAdReport report = server->LastAdReport();
    EXPECT_TRUE(report.Ran);
    EXPECT_TRUE(report.AnsweredAds.empty() && report.PendingAds.empty());
    EXPECT_TRUE(report.AnsweredPolls.empty() && report.PendingPolls.empty());

    // Removing the file first shows the next update writes it even though flag 0 skips the
    // exchange.
    QFile::remove(work.file(QStringLiteral("reklama.ini")));
    server->SetAdUpdateFlag(0);
    server->SetAdOffer(5, {Offer(40, 1)}, 5, {});
    state.Ads = {Item(41)};
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(state.Ads.size(), 1u); // no exchange ran
    EXPECT_TRUE(work.exists(QStringLiteral("reklama.ini")));
}

TEST_F(AdExchange, WrongEndMarkerBeepsAndKeepsTheItems)
{
    int beeps = 0;
    client.OnBeep = [&] { ++beeps; };
    // The fifth argument makes the server end with another marker; the client beeps once and keeps
    // what it already read.
    server->SetAdOffer(4, {Offer(10, 0)}, 7, {Offer(20, 1)}, 16);
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(state.Ads.back().Id, 10);
    EXPECT_EQ(state.Polls.back().Id, 20);
}

// `kind` and `step` are handed to the server as its fault; `name` becomes the case's test name.
struct CutCase {
    TFaultKind kind;
    const char* step;
    const char* name;
};

class AdExchangeCut : public AdExchange, public ::testing::WithParamInterface<CutCase> {};

TEST_P(AdExchangeCut, LeavesTheStoreAsItWas)
{
    // Copies taken before the fault, to compare with after the throw.
    const std::vector<rReklamaVSouboru> ads = state.Ads;
    const std::vector<rReklamaVSouboru> polls = state.Polls;
    server->SetFault({GetParam().kind, QString::fromLatin1(GetParam().step)});
    EXPECT_THROW(Update(), ECommunication);
    // Update threw before its own Disconnect.
    client.Disconnect();
    EXPECT_EQ(state.Ads, ads);
    EXPECT_EQ(state.Polls, polls);
    EXPECT_EQ(state.AdTimeStamp, 1);
    EXPECT_EQ(state.PollTimeStamp, 2);
    // The fresh working folder has no reklama.ini, so its absence shows that a cut exchange saved
    // nothing.
    EXPECT_FALSE(work.exists(QStringLiteral("reklama.ini")));

    // An empty fault clears it; the retry must run to the end and append poll 20.
    server->SetFault({});
    ASSERT_EQ(Update(), 0);
    EXPECT_EQ(state.Polls.back().Id, 20);
}

const CutCase kCuts[] = {
    {TFaultKind::Close, "ads", "CloseBeforeAds"},       {TFaultKind::Close, "polls", "CloseBeforePolls"},
    {TFaultKind::Stall, "polls", "StallBeforePolls"},   {TFaultKind::LyingCount, "ads", "AdCountLies"},
    {TFaultKind::LyingCount, "polls", "PollCountLies"}, {TFaultKind::LyingLength, "polls", "PollFrameLies"},
    {TFaultKind::Garbage, "ads", "GarbageAds"},
};
// The lambda turns each case's `name` into a readable test name.
INSTANTIATE_TEST_SUITE_P(Table, AdExchangeCut, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
