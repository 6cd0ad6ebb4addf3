// The window manager driven by synthetic platform events on the headless platform: hit testing and bubbling,
// focus, press-any-key messages, message delivery, deferred deletion, the modal stack, painting order, clip,
// opaque layers, frame pacing, the background-cache passes and the debug outline.
#include "render/Texture.h"
#include "support/HeadlessPlatform.h"
#include "support/ProbeWindow.h"
#include "window/BackgroundCache.h"
#include "window/HoverHandler.h"
#include "window/Image.h"
#include "window/Message.h"
#include "window/MessageListener.h"
#include "window/ModalWindow.h"
#include "window/Screen.h"
#include "window/ScriptBindings.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Records every message that reaches the listeners (those without a target).
struct TRecordingListener : TMessageListener {
    // The listener keeps a reference to the fixture's log rather than a copy, so every line it
    // records lands in the vector that Take and Lines read; the kind is printed as its number, so
    // a record reads like "Listener 4 mouse:up".
    explicit TRecordingListener(std::vector<std::string>& log) : log(log) {}
    bool Handle(TMessage& m) override {
        log.push_back("Listener " + std::to_string(m.GetKind()) + " " + m.GetName());
        return true;
    }
    std::vector<std::string>& log;
};

// Stands in for the window script: records what reaches the scripts.
struct TRecordingScript : TScriptBindings {
    explicit TRecordingScript(std::vector<std::string>& log) : log(log) {}
    // The message arrives by unique_ptr and is only logged, so it is destroyed when this call
    // returns; in the tests a line such as "Script 3 go" is always the last stop of a message.
    void DeliverMessage(std::unique_ptr<TMessage> m) override {
        log.push_back("Script " + std::to_string(m->GetKind()) + " " + m->GetName());
    }
    // A null top logs "Parents none", while a window with an empty name logs "Parents " with
    // nothing after the space, which is how PushPauseAndCloseModalResume tells the unnamed root
    // apart from no window at all.
    void ResetParentStack(TWindow* top) override { log.push_back("Parents " + (top ? top->GetName() : "none")); }
    void RegisterWindowType(const std::string& name, ClassId) override { log.push_back("Type " + name); }
    std::vector<std::string>& log;
};

class WindowManagerTest : public ::testing::Test {
protected:
    // Declared before headless, so it is built first and destroyed last: the listeners and scripts
    // handed to the manager hold references to it and are torn down with headless while the vector
    // still exists.
    std::vector<std::string> log;
    THeadlessPlatform headless;
    // Member initialisers run in declaration order, so headless exists before manager and root are
    // read from it; root is whatever GetRoot returns when the fixture is built.
    TWindowManager& manager = headless.Manager();
    TModalWindow* root = manager.GetRoot();

    // Rects are left, top, right, bottom, so {100, 100, 400, 400} places a 300 by 300 probe at
    // 100, 100 in its parent's coordinates; the child is attached before it is moved and sized.
    TProbeWindow* Probe(TWindow* parent, const std::string& name, TRect rect) {
        auto* w = new TProbeWindow(log, name);
        parent->AddChild(w, true);
        w->SetPosition(rect.left, rect.top);
        w->SetSize(rect.Width(), rect.Height());
        return w;
    }
    // With width 0 no size is set and the layer takes its parent's size when pushed, 800 wide
    // under the default screen as PushPauseAndCloseModalResume checks; height is used only
    // together with a non-zero width.
    TModalWindow* Push(const std::string& name, int width = 0, int height = 0) {
        auto* layer = new TModalWindow;
        layer->SetName(name);
        if (width)
            layer->SetSize(width, height);
        manager.PushModal(layer);
        return layer;
    }
    // Swapping with an empty vector returns everything recorded since the last Take and clears the
    // log, so each expectation sees only what the events just before it produced.
    std::vector<std::string> Take() {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }
    // The log lines that start with a prefix.
    std::vector<std::string> Lines(const std::string& prefix) {
        // rfind with a start position of 0 can only match at the front, so this is a starts-with
        // filter; unlike Take it leaves the log untouched.
        std::vector<std::string> lines;
        for (const auto& line : log)
            if (line.rfind(prefix, 0) == 0)
                lines.push_back(line);
        return lines;
    }
    // A frame due now: time moves past the pacing and the tree is marked changed.
    void Frame() {
        // Stepping one millisecond past the background interval makes a frame due in the
        // foreground and the background alike, and Invalidate is needed because an unchanged tree
        // draws nothing even when a frame is due.
        headless.Advance(TWindowManager::kBackgroundFrameMs + 1);
        manager.Invalidate();
        headless.Send(kEventIdle);
    }
};

// The root exists before any test code runs, starts as an unpaused 800 by 600 screen, and
// SetDisplay resizes that same root instead of pushing a new one.
TEST_F(WindowManagerTest, SetDisplayPushesTheRootScreen) {
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->IsKindOf(&TScreen::Create));
    EXPECT_EQ(manager.GetTopModal(), root);
    EXPECT_EQ(root->GetFrame(), (TRect{0, 0, 800, 600}));
    EXPECT_FALSE(root->GetClock().IsPaused());
    headless.Platform().SetDisplay(640, 480, false);
    EXPECT_EQ(manager.GetRoot(), root);
    EXPECT_EQ(manager.GetModalStack().size(), 1u);
    EXPECT_EQ(root->Width(), 640);
}

// Bubbling runs from the topmost hit child through the siblings behind it that also contain the
// point, then to the parent, each seeing its own coordinates: 170 minus panel 100 minus front 50
// gives 20, minus back 0 gives 70, and the panel also sees 70.
TEST_F(WindowManagerTest, ClickGoesToTopmostChildAndBubblesToSiblingBehindThenParent) {
    TProbeWindow* panel = Probe(root, "panel", {100, 100, 400, 400});
    TProbeWindow* back = Probe(panel, "back", {0, 0, 100, 100});
    TProbeWindow* front = Probe(panel, "front", {50, 50, 150, 150});
    headless.Send(kEventLeftDown, 170, 170); // Inside both back and front, in front's part
    EXPECT_EQ(Take(), (std::vector<std::string>{"Down front 20 20", "Down back 70 70", "Down panel 70 70"}));

    // Once a window handles the press, bubbling stops there: back handling it keeps the panel from
    // seeing it, and front handling it next keeps back from seeing it.
    back->handleDown = true;
    headless.Send(kEventLeftDown, 170, 170);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Down front 20 20", "Down back 70 70"}));

    front->handleDown = true;
    headless.Send(kEventLeftDown, 170, 170);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Down front 20 20"}));

    // 250, 100 is panel-local 150, 0, which lies past back's right edge at 100 and above front's
    // top at 50.
    headless.Send(kEventLeftDown, 250, 100); // Only the panel
    EXPECT_EQ(Take(), (std::vector<std::string>{"Down panel 150 0"}));
    (void)back;
}

// A click moves the focus to the clicked window only if it carries kWindowTakesFocus; otherwise
// the focus goes to the dialog layer instead.
TEST_F(WindowManagerTest, FocusMovesOnlyToWindowsThatTakeIt) {
    TModalWindow* dialog = Push("dialog");
    TProbeWindow* edit = Probe(dialog, "edit", {10, 10, 200, 40});
    edit->SetFlags(edit->GetFlags() | kWindowTakesFocus);
    TProbeWindow* button = Probe(dialog, "button", {10, 100, 100, 140});
    Take();

    headless.Send(kEventLeftDown, 20, 20);
    EXPECT_EQ(manager.GetFocus(), edit);
    headless.Send(kEventLeftDown, 20, 110);
    EXPECT_EQ(manager.GetFocus(), dialog) << "the button does not take the focus; its layer does";

    dialog->SetFocusChild(edit);
    EXPECT_EQ(manager.GetFocus(), edit) << "the layer held the focus, so it moved to the focus child at once";
    Take();
    headless.Send(kEventLeftDown, 20, 110);
    EXPECT_EQ(manager.GetFocus(), edit);
    // Clicking the button with a focus child set leaves the focus on edit, and exactly one Focus
    // line is logged for it.
    EXPECT_EQ(Lines("Focus"), (std::vector<std::string>{"Focus edit from edit"}));
    (void)button;
}

// Nothing handles the release, so after the child sees it the listeners get a kind 4 message named
// "mouse:up"; a key with no focused window reaches no window and becomes "raw:A".
TEST_F(WindowManagerTest, UnhandledReleaseAndKeyBecomePressAnyKeyMessagesAtTheModalRoot) {
    manager.AddMessageListener(std::make_unique<TRecordingListener>(log));
    TProbeWindow* child = Probe(root, "child", {0, 0, 100, 100});
    Take();
    headless.Send(kEventLeftUp, 10, 10);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Up child 10 10", "Listener 4 mouse:up"}));

    headless.Send(kEventKeyDown, 0, 0, 'A');
    EXPECT_EQ(Take(), (std::vector<std::string>{"Listener 4 raw:A"}));

    // With the child focused and handling the key, no press-any-key message follows; 66 is the
    // character code of 'B'.
    manager.SetFocus(child);
    Take();
    child->handleKey = true;
    headless.Send(kEventKeyDown, 0, 0, 'B');
    EXPECT_EQ(Take(), (std::vector<std::string>{"Key child 66"}));

    // A handled release posts nothing, and a press posts nothing even when no window handles it.
    child->handleUp = true;
    headless.Send(kEventLeftUp, 10, 10);
    headless.Send(kEventLeftDown, 10, 10); // A press at the root posts nothing
    EXPECT_EQ(Take(), (std::vector<std::string>{"Up child 10 10", "Down child 10 10"}));
}

// A targeted message climbs from the target to the layer, then goes to the layer's focus child,
// then to the scripts; the dialog is a plain TModalWindow, so it never appears in the log.
TEST_F(WindowManagerTest, MessagesTravelUpToTheModalRootThenFocusChildThenScripts) {
    manager.SetScriptBindings(std::make_unique<TRecordingScript>(log));
    TModalWindow* dialog = Push("dialog");
    TProbeWindow* panel = Probe(dialog, "panel", {0, 0, 100, 100});
    TProbeWindow* leaf = Probe(panel, "leaf", {0, 0, 10, 10});
    TProbeWindow* helper = Probe(dialog, "helper", {200, 0, 300, 100});
    dialog->SetFocusChild(helper);
    Take();

    manager.SendMessage(std::make_unique<TMessage>(kButtonPress, "go", leaf));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Message leaf 3 go", "Message panel 3 go", "Message helper 3 go",
                                                "Script 3 go"}));

    // A handler on the way up ends the trip: neither the focus child nor the scripts see the
    // message.
    panel->handleMessage = true;
    manager.SendMessage(std::make_unique<TMessage>(kButtonPress, "go", leaf));
    EXPECT_EQ(Take(), (std::vector<std::string>{"Message leaf 3 go", "Message panel 3 go"}));

    // Without a target: the focus window (here the focus child, which the layer passed the focus to).
    manager.SendMessage(std::make_unique<TMessage>(kButtonPress, "free"));
    // Helper appears twice because the untargeted message starts at the focus window, which is
    // helper, and then goes to the layer's focus child, which is helper again.
    EXPECT_EQ(Take(), (std::vector<std::string>{"Message helper 3 free", "Message helper 3 free", "Script 3 free"}));
}

// ScheduleDelete detaches the panel at once but deletes it and its children only at the next
// event, parent first; the queued message whose target went with them still goes out, to the
// untargeted listeners.
TEST_F(WindowManagerTest, QueuedMessageWhoseTargetWasDeletedIsDeliveredWithoutTarget) {
    manager.AddMessageListener(std::make_unique<TRecordingListener>(log));
    TProbeWindow* panel = Probe(root, "panel", {0, 0, 100, 100});
    TProbeWindow* leaf = Probe(panel, "leaf", {0, 0, 10, 10});
    manager.PostMessage(std::make_unique<TMessage>(kButtonPress, "late", leaf));
    manager.ScheduleDelete(panel);
    EXPECT_TRUE(root->GetChildren().empty());
    Take();
    headless.Send(kEventRedraw);
    EXPECT_EQ(Lines("Listener"), (std::vector<std::string>{"Listener 3 late"}));
    EXPECT_EQ(Lines("Deleted"), (std::vector<std::string>{"Deleted panel", "Deleted leaf"}));
}

// A window that destroys itself inside its handler leaves the tree at once but is deleted only at
// the next event, after which the focus is cleared and the root is the window under the pointer.
TEST_F(WindowManagerTest, WindowDestroyingItselfInItsHandlerIsDeletedAtTheNextEvent) {
    TProbeWindow* doomed = Probe(root, "doomed", {0, 0, 100, 100});
    doomed->deleteSelfOnDown = true;
    doomed->handleDown = true;
    manager.SetFocus(doomed);
    Take();
    headless.Send(kEventLeftDown, 5, 5);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Down doomed 5 5"}));
    EXPECT_TRUE(root->GetChildren().empty());
    headless.Send(kEventMouseMove, 5, 5);
    EXPECT_EQ(Lines("Deleted"), (std::vector<std::string>{"Deleted doomed"}));
    EXPECT_EQ(manager.GetFocus(), nullptr);
    EXPECT_EQ(manager.GetWindowUnderPointer(), root);
}

// The quit reaches the pump only when the queued message is processed at the next event.
TEST_F(WindowManagerTest, QuitNowPostsTheQuitMessage) {
    EXPECT_FALSE(headless.Platform().GetPump().IsQuitPosted());
    manager.PostMessage(std::make_unique<TMessage>(kQuitNow, ""));
    headless.Send(kEventRedraw);
    EXPECT_TRUE(headless.Platform().GetPump().IsQuitPosted());
}

// Adding the same tracker twice still delivers one move per event; once the pointer leaves, the
// tracker gets Leave and stops tracking, so the next move goes to the window under the pointer
// (351 minus 300 gives 51).
TEST_F(WindowManagerTest, TrackedWindowGetsPointerEventsUntilItLeaves) {
    TProbeWindow* slider = Probe(root, "slider", {100, 100, 200, 120});
    Probe(root, "other", {300, 300, 400, 400});
    manager.AddMouseTracker(slider);
    manager.AddMouseTracker(slider);
    Take();
    headless.Send(kEventMouseMove, 150, 110);
    headless.Send(kEventMouseMove, 350, 350); // Outside: leaves (and stops tracking itself)
    headless.Send(kEventMouseMove, 351, 351);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Move slider 50 10", "Leave slider", "Move other 51 51"}));
}

// Pushing a layer pauses the clock of the layer below and moves the focus to the new top; closing
// a layer by name also closes every layer above it, so closing map pops dialog too and resumes the
// root's clock.
TEST_F(WindowManagerTest, PushPauseAndCloseModalResume) {
    manager.SetScriptBindings(std::make_unique<TRecordingScript>(log));
    manager.AddMessageListener(std::make_unique<TRecordingListener>(log));
    TModalWindow* map = Push("map");
    TModalWindow* dialog = Push("dialog", 200, 100);
    EXPECT_EQ(dialog->GetParent(), map);
    EXPECT_EQ(map->Width(), 800) << "a layer of width 0 takes its parent's size";
    EXPECT_EQ(dialog->Width(), 200);
    EXPECT_TRUE(map->GetClock().IsPaused());
    EXPECT_FALSE(dialog->GetClock().IsPaused());
    EXPECT_EQ(manager.GetFocus(), dialog);
    std::string dialogId = dialog->GetId();
    Take();

    // A name that matches no layer closes nothing.
    manager.CloseModal("nothing");
    EXPECT_EQ(manager.GetTopModal(), dialog);

    manager.PostMessage(std::make_unique<TMessage>(kCloseWindow, "map", dialog));
    headless.Send(kEventRedraw);
    EXPECT_EQ(manager.GetTopModal(), root);
    EXPECT_FALSE(root->GetClock().IsPaused());
    // The second redraw is needed because the popped layers are deleted one event later, and their
    // kind 6 closing notices come with that deletion.
    headless.Send(kEventRedraw);
    // Both layers report their closing once they are deleted, dialog first (it was popped first).
    std::vector<std::string> closed = Lines("Listener 6");
    EXPECT_EQ(closed.size(), 2u);
    EXPECT_EQ(closed.front(), "Listener 6 " + dialogId);
    // The second line has nothing after the space: the parent stack is reset to the unnamed root.
    EXPECT_EQ(Lines("Parents"), (std::vector<std::string>{"Parents map", "Parents "}));
}

// PopModal, unlike closing through a message, leaves the new top's clock paused and marks the
// current paint as aborted.
TEST_F(WindowManagerTest, PopModalLeavesTheClockOfTheNewTopPaused) {
    TModalWindow* map = Push("map");
    TProbeWindow* inside = Probe(map, "inside", {0, 0, 10, 10});
    Push("dialog");
    manager.PopModal();
    EXPECT_EQ(manager.GetTopModal(), map);
    EXPECT_TRUE(map->GetClock().IsPaused());
    EXPECT_TRUE(manager.IsPaintAborted());
    (void)inside;
}

// A Return that the focus window does not take becomes a kind 2 message with an empty name, sent
// from edit and on to the scripts; other characters produce nothing.
TEST_F(WindowManagerTest, ReturnInALayerSendsTheDefaultActionFromTheFocusWindow) {
    manager.SetScriptBindings(std::make_unique<TRecordingScript>(log));
    TModalWindow* dialog = Push("dialog");
    TProbeWindow* edit = Probe(dialog, "edit", {0, 0, 100, 20});
    manager.SetFocus(edit);
    Take();
    headless.Send(kEventChar, 0, 0, '\r'); // The edit does not take it: it bubbles to the layer
    EXPECT_EQ(Take(), (std::vector<std::string>{"Message edit 2 ", "Script 2 "}));
    headless.Send(kEventChar, 0, 0, 'x');
    EXPECT_EQ(Take(), std::vector<std::string>{});
    (void)dialog;
}

// Hover goes to the handler with the window under the pointer and a point local to it, so 110, 120
// in a window at 100, 100 gives 10, 20; without a handler the event is dropped.
TEST_F(WindowManagerTest, HoverAsksTheHoverHandlerAndPointerLeftReachesTrackedWindows) {
    struct THandler : THoverHandler {
        std::vector<std::string>& log;
        explicit THandler(std::vector<std::string>& log) : log(log) {}
        bool Hover(TWindow* w, TPoint p) override {
            log.push_back("Hover " + w->GetName() + " " + std::to_string(p.x) + " " + std::to_string(p.y));
            return true;
        }
    };
    TProbeWindow* tip = Probe(root, "tip", {100, 100, 200, 200});
    headless.Send(kEventMouseHover, 110, 120); // No handler: nothing happens
    manager.SetHoverHandler(std::make_unique<THandler>(log));
    headless.Send(kEventMouseHover, 110, 120);
    EXPECT_EQ(Lines("Hover"), (std::vector<std::string>{"Hover tip 10 20"}));

    manager.AddMouseTracker(tip);
    Take();
    // The pointer leaving ends tracking: the tracked window gets Leave and IsMouseTracked turns
    // false.
    headless.Send(kEventMouseLeave);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Leave tip"}));
    EXPECT_FALSE(manager.IsMouseTracked(tip));
}

// ---- Painting ----

TEST_F(WindowManagerTest, OverlaysArePaintedAboveEveryLayer) {
    // The overlay is added before the dialog is pushed yet is drawn after everything in it, at its
    // own 16 by 16 size.
    auto* cursor = new TProbeWindow(log, "cursor");
    cursor->SetSize(16, 16);
    manager.AddOverlay(cursor);
    TModalWindow* dialog = Push("dialog", 300, 200);
    Probe(dialog, "ok", {0, 0, 20, 20});
    Take();
    Frame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"Draw ok 0 0 20 20", "Draw cursor 0 0 16 16"}));
}

// c spans 150, 150 to 350, 350 on screen and is cut to b's corner at 200, 200; disabled windows
// and windows wholly past the 800-wide screen are not drawn at all.
TEST_F(WindowManagerTest, DrawsBackToFrontClippedToEachWindow) {
    Probe(root, "a", {0, 0, 100, 100});
    TProbeWindow* b = Probe(root, "b", {50, 50, 200, 200});
    Probe(b, "c", {100, 100, 300, 300}); // Sticks out of b
    TProbeWindow* hidden = Probe(root, "hidden", {0, 0, 10, 10});
    hidden->SetFlags(hidden->GetFlags() & ~kWindowEnabled);
    Probe(root, "offscreen", {900, 0, 950, 50});
    Take();
    Frame();
    EXPECT_EQ(Lines("Draw"),
              (std::vector<std::string>{"Draw a 0 0 100 100", "Draw b 50 50 200 200", "Draw c 150 150 200 200"}));
    EXPECT_EQ(headless.Renderer().GetClipRect(), (TRect{0, 0, 0, 0})) << "every push was popped";
}

// Two panels of 100 pictures of one 8 by 8 texture on a 30 by 25 grid that ends at 278, 233,
// inside each 400 by 300 panel, so no picture needs a clip.
TEST_F(WindowManagerTest, PictureWindowsInsideTheirPanelsGoOutAsOneDraw_OneStickingOutGetsItsScissor) {
    auto picture = CreateTexture(8, 8, true);
    ASSERT_TRUE(picture);
    TWindow* panels[2];
    for (int p = 0; p < 2; ++p) {
        panels[p] = Probe(root, "panel", {p * 400, 0, p * 400 + 400, 300});
        for (int i = 0; i < 100; ++i) {
            auto* image = new TImage;
            panels[p]->AddChild(image, true);
            image->SetTexture(picture);
            image->SetPosition((i % 10) * 30, (i / 10) * 25);
        }
    }
    auto drawing = [&] {
        headless.Display().ClearCalls();
        Frame();
        std::vector<std::string> calls;
        for (const auto& call : headless.Display().Calls())
            if (call.rfind("Draw ", 0) == 0 || call.rfind("SetScissor", 0) == 0)
                calls.push_back(call);
        return calls;
    };
    // Pictures from both panels share one draw whose last two numbers grow with the picture count:
    // 200 pictures give 800 and 1200, 100 give 400 and 600, and one gives 4 and 6.
    EXPECT_EQ(drawing(), (std::vector<std::string>{"SetScissor off", "Draw 4 1 800 1200"}));

    // The newest picture of the first panel crosses its right edge: it alone is drawn under its clip.
    auto* crossing = new TImage;
    panels[0]->AddChild(crossing, true);
    crossing->SetTexture(picture);
    // The 8-wide picture spans 396 to 404 and crosses the panel's edge at 400, so it is drawn
    // alone under a scissor of 396, 10 to 400, 18, splitting the batch into the first panel's 100,
    // the crossing one, and the second panel's 100.
    crossing->SetPosition(396, 10);
    EXPECT_EQ(drawing(), (std::vector<std::string>{"SetScissor off", "Draw 4 1 400 600", "SetScissor 396 10 400 18",
                                                   "Draw 4 1 4 6", "SetScissor off", "Draw 4 1 400 600"}));
}

// An opaque child covering the whole 800 by 600 screen makes its layer opaque, so the layers under
// it, here the root, are skipped while the smaller pause layer above is still drawn.
TEST_F(WindowManagerTest, OpaqueFullScreenLayerHidesTheLayersBelow) {
    Probe(root, "onRoot", {0, 0, 10, 10});
    TModalWindow* game = Push("game");
    TProbeWindow* backdrop = Probe(game, "backdrop", {0, 0, 800, 600});
    backdrop->SetFlags(backdrop->GetFlags() | kWindowOpaque);
    TModalWindow* pause = Push("pause", 200, 100);
    Probe(pause, "menu", {0, 0, 50, 50});
    Take();
    Frame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"Draw backdrop 0 0 800 600", "Draw menu 0 0 50 50"}));

    Take();
    // With this set only the top layer is drawn, whatever lies below it.
    manager.SetTopModalOnly(true);
    Frame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"Draw menu 0 0 50 50"}));

    Take();
    manager.SetTopModalOnly(false);
    // Without the cover the game layer is no longer opaque and the root's probe shows through
    // again.
    game->RemoveChild(backdrop);
    delete backdrop;
    Frame();
    EXPECT_EQ(Lines("Draw"), (std::vector<std::string>{"Draw onRoot 0 0 10 10", "Draw menu 0 0 50 50"}));
    (void)pause;
}

TEST_F(WindowManagerTest, FramePacingForegroundAndBackground) {
    Frame();
    const int first = manager.FramesDrawn();
    // Traced from the first frame: at +5 the tree is dirty but only 5 ms have passed, so nothing
    // draws; at +7 the 12 ms are reached and the still-dirty tree draws; +20 with no change draws
    // nothing; +12 with a change draws again.
    struct TStep {
        int64_t advance;
        bool invalidate;
        int frames; // Frames drawn since the first
    };
    // 12 ms apart in the foreground; nothing while unchanged.
    for (TStep step : {TStep{5, true, 0}, TStep{7, false, 1}, TStep{20, false, 1}, TStep{12, true, 2}}) {
        headless.Advance(step.advance);
        if (step.invalidate)
            manager.Invalidate();
        headless.Send(kEventIdle);
        EXPECT_EQ(manager.FramesDrawn() - first, step.frames) << "after +" << step.advance;
    }
    // In the background: 200 ms apart.
    TSystemMessage deactivate;
    deactivate.type = ESystemMessage::kActivateApp;
    deactivate.active = false;
    headless.Platform().GetPump().WindowProcedure(deactivate);
    ASSERT_FALSE(headless.Platform().IsActive());
    headless.Advance(150);
    manager.Invalidate();
    headless.Send(kEventIdle);
    EXPECT_EQ(manager.FramesDrawn() - first, 2);
    headless.Advance(50);
    headless.Send(kEventIdle);
    EXPECT_EQ(manager.FramesDrawn() - first, 3);
}

// While suspended a due frame draws nothing and the tree stays dirty, so the first frame after
// resuming draws it and clears the dirty state.
TEST_F(WindowManagerTest, SuspendedRenderingDrawsNothing) {
    manager.SetRenderSuspended(true);
    Frame();
    EXPECT_EQ(manager.FramesDrawn(), 0);
    EXPECT_TRUE(manager.IsDirty());
    manager.SetRenderSuspended(false);
    Frame();
    EXPECT_EQ(manager.FramesDrawn(), 1);
    EXPECT_FALSE(manager.IsDirty());
}

// The outline is four 2-pixel bars inside the target's screen rectangle 100, 100 to 200, 150: top
// and bottom span the full width, left and right the full height, overlapping at the corners.
TEST_F(WindowManagerTest, DebugOutlineDrawsFourBarsAroundTheWindowUnderThePointer) {
    Probe(root, "target", {100, 100, 200, 150});
    manager.SetDebugOutline(true);
    headless.Send(kEventMouseMove, 120, 120);
    headless.Display().ClearCalls();
    Frame();
    std::vector<std::string> bars;
    for (const auto& call : headless.Display().Calls())
        if (call.rfind("FillRect", 0) == 0)
            bars.push_back(call);
    EXPECT_EQ(bars,
              (std::vector<std::string>{"FillRect 100 100 200 102 ffff00ff", "FillRect 100 148 200 150 ffff00ff",
                                        "FillRect 100 100 102 150 ffff00ff", "FillRect 198 100 200 150 ffff00ff"}));
}

// A cache that notes when it captures and shows.
struct TRecordingCache : TBackgroundCache {
    // Logging each cache step alongside the probes' Draw lines lets the order of capture, cached
    // drawing and showing be checked.
    explicit TRecordingCache(std::vector<std::string>& log) : log(log) {}
    bool BeginCapture(TRenderer&) override {
        log.push_back("Capture");
        return true;
    }
    void EndCapture(TRenderer&) override { log.push_back("EndCapture"); }
    void Draw(TRenderer&) override { log.push_back("ShowCache"); }
    std::vector<std::string>& log;
};

// The static board is drawn between Capture and EndCapture; its non-static ball and the hud do not
// appear in the log, and after the cache is shown only the top dialog's window is drawn.
TEST_F(WindowManagerTest, BackgroundCacheHoldsStaticWindowsAndTheFrameSkipsThem) {
    TProbeWindow* board = Probe(root, "board", {0, 0, 400, 400});
    board->SetFlags(board->GetFlags() | kWindowStatic);
    Probe(board, "ball", {10, 10, 20, 20}); // Not static: drawn every frame
    Probe(root, "hud", {500, 0, 600, 50});
    TModalWindow* dialog = Push("dialog", 200, 100);
    Probe(dialog, "ok", {0, 0, 20, 20});
    manager.SetBackgroundCache(std::make_unique<TRecordingCache>(log));
    Take();
    Frame();
    EXPECT_EQ(Take(), (std::vector<std::string>{"Capture", "Draw board 0 0 400 400", "EndCapture", "ShowCache",
                                                "Draw ok 0 0 20 20"}))
        << "the frame draws only the top layer's uncached windows";

    headless.Send(kEventDisplayReset);
    Take();
    Frame();
    EXPECT_EQ(Lines("Capture"), std::vector<std::string>{}) << "a display reset drops the cache";
}

} // namespace
