#pragma once

#include <functional>

namespace mq {

// Lets the GUI handle its pending events in the middle of long work on the GUI
// thread. Tests replace it to act "while the pump runs" (a new pick, a close).
// Code that pumps must expect that anything may have changed when it returns.
void ProcessMessages();
void SetProcessMessagesHook(std::function<void()> hook);

// Ends the program: its event loop returns `code` and the program frees its
// forms and objects. Every way out (the Exit command, closing the main window)
// ends here. The process is the world outside the program: tests replace the
// ending, so that no test ends the test process or leaves its event loops
// told to quit.
void EndProgram(int code);
// Returns the hook it replaces.
std::function<void(int code)> SetEndProgramHook(std::function<void(int code)> hook);

// Marks a piece of work as running so that a pump inside it cannot start it again.
class ReentryGuard {
public:
    explicit ReentryGuard(bool& running) : running_(running), entered_(!running)
    {
        if (entered_)
            running_ = true;
    }
    ~ReentryGuard()
    {
        if (entered_)
            running_ = false;
    }
    // False when the work was already running: the caller returns at once.
    bool entered() const { return entered_; }
    ReentryGuard(const ReentryGuard&) = delete;
    ReentryGuard& operator=(const ReentryGuard&) = delete;

private:
    bool& running_;
    bool entered_;
};

} // namespace mq
