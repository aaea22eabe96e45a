#pragma once

#include <QEvent>
#include <QTextEdit>

// The window system's notice that the keyboard of the focused window changed
// language: the character set and the layout now in use.
class TInputLangChangeEvent : public QEvent {
public:
    TInputLangChangeEvent(int charSet, quint64 layout) : QEvent(EventType()), CharSet(charSet), Layout(layout) {}
    static QEvent::Type EventType();
    int CharSet;
    quint64 Layout;
};

// A rich edit that passes the keyboard's language changes on to its parent
// window, so that the form can follow the language being typed. The notice is
// posted: the edit never waits for the form to handle it.
class TARichEdit : public QTextEdit {
public:
    using QTextEdit::QTextEdit;

protected:
    bool event(QEvent* event) override;
};
