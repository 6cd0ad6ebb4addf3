// TWindowAnim: the task that calls a window's OnAnimate at its period.
#pragma once

#include "tasks/AnimTask.h"

class TWindow;

class TWindowAnim : public TAnimTask {
public:
    explicit TWindowAnim(TWindow* window) : mWindow(window) {}
    ~TWindowAnim() override;

    // The window's OnAnimate; false once the window is gone.
    bool Animate() override;
    TWindow* GetWindow() const { return mWindow; }
    // Called by the window's destructor.
    void DetachWindow() { mWindow = nullptr; }

private:
    TWindow* mWindow;
};
