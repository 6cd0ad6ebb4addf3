// TWindowClearFlags: the bits change quietly (no cover notification): only transient bits are cleared here.
#include "window/WindowClearFlags.h"

#include "window/Window.h"

bool TWindowClearFlags::Visit(TWindow* window) {
    window->ClearFlagsQuiet(mFlags);
    if (mRecursive)
        window->ForEachChild(*this, false);
    return true;
}
