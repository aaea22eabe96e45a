/*
 * Runs the server end to end on the installed BlueZ stack and a present adapter, and skips the
 * test when either is missing. The default stack factory is set first, so that a factory left by
 * another test does not apply. After the radio is made discoverable, `Listen` reports through
 * `OnListen` and the server reaches listening state 2 on a positive channel. `Close` brings it
 * back to state 0 at once.
 */
#include "WlsTestSupport.h"

#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsLoaders.h"
#include "sync/wls/wlsServer.h"

#include <gtest/gtest.h>

using namespace wlstest;

namespace {

// The real stack end to end: a radio made discoverable, a service published
// with bluetoothd and listened for on the channel the kernel assigned.
TEST(WlsBlueZ, ListensOnARealAdapter)
{
    const auto probe = wlsMakeBlueZStack(QString::fromLatin1(wlsBlueZLibrary));
    if (!probe->Open())
        GTEST_SKIP() << "no Bluetooth stack here: " << wlsBlueZLibrary << " is not installed";
    if (!probe->RadioPresent())
        GTEST_SKIP() << "no Bluetooth adapter on this machine: the BlueZ path needs a radio";
    TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory());
    TwlsAPI api;
    ASSERT_EQ(api.Load(), 0);
    TwlsBluetoothDiscovery discovery;
    TwlsBluetoothRadios radios;
    ASSERT_EQ(discovery.EnumRadios(&radios), 0);
    ASSERT_EQ(radios.Count(), 1);
    EXPECT_EQ(radios.Items(0)->SetDiscoverable(true), 0);

    TwlsServer server;
    server.BluetoothParams().SetRadio(radios.Items(0));
    // Authentication is turned off so that listening needs no pairing on the test machine.
    server.BluetoothParams().SetAuthentication(false);
    std::vector<std::int32_t> results;
    // The first result of listening arrives through this event, not from the return value of
    // `Listen`.
    server.OnListen = [&](QObject*, std::int32_t e) { results.push_back(e); };
    ASSERT_EQ(server.Listen(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !results.empty(); }));
    EXPECT_EQ(results[0], 0);
    EXPECT_EQ(server.State(), 2);
    EXPECT_GT(server.ListeningChannel(), 0);
    server.Close();
    EXPECT_EQ(server.State(), 0);
}

} // namespace
