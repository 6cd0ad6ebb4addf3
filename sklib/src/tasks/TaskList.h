// TTaskList: tasks run in insertion order, with removal deferred while the list runs, so that a task may add
// or remove tasks (itself too) from inside its own Run.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class TTask;

class TTaskList {
public:
    TTaskList() = default;
    TTaskList(const TTaskList&) = delete;
    TTaskList& operator=(const TTaskList&) = delete;
    ~TTaskList();

    // Appends the task; the list holds it until it finishes or is removed.
    void Add(std::shared_ptr<TTask> task);
    // Takes the task out of the list (at the end of the current run when running); false when not found.
    bool Remove(TTask* task);
    // Drops every task (at the end of the current run when running).
    void Clear();
    // Runs the ready tasks of this pass once each, in order.
    void Run(int pass);
    // The idle pass of the event loop; the time is kept for inspection.
    void RunDue(uint64_t now);
    // Milliseconds until the first of the tasks is ready for the idle pass (TTask::kNever when none will be).
    int64_t TimeUntilReady() const;

    bool IsRunning() const { return mRunning; }
    size_t Size() const { return mTasks.size(); }
    bool Contains(const TTask* task) const;
    uint64_t LastRun() const { return mLastRun; }

private:
    void Unlink(std::list<std::shared_ptr<TTask>>::iterator it);

    std::list<std::shared_ptr<TTask>> mTasks;
    std::vector<TTask*> mPendingRemoval;
    bool mRunning = false;
    uint64_t mLastRun = 0;
};
