// TSpriteTask: the script task of an animated sprite. It runs one Lua coroutine on the sprite's script state
// and resumes it whenever its wait on the sprite's clock has passed; pausing holds the time left.
#pragma once

#include "tasks/AnimTask.h"

#include <cstdint>
#include <memory>
#include <string>

struct lua_State;

class TSpriteTask : public TAnimTask {
public:
    // A new coroutine on the state (kept alive in its registry until Detach or destruction).
    explicit TSpriteTask(lua_State* state);
    ~TSpriteTask() override;

    // Starts the named global function as the coroutine; false when it is missing, fails or returns at once.
    bool Start(const std::string& function);
    // The task ends: the coroutine is never resumed again; the task leaves its list at the next pass.
    void End() { mFinished = true; }
    // The state is going away: forget the coroutine.
    void Detach();
    bool IsFinished() const { return mFinished; }
    bool IsRunning() const { return !mFinished && !mPaused; }
    lua_State* GetThread() const { return mThread; }

    // Called from the coroutine before it yields: wake after ms milliseconds, or (negative) only when resumed
    // by hand.
    void Wait(int64_t ms);
    // Pausing holds the task; resuming lets it wait what was left, and wakes a wait without a time.
    void SetPaused(bool paused);
    bool IsPaused() const { return mPaused; }

    // Holds an object until the current step of the coroutine has ended.
    void KeepUntilStepEnds(std::shared_ptr<void> object) { mKeepAlive = std::move(object); }

    bool IsReady(int pass) override;
    int64_t TimeUntilReady() override;
    bool Animate() override;

private:
    // One resume of the coroutine; ends the task when the function returned or failed.
    void Step();

    lua_State* mState = nullptr;
    lua_State* mThread = nullptr;
    int mRef = -1;
    bool mFinished = false;
    bool mPaused = false;
    bool mUntimedWait = false;
    int64_t mPausedAt = 0;
    std::shared_ptr<void> mKeepAlive;
};
