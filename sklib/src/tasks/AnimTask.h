// TAnimTask: a task due at a time on a clock, run once or at a fixed period, optionally catching up on
// missed periods (never after a stall of more than a second).
#pragma once

#include "tasks/Task.h"

#include <cstdint>

class TClock;

class TAnimTask : public TTask {
public:
    static constexpr int64_t kUnscheduled = -1;
    // A task later than this runs once and is rescheduled from now.
    static constexpr int64_t kStallMs = 1000;

    bool IsReady(int pass) override;
    int64_t TimeUntilReady() override;
    bool Run() override;
    // The timed work; false ends the task.
    virtual bool Animate() = 0;

    // The time of the task's clock, or the platform time without one.
    int64_t Now() const;
    // Due after delay (from now, or from the current due time); repeating with that period when asked.
    void Schedule(int64_t delay, bool repeat, bool restartFromNow, bool catchUp);
    // Not due any more, and out of the paint pass.
    void Stop();
    // How late the task is; -1 when unscheduled.
    int64_t TimeSinceDue() const;
    // Moves the task to another clock (null: the platform clock); a fresh task becomes due at once.
    void SetClock(const TClock* clock);
    const TClock* GetClock() const { return mClock; }

    // Whether the task runs in the paint pass too.
    void SetPaintPass(bool on) { mPaintPass = on; }
    bool IsPaintPass() const { return mPaintPass; }
    int64_t GetDue() const { return mDue; }
    int64_t GetPeriod() const { return mPeriod; }

private:
    bool mPaintPass = false;
    int64_t mDue = kUnscheduled;
    int64_t mPeriod = 0;
    bool mRestartFromNow = false;
    bool mCatchUp = false;
    const TClock* mClock = nullptr;
};
