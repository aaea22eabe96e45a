/*
 * Gives the program global hot keys under X11 by grabbing keys on the root window over a separate
 * xcb connection. A registration turns a Windows-style virtual key and modifier flags into an X
 * keysym and modifier mask. It grabs every keycode that carries that keysym, once with each
 * combination of Caps Lock and Num Lock. A socket notifier reads the connection on the GUI thread
 * and posts a HotKeyEvent carrying the registration's id to its receiver. The connection opens on
 * the first registration. Changing the display, or application exit through a post routine, closes
 * it together with all its grabs.
 */
#include "platform/HotKeys.h"

#include <QGuiApplication>
#include <QHash>
#include <QPointer>
#include <QSocketNotifier>
#include <algorithm>
#include <memory>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

namespace mq {

namespace {

// The X keysym of Num Lock, used to find which modifier bit Num Lock sets.
constexpr xcb_keysym_t kNumLockSym = 0xff7f;

// The QPointer turns null when the receiver is destroyed, and Deliver then skips it. The keycodes
// are sorted and have no duplicates.
struct Registration {
    QPointer<QObject> receiver;
    int id = 0;
    std::uint16_t mods = 0; // X modifier mask
    std::vector<xcb_keycode_t> keycodes;
};

// Virtual keys map to X keysyms: 'Q' gives 'q', and 114 gives 0xffc0 (F3). Any other key gives 0,
// which Register refuses.
xcb_keysym_t KeysymOf(unsigned virtualKey)
{
    if (virtualKey >= 'A' && virtualKey <= 'Z')
        return virtualKey - 'A' + 'a'; // the lower-case letter is the key's first symbol
    if (virtualKey >= '0' && virtualKey <= '9')
        return virtualKey;
    if (virtualKey >= 112 && virtualKey <= 123)
        return 0xffbe + (virtualKey - 112); // F1..F12
    return 0;
}

// Flags other than these four are dropped. Alt maps to Mod1 and the Windows key to Mod4.
std::uint16_t XModifiers(unsigned modifiers)
{
    std::uint16_t mods = 0;
    if (modifiers & MOD_ALT)
        mods |= XCB_MOD_MASK_1;
    if (modifiers & MOD_CONTROL)
        mods |= XCB_MOD_MASK_CONTROL;
    if (modifiers & MOD_SHIFT)
        mods |= XCB_MOD_MASK_SHIFT;
    if (modifiers & MOD_WIN)
        mods |= XCB_MOD_MASK_4;
    return mods;
}

// One connection of our own to the X server, read on the GUI thread.
class HotKeyGrabber {
public:
    ~HotKeyGrabber() { Disconnect(); }

    void SetDisplay(const QString& display)
    {
        Disconnect();
        display_ = display;
    }

    bool Register(QObject* receiver, int id, unsigned modifiers, unsigned virtualKey)
    {
        const xcb_keysym_t keysym = KeysymOf(virtualKey);
        if (!receiver || keysym == 0 || !Connect())
            return false;
        const std::uint16_t mods = XModifiers(modifiers);
        std::vector<xcb_keycode_t> keycodes = KeycodesOf(keysym);
        if (keycodes.empty())
            return false;
        // One registration per receiver and id, and none for a modifier and key set already
        // registered here.
        for (const Registration& r : registrations_) {
            if (r.receiver == receiver && r.id == id)
                return false;
            if (r.mods == mods && r.keycodes == keycodes)
                return false; // Windows refuses a combination that is taken, and so do we
        }
        // All grabs are sent first and checked afterwards, so the checks wait on one exchange
        // rather than one per grab.
        std::vector<xcb_void_cookie_t> cookies;
        for (xcb_keycode_t keycode : keycodes) {
            for (std::uint16_t variant : LockVariants())
                cookies.push_back(xcb_grab_key_checked(conn_, 1, root_, mods | variant, keycode, XCB_GRAB_MODE_ASYNC,
                                                       XCB_GRAB_MODE_ASYNC));
        }
        bool ok = true;
        for (xcb_void_cookie_t cookie : cookies) {
            if (xcb_generic_error_t* error = xcb_request_check(conn_, cookie)) {
                ok = false;
                free(error);
            }
        }
        Registration registration{receiver, id, mods, std::move(keycodes)};
        if (!ok) {
            // Releases whichever grabs did succeed, so a refused key leaves nothing grabbed.
            Ungrab(registration); // another client holds it
            return false;
        }
        registrations_.push_back(std::move(registration));
        // Events read off the socket while waiting for the checks sit in xcb's queue, where the
        // notifier cannot see them, so they are handled now.
        Drain();
        return true;
    }

    bool Unregister(QObject* receiver, int id)
    {
        for (auto it = registrations_.begin(); it != registrations_.end(); ++it) {
            if (it->receiver == receiver && it->id == id) {
                Ungrab(*it);
                registrations_.erase(it);
                return true;
            }
        }
        return false;
    }

private:
    bool Connect()
    {
        if (conn_)
            return true;
        // An explicit display wins. Otherwise a connection is made only under the xcb platform,
        // and a null name makes xcb use the default display.
        QByteArray name;
        if (!display_.isEmpty())
            name = display_.toLocal8Bit();
        else if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false; // no X11 display: the program runs without global keys
        int screenNumber = 0;
        conn_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
        // xcb_connect returns a connection object even on failure, and that object still has to be
        // freed.
        if (xcb_connection_has_error(conn_)) {
            xcb_disconnect(conn_);
            conn_ = nullptr;
            return false;
        }
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // Selects the root window of the screen the display name chose.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        // The grabs go with the application object, before statics are torn down.
        static const bool cleanupAdded = (qAddPostRoutine([] { SetHotKeyDisplay(QString()); }), true);
        (void)cleanupAdded;
        symbols_ = xcb_key_symbols_alloc(conn_);
        numLock_ = FindNumLockMask();
        // The notifier fires on the GUI thread whenever the connection's socket is readable.
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(); });
        return true;
    }

    void Disconnect()
    {
        if (!conn_)
            return;
        // The notifier goes first so that no Drain runs on a connection being closed. The cleared
        // list means every key must be registered again after a display change.
        notifier_.reset();
        for (const Registration& r : registrations_)
            Ungrab(r);
        registrations_.clear();
        xcb_key_symbols_free(symbols_);
        symbols_ = nullptr;
        xcb_disconnect(conn_);
        conn_ = nullptr;
    }

    // Caps Lock and Num Lock must not stop a hot key, so each grab is made
    // with and without them.
    std::vector<std::uint16_t> LockVariants() const
    {
        return {0, XCB_MOD_MASK_LOCK, numLock_, std::uint16_t(XCB_MOD_MASK_LOCK | numLock_)};
    }

    std::vector<xcb_keycode_t> KeycodesOf(xcb_keysym_t keysym)
    {
        std::vector<xcb_keycode_t> result;
        // Every key that carries the symbol in any group, so that the key works
        // whichever keyboard group is active.
        if (xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym)) {
            for (xcb_keycode_t* c = codes; *c != XCB_NO_SYMBOL; ++c)
                result.push_back(*c);
            free(codes);
        }
        // Sorting and de-duplicating make two registrations of the same key compare equal in
        // Register.
        std::sort(result.begin(), result.end());
        result.erase(std::unique(result.begin(), result.end()), result.end());
        return result;
    }

    std::uint16_t FindNumLockMask()
    {
        // Mod2 is kept when the mapping cannot be read or lists no Num Lock key.
        std::uint16_t mask = XCB_MOD_MASK_2;
        std::vector<xcb_keycode_t> numLock = KeycodesOf(kNumLockSym);
        auto* reply = xcb_get_modifier_mapping_reply(conn_, xcb_get_modifier_mapping(conn_), nullptr);
        if (!reply)
            return mask;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        const int perModifier = reply->keycodes_per_modifier;
        // The mapping has eight rows (Shift, Lock, Control, Mod1..Mod5), each
        // keycodes_per_modifier wide, with 0 for an empty slot. Num Lock in row 4 gives 1 << 4,
        // the Mod2 mask. When several rows hold it, the last one wins.
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < perModifier; ++k) {
                const xcb_keycode_t code = codes[modifier * perModifier + k];
                if (code && std::find(numLock.begin(), numLock.end(), code) != numLock.end())
                    mask = std::uint16_t(1u << modifier);
            }
        }
        free(reply);
        return mask;
    }

    void Ungrab(const Registration& r)
    {
        for (xcb_keycode_t keycode : r.keycodes) {
            for (std::uint16_t variant : LockVariants())
                xcb_ungrab_key(conn_, keycode, root_, r.mods | variant);
        }
        // Once unregistered the keys are free for any other program at once.
        free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr));
    }

    void Drain()
    {
        // Polls without blocking until the queue is empty. Masking with 0x7f clears the bit that
        // marks events sent by another client, so such key presses are delivered too.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
            if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
                Deliver(*reinterpret_cast<xcb_key_press_event_t*>(event));
            free(event);
        }
    }

    void Deliver(const xcb_key_press_event_t& press)
    {
        // Lock and Num Lock are left out of the comparison, matching the lock variants grabbed.
        // Ctrl with Caps Lock on thus matches a Ctrl registration.
        const std::uint16_t relevant = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;
        const std::uint16_t mods = press.state & relevant;
        for (const Registration& r : registrations_) {
            if (r.mods != mods || !r.receiver)
                continue;
            if (std::find(r.keycodes.begin(), r.keycodes.end(), press.detail) != r.keycodes.end())
                QCoreApplication::postEvent(r.receiver, new HotKeyEvent(r.id));
        }
    }

    QString display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
    std::uint16_t numLock_ = XCB_MOD_MASK_2;
    std::unique_ptr<QSocketNotifier> notifier_;
    std::vector<Registration> registrations_;
};

HotKeyGrabber& Grabber()
{
    // Built on first use; at exit its destructor disconnects, releasing any grabs left.
    static HotKeyGrabber grabber;
    return grabber;
}

} // namespace

int GlobalAddAtom(const QString& name)
{
    // Names compare without case and get numbers from 0xC000 in order of first use. "hk" and later
    // "HK" both get 0xC000, and the next new name gets 0xC001.
    static QHash<QString, int> atoms;
    const QString key = name.toUpper();
    auto it = atoms.find(key);
    if (it == atoms.end())
        it = atoms.insert(key, 0xC000 + int(atoms.size()));
    return it.value();
}

bool RegisterHotKey(QObject* receiver, int id, unsigned modifiers, unsigned virtualKey)
{
    return Grabber().Register(receiver, id, modifiers, virtualKey);
}

bool UnregisterHotKey(QObject* receiver, int id) { return Grabber().Unregister(receiver, id); }

QEvent::Type HotKeyEvent::type()
{
    // Registered once, so every call returns the same event type.
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

// Drops the connection and all registrations; the next RegisterHotKey connects to the new display,
// and an empty name restores the default choice.
void SetHotKeyDisplay(const QString& display) { Grabber().SetDisplay(display); }

} // namespace mq
