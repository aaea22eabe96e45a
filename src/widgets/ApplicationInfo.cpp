/*
 * Defines the Application settings and an application-wide tooltip filter that applies ShowHint
 * and HintHidePause to every hint.
 */
#include "widgets/ApplicationInfo.h"

#include <QApplication>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

TApplication Application;

namespace {

class THintKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ToolTip)
            return false;
        // With hints off, any hint already shown is hidden and the request is swallowed.
        if (!Application.ShowHint) {
            QToolTip::hideText();
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget || widget->toolTip().isEmpty())
            return false;
        const auto* help = static_cast<QHelpEvent*>(event);
        // Returning true keeps the event from the widget, so Qt does not show its own tooltip with
        // the default timing.
        QToolTip::showText(help->globalPos(), widget->toolTip(), widget, QRect(), Application.HintHidePause);
        return true;
    }
};

} // namespace

// The filter is a child of owner, and installing it on the application lets it see the events of
// every object.
void InstallHintKeeper(QObject* owner) { QApplication::instance()->installEventFilter(new THintKeeper(owner)); }
