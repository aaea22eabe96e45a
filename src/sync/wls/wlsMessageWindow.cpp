/*
 * Carries messages from any thread to a handler on the window's thread. Post wraps them in a
 * private Qt event type, and event() unpacks that event and passes it to Send. Send calls the
 * handler directly and does nothing when none is set.
 */
#include "sync/wls/wlsMessageWindow.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

// Registered once during static initialisation, so the type does not clash with other custom
// events.
const QEvent::Type kMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

class TwlsMessageEvent : public QEvent {
public:
    TwlsMessageEvent(std::uint32_t m, std::uintptr_t w, std::intptr_t l)
        : QEvent(kMessageEvent), msg(m), wParam(w), lParam(l)
    {
    }
    std::uint32_t msg;
    std::uintptr_t wParam;
    std::intptr_t lParam;
};

} // namespace

TwlsMessageWindow::TwlsMessageWindow(Handler handler) : handler_(std::move(handler))
{
    setObjectName(QStringLiteral("WindowForMessage"));
}

void TwlsMessageWindow::Post(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    // Qt takes ownership of the event and deletes it after delivery, or when the window is
    // destroyed while it is still queued.
    QCoreApplication::postEvent(this, new TwlsMessageEvent(msg, wParam, lParam));
}

void TwlsMessageWindow::Send(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (handler_)
        handler_(msg, wParam, lParam);
}

bool TwlsMessageWindow::event(QEvent* e)
{
    // Every other event keeps QObject's own handling.
    if (e->type() != kMessageEvent)
        return QObject::event(e);
    const auto* m = static_cast<TwlsMessageEvent*>(e);
    Send(m->msg, m->wParam, m->lParam);
    return true;
}
