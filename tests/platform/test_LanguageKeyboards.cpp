/*
 * Tests the per-language keyboard table. Each of kKeyboardLanguages slots holds a layout handle,
 * with -1 for none, and an always-speak flag kept by TMSpeech; the file stores each slot as a
 * 5-byte little-endian record, 101 × 5 = 505 bytes. Reading and writing the file, captions, index
 * bounds and the Locales lookups are checked without a display. On a private Xvfb server,
 * ActivateLanguageKeyboard is shown to lock the XKB group of a slot's language, and
 * KeyboardLayoutNotifier to report only switches the program did not make itself. The table and
 * flags are global, so KeyboardTable resets them before and after every test.
 */
#include "common/Exceptions.h"
#include "common/LeFields.h"
#include "platform/KeyboardLayouts.h"
#include "platform/LanguageKeyboards.h"
#include "platform/Locales.h"
#include "platform/MSpeech.h"
#include "support/TestSupport.h"
#include "support/Xvfb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace {

// Full layout handles as the table stores them; only their low 16 bits select the language.
constexpr std::int32_t kCzech = 0x04050405;
constexpr std::int32_t kRussian = 0x04190419;
constexpr std::int32_t kUs = 0x04090409;

// Leaves the table and the flags as a fresh start finds them.
class KeyboardTable : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset()
    {
        // -1 marks a slot with no remembered layout, and a flag of 0 means not always spoken.
        mq::LanguageKeyboardLayouts.fill(-1);
        for (int i = 0; i < mq::kKeyboardLanguages; ++i)
            TMSpeech::SetAlwaysSpeak(i, 0);
    }
};

// A 4-byte little-endian handle followed by one flag byte, which is the 5-byte file record.
QByteArray Record(std::int32_t handle, std::uint8_t flag)
{
    mq::LeWriter w;
    w.i32(handle).u8(flag);
    return w.take();
}

TEST_F(KeyboardTable, FileRecordsAreHandleAndFlagPerLanguage)
{
    QByteArray bytes;
    for (int i = 0; i < mq::kKeyboardLanguages; ++i)
        bytes += Record(-1, 0);
    // Record i starts at byte i × 5, so slot 8 is at byte 40 and slot 100 at byte 500.
    bytes.replace(0, 5, Record(kUs, 1));
    bytes.replace(8 * 5, 5, Record(kCzech, 7)); // any byte but 1 is a clear flag
    bytes.replace(100 * 5, 5, Record(kRussian, 1));
    ASSERT_EQ(bytes.size(), 505);

    // A flag byte of 1 sets AlwaysSpeak to 1, and any other byte sets it to 0.
    mq::ReadKeyboardFileBytes(bytes);
    EXPECT_EQ(mq::GetLanguageKeyboard(0), kUs);
    EXPECT_EQ(mq::GetLanguageKeyboard(8), kCzech);
    EXPECT_EQ(mq::GetLanguageKeyboard(100), kRussian);
    EXPECT_EQ(mq::GetLanguageKeyboard(1), -1);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(0), 1);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(8), 0);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(100), 1);

    QByteArray expected = bytes;
    expected[8 * 5 + 4] = 0; // written back as 0 or 1
    EXPECT_EQ(mq::KeyboardFileBytes(), expected);
}

// Only whole records are read, up to 101. 12 bytes give two records, and the cut third is dropped.
// 500 bytes leave slot 100 at -1. In 600 bytes, records past the 101st are ignored. Writing back
// always gives 505 bytes.
TEST_F(KeyboardTable, ShortAndLongFilesLoadTheirWholeRecords)
{
    struct Case {
        const char* name;
        int size;
        int loaded; // languages read from the file
    };
    for (const Case& c : {Case{"empty", 0, 0}, Case{"two records and a cut one", 12, 2},
                          Case{"one record short", 500, 100}, Case{"longer", 600, 101}}) {
        SCOPED_TRACE(c.name);
        // Pre-filling with kUs shows that slots missing from the file become -1 and do not keep
        // what they held before.
        mq::LanguageKeyboardLayouts.fill(kUs); // what was there before is not kept
        QByteArray bytes;
        // Each slot gets its own handle, 0x0400 + i, so a record read into the wrong slot would
        // show.
        for (int i = 0; bytes.size() < c.size; ++i)
            bytes += Record(0x0400 + i, 1);
        bytes.truncate(c.size);
        mq::ReadKeyboardFileBytes(bytes);
        for (int i = 0; i < mq::kKeyboardLanguages; ++i)
            ASSERT_EQ(mq::GetLanguageKeyboard(std::int16_t(i)), i < c.loaded ? 0x0400 + i : -1) << i;
        EXPECT_EQ(mq::KeyboardFileBytes().size(), 505);
    }
}

TEST_F(KeyboardTable, SavedFileLoadsBackAndAMissingOneChangesNothing)
{
    // The working directory starts empty, so loading finds no file, throws EInOutError and leaves
    // slot 0 at -1.
    mqtest::TempWorkDir dir;
    EXPECT_THROW(mq::LoadLanguageKeyboards(), EInOutError);
    EXPECT_EQ(mq::GetLanguageKeyboard(0), -1);

    mq::SetLanguageKeyboard(8, kCzech);
    TMSpeech::SetAlwaysSpeak(2, 1);
    mq::SaveLanguageKeyboards();
    // The file is named Keybords.key in the working directory and always holds all 505 bytes.
    ASSERT_EQ(dir.read(QStringLiteral("Keybords.key")).size(), 505);
    Reset();
    mq::LoadLanguageKeyboards();
    EXPECT_EQ(mq::GetLanguageKeyboard(8), kCzech);
    EXPECT_EQ(TMSpeech::AlwaysSpeak(2), 1);

    // A folder copied from Windows may spell the name otherwise.
    QFile::rename(dir.file(QStringLiteral("Keybords.key")), dir.file(QStringLiteral("KEYBORDS.KEY")));
    Reset();
    mq::LoadLanguageKeyboards();
    EXPECT_EQ(mq::GetLanguageKeyboard(8), kCzech);
}

TEST_F(KeyboardTable, CaptionsAndIndexesOutsideTheTable)
{
    mq::SetLanguageKeyboard(8, kCzech);
    mq::SetLanguageKeyboard(0, 0x0809); // a bare language identifier, as Windows may store it
    // Indexes outside 0..100 are ignored when set and read back as -1, as the checks below show.
    mq::SetLanguageKeyboard(-1, kUs);
    mq::SetLanguageKeyboard(101, kUs);
    // Captions are the language's two-letter name in capitals and brackets, taken from the low 16
    // bits. "[--]" stands for an empty slot or an index outside the table.
    EXPECT_EQ(mq::KeyboardCaption(8), QStringLiteral("[CS]"));
    EXPECT_EQ(mq::KeyboardCaption(0), QStringLiteral("[EN]"));
    EXPECT_EQ(mq::KeyboardCaption(1), QStringLiteral("[--]"));
    EXPECT_EQ(mq::KeyboardCaption(-1), QStringLiteral("[--]"));
    EXPECT_EQ(mq::GetLanguageKeyboard(-1), -1);
    EXPECT_EQ(mq::GetLanguageKeyboard(101), -1);
    mq::SetLanguageKeyboard(8, -1);
    EXPECT_EQ(mq::KeyboardCaption(8), QStringLiteral("[--]"));
}

TEST(Locales, NamesAndLayoutsOfLanguageIdentifiers)
{
    EXPECT_EQ(mq::Iso639Name(0x0405), QStringLiteral("cs"));
    // 0x0C09 has no row of its own, yet still gives "en", the name of its language.
    EXPECT_EQ(mq::Iso639Name(0x0C09), QStringLiteral("en")); // a sublanguage without a row of its own
    EXPECT_EQ(mq::Iso639Name(0), QString());
    EXPECT_EQ(mq::LangIdOfXkbLayout(QStringLiteral("cz")), 0x0405);
    // A variant in parentheses after the layout name does not change the result, and an unknown
    // layout gives 0.
    EXPECT_EQ(mq::LangIdOfXkbLayout(QStringLiteral("de(nodeadkeys)")), 0x0407);
    EXPECT_EQ(mq::LangIdOfXkbLayout(QStringLiteral("gb")), 0x0809);
    EXPECT_EQ(mq::LangIdOfXkbLayout(QStringLiteral("xx")), 0);
    EXPECT_EQ(mq::LangIdOfVoiceLanguage(QStringLiteral("pt-br")), 0x0416);
}

// With no display set, activation returns 0 and there is neither a current layout nor a layout
// name.
TEST(KeyboardLayouts, WithoutADisplayNothingSwitches)
{
    mq::SetKeyboardDisplay(QString()); // the tests run on the offscreen platform
    EXPECT_EQ(mq::ActivateKeyboardLayout(kCzech, 0), 0u);
    EXPECT_EQ(mq::GetKeyboardLayout(), 0u);
    EXPECT_EQ(mq::CurrentLayoutName(), QString());
}

// A private X server whose keyboard has the groups us, cz and ru; Caps Lock
// steps to the next group, as a user switches by hand.
class XvfbKeyboard : public KeyboardTable {
protected:
    // Group 0 is us, 1 is cz and 2 is ru. grp:caps_toggle makes Caps Lock step to the next group,
    // which PressGroupKey uses.
    static void SetUpTestSuite()
    {
        server_ = new mqtest::XvfbServer;
        if (!server_->display().isEmpty()) {
            EXPECT_TRUE(server_->run(QStringLiteral("setxkbmap"),
                                     {QStringLiteral("-layout"), QStringLiteral("us,cz,ru"), QStringLiteral("-option"),
                                      QStringLiteral("grp:caps_toggle")}));
        }
    }

    static void TearDownTestSuite()
    {
        mq::SetKeyboardDisplay(QString());
        delete server_;
        server_ = nullptr;
    }

    // Skips only after the table is reset, so TearDown still finds it in its starting state.
    void SetUp() override
    {
        KeyboardTable::SetUp();
        if (server_->display().isEmpty())
            GTEST_SKIP() << "Xvfb missing";
        mq::SetKeyboardDisplay(server_->display());
        conn_ = xcb_connect(server_->display().toLocal8Bit().constData(), nullptr);
        // Enables XKB on the test's own connection, as the group requests below need.
        free(xcb_xkb_use_extension_reply(conn_, xcb_xkb_use_extension(conn_, 1, 0), nullptr));
        // context_ is the receiver, so the connection, and the lambda that captures this, go away
        // with the fixture.
        QObject::connect(mq::KeyboardLayoutNotifier::Instance(), &mq::KeyboardLayoutNotifier::InputLanguageChanged,
                         &context_, [this](std::uint32_t handle) { notices_.push_back(handle); });
        // Starts each test in group 0. The notices this caused are drained for 300 ms and then
        // cleared, so they do not count in the tests.
        LockGroup(0);
        Pump(300);
        notices_.clear();
    }

    void TearDown() override
    {
        if (conn_)
            xcb_disconnect(conn_);
        KeyboardTable::TearDown();
    }

    int Group()
    {
        auto* state = xcb_xkb_get_state_reply(conn_, xcb_xkb_get_state(conn_, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        // -1 if the server gives no state reply.
        const int group = state ? state->lockedGroup : -1;
        free(state);
        return group;
    }

    // A lock made from this connection is, to the program, a switch by another client.
    void LockGroup(int group)
    {
        free(xcb_request_check(
            conn_,
            xcb_xkb_latch_lock_state_checked(conn_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1, std::uint8_t(group), 0, 0, 0)));
    }

    // Caps Lock pressed and released through XTEST, as a real key.
    void PressGroupKey()
    {
        constexpr xcb_keycode_t kCapsLock = 66;
        xcb_test_fake_input(conn_, XCB_KEY_PRESS, kCapsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(conn_, XCB_KEY_RELEASE, kCapsLock, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        // Waiting on a reply makes sure the server has processed both fake key events before the
        // test goes on.
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    // With the default `expected`, the loop never stops early and always waits the full waitMs.
    void Pump(int waitMs, size_t expected = SIZE_MAX)
    {
        QElapsedTimer timer;
        timer.start();
        while (notices_.size() < expected && timer.elapsed() < waitMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static inline mqtest::XvfbServer* server_ = nullptr;
    xcb_connection_t* conn_ = nullptr;
    QObject context_;
    std::vector<std::uint32_t> notices_;
};

TEST_F(XvfbKeyboard, ActivationLocksTheGroupOfTheLanguage)
{
    mq::SetLanguageKeyboard(8, kCzech);
    mq::SetLanguageKeyboard(6, 0x0419);     // a bare identifier: the low 16 bits are what count
    mq::SetLanguageKeyboard(0, 0x0C09);     // English of another country: the English layout serves
    mq::SetLanguageKeyboard(5, 0x04080408); // Greek: no group has it

    // Slot 8 holds the cz layout, so group 1 is locked, and the current layout reads back as
    // kCzech named "cs".
    mq::ActivateLanguageKeyboard(8);
    EXPECT_EQ(Group(), 1);
    EXPECT_EQ(mq::GetKeyboardLayout(), std::uint32_t(kCzech));
    EXPECT_EQ(mq::CurrentLayoutName(), QStringLiteral("cs"));
    mq::ActivateLanguageKeyboard(6);
    EXPECT_EQ(Group(), 2);
    // With no group for the slot's language, activation leaves the keyboard in the group it
    // already had.
    mq::ActivateLanguageKeyboard(5);
    EXPECT_EQ(Group(), 2);
    mq::ActivateLanguageKeyboard(1); // nothing remembered
    EXPECT_EQ(Group(), 2);
    mq::ActivateLanguageKeyboard(0);
    EXPECT_EQ(Group(), 0);

    // The program's own switches are not the user's choice and go untold.
    Pump(300);
    EXPECT_TRUE(notices_.empty());
}

TEST_F(XvfbKeyboard, SwitchByHandIsToldWithTheNewLayout)
{
    // Caps Lock moves from group 0 to group 1, and the one notice carries the full handle of the
    // new layout.
    PressGroupKey();
    Pump(3000, 1);
    ASSERT_EQ(notices_.size(), 1u);
    EXPECT_EQ(notices_[0], std::uint32_t(kCzech));
    EXPECT_EQ(Group(), 1);

    // A switch made by another program counts as the user's too.
    LockGroup(2);
    // Waits for the second notice, which carries the handle of the ru layout locked from the
    // test's connection.
    Pump(3000, 2);
    ASSERT_EQ(notices_.size(), 2u);
    EXPECT_EQ(notices_[1], std::uint32_t(kRussian));
}

} // namespace
