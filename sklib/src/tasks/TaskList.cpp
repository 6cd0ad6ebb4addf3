// TTaskList: ordered runs with deferred removal.
#include "tasks/TaskList.h"

#include "tasks/Task.h"

#include <algorithm>

TTaskList::~TTaskList() {
    for (auto& task : mTasks)
        task->mList = nullptr;
}

// Appends; a task moved in from another list leaves that one first.
void TTaskList::Add(std::shared_ptr<TTask> task) {
    if (!task)
        return;
    if (task->mList == this && !task->mRemovePending)
        return;
    if (task->mList && task->mList != this)
        task->mList->Remove(task.get());
    if (task->mList == this) {
        // Removed during this run and added again: it stays.
        task->mRemovePending = false;
        std::erase(mPendingRemoval, task.get());
        return;
    }
    task->mList = this;
    task->mRemovePending = false;
    mTasks.push_back(std::move(task));
}

bool TTaskList::Contains(const TTask* task) const {
    return std::any_of(mTasks.begin(), mTasks.end(), [task](const auto& t) { return t.get() == task; });
}

// Unlinks now, or marks the task so that the running pass skips it and unlinks it at the end.
bool TTaskList::Remove(TTask* task) {
    auto it = std::find_if(mTasks.begin(), mTasks.end(), [task](const auto& t) { return t.get() == task; });
    if (it == mTasks.end() || task->mRemovePending)
        return false;
    if (mRunning) {
        task->mRemovePending = true;
        mPendingRemoval.push_back(task);
        return true;
    }
    Unlink(it);
    return true;
}

void TTaskList::Clear() {
    if (!mRunning) {
        while (!mTasks.empty())
            Unlink(mTasks.begin());
        return;
    }
    for (auto& task : mTasks) {
        if (task->mRemovePending)
            continue;
        task->mRemovePending = true;
        mPendingRemoval.push_back(task.get());
    }
}

// Forgets the list link before the list's reference goes (which may delete the task).
void TTaskList::Unlink(std::list<std::shared_ptr<TTask>>::iterator it) {
    std::shared_ptr<TTask> keep = std::move(*it);
    mTasks.erase(it);
    keep->mList = nullptr;
    keep->mRemovePending = false;
}

int64_t TTaskList::TimeUntilReady() const {
    int64_t soonest = TTask::kNever;
    for (const auto& task : mTasks)
        if (!task->mRemovePending)
            soonest = std::min(soonest, task->TimeUntilReady());
    return soonest;
}

// Each ready task runs once; a task answering false is dropped at once, removals wait for the end.
void TTaskList::Run(int pass) {
    if (mRunning)
        return; // A nested run from inside a task would visit tasks twice.
    mRunning = true;
    for (auto it = mTasks.begin(); it != mTasks.end();) {
        std::shared_ptr<TTask> task = *it; // Keeps the task alive through its own Run.
        if (task->mRemovePending || !task->IsReady(pass) || task->Run()) {
            ++it;
            continue;
        }
        if (task->mRemovePending) {
            // It asked for its own removal as well: dropped at the end with the other removals.
            ++it;
            continue;
        }
        auto next = std::next(it);
        Unlink(it);
        it = next;
    }
    mRunning = false;
    std::vector<TTask*> pending;
    pending.swap(mPendingRemoval);
    for (TTask* task : pending) {
        auto it = std::find_if(mTasks.begin(), mTasks.end(), [task](const auto& t) { return t.get() == task; });
        if (it != mTasks.end())
            Unlink(it);
    }
}

void TTaskList::RunDue(uint64_t now) {
    mLastRun = now;
    Run(TTask::kIdlePass);
}
