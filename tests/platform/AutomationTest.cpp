// Replay files, screenshot and quit switches.
#include "platform/Automation.h"

#include "PumpFixture.h"
#include "platform/null/NullDisplay.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

TEST(Automation, ParsesReplayLinesInTimeOrder) {
    // Holds a comment line, a blank line and a CRLF line end, each of which the parser must
    // accept, with the later time written first.
    std::istringstream text("# a comment\n\n200 7 0 10 20 0\n100 5 0 10 20 1\r\n");
    std::vector<TReplayEntry> entries;
    std::string error;
    // Each line is a time followed by five event fields, and the entries come back sorted by time.
    ASSERT_TRUE(TAutomation::ParseReplay(text, entries, error)) << error;
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].time, 100u);
    EXPECT_EQ(entries[0].event, (TPlatformEvent{5, 0, 10, 20, 1}));
    EXPECT_EQ(entries[1].event.kind, 7);
}

TEST(Automation, RefusesMalformedReplayLines) {
    for (const char* bad : {"100 5 0 10\n", "-5 1 0 0 0 0\n", "100 5 0 10 20 0 extra\n", "abc 1 2 3 4 5\n"}) {
        std::istringstream text(bad);
        std::vector<TReplayEntry> entries;
        std::string error;
        EXPECT_FALSE(TAutomation::ParseReplay(text, entries, error)) << bad;
        EXPECT_NE(error.find("line 1"), std::string::npos) << bad;
    }
}

TEST(Automation, EventsQuitAndScreenshotsComeWhenTheirTimeHasCome) {
    uint64_t now = 0;
    TAutomation automation;
    // The clock is injected, so the test moves time by setting `now`, and every due check reads
    // it.
    automation.SetClock([&] { return now; });
    testsupport::TTempFolder temp;
    const std::string shot = temp.File("shot.png");
    // Switches it does not know, such as "--other", are passed over and do not fail Configure.
    ASSERT_TRUE(automation.Configure({"--quit-after=500", "--screenshot=300:" + shot, "--other"}));
    automation.SetReplay({{100, {kEventLeftDown, 0, 1, 2, 0}}, {100, {kEventLeftUp, 0, 1, 2, 0}}});
    EXPECT_TRUE(automation.IsActive());

    TPlatformEvent e;
    // Nothing is handed out before its time; at 100 both events come, in the order given.
    EXPECT_FALSE(automation.NextEvent(e));
    now = 100;
    ASSERT_TRUE(automation.NextEvent(e));
    EXPECT_EQ(e.kind, kEventLeftDown);
    ASSERT_TRUE(automation.NextEvent(e));
    EXPECT_EQ(e.kind, kEventLeftUp);
    EXPECT_FALSE(automation.NextEvent(e));

    platform::null::TNullDisplay display;
    display.SetMode(8, 6, false);
    // A small cleared display gives the screenshot real pixels to write.
    display.Clear(0xff102030u);
    EXPECT_FALSE(automation.ScreenshotDue());
    now = 300;
    EXPECT_TRUE(automation.ScreenshotDue());
    automation.TakeScreenshots(display);
    // Once taken, a screenshot is not due again.
    EXPECT_FALSE(automation.ScreenshotDue());
    EXPECT_TRUE(std::filesystem::exists(shot));
    EXPECT_GT(std::filesystem::file_size(shot), 0u);

    EXPECT_FALSE(automation.QuitDue());
    now = 500;
    EXPECT_TRUE(automation.QuitDue());
}

TEST(Automation, MalformedSwitchesAreRefused) {
    // A screenshot needs a time and a path, quit-after needs a number, and a replay file must
    // exist.
    for (const char* bad : {"--screenshot=abc", "--screenshot=100:", "--quit-after=soon", "--replay=/no/such/file"}) {
        TAutomation automation;
        EXPECT_FALSE(automation.Configure({bad})) << bad;
    }
    TAutomation unused;
    // An unknown switch alone is accepted but leaves automation inactive.
    EXPECT_TRUE(unused.Configure({"--multiple"}));
    EXPECT_FALSE(unused.IsActive());
}

TEST(Automation, AReplayLeavesOutTheSystemsPointerButNotItsKeys) {
    TPumpFixture f;
    TAutomation automation;
    // The clock stays at 0, so the replayed event at 1000 never comes during this test.
    automation.SetClock([] { return uint64_t{0}; });
    automation.SetReplay({{1000, {kEventLeftDown, 0, 5, 5, 0}}});
    f.pump.SetAutomation(&automation);
    TSystemMessage move = Msg(ESystemMessage::kMouseMove);
    move.x = 40;
    move.y = 30;
    // While a replay is set, the system's own pointer messages give no event.
    EXPECT_EQ(f.Send(move).kind, kEventNothing);
    EXPECT_EQ(f.Send(Msg(ESystemMessage::kMouseHover)).kind, kEventNothing);
    EXPECT_EQ(f.Send(Msg(ESystemMessage::kLeftDown)).kind, kEventNothing);
    EXPECT_EQ(f.Send(Msg(ESystemMessage::kMouseLeave)).kind, kEventNothing);
    EXPECT_EQ(f.Next().kind, kEventIdle); // No pointer-left event waits
    TSystemMessage key = Msg(ESystemMessage::kKeyDown);
    key.key = 65;
    // Keys still come through from the system during a replay.
    EXPECT_EQ(f.Send(key).kind, kEventKeyDown);
    // Without a replay the pointer comes through.
    TPumpFixture plain;
    EXPECT_EQ(plain.Send(move).kind, kEventMouseMove);
}

TEST(Automation, AReplayedActivityEventMovesTheFocusAsTheSystemsWould) {
    TPumpFixture f;
    TAutomation automation;
    uint64_t now = 0;
    automation.SetClock([&] { return now; });
    // Activity events with first field 0 at 100 ms and 1 at 200 ms, the two states the steps below
    // check.
    automation.SetReplay({{100, {kEventActivity, 0, 0, 0, 0}}, {200, {kEventActivity, 1, 0, 0, 0}}});
    f.pump.SetAutomation(&automation);
    struct TStep {
        uint64_t time;
        int kind;
        bool appActive;
        const char* soundCall;
    };
    const TStep steps[] = {
        {50, kEventIdle, true, nullptr},
        {100, kEventActivity, false, "PauseSound"},
        {150, kEventIdle, false, nullptr},
        {200, kEventActivity, true, "ResumeSound"},
    };
    for (const TStep& step : steps) {
        now = step.time;
        // Clearing the host's calls lets each step check only the sound call it caused.
        f.host.calls.clear();
        const TPlatformEvent event = f.Next();
        EXPECT_EQ(event.kind, step.kind) << step.time;
        EXPECT_EQ(f.pump.IsAppActive(), step.appActive) << step.time;
        EXPECT_TRUE(f.pump.IsActive()) << "the window itself stays open, " << step.time;
        if (step.soundCall)
            EXPECT_NE(std::find(f.host.calls.begin(), f.host.calls.end(), step.soundCall), f.host.calls.end());
    }
    EXPECT_EQ(f.Next().kind, kEventIdle) << "the replayed event is not repeated as a pending one";
}
