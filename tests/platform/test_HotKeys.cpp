/*
 * Tests global hot keys against a private Xvfb server. A registered modifier and key combination
 * sends HotKeyEvents carrying the registered id to a QObject through the Qt event loop, whatever
 * Caps Lock state or XKB group is locked. The suite starts one server for all its tests, and each
 * test points the hot-key code at it with SetHotKeyDisplay, or is skipped when no server started.
 * Keys are pressed with xdotool, and raw xcb calls either lock a keyboard group or hold a
 * competing key grab from a second client.
 */
#include "platform/HotKeys.h"
#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// Collects the hot-key events that reach it.
class Receiver : public QObject {
public:
    // Ids of the received hot keys, in order of arrival.
    std::vector<int> ids;

protected:
    bool event(QEvent* event) override
    {
        // Any other event goes to the base class, so ordinary QObject handling still works.
        if (event->type() != mq::HotKeyEvent::type())
            return QObject::event(event);
        ids.push_back(static_cast<mq::HotKeyEvent*>(event)->id());
        return true;
    }
};

// A private X server for the test, with a two-group keyboard.
class XvfbHotKeys : public ::testing::Test {
protected:
    // Runs once for the whole suite. An empty display means no server came up, and SetUp then
    // skips each test. The layout "us,ru" gives the keyboard the second group that LockGroup(1)
    // switches to.
    static void SetUpTestSuite()
    {
        server_ = new mqtest::XvfbServer;
        display_ = server_->display();

        if (!display_.isEmpty()) {
            EXPECT_TRUE(
                server_->run(QStringLiteral("setxkbmap"), {QStringLiteral("-layout"), QStringLiteral("us,ru")}));
        }
    }

    static void TearDownTestSuite()
    {
        // Clears the display before the server is deleted, so later tests do not reach for it.
        mq::SetHotKeyDisplay(QString());
        delete server_;
        server_ = nullptr;
    }

    void SetUp() override
    {
        // Skips before SetHotKeyDisplay is called, so a missing server leaves the hot-key code
        // untouched.
        if (display_.isEmpty())
            GTEST_SKIP() << "Xvfb or xdotool missing";
        mq::SetHotKeyDisplay(display_);
    }

    static bool Run(const QString& program, const QStringList& arguments) { return server_->run(program, arguments); }

    static void Key(const QString& keys) { ASSERT_TRUE(Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys})); }

    // Lets the events arrive; they come through the event loop as in the program.
    static void Pump(const Receiver& receiver, size_t expected, int waitMs = 3000)
    {
        // Polls until `expected` events have come or waitMs runs out. A last 100 ms pass then lets
        // any extra event arrive, so that tests expecting no more events can see one that should
        // not come.
        QElapsedTimer timer;
        timer.start();
        while (receiver.ids.size() < expected && timer.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    }

    static void LockGroup(int group)
    {
        // Uses its own connection. XKB requests work only after the extension is enabled with
        // use_extension.
        xcb_connection_t* conn = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
        xcb_xkb_use_extension_reply_t* use =
            xcb_xkb_use_extension_reply(conn, xcb_xkb_use_extension(conn, 1, 0), nullptr);
        free(use);
        // The checked request, waited on with request_check, makes sure the group is locked on the
        // server before the next key press.
        free(xcb_request_check(
            conn,
            xcb_xkb_latch_lock_state_checked(conn, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, std::uint8_t(group), 0, 0, 0)));
        // Reads the state back, so a keyboard without the requested group fails here and not later
        // as a missed hot key.
        xcb_xkb_get_state_reply_t* state =
            xcb_xkb_get_state_reply(conn, xcb_xkb_get_state(conn, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->lockedGroup, group); // the keyboard really has the second group
        free(state);
        xcb_disconnect(conn);
    }

    // Shared by every test of the suite, set up once in SetUpTestSuite.
    static inline mqtest::XvfbServer* server_ = nullptr;
    static inline QString display_;
};

TEST_F(XvfbHotKeys, PressReachesTheReceiverWhateverLocksAndGroup)
{
    Receiver receiver;
    const int id = mq::GlobalAddAtom(QStringLiteral("Hotkey1"));
    ASSERT_TRUE(mq::RegisterHotKey(&receiver, id, mq::MOD_CONTROL, 'Q'));

    // Pump after each phase waits for the running total of events: 1, then 2 with Caps Lock on,
    // then 3 in group 1.
    Key(QStringLiteral("ctrl+q"));
    Pump(receiver, 1);
    Key(QStringLiteral("q")); // without Ctrl it is an ordinary key
    Key(QStringLiteral("Caps_Lock"));
    Key(QStringLiteral("ctrl+q"));
    Key(QStringLiteral("Caps_Lock"));
    Pump(receiver, 2);
    LockGroup(1);
    Key(QStringLiteral("ctrl+q"));
    Pump(receiver, 3);
    // Puts back group 0 so that later tests start from the first group.
    LockGroup(0);
    EXPECT_EQ(receiver.ids, (std::vector<int>{id, id, id}));

    ASSERT_TRUE(mq::UnregisterHotKey(&receiver, id));
    Key(QStringLiteral("ctrl+q"));
    // Waits only 300 ms, because the fourth event must not arrive once the key is unregistered.
    Pump(receiver, 4, 300);
    EXPECT_EQ(receiver.ids.size(), 3u);
}

TEST_F(XvfbHotKeys, TakenCombinationIsRefused)
{
    Receiver first;
    Receiver second;
    // Different names give different atoms, which is what lets `d` be registered beside `q` on the
    // same window.
    const int q = mq::GlobalAddAtom(QStringLiteral("Hotkey1"));
    const int d = mq::GlobalAddAtom(QStringLiteral("Hotkey2"));
    ASSERT_TRUE(mq::RegisterHotKey(&first, q, mq::MOD_CONTROL, 'Q'));
    EXPECT_FALSE(mq::RegisterHotKey(&second, q, mq::MOD_CONTROL, 'Q')); // same keys, another window
    EXPECT_FALSE(mq::RegisterHotKey(&first, q, mq::MOD_CONTROL, 'D'));  // same id, same window
    EXPECT_TRUE(mq::RegisterHotKey(&first, d, mq::MOD_CONTROL, 'D'));

    Key(QStringLiteral("ctrl+d"));
    Pump(first, 1);
    EXPECT_EQ(first.ids, std::vector<int>{d});
    EXPECT_TRUE(second.ids.empty());

    // Another X client holding a grab makes the registration fail.
    ASSERT_TRUE(mq::UnregisterHotKey(&first, q));
    // A second X client takes a passive grab of Ctrl plus keycode 24 on the root window. X gives
    // such a grab to only one client, so the program's Ctrl+Q registration must fail while it is
    // held.
    xcb_connection_t* other = xcb_connect(display_.toLocal8Bit().constData(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(other)).data->root;
    xcb_generic_error_t* error = xcb_request_check(
        other,
        xcb_grab_key_checked(other, 1, root, XCB_MOD_MASK_CONTROL, 24, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // A null error means the other client's grab succeeded, so the refusal below comes from the
    // grab and not from a failed setup.
    EXPECT_EQ(error, nullptr);
    free(error);
    EXPECT_FALSE(mq::RegisterHotKey(&second, q, mq::MOD_CONTROL, 'Q'));
    // Released, and the release seen by the server, before we try again.
    free(xcb_request_check(other, xcb_ungrab_key_checked(other, 24, root, XCB_MOD_MASK_CONTROL)));
    xcb_disconnect(other);
    // After the release, the same registration succeeds, which shows the refusal came only from
    // the other client's grab.
    EXPECT_TRUE(mq::RegisterHotKey(&second, q, mq::MOD_CONTROL, 'Q'));
    // Both registrations are removed so that later tests can take Ctrl+Q and Ctrl+D again.
    mq::UnregisterHotKey(&second, q);
    mq::UnregisterHotKey(&first, d);
}

TEST(HotKeys, WithoutADisplayRegistrationFailsQuietly)
{
    mq::SetHotKeyDisplay(QString()); // the tests run on the offscreen platform
    Receiver receiver;
    EXPECT_FALSE(mq::RegisterHotKey(&receiver, mq::GlobalAddAtom(QStringLiteral("Hotkey1")), mq::MOD_CONTROL, 'Q'));
}

// GlobalAddAtom ignores case. Repeating a name gives the same atom, another name gives another
// atom, and every atom is at least 0xC000.
TEST(HotKeys, AtomsAreOnePerNameWhateverTheCase)
{
    const int a = mq::GlobalAddAtom(QStringLiteral("HotkeyAtomTest"));
    EXPECT_EQ(mq::GlobalAddAtom(QStringLiteral("hotkeyatomtest")), a);
    EXPECT_NE(mq::GlobalAddAtom(QStringLiteral("HotkeyAtomTest2")), a);
    EXPECT_GE(a, 0xC000);
}

} // namespace
