/*
 * Tests for loading the wls library and for the result codes its objects return when a Bluetooth
 * stack is missing, absent or misused. `WlsRealStack` swaps the BlueZ loader's stack factory so
 * that a test can make the library look missing, or use the one installed. `WlsLoaded` comes from
 * the shared support header and supplies a loaded `api` and a controllable `state`. With it, tests
 * switch the radio off and on and watch servers close and change events arrive through the event
 * loop. The load tests also show that only one `TwlsAPI` instance can hold the load at a time.
 */
#include "WlsTestSupport.h"

#include "sync/wls/wlsBluetooth.h"
#include "sync/wls/wlsClient.h"
#include "sync/wls/wlsLoaders.h"
#include "sync/wls/wlsServer.h"

#include <gtest/gtest.h>

using namespace wlstest;

namespace {

// Loads the library with the BlueZ stack opening the given library file.
class WlsRealStack : public ::testing::Test {
protected:
    // Replaces the process-wide factory, so every `TwlsAPI::Load` that follows opens this library
    // file until `TearDown` runs.
    void Use(const QString& library)
    {
        TwlsBlueZLoader::SetStackFactory([library] { return wlsMakeBlueZStack(library); });
    }
    // Restores the default factory so that a missing-library setup does not leak into later tests.
    void TearDown() override { TwlsBlueZLoader::SetStackFactory(TwlsBlueZLoader::DefaultStackFactory()); }
};

TEST_F(WlsRealStack, LoadCodesAndEvents)
{
    Use(QStringLiteral("libmissing-bluetooth.so.0"));
    // Two instances are needed to show that the load is held by one instance at a time.
    TwlsAPI a;
    TwlsAPI b;
    int loaded = 0;
    int unloaded = 0;
    // The handlers add one only when the sender is `a`, so a count of 1 at the end means that each
    // event fired once, for `a` alone. It also means that an `AlreadyLoaded` call did not fire
    // `AfterLoad` again.
    a.AfterLoad = [&](QObject* s) { loaded += s == &a; };
    a.AfterUnload = [&](QObject* s) { unloaded += s == &a; };
    EXPECT_EQ(a.Unload(), wlsResult::NotLoaded);
    EXPECT_EQ(a.Load(), 0);
    EXPECT_EQ(a.Load(), wlsResult::AlreadyLoaded);
    // While `a` holds the load, `b` is refused with `OtherInstance`. Because `b` never loaded, its
    // `Unload` gives `NotLoaded`, not an error about `a`.
    EXPECT_EQ(b.Load(), wlsResult::OtherInstance);
    EXPECT_EQ(b.Unload(), wlsResult::NotLoaded);
    EXPECT_EQ(a.Version(), QStringLiteral("6.7.2.0"));
    EXPECT_EQ(a.Unload(), 0);
    EXPECT_EQ(a.Unload(), wlsResult::NotLoaded);
    EXPECT_EQ(b.Load(), 0); // free again once the first has unloaded
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(unloaded, 1);
}

TEST_F(WlsRealStack, WithoutTheBluetoothLibraryOnlySerialIsThere)
{
    Use(QStringLiteral("libmissing-bluetooth.so.0"));
    TwlsAPI api;
    ASSERT_EQ(api.Load(), 0);
    EXPECT_EQ(TwlsAPI::PlatformStack(), nullptr);
    // Every API number from 0 to 7 is unavailable when the library is missing.
    for (std::uint8_t n = 0; n < 8; ++n)
        EXPECT_FALSE(api.IsApiAvailable(n)) << int(n);
    EXPECT_FALSE(api.IsTransportAvailable(wlsTransportBluetooth));
    EXPECT_FALSE(api.IsTransportAvailable(wlsTransportIrDA));
    EXPECT_FALSE(api.IsTransportAvailable(wlsTransportWiFi));
    EXPECT_FALSE(api.IsTransportAvailable(wlsTransportRapi));
    // Serial and `wlsTransportFourth` stay available without the Bluetooth library, while the
    // unused transport number 6 does not.
    EXPECT_TRUE(api.IsTransportAvailable(wlsTransportSerial));
    EXPECT_TRUE(api.IsTransportAvailable(wlsTransportFourth));
    EXPECT_FALSE(api.IsTransportAvailable(6));
}

TEST_F(WlsRealStack, WithTheBluetoothLibraryTheStackFollowsTheRadio)
{
    // A separate probe stack opens the library directly, to learn whether it exists and whether a
    // radio is there before the API loads it.
    const auto probe = wlsMakeBlueZStack(QString::fromLatin1(wlsBlueZLibrary));
    if (!probe->Open())
        GTEST_SKIP() << wlsBlueZLibrary << " is not installed here";
    const bool radio = probe->RadioPresent();
    Use(QString::fromLatin1(wlsBlueZLibrary));
    TwlsAPI api;
    ASSERT_EQ(api.Load(), 0);
    EXPECT_NE(TwlsAPI::PlatformStack(), nullptr);
    // The platform API and the Bluetooth transport follow the probe's radio result. The vendor
    // APIs stay off even when the library loads.
    EXPECT_EQ(api.IsApiAvailable(wlsApiPlatform), radio);
    EXPECT_EQ(api.IsTransportAvailable(wlsTransportBluetooth), radio);
    for (std::uint8_t n : {wlsApiBlueSoleil, wlsApiToshiba, wlsApiWidComm})
        EXPECT_FALSE(api.IsApiAvailable(n));
}

TEST_F(WlsRealStack, MissingStacksAnswerWithTheirCodes)
{
    Use(QStringLiteral("libmissing-bluetooth.so.0"));
    TwlsAPI api;
    ASSERT_EQ(api.Load(), 0);
    TwlsBluetoothDiscovery discovery;
    TwlsBluetoothRadios radios;
    // With the library missing, discovery gives `NoTransport`. `Terminate` without a running
    // discovery gives `NoDiscovery`.
    EXPECT_EQ(discovery.EnumRadios(&radios), wlsResult::NoTransport);
    EXPECT_EQ(discovery.Terminate(), wlsResult::NoDiscovery);
    TwlsBluetoothDevice device;
    TwlsBluetoothServices services;
    QString name = QStringLiteral("unchanged");
    // Each vendor API number is rejected with `NoTransport` by every device operation.
    for (std::uint8_t n : {wlsApiBlueSoleil, wlsApiMicrosoft, wlsApiToshiba, wlsApiWidComm}) {
        const TwlsBluetoothRadio radio(n);
        EXPECT_EQ(device.GetName(&radio, name), wlsResult::NoTransport);
        EXPECT_EQ(device.EnumServices(&radio, &services, nullptr), wlsResult::NoTransport);
        EXPECT_EQ(device.Pair(&radio, QStringLiteral("1234")), wlsResult::NoTransport);
    }
    // A failed `GetName` leaves the output string untouched.
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    // A radio is checked first, as by every operation that takes one.
    for (std::uint8_t n : {wlsApiBlueSoleil, wlsApiMicrosoft, wlsApiToshiba, wlsApiWidComm})
        EXPECT_EQ(TwlsBluetoothRadio(n).SetDiscoverable(true), wlsResult::NoTransport);

    TwlsServer server;
    const TwlsBluetoothRadio radio(wlsApiMicrosoft);
    server.BluetoothParams().SetRadio(&radio);
    // Listening over Bluetooth and then over IrDA both fail with `NoTransport`, and the server
    // stays in state 0.
    EXPECT_EQ(server.Listen(), wlsResult::NoTransport);
    server.SetTransport(stIrDA);
    EXPECT_EQ(server.Listen(), wlsResult::NoTransport);
    EXPECT_EQ(server.State(), 0);

    TwlsClient client;
    client.BluetoothParams().SetRadio(&radio);
    // The client gives the same result as the server on both transports, and also stays in state
    // 0.
    EXPECT_EQ(client.Connect(), wlsResult::NoTransport);
    client.SetTransport(ctIrDA);
    EXPECT_EQ(client.Connect(), wlsResult::NoTransport);
    EXPECT_EQ(client.State(), 0);
}

// With the platform stack loaded, a radio that names a vendor API, or an unknown number such as 9,
// gives `NoStack` rather than `NoTransport`.
TEST_F(WlsLoaded, VendorStacksAreNotLoadedBesideThePlatformStack)
{
    TwlsBluetoothDiscovery discovery;
    TwlsBluetoothRadios radios;
    ASSERT_EQ(discovery.EnumRadios(&radios), 0);
    // Only the platform radio is listed. Reading past the end throws `wlsEIndexOutOfBounds`, with
    // the index in its message.
    ASSERT_EQ(radios.Count(), 1);
    EXPECT_EQ(radios.Items(0)->Api(), wlsApiPlatform);
    EXPECT_EQ(radios.Items(0)->SetDiscoverable(true), 0);
    try {
        radios.Items(1);
        ADD_FAILURE();
    } catch (const wlsEIndexOutOfBounds& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Index out of bounds (1)."));
    }

    TwlsBluetoothDevice device;
    TwlsBluetoothServices services;
    QString name;
    // The number 9 is included to show that an out-of-range API number is treated like a vendor
    // one.
    for (std::uint8_t n : {wlsApiBlueSoleil, wlsApiToshiba, wlsApiWidComm, std::uint8_t(9)}) {
        const TwlsBluetoothRadio radio(n);
        EXPECT_EQ(TwlsBluetoothRadio(n).SetDiscoverable(true), wlsResult::NoStack);
        EXPECT_EQ(device.GetName(&radio, name), wlsResult::NoStack);
        EXPECT_EQ(device.EnumServices(&radio, &services, nullptr), wlsResult::NoStack);
        EXPECT_EQ(device.Pair(&radio, QStringLiteral("1234")), wlsResult::NoStack);
        TwlsServer server;
        server.BluetoothParams().SetRadio(&radio);
        EXPECT_EQ(server.Listen(), wlsResult::NoStack);
        TwlsClient client;
        client.BluetoothParams().SetRadio(&radio);
        EXPECT_EQ(client.Connect(), wlsResult::NoStack);
    }
    // A server with no radio set also fails with `NoStack` and stays idle.
    TwlsServer noRadio;
    EXPECT_EQ(noRadio.Listen(), wlsResult::NoStack);
    EXPECT_EQ(noRadio.State(), 0);

    const TwlsBluetoothRadio platform(wlsApiPlatform);
    // The platform radio answers `GetName` through the fixture's stack.
    EXPECT_EQ(device.GetName(&platform, name), 0);
    EXPECT_EQ(name, QStringLiteral("Phone"));
}

TEST_F(WlsLoaded, MisuseRaisesWithTheLibrarysTexts)
{
    // Returns the message of the `wlsException` thrown by `f`. If nothing is thrown it returns a
    // marker text, so a missing throw shows up as a mismatch in the comparison.
    auto message = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const wlsException& e) {
            return e.message();
        }
        return QStringLiteral("no exception");
    };
    TwlsBluetoothDiscovery discovery;
    TwlsBluetoothDevice device;
    TwlsBluetoothServices services;
    QString name;
    const TwlsBluetoothRadio radio(wlsApiPlatform);
    EXPECT_EQ(message([&] { discovery.EnumRadios(nullptr); }), QStringLiteral("Radios parameter is not valid."));
    EXPECT_EQ(message([&] { device.GetName(nullptr, name); }), QStringLiteral("Radio parameter is not valid."));
    EXPECT_EQ(message([&] { device.EnumServices(&radio, nullptr, nullptr); }),
              QStringLiteral("Services parameter is not valid."));
    // An empty PIN is rejected, and the message quotes it as two quotation marks.
    EXPECT_EQ(message([&] { device.Pair(&radio, QString()); }), QStringLiteral("\"\" is not valid PIN."));
    EXPECT_EQ(message([&] { TwlsBluetoothRadio().Assign(nullptr); }), QStringLiteral("Radio parameter is not valid."));
    EXPECT_EQ(message([&] { TwlsServerBluetoothParams p(nullptr); }), QStringLiteral("Connection is required."));
    TwlsServer server;
    // A read buffer size of zero is refused.
    EXPECT_EQ(message([&] { server.Buffers().SetReadBuffer(0); }), QStringLiteral("Invalid buffer size."));
    EXPECT_EQ(message([&] { server.SetBluetoothParams(nullptr); }),
              QStringLiteral("BluetoothParams object is not valid."));
    EXPECT_EQ(message([&] { server.SetIrDAParams(nullptr); }), QStringLiteral("IrDAParams object is not valid."));
    EXPECT_EQ(message([&] { server.SetBuffers(nullptr); }), QStringLiteral("Buffers object is not valid."));
}

TEST_F(WlsLoaded, ARadioThatGoesClosesTheServerAndComesBack)
{
    int changed = 0;
    // Counts the API's change events, which arrive through the event loop.
    api->OnChanged = [&](QObject*) { ++changed; };
    TwlsServer server;
    const TwlsBluetoothRadio radio(wlsApiPlatform);
    server.BluetoothParams().SetRadio(&radio);
    int closed = 0;
    server.OnClosed = [&](QObject*) { ++closed; };
    ASSERT_EQ(server.Listen(), 0);
    // State 2 is the listening state the server reaches after `Listen` returns 0.
    ASSERT_TRUE(PumpUntil([&] { return server.State() == 2; }));

    state->radio = false;
    // `Recheck` reads the fixture's radio flag. Losing the radio must fire one change event, close
    // the listening server and fire `OnClosed` once.
    api->Recheck();
    ASSERT_TRUE(PumpUntil([&] { return changed == 1 && server.State() == 0; }));
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(api->IsApiAvailable(wlsApiPlatform));
    EXPECT_FALSE(api->IsTransportAvailable(wlsTransportBluetooth));
    // With the radio gone, a new `Listen` fails at once with `NoTransport`.
    EXPECT_EQ(server.Listen(), wlsResult::NoTransport);

    state->radio = true;
    api->Recheck();
    // Availability is updated synchronously inside `Recheck`, while the change event only comes
    // later through the event loop.
    EXPECT_TRUE(api->IsTransportAvailable(wlsTransportBluetooth)) << "seen at once, before any event";
    ASSERT_TRUE(PumpUntil([&] { return changed == 2; }));
    EXPECT_TRUE(api->IsTransportAvailable(wlsTransportBluetooth));
    api->Recheck(); // nothing changed: no event
    // Gives any stray event time to arrive before checking that the count stayed at 2.
    Pump(50);
    EXPECT_EQ(changed, 2);
}

TEST_F(WlsLoaded, UnloadClosesEveryOpenConnection)
{
    TwlsServer server;
    const TwlsBluetoothRadio radio(wlsApiPlatform);
    server.BluetoothParams().SetRadio(&radio);
    int closed = 0;
    server.OnClosed = [&](QObject*) { ++closed; };
    ASSERT_EQ(server.Listen(), 0);
    ASSERT_TRUE(PumpUntil([&] { return server.State() == 2; }));
    // Unloading must close the open server synchronously: the state is 0 and `OnClosed` has fired
    // before `Unload` returns.
    ASSERT_EQ(api->Unload(), 0);
    EXPECT_EQ(server.State(), 0);
    EXPECT_EQ(closed, 1);
    // The fixture's stack counts one withdrawal of the service the server had published.
    EXPECT_EQ(state->unpublished, 1);
}

} // namespace
