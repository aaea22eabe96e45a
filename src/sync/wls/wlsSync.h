#pragma once

#include <mutex>

// The library's lock: re-entrant, so that a handler running under it may ask
// presence again. Also usable with std::lock_guard.
class TwlsSync {
public:
    void Enter() { mutex_.lock(); }
    void Leave() { mutex_.unlock(); }
    void lock() { Enter(); }
    void unlock() { Leave(); }

private:
    std::recursive_mutex mutex_;
};
