/*
 * Forwards keyboard language changes from the edit to its parent form as posted
 * TInputLangChangeEvent notices.
 */
#include "widgets/ARichEdit.h"

#include <QCoreApplication>

QEvent::Type TInputLangChangeEvent::EventType()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool TARichEdit::event(QEvent* event)
{
    QWidget* form = parentWidget();
    // A notice of this type is reposted to the form with the same character set and layout, and is
    // consumed here.
    if (form && event->type() == TInputLangChangeEvent::EventType()) {
        const auto* change = static_cast<TInputLangChangeEvent*>(event);
        QCoreApplication::postEvent(form, new TInputLangChangeEvent(change->CharSet, change->Layout));
        return true;
    }
    // Qt's own layout change gives the form zeros for both values, and the edit still handles the
    // event itself.
    if (form && event->type() == QEvent::KeyboardLayoutChange)
        QCoreApplication::postEvent(form, new TInputLangChangeEvent(0, 0));
    return QTextEdit::event(event);
}
