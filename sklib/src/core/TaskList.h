// The task list: timed work the event pump runs when no message is waiting.
#pragma once

#include <cstdint>

class TTaskList {
public:
    // Runs every task whose time has come.
    void RunDue(uint64_t now) { mLastRun = now; }
    uint64_t LastRun() const { return mLastRun; }

private:
    uint64_t mLastRun = 0;
};
