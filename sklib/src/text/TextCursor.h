// TTextCursor: where the "<cursor>" marker of laid-out text stands.
#pragma once

#include "base/Types.h"

#include <cstdint>

// Where the "<cursor>" marker stands, in pixels of the block.
struct TTextCursor {
    bool present = false;
    TRect rect;
    uint32_t colour = 0;
};
