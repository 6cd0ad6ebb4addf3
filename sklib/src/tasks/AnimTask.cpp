// TAnimTask: due times, periods and catch-up.
#include "tasks/AnimTask.h"

#include "tasks/Clock.h"

#include <algorithm>

int64_t TAnimTask::Now() const {
    return mClock ? mClock->GetTime() : TClock::PlatformNow();
}

// The paint pass asks for the paint flag; the idle pass for a due time that has come.
bool TAnimTask::IsReady(int pass) {
    if (pass == kPaintPass)
        return mPaintPass;
    return mDue != kUnscheduled && Now() - mDue >= 0;
}

// A paused clock stands still until something resumes it, which wakes the loop anyway.
int64_t TAnimTask::TimeUntilReady() {
    if (mDue == kUnscheduled || (mClock && mClock->IsPaused()))
        return kNever;
    return std::max<int64_t>(mDue - Now(), 0);
}

void TAnimTask::Schedule(int64_t delay, bool repeat, bool restartFromNow, bool catchUp) {
    mRestartFromNow = restartFromNow;
    mCatchUp = catchUp;
    int64_t now = Now();
    int64_t base = restartFromNow || mDue == kUnscheduled ? now : mDue;
    mDue = base + delay;
    mPeriod = repeat ? delay : 0;
}

void TAnimTask::Stop() {
    mDue = kUnscheduled;
    mPaintPass = false;
}

int64_t TAnimTask::TimeSinceDue() const {
    return mDue == kUnscheduled ? -1 : Now() - mDue;
}

// Keeps the time left until due across the change of clock.
void TAnimTask::SetClock(const TClock* clock) {
    int64_t before = Now();
    mClock = clock;
    int64_t after = Now();
    mDue = mDue == kUnscheduled ? after : mDue - before + after;
}

// One call per period that has passed while catching up, otherwise one call; a stalled task starts afresh.
bool TAnimTask::Run() {
    int64_t now = Now();
    if (mDue == kUnscheduled)
        return Animate(); // The paint pass, or run by hand: no schedule to keep.
    if (now - mDue > kStallMs)
        mDue = now;
    bool result;
    do {
        mDue = mRestartFromNow ? now + mPeriod : mDue + mPeriod;
        result = Animate();
        // A one-shot task, or one that stopped or rescheduled itself, must not spin here.
    } while (result && mCatchUp && mPeriod > 0 && mDue != kUnscheduled && mDue < now);
    return result;
}
