/*
 * Forwards keyboard layout changes to the hook, when set, before normal event handling.
 */
#include "app/shell/UAForm.h"

#include <QEvent>

TAForm* AForm = nullptr;

bool TAForm::event(QEvent* event)
{
    if (event->type() == QEvent::KeyboardLayoutChange && InputLanguageChanged)
        InputLanguageChanged();
    return TForm::event(event);
}
