/*
 * Keeps one XCB connection to the X server, opened on first need, with the XKB extension in use
 * and state notifications for the keyboard's group selected. Activate finds the group whose layout
 * maps to the handle's language, locks it and returns the handle of the group active before.
 * Current reads the group and maps its layout, taken from the root window's rules names, to a
 * handle. A socket notifier drains arriving events on the GUI thread, and Drain turns group
 * changes not caused by our own lock into InputLanguageChanged signals. SetDisplay drops the
 * connection and reconnects elsewhere.
 */
#include "platform/KeyboardLayouts.h"

#include "platform/Locales.h"

#include <QGuiApplication>
#include <QSocketNotifier>
#include <QStringList>
#include <memory>
#include <optional>
#include <xcb/xcb.h>
// The XKB header names a field "explicit", which C++ reserves.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

namespace mq {

namespace {

// Repeats the language id in both halves: 0x0405 gives 0x04050405. A 0 stays 0, so a layout of an
// unknown language has no handle.
std::uint32_t HandleOf(std::uint16_t langId) { return langId == 0 ? 0 : (std::uint32_t(langId) << 16) | langId; }

class XkbKeyboard;
// Declared ahead so that Connect can register a cleanup that reaches the single instance.
XkbKeyboard& Keyboard();

// One connection of our own to the X server, read on the GUI thread.
class XkbKeyboard {
public:
    ~XkbKeyboard() { Disconnect(); }

    void SetDisplay(const QString& display)
    {
        // Always disconnects first; an empty name does not reconnect here, so the next Connect
        // opens the program's own display.
        Disconnect();
        display_ = display;
        if (!display_.isEmpty())
            Connect(); // the notifier hears switches from now on
    }

    void Disconnect()
    {
        if (!conn_)
            return;
        // The notifier goes before the connection, so it never watches a closed descriptor.
        notifier_.reset();
        Drop();
    }

    bool Connect()
    {
        if (conn_)
            return true;
        QByteArray name;
        // A named display always connects; otherwise only when Qt itself runs on the xcb platform,
        // so other platforms get no layouts.
        if (!display_.isEmpty())
            name = display_.toLocal8Bit();
        else if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return false;
        int screenNumber = 0;
        // A null name makes XCB use the DISPLAY environment variable; screenNumber receives that
        // display's default screen.
        conn_ = xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber);
        // xcb_connect returns an object even on failure, and it must still be disconnected; Drop
        // does that and clears conn_.
        if (xcb_connection_has_error(conn_)) {
            Drop();
            return false;
        }
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(conn_, &xcb_xkb_id);
        // Asks for XKB 1.0; the reply must say supported before any other XKB request may be sent.
        auto* use = xcb_xkb_use_extension_reply(conn_, xcb_xkb_use_extension(conn_, 1, 0), nullptr);
        const bool supported = xkb && xkb->present && use && use->supported;
        free(use);
        if (!supported) {
            Drop();
            return false;
        }
        // Kept so that Drain can recognise XKB events and tell our own LatchLockState requests
        // from others.
        xkbOpcode_ = xkb->major_opcode;
        xkbEvent_ = xkb->first_event;
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn_));
        // Walks the root list to the default screen; it.rem stops the walk at the last screen.
        for (int i = 0; i < screenNumber && it.rem; ++i)
            xcb_screen_next(&it);
        root_ = it.data->root;
        // Interned only if it exists, so a missing property leaves NONE and Layouts returns an
        // empty list.
        rulesAtom_ = InternAtom("_XKB_RULES_NAMES");

        // Only state notifications whose group part changed are selected; other keyboard state
        // changes produce no traffic.
        xcb_xkb_select_events_details_t details{};
        details.affectState = XCB_XKB_STATE_PART_GROUP_STATE;
        details.stateDetails = XCB_XKB_STATE_PART_GROUP_STATE;
        xcb_xkb_select_events_aux(conn_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_STATE_NOTIFY, 0, 0, 0, 0,
                                  &details);
        xcb_flush(conn_);
        notifier_ = std::make_unique<QSocketNotifier>(xcb_get_file_descriptor(conn_), QSocketNotifier::Read);
        // -1 matches no group, so every change read here counts as the user's; our own locks are
        // drained inside Activate before control returns to the event loop.
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { Drain(-1); });
        // The static initialiser registers the post routine once per process, however often the
        // connection is remade.
        static const bool cleanupAdded = (qAddPostRoutine([] { Keyboard().Disconnect(); }), true);
        (void)cleanupAdded;
        return true;
    }

    std::uint32_t Activate(std::uint32_t handle)
    {
        // Only the low half is used; the high half repeats it.
        const std::uint16_t langId = handle & 0xFFFF;
        if (langId == 0 || !Connect())
            return 0;
        Drain(-1); // switches the user made before this one are reported first
        const QStringList layouts = Layouts();
        const std::optional<int> current = Group();
        if (!current)
            return 0;
        const std::uint32_t previous = HandleOfGroup(layouts, *current);
        int target = -1;
        // The first pass wants the exact language, the second the same primary language (low 10
        // bits): for 0x0809 with only "us" set, 0x0409 & 0x3FF equals 0x0809 & 0x3FF, so "us" is
        // chosen.
        for (int g = 0; g < layouts.size() && target < 0; ++g) {
            if (LangIdOfXkbLayout(layouts.at(g)) == langId)
                target = g;
        }
        for (int g = 0; g < layouts.size() && target < 0; ++g) {
            if ((LangIdOfXkbLayout(layouts.at(g)) & 0x3FF) == (langId & 0x3FF))
                target = g;
        }
        if (target < 0)
            return 0;
        if (target != *current) {
            // A checked request blocks until the server answers, so a refused lock returns 0 here.
            xcb_generic_error_t* error =
                xcb_request_check(conn_,
                                  xcb_xkb_latch_lock_state_checked(conn_, XCB_XKB_ID_USE_CORE_KBD, 0, 0, 1,
                                                                   std::uint8_t(target), 0, 0, 0));
            if (error) {
                free(error);
                return 0;
            }
            Drain(target); // the check was a round trip: our own notice is queued by now
        }
        // When the earlier group's layout has no known language, the new group's handle is
        // returned, so a successful switch does not read as a failure.
        return previous ? previous : HandleOfGroup(layouts, target);
    }

    std::uint32_t Current()
    {
        if (!Connect())
            return 0;
        const std::optional<int> group = Group();
        // A group past the end of the layout list gives 0.
        return group ? HandleOfGroup(Layouts(), *group) : 0;
    }

private:
    void Drop()
    {
        xcb_disconnect(conn_);
        conn_ = nullptr;
    }

    xcb_atom_t InternAtom(const char* name)
    {
        auto* reply =
            xcb_intern_atom_reply(conn_, xcb_intern_atom(conn_, 1, std::uint16_t(strlen(name)), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(reply);
        return atom;
    }

    // The layouts of the groups, in group order, as the keyboard map was set
    // ("us", "cz", "de(nodeadkeys)"): the third and fourth fields of the root
    // window's rules names. Read each time, since the map may be set anew.
    QStringList Layouts()
    {
        QStringList result;
        if (rulesAtom_ == XCB_ATOM_NONE)
            return result;
        // Reads up to 1024 32-bit units of the STRING property.
        auto* reply = xcb_get_property_reply(
            conn_, xcb_get_property(conn_, 0, root_, rulesAtom_, XCB_ATOM_STRING, 0, 1024), nullptr);
        if (!reply)
            return result;
        const QByteArray value(static_cast<const char*>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        free(reply);
        // The value is NUL-separated rules, model, layout, variant and options:
        // "evdev\0pc105\0us,cz\0,qwerty\0" gives "us" and "cz(qwerty)", the empty first variant
        // adding nothing.
        const QList<QByteArray> fields = value.split('\0');
        if (fields.size() < 3)
            return result;
        const QList<QByteArray> layouts = fields.at(2).split(',');
        const QList<QByteArray> variants = fields.size() > 3 ? fields.at(3).split(',') : QList<QByteArray>();
        for (int i = 0; i < layouts.size(); ++i) {
            QString layout = QString::fromLatin1(layouts.at(i)).trimmed();
            const QString variant = i < variants.size() ? QString::fromLatin1(variants.at(i)).trimmed() : QString();
            if (!variant.isEmpty())
                layout += QLatin1Char('(') + variant + QLatin1Char(')');
            result << layout;
        }
        return result;
    }

    std::optional<int> Group()
    {
        auto* state = xcb_xkb_get_state_reply(conn_, xcb_xkb_get_state(conn_, XCB_XKB_ID_USE_CORE_KBD), nullptr);
        if (!state)
            return std::nullopt;
        const int group = state->group;
        free(state);
        return group;
    }

    static std::uint32_t HandleOfGroup(const QStringList& layouts, int group)
    {
        return group >= 0 && group < layouts.size() ? HandleOf(LangIdOfXkbLayout(layouts.at(group))) : 0;
    }

    // Reads what has arrived. A group change that our own lock to `ownGroup`
    // caused is not a choice of the user's and goes unreported.
    void Drain(int ownGroup)
    {
        if (!conn_)
            return;
        bool changed = false;
        // Polls without blocking until the queue is empty, freeing every event, XKB or not.
        while (xcb_generic_event_t* event = xcb_poll_for_event(conn_)) {
            if (event->response_type == xkbEvent_) {
                const auto* state = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
                // Every XKB event shares one response type; xkbType tells the kinds apart.
                if (state->xkbType == XCB_XKB_STATE_NOTIFY && (state->changed & XCB_XKB_STATE_PART_GROUP_STATE)) {
                    const bool own = state->requestMajor == xkbOpcode_
                        && state->requestMinor == XCB_XKB_LATCH_LOCK_STATE && state->group == ownGroup;
                    if (!own)
                        changed = true;
                }
            }
            free(event);
        }
        // At most one signal per drain, with the handle read afresh rather than taken from the
        // events.
        if (changed)
            emit KeyboardLayoutNotifier::Instance()->InputLanguageChanged(Current());
    }

    QString display_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t rulesAtom_ = XCB_ATOM_NONE;
    std::uint8_t xkbOpcode_ = 0;
    std::uint8_t xkbEvent_ = 0;
    std::unique_ptr<QSocketNotifier> notifier_;
};

XkbKeyboard& Keyboard()
{
    // Created on first use and destroyed at exit; the post routine disconnects it earlier.
    static XkbKeyboard keyboard;
    return keyboard;
}

} // namespace

// The flags are ignored.
std::uint32_t ActivateKeyboardLayout(std::uint32_t handle, unsigned /*flags*/) { return Keyboard().Activate(handle); }

std::uint32_t GetKeyboardLayout() { return Keyboard().Current(); }

KeyboardLayoutNotifier* KeyboardLayoutNotifier::Instance()
{
    static KeyboardLayoutNotifier notifier;
    // Connecting here makes switches heard as soon as anyone asks for the notifier; a failure is
    // ignored and later calls try again.
    Keyboard().Connect();
    return &notifier;
}

void SetKeyboardDisplay(const QString& display) { Keyboard().SetDisplay(display); }

} // namespace mq
