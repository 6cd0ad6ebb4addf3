// TProbeWindow: a test window that writes what happens to it into a shared log ("Draw a 0 0 800 600",
// "Down b 5 5", "Message c 4 mouse:up") and can be told to handle input or destroy itself.
#pragma once

#include "app/Platform.h"
#include "render/Renderer.h"
#include "window/Message.h"
#include "window/Window.h"
#include "window/WindowManager.h"

#include <string>
#include <vector>

class TProbeWindow : public TWindow {
public:
    // The log is held by reference and is also written by the destructor, so the vector must
    // outlive this window.
    TProbeWindow(std::vector<std::string>& log, std::string name) : mLog(log) { SetName(std::move(name)); }

    // Input kinds this window takes ("down", "up", "move", "key", "message", ...).
    bool handleDown = false;
    bool handleUp = false;
    bool handleKey = false;
    bool handleMessage = false;
    // When set, a mouse-down hands this window to the window manager's ScheduleDelete instead of
    // deleting it at once; the down is still logged and answered with handleDown.
    bool deleteSelfOnDown = false;

    void Draw() override {
        // The renderer's clip rectangle while this window draws, so the log shows which area was
        // redrawn; Draw needs the window to be attached to a platform.
        TRect c = GetPlatform()->GetRenderer().GetClipRect();
        Note("Draw " + GetName() + " " + std::to_string(c.left) + " " + std::to_string(c.top) + " " +
             std::to_string(c.right) + " " + std::to_string(c.bottom));
    }
    bool OnMouseDown(TPoint p) override {
        Note("Down " + GetName() + " " + std::to_string(p.x) + " " + std::to_string(p.y));
        if (deleteSelfOnDown)
            CurrentWindowManager()->ScheduleDelete(this);
        return handleDown;
    }
    bool OnMouseUp(TPoint p) override {
        Note("Up " + GetName() + " " + std::to_string(p.x) + " " + std::to_string(p.y));
        return handleUp;
    }
    bool OnKeyDown(int key, int modifiers) override {
        Note("Key " + GetName() + " " + std::to_string(key));
        return handleKey;
    }
    // Each leave is answered as handled, and also takes this window off the window manager's mouse
    // trackers.
    bool OnMouseLeave() override {
        Note("Leave " + GetName());
        CurrentWindowManager()->RemoveMouseTracker(this);
        return true;
    }
    bool OnMouseMove(TPoint p) override {
        Note("Move " + GetName() + " " + std::to_string(p.x) + " " + std::to_string(p.y));
        return true;
    }
    bool OnMessage(TMessage& m) override {
        Note("Message " + GetName() + " " + std::to_string(m.GetKind()) + " " + m.GetName());
        return handleMessage;
    }
    // The previous window may be null, which is logged as "none".
    void OnFocusGained(TWindow* previous) override {
        Note("Focus " + GetName() + " from " + (previous ? previous->GetName() : std::string("none")));
    }
    // Logged on destruction, so a test can see when a scheduled delete has actually happened.
    ~TProbeWindow() override { Note("Deleted " + GetName()); }

private:
    void Note(const std::string& text) { mLog.push_back(text); }
    std::vector<std::string>& mLog;
};
