// Driving the program without a person: replayed platform events, screenshots at set times, a timed quit.
// Unused unless the command line asks for it.
#pragma once

#include "base/PlatformEvent.h"

#include <cstdint>
#include <functional>
#include <istream>
#include <string>
#include <vector>

class TDisplayDevice;

struct TReplayEntry {
    uint64_t time = 0;
    TPlatformEvent event;
};

class TAutomation {
public:
    using TClock = std::function<uint64_t()>;

    // Reads "--replay=FILE", "--screenshot=MS:FILE" (repeatable), "--quit-after=MS" and "--wait-clock" from the
    // arguments.
    // Answers false, with a log line, when one of them is malformed or the replay file cannot be read.
    bool Configure(const std::vector<std::string>& args);
    void SetClock(TClock clock) { mClock = std::move(clock); }

    // Replay text: one event per line, "time kind data x y modifiers" (all decimal; time in ms since
    // start); blank lines and lines starting with '#' are skipped.
    static bool ParseReplay(std::istream& in, std::vector<TReplayEntry>& entries, std::string& error);
    void SetReplay(std::vector<TReplayEntry> entries);
    void AddScreenshot(uint64_t time, const std::string& path);
    void SetQuitAfter(uint64_t time) { mQuitAfter = time; }

    bool IsActive() const { return !mReplay.empty() || !mShots.empty() || mQuitAfter != kNever; }
    // "--wait-clock": time passes only while the program waits for input (see TPlatformBackend::UseWaitClock).
    bool WantsWaitClock() const { return mWaitClock; }
    // A replay is driving the pointer: the system's own pointer input is left out.
    bool IsReplaying() const { return !mReplay.empty(); }

    // The next replayed event whose time has come.
    bool NextEvent(TPlatformEvent& event);
    bool QuitDue() const;
    // Writes every screenshot whose time has come from the frame being drawn (before it is presented).
    bool ScreenshotDue() const;
    void TakeScreenshots(TDisplayDevice& display);

private:
    static constexpr uint64_t kNever = UINT64_MAX;
    struct TShot {
        uint64_t time;
        std::string path;
        bool done = false;
    };

    uint64_t Now() const { return mClock ? mClock() : 0; }

    TClock mClock;
    std::vector<TReplayEntry> mReplay;
    size_t mNext = 0;
    std::vector<TShot> mShots;
    uint64_t mQuitAfter = kNever;
    bool mWaitClock = false;
};
