// Waiting for another thread (the sound device's) to get somewhere: the wait ends as soon as the condition holds,
// and gives up after a bound so that a stalled thread fails the test instead of hanging it.
#pragma once

#include <chrono>
#include <thread>

namespace testsupport {

// True as soon as `done()` holds; false when it still does not after `bound`.
template <typename F> bool WaitUntil(F done, std::chrono::milliseconds bound = std::chrono::seconds(30)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace testsupport
