// THoverHandler: answers the pointer resting on a window (tooltips).
#pragma once

#include "base/Types.h"

class TWindow;

class THoverHandler {
public:
    virtual ~THoverHandler() = default;
    // True when the hover was handled; the point is in the window's coordinates.
    virtual bool Hover(TWindow* window, TPoint point) = 0;
};
