// TRenderHost: what the renderer needs from the program around it: its clock, a pause, whether it is in the
// foreground, messages the player must see, a quit after a fatal display failure, the pointer, and a full
// redraw after the display was rebuilt. The app layer registers one while it runs; without one the renderer
// reads the system clock, sleeps the thread, logs its messages and asks nobody to redraw.
#pragma once

#include "base/Types.h"

#include <cstdint>
#include <string>

class TRenderHost {
public:
    virtual ~TRenderHost() = default;
    // Milliseconds since the program started.
    virtual int64_t Now() = 0;
    virtual void Sleep(int milliseconds) = 0;
    virtual bool IsActive() = 0;
    virtual void ShowMessageBox(const std::string& title, const std::string& text) = 0;
    virtual void PostQuit(int exitCode) = 0;
    // The pointer in window client coordinates.
    virtual TPoint GetPointerPosition() = 0;
    // Everything on the screen must be drawn again.
    virtual void RedrawAll() = 0;

    // The current host (the most recently registered one still registered), or null. The app layer registers
    // one with TCurrentInstance<TRenderHost>::Enter while it runs.
    static TRenderHost* Current();
};
