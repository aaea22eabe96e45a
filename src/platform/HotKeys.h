#pragma once

#include <QEvent>
#include <QObject>
#include <QString>

// Global hot keys: a key combination that reaches the program whichever window
// has the focus. On X11 each registration is a passive key grab on the root
// window; a press is delivered on the GUI thread as a HotKeyEvent to the object
// that registered it. Without an X11 display every registration fails.
namespace mq {

enum HotKeyModifier : unsigned { MOD_ALT = 1, MOD_CONTROL = 2, MOD_SHIFT = 4, MOD_WIN = 8 };

// Names to ids, as the hot keys are known by: the same name (any letter case)
// gives the same id, from 0xC000 up.
int GlobalAddAtom(const QString& name);

// Key codes are the program's virtual keys: 'A'..'Z', '0'..'9', F1 = 112..F12 = 123.
// Fails when the combination is taken (in this program or by another client),
// when the id is already registered for this receiver, or without a display.
bool RegisterHotKey(QObject* receiver, int id, unsigned modifiers, unsigned virtualKey);
bool UnregisterHotKey(QObject* receiver, int id);

class HotKeyEvent : public QEvent {
public:
    explicit HotKeyEvent(int id) : QEvent(type()), id_(id) {}
    static QEvent::Type type();
    int id() const { return id_; }

private:
    int id_;
};

// Tests: grab on this X display (":5") instead of the one the program shows on;
// an empty name returns to the program's own. Drops the registrations made so far.
void SetHotKeyDisplay(const QString& display);

} // namespace mq
