#pragma once

#include <QObject>
#include <QString>
#include <cstdint>

// Keyboard layouts of the X server's keyboard, in the terms the program keeps
// them: a layout handle is a 32-bit value whose low 16 bits are the Windows
// language identifier of the layout's language (the high 16 bits repeat it), so
// handles saved by any edition of the program keep their meaning. A layout is
// active when its XKB group is the keyboard's locked group. Without an X11
// display there is no layout: activation does nothing and the handle is 0.
namespace mq {

// Locks the group whose layout has the handle's language (exactly, or else the
// same primary language). Returns the previously active handle, 0 on failure.
std::uint32_t ActivateKeyboardLayout(std::uint32_t handle, unsigned flags);

// The active layout's handle; 0 without a display or for a layout of a
// language we cannot name.
std::uint32_t GetKeyboardLayout();

// Tells of changes of the keyboard's active group, on the GUI thread: a switch
// by the user (a key, another program) gives InputLanguageChanged with the new
// handle. Locks made by ActivateKeyboardLayout are not reported: they are the
// program's own choice, not a layout the user picked for a language.
class KeyboardLayoutNotifier : public QObject {
    Q_OBJECT
public:
    static KeyboardLayoutNotifier* Instance();

signals:
    void InputLanguageChanged(std::uint32_t handle);
};

// Tests: use this X display (":5") instead of the one the program shows on;
// an empty name returns to the program's own.
void SetKeyboardDisplay(const QString& display);

} // namespace mq
