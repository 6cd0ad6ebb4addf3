// TClock: a pausable millisecond clock on top of the platform clock. Each modal layer runs its tasks on one,
// so a layer's animations stand still while a dialog covers it.
#pragma once

#include <cstdint>

class TClock {
public:
    // Milliseconds of the platform clock (0 before start-up).
    static int64_t PlatformNow();

    const char* GetClassName() const { return "TClock"; }

    // The clock's time: frozen while paused.
    int64_t GetTime() const;
    // Starts counting from t now.
    void Reset(int64_t t);
    // Freezes the clock; answers true when it was already paused.
    bool Pause();
    // Lets the clock run again where it stopped; the first resume ever starts it from 0.
    void Resume();
    bool IsPaused() const { return mPaused; }

private:
    bool mPaused = true;
    bool mStarted = false;
    int64_t mStart = 0;
    int64_t mBase = 0;
    int64_t mTimeAtPause = 0;
    int64_t mAccumulatedPause = 0;
};
