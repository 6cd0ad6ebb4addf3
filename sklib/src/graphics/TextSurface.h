// Where a painted text goes to be drawn: the picture becomes a texture and is drawn as one quad per frame.
// Until textures exist in the engine this keeps the pixels and draws nothing; it is the single place that
// changes when they arrive: a blank texture of the picture's size filled through Lock/Unlock, drawn with its
// quad, and filled again from the kept pixels after the display is re-created (blank textures come back blank).
#pragma once

#include "platform/DisplayDevice.h"

#include <cstdint>

class TRenderer;

class TTextSurface {
public:
    // Takes the painted pixels as the surface's picture.
    void Upload(TPicture picture);
    // Draws the picture with its top-left corner at (x, y), tinted by the ARGB colour.
    void Draw(TRenderer& renderer, int x, int y, uint32_t argb) const;
    bool HasPixels() const { return !mPicture.pixels.empty(); }
    const TPicture& GetPicture() const { return mPicture; }

private:
    TPicture mPicture;
};
