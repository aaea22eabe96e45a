#pragma once

#include <QObject>

#include <cstdint>
#include <functional>

// The hidden window of a component: worker threads post private messages to it,
// and it hands each one to the component's WndProc on the thread that owns it
// (the GUI thread). Messages still queued when it is destroyed are dropped.
class TwlsMessageWindow : public QObject {
public:
    using Handler = std::function<void(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam)>;

    explicit TwlsMessageWindow(Handler handler);

    // Safe from any thread; returns at once.
    void Post(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);
    // Runs the handler now; only on the window's own thread.
    void Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0);

protected:
    bool event(QEvent* e) override;

private:
    Handler handler_;
};
