// GetLargest: the extent a window needs to hold its children.
#include "window/GetLargest.h"

#include "window/Window.h"

#include <algorithm>

bool GetLargest::Visit(TWindow* window) {
    mRight = std::max(mRight, window->GetFrame().right);
    mBottom = std::max(mBottom, window->GetFrame().bottom);
    return true;
}
