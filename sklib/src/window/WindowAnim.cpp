// TWindowAnim: the link between a window and its animation task.
#include "window/WindowAnim.h"

#include "window/Window.h"

// The window forgets its animation when the task goes first.
TWindowAnim::~TWindowAnim() {
    if (mWindow)
        mWindow->ForgetAnimation(this);
}

bool TWindowAnim::Animate() {
    return mWindow && mWindow->OnAnimate();
}
