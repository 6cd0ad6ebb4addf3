// A display surface in plain memory, for the headless display.
#pragma once

#include "platform/DisplaySurface.h"

namespace platform::null {

class TNullSurface : public TDisplaySurface {
public:
    TNullSurface(int width, int height, unsigned flags);

    bool Upload(int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
    bool Download(std::vector<uint32_t>& pixels) override;
    bool Clear() override;

private:
    std::vector<uint32_t> mPixels;
};

} // namespace platform::null
