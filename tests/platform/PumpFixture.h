// A headless event pump with a host that records what the pump asked of the engine.
#pragma once

#include "platform/EventPump.h"
#include "platform/null/NullBackend.h"

#include <string>
#include <vector>

// Host double: every side-effecting request is appended to calls in order. The four flags are
// returned by the matching queries, so a test steers the pump by setting them. ToggleFullScreen
// flips its flag and returns the new state, and MapPointer returns the point unchanged.
struct TRecordingHost : TEventPumpHost {
    bool lost = false;
    bool fullScreen = false;
    bool renderSuspended = false;
    bool ignoreButtons = false;
    std::vector<std::string> calls;

    void PauseDisplay() override { calls.push_back("PauseDisplay"); }
    bool IsDisplayLost() override { return lost; }
    void RestoreDisplay() override { calls.push_back("RestoreDisplay"); }
    bool ToggleFullScreen() override {
        fullScreen = !fullScreen;
        calls.push_back("ToggleFullScreen");
        return fullScreen;
    }
    void ToggleFps() override { calls.push_back("ToggleFps"); }
    bool IsDisplayFullScreen() override { return fullScreen; }
    TPoint MapPointer(TPoint client) override { return client; }
    void PauseSound(bool pause) override { calls.push_back(pause ? "PauseSound" : "ResumeSound"); }
    void RunIdleWork() override { calls.push_back("Idle"); }
    bool IsRenderSuspended() override { return renderSuspended; }
    bool IgnoreMouseButtons() override { return ignoreButtons; }
    void DisplaySettingsChanged() override { calls.push_back("DisplaySettingsChanged"); }
};

// backend and host are declared before pump, so both exist before pump is built on them. Send
// pushes one message and reads one event. That event may be a pending state rather than the
// message just pushed.
struct TPumpFixture {
    platform::null::TNullBackend backend;
    TRecordingHost host;
    TEventPump pump{backend, host};

    TPlatformEvent Next() {
        TPlatformEvent e;
        pump.GetEvent(e);
        return e;
    }
    TPlatformEvent Send(const TSystemMessage& m) {
        backend.Push(m);
        return Next();
    }
};

// Only the type is set; every other field keeps its default.
inline TSystemMessage Msg(ESystemMessage type) {
    TSystemMessage m;
    m.type = type;
    return m;
}
