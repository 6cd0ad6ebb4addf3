// GetLargest: the extent a window needs to hold its children.
#include "core/window/GetLargest.h"

#include "core/window/Window.h"

#include <algorithm>

bool GetLargest::Visit(TWindow* window) {
    mRight = std::max(mRight, window->GetFrame().right);
    mBottom = std::max(mBottom, window->GetFrame().bottom);
    return true;
}
