// Sprite tasks: one coroutine resumed on the sprite's clock.
#include "sprites/SpriteTask.h"

#include "base/Log.h"
#include "script/Script.h"

#include <lua.hpp>

#include <algorithm>

TSpriteTask::TSpriteTask(lua_State* state) : mState(state) {
    mThread = lua_newthread(state);
    mRef = luaL_ref(state, LUA_REGISTRYINDEX); // Pops the thread and keeps it alive
}

TSpriteTask::~TSpriteTask() {
    Detach();
}

void TSpriteTask::Detach() {
    if (mState && mRef >= 0)
        luaL_unref(mState, LUA_REGISTRYINDEX, mRef);
    mState = nullptr;
    mThread = nullptr;
    mRef = -1;
    mFinished = true;
}

bool TSpriteTask::Start(const std::string& function) {
    if (!mThread)
        return false;
    lua_getglobal(mThread, function.c_str());
    if (!lua_isfunction(mThread, -1)) {
        lua_settop(mThread, 0);
        Log("ERROR: animation function %s does not exist", function.c_str());
        mFinished = true;
        return false;
    }
    Step();
    return !mFinished;
}

void TSpriteTask::Step() {
    mUntimedWait = false;
    // The first resume starts the function on the stack; later ones continue it.
    int status;
    {
        TScriptCallGuard guard(mThread);
        status = lua_resume(mThread, lua_status(mThread) == LUA_YIELD ? 0 : lua_gettop(mThread) - 1);
    }
    if (status == LUA_YIELD) {
        // A bare yield comes back on the next pass.
        if (GetDue() == kUnscheduled && !mUntimedWait && !mFinished)
            Schedule(0, false, true, false);
    } else {
        if (status != 0)
            Log("lua_resume error: %s", ScriptErrorText(mThread, -1).c_str());
        mFinished = true;
    }
    if (mThread)
        lua_settop(mThread, 0);
    // Whatever the step asked to keep alive may go now that the coroutine is out of the way (even the sprite,
    // which detaches this task).
    std::shared_ptr<void> keep = std::move(mKeepAlive);
}

void TSpriteTask::Wait(int64_t ms) {
    if (ms < 0) {
        mUntimedWait = true;
        Stop();
        return;
    }
    Schedule(ms, false, true, false);
}

// A pause holds the wait: resuming waits what was left of it. Resuming also wakes a wait without a time.
void TSpriteTask::SetPaused(bool paused) {
    if (mFinished)
        return;
    if (paused) {
        if (!mPaused)
            mPausedAt = Now();
        mPaused = true;
        return;
    }
    if (mPaused) {
        mPaused = false;
        if (GetDue() != kUnscheduled)
            Schedule(std::max<int64_t>(0, GetDue() - mPausedAt), false, true, false);
    }
    if (mUntimedWait && GetDue() == kUnscheduled)
        Schedule(0, false, true, false);
}

// A finished task is ready once more, so that the list drops it.
bool TSpriteTask::IsReady(int pass) {
    if (mFinished)
        return pass == kIdlePass;
    return !mPaused && TAnimTask::IsReady(pass);
}

int64_t TSpriteTask::TimeUntilReady() {
    if (mFinished)
        return 0;
    return mPaused ? kNever : TAnimTask::TimeUntilReady();
}

bool TSpriteTask::Animate() {
    if (mFinished || !mThread)
        return false;
    Step();
    return !mFinished;
}
