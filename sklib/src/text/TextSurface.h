// Where a painted text goes to be drawn: the picture is written into a blank texture and drawn with one quad
// per frame. A changed text reuses the texture while it fits and writes only its own rectangle; after the
// display is re-created (blank textures come back blank) it is filled again from the kept pixels.
#pragma once

#include "platform/DisplayDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

class TRenderer;
struct TDrawRecord;
class TTexture;

class TTextSurface {
public:
    // Takes the painted pixels as the surface's picture.
    void Upload(TPicture picture);
    // The picture to paint a new text into: this size, transparent black, its memory reused between changes.
    TPicture& Repaint(int width, int height);
    // Draws the picture with its top-left corner at (x, y), tinted by the ARGB colour.
    void Draw(TRenderer& renderer, int x, int y, uint32_t argb) const;
    // Draws the picture through a draw record (position, rotation, colour; scale and flips as given).
    void Draw(TRenderer& renderer, const TDrawRecord& record) const;
    bool HasPixels() const { return !mPicture.pixels.empty(); }
    const TPicture& GetPicture() const { return mPicture; }

private:
    // Makes the texture current with the picture; false when there is no display to hold it.
    bool Prepare() const;

    TPicture mPicture;
    // Transparent black for the row and column just outside the picture, so filtering never picks up an
    // older, larger text left in a reused texture.
    mutable std::vector<uint32_t> mEdge;
    mutable std::shared_ptr<TTexture> mTexture;
    mutable uint64_t mFilledGeneration = 0;
    mutable bool mStale = true;
};
