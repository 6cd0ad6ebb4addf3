// TClock: pause bookkeeping over the platform's millisecond clock.
#include "tasks/Clock.h"

#include "tasks/TaskHost.h"

// The program's clock, or 0 while no program runs.
int64_t TClock::PlatformNow() {
    TTaskHost* host = TTaskHost::Current();
    return host ? host->Now() : 0;
}

// Frozen at the pause time while paused; otherwise the running time minus all pauses.
int64_t TClock::GetTime() const {
    if (mPaused)
        return mTimeAtPause;
    return mBase + (PlatformNow() - mStart) - mAccumulatedPause;
}

// Restarts the count at t.
void TClock::Reset(int64_t t) {
    mStart = PlatformNow();
    mBase = t;
    mTimeAtPause = t;
    mAccumulatedPause = 0;
}

// Remembers where the clock stood so that it can continue from there.
bool TClock::Pause() {
    if (mPaused)
        return true;
    mTimeAtPause = GetTime();
    mPaused = true;
    return false;
}

// The pause's length joins the accumulated pause, so the clock reads on from the time at pause.
void TClock::Resume() {
    if (!mPaused)
        return;
    mPaused = false;
    if (!mStarted) {
        mStarted = true;
        Reset(0);
        return;
    }
    mAccumulatedPause = mBase + (PlatformNow() - mStart) - mTimeAtPause;
}
