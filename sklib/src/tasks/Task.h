// TTask: one piece of timed work in a task list (window animations, waiting scripts, sprite animations).
#pragma once

#include <cstdint>

class TTaskList;

class TTask {
public:
    // Pass numbers: the event loop's idle pass and the renderer's paint pass.
    static constexpr int kIdlePass = 0;
    static constexpr int kPaintPass = 1;
    // No time of its own: only something else (an event, another task) makes the task ready.
    static constexpr int64_t kNever = INT64_MAX;

    TTask() = default;
    TTask(const TTask&) = delete;
    TTask& operator=(const TTask&) = delete;
    virtual ~TTask() = default;

    // Whether the task wants to run in this pass.
    virtual bool IsReady(int pass) { return true; }
    // Milliseconds until the task is ready for the idle pass, so the event loop knows how long it may sleep;
    // 0 when it may be ready at any moment.
    virtual int64_t TimeUntilReady() { return 0; }
    // Does the work; false means the task is finished and leaves its list.
    virtual bool Run() = 0;

    // The list that holds the task (null when none); kept by TTaskList.
    TTaskList* GetList() const { return mList; }

private:
    friend class TTaskList;
    TTaskList* mList = nullptr;
    bool mRemovePending = false;
};
