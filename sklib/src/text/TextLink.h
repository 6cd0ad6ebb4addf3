// TTextLink: a clickable link of laid-out text.
#pragma once

#include "base/Types.h"

#include <string>

// A clickable link: its id and one rectangle (pixels, block coordinates) per line it spans.
struct TTextLink {
    std::string id;
    TRect rect;
};
