// The sound manager: owns sound output and the streamed sounds. Output starts with the program; without a
// sound device the game carries on silently.
#pragma once

class TSoundManager {
public:
    // Starts sound output; false when there is no device (the game then runs silently).
    bool Start();
    // Refills streamed sounds; called when the event pump is idle.
    void Update() {}
    // The application went to the background (true) or came back (false).
    void Pause(bool pause) { mPaused = pause; }
    bool IsPaused() const { return mPaused; }
    bool IsRunning() const { return mRunning; }

private:
    bool mPaused = false;
    bool mRunning = false;
};
