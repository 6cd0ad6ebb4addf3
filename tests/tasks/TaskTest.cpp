// Clocks, animation tasks and task lists: pausing, catch-up, the stall rule, removal while running, and
// window animations on their layer's clock.
#include "support/HeadlessPlatform.h"
#include "tasks/AnimTask.h"
#include "tasks/Clock.h"
#include "tasks/TaskList.h"
#include "window/ModalWindow.h"
#include "window/WindowAnim.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// An animation task that counts its calls and runs a hook inside Animate.
struct TCountingTask : TAnimTask {
    // Animate calls so far; the tests compare it with the number of due times a run covered.
    int calls = 0;
    bool keepGoing = true;
    // When set, the destructor increments it, so a test can see the task freed once the list drops
    // the last reference.
    int* destroyed = nullptr;
    // Runs inside Animate before the answer is returned, so a test can change the list or the task
    // while the list is running.
    std::function<void(TCountingTask&)> hook;
    bool Animate() override {
        ++calls;
        if (hook)
            hook(*this);
        // False ends the task: the list removes it and, holding the last reference, frees it.
        return keepGoing;
    }
    ~TCountingTask() override {
        if (destroyed)
            ++*destroyed;
    }
};

class TaskTest : public ::testing::Test {
protected:
    // Width 0 skips SetDisplay, so there is no root screen; these tests only need the backend's
    // tick counter that Advance moves.
    THeadlessPlatform headless{0, 0};
    TTaskList list;
};

// Ticks go 500, 1500, 3500, 4500: the clock counts only the 1000 + 1000 ms it ran, so it ends 2000
// behind the ticks after its start at 500.
TEST_F(TaskTest, ClockPausedForTwoSecondsFallsTwoSecondsBehind) {
    TClock clock;
    EXPECT_TRUE(clock.IsPaused());
    EXPECT_EQ(clock.GetTime(), 0);
    headless.Advance(500);
    clock.Resume(); // The first resume starts the clock from 0
    headless.Advance(1000);
    EXPECT_EQ(clock.GetTime(), 1000);
    // Pause answers whether the clock was already paused: false the first time, true the second.
    EXPECT_FALSE(clock.Pause());
    EXPECT_TRUE(clock.Pause());
    headless.Advance(2000);
    EXPECT_EQ(clock.GetTime(), 1000);
    clock.Resume();
    headless.Advance(1000);
    EXPECT_EQ(clock.GetTime(), 2000);
    EXPECT_EQ(headless.Now() - 500 - clock.GetTime(), 2000);
    clock.Reset(50);
    EXPECT_EQ(clock.GetTime(), 50);
}

// Due at 100 and found at 450: with catch-up it runs for 100, 200, 300 and 400 (4 calls), without
// it once. Each case uses a fresh task and a cleared list.
TEST_F(TaskTest, LateRepeatingTaskCatchesUpOnlyWhenAsked) {
    for (bool catchUp : {true, false}) {
        auto task = std::make_shared<TCountingTask>();
        task->Schedule(100, true, false, catchUp);
        list.Add(task);
        headless.Advance(100 + 350); // Due at +100, found 350 ms late
        list.Run(TTask::kIdlePass);
        EXPECT_EQ(task->calls, catchUp ? 4 : 1) << "catch-up " << catchUp;
        list.Clear();
    }
}

// 1500 ms late is past the one-second stall limit, so catch-up is dropped: one call, and the next
// due time counts from now.
TEST_F(TaskTest, TaskMoreThanASecondLateRunsOnceAndStartsAfresh) {
    auto task = std::make_shared<TCountingTask>();
    task->Schedule(100, true, false, true);
    list.Add(task);
    headless.Advance(100 + 1500);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(task->calls, 1);
    EXPECT_EQ(task->GetDue(), headless.Now() + 100);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(task->calls, 1) << "not due again until a period later";
}

// At time 0 the first schedule gives due 100; at 130, a 50 ms one-shot from the due time gives 100
// + 50 = 150, and from now 130 + 50 = 180.
TEST_F(TaskTest, ScheduleFromNowOrFromTheLastDueTime) {
    auto task = std::make_shared<TCountingTask>();
    task->Schedule(100, true, false, false);
    EXPECT_EQ(task->GetDue(), 100);
    EXPECT_EQ(task->TimeSinceDue(), -100);
    headless.Advance(130);
    task->Schedule(50, false, false, false);
    EXPECT_EQ(task->GetDue(), 150) << "from the current due time";
    EXPECT_EQ(task->GetPeriod(), 0);
    task->Schedule(50, false, true, false);
    EXPECT_EQ(task->GetDue(), 180) << "from now";
    // A stopped task answers -1 and is never ready.
    task->Stop();
    EXPECT_EQ(task->TimeSinceDue(), -1);
    EXPECT_FALSE(task->IsReady(TTask::kIdlePass));
}

TEST_F(TaskTest, FinishedTaskIsDeletedAndOneShotRunsOnce) {
    int destroyed = 0;
    auto task = std::make_shared<TCountingTask>();
    task->destroyed = &destroyed;
    task->keepGoing = false;
    task->Schedule(10, false, false, true);
    list.Add(task);
    TTask* raw = task.get();
    // The list now holds the only reference, so destroyed counts the list freeing the task.
    task.reset();
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(destroyed, 0) << "not due yet";
    headless.Advance(500);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(list.Contains(raw));
}

TEST_F(TaskTest, TaskRemovingItselfDuringRunIsNotRunAgainNorDeletedTwice) {
    int destroyed = 0;
    auto task = std::make_shared<TCountingTask>();
    task->destroyed = &destroyed;
    // Due at 0; Advance(1) below makes both tasks due.
    task->Schedule(0, true, false, false);
    // Remove answers true while the task is running, and the list frees it only once, after the
    // run.
    task->hook = [this](TCountingTask& self) { EXPECT_TRUE(list.Remove(&self)); };
    auto other = std::make_shared<TCountingTask>();
    other->Schedule(0, true, false, false);
    other->hook = [](TCountingTask& self) { self.keepGoing = false; };
    list.Add(task);
    list.Add(other);
    TCountingTask* raw = task.get();
    task.reset();
    headless.Advance(1);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(list.Size(), 0u);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(destroyed, 1);
    (void)raw;
}

// Both tasks are repeating and scheduled from now, so each is due again after every 1 ms advance.
TEST_F(TaskTest, RemovalAndClearDuringARunWaitForItsEnd) {
    auto first = std::make_shared<TCountingTask>();
    auto second = std::make_shared<TCountingTask>();
    auto added = std::make_shared<TCountingTask>();
    for (auto* t : {first.get(), second.get(), added.get()})
        t->Schedule(0, true, true, false);
    first->hook = [&](TCountingTask&) {
        EXPECT_TRUE(list.Remove(second.get()));
        list.Add(added);
    };
    list.Add(first);
    list.Add(second);
    headless.Advance(1);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(second->calls, 0) << "waiting for removal: skipped";
    EXPECT_EQ(added->calls, 1) << "added during the run and due: runs in the same pass";
    EXPECT_FALSE(list.Contains(second.get()));
    // A removed task is detached from its list as well as taken out.
    EXPECT_EQ(second->GetList(), nullptr);

    // Clear from inside a run: the running task still counts its call, and the others in the list
    // are not run.
    first->hook = [&](TCountingTask&) { list.Clear(); };
    headless.Advance(1);
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(first->calls, 2);
    EXPECT_EQ(added->calls, 1) << "cleared during the run: not run";
    EXPECT_EQ(list.Size(), 0u);
}

// A paint-pass task is never scheduled, so it runs on every paint pass, and the idle pass leaves
// it alone.
TEST_F(TaskTest, PaintPassRunsOnlyFlaggedTasks) {
    auto painter = std::make_shared<TCountingTask>();
    painter->SetPaintPass(true);
    auto idle = std::make_shared<TCountingTask>();
    idle->Schedule(0, true, false, false);
    list.Add(painter);
    list.Add(idle);
    list.Run(TTask::kPaintPass);
    EXPECT_EQ(painter->calls, 1);
    EXPECT_EQ(idle->calls, 0);
    EXPECT_EQ(painter->GetDue(), TAnimTask::kUnscheduled) << "the paint pass does not put it on the idle schedule";
    list.Run(TTask::kIdlePass);
    EXPECT_EQ(painter->calls, 1);
    EXPECT_EQ(idle->calls, 1);
}

// The clock reads 1000, so a fresh task on it is due at 1000, and scheduling 100 ms from now puts
// it at 1100 clock time.
TEST_F(TaskTest, TaskOnAClockKeepsItsDelayAcrossAChangeOfClock) {
    TClock clock;
    clock.Resume();
    headless.Advance(1000);
    auto task = std::make_shared<TCountingTask>();
    task->SetClock(&clock);
    EXPECT_EQ(task->GetDue(), 1000) << "a fresh task is due at once";
    EXPECT_TRUE(task->IsReady(TTask::kIdlePass));
    task->Schedule(100, false, true, false);
    clock.Pause();
    headless.Advance(5000);
    EXPECT_FALSE(task->IsReady(TTask::kIdlePass)) << "its clock is paused";
    // Back on platform time, the task keeps the 100 ms still to wait, not the 5000 ticks that
    // passed while the clock was paused.
    task->SetClock(nullptr);
    EXPECT_EQ(task->TimeSinceDue(), -100);
}

// A window that counts its animation ticks.
struct TTicker : TWindow {
    int ticks = 0;
    // Answering true keeps the window's animation repeating.
    bool OnAnimate() override {
        ++ticks;
        return true;
    }
};

TEST(WindowAnimationTest, AnimationRunsOnItsLayerClockAndStopsWhileCovered) {
    THeadlessPlatform headless;
    TWindowManager& manager = headless.Manager();
    auto* game = new TModalWindow;
    manager.PushModal(game);
    auto* ticker = new TTicker;
    game->AddChild(ticker, true);
    // A repeating 20 ms animation is placed on the task list and clock of the modal layer the
    // window sits in.
    ticker->ScheduleAnimation(20, true, false, false);
    ASSERT_NE(ticker->GetAnimation(), nullptr);
    EXPECT_EQ(ticker->GetAnimation()->GetClock(), &game->GetClock());
    EXPECT_TRUE(game->GetTaskList().Contains(ticker->GetAnimation()));

    for (int i = 0; i < 5; ++i) {
        headless.Advance(20);
        headless.Send(kEventIdle);
    }
    EXPECT_EQ(ticker->ticks, 5);

    auto* dialog = new TModalWindow;
    dialog->SetName("dialog");
    // The new top modal covers the game layer, whose clock then stands still.
    manager.PushModal(dialog);
    for (int i = 0; i < 5; ++i) {
        headless.Advance(20);
        headless.Send(kEventIdle);
    }
    EXPECT_EQ(ticker->ticks, 5) << "the layer below is frozen";

    manager.CloseModal("dialog");
    for (int i = 0; i < 3; ++i) {
        headless.Advance(20);
        headless.Send(kEventIdle);
    }
    // The 100 ms spent under the dialog are not caught up: three more steps give 5 + 3 ticks.
    EXPECT_EQ(ticker->ticks, 8) << "resumed where it stopped, no burst";

    game->RemoveChild(ticker);
    // The delete takes effect on the next idle event, and the window's task is taken off the
    // layer's list with it.
    manager.ScheduleDelete(ticker);
    headless.Send(kEventIdle);
    EXPECT_EQ(game->GetTaskList().Size(), 0u) << "the window's task leaves with it";
}

TEST(WindowAnimationTest, TaskGoingFirstClearsTheWindowsLink) {
    THeadlessPlatform headless;
    auto* layer = new TModalWindow;
    headless.Manager().PushModal(layer);
    auto* window = new TWindow; // OnAnimate answers false: the task ends after one call
    layer->AddChild(window, true);
    window->StartAnimation();
    headless.Advance(1);
    headless.Send(kEventIdle);
    // After the task ends, the window no longer points at it.
    EXPECT_EQ(window->GetAnimation(), nullptr);
    EXPECT_EQ(layer->GetTaskList().Size(), 0u);
}

TEST(PlatformTaskListTest, IdleWorkOfThePumpRunsTheTasks) {
    THeadlessPlatform headless;
    auto task = std::make_shared<TCountingTask>();
    task->Schedule(5, true, false, false);
    headless.Tasks().Add(task);
    TPlatformEvent event;
    for (int i = 0; i <= 10; ++i)
        headless.Platform().GetEvent(event); // Idle: tasks at 0 … 10 ms
    EXPECT_EQ(event.kind, kEventIdle);
    // Due at 5 ms and every 5 ms after, the task runs at 5 and 10.
    EXPECT_EQ(task->calls, 2);
}

TEST(PlatformTaskListTest, LoopSleepsUntilTheNextDueTaskAndRunsItOnTime) {
    // Due time, whether the task is on the top layer (else the main list), and the most wake-ups allowed
    // before it runs (the loop looks around at least every 50 ms).
    struct TCase {
        int64_t delay;
        bool onLayer;
        int wakeUps;
    };
    // Each case builds its own platform, so the wait counts and the times start from scratch.
    for (const TCase& c : {TCase{50, false, 2}, TCase{120, false, 4}, TCase{50, true, 2}, TCase{120, true, 4}}) {
        SCOPED_TRACE(testing::Message() << c.delay << " ms, " << (c.onLayer ? "layer" : "main list"));
        THeadlessPlatform headless;
        TPlatformEvent event;
        headless.Platform().GetEvent(event);
        headless.Manager().HandleEvent(event); // The first frame is drawn; the screen is still from here on.
        auto task = std::make_shared<TCountingTask>();
        int64_t ranAt = -1;
        task->hook = [&](TCountingTask&) { ranAt = headless.Now(); };
        task->keepGoing = false;
        task->Schedule(c.delay, false, true, false);
        // Taken right after the schedule from now, at the same tick, so it equals the task's due
        // time.
        const int64_t due = headless.Now() + c.delay;
        if (c.onLayer)
            headless.Manager().GetTopModal()->AddTask(task);
        else
            headless.Tasks().Add(task);
        // Only the waits spent before this task runs are compared with the bound.
        const int waitsBefore = headless.Backend().WaitCount();
        // The turn limit makes a task that never runs fail the assertion instead of hanging the
        // test.
        for (int turn = 0; turn < 1000 && task->calls == 0; ++turn) {
            headless.Platform().GetEvent(event);
            headless.Manager().HandleEvent(event);
        }
        ASSERT_EQ(task->calls, 1);
        // The loop must wake exactly at the due time: a wait that overshoots makes the task run
        // late.
        EXPECT_EQ(ranAt, due) << "no later than due";
        EXPECT_LE(headless.Backend().WaitCount() - waitsBefore, c.wakeUps);
    }
}

} // namespace
