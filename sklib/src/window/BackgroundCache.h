// TBackgroundCache: a picture of the static windows (flag 0x4), drawn once into an off-screen image and shown
// each frame in place of them. The renderer's image targets provide it; the window manager runs the passes.
#pragma once

class TRenderer;

class TBackgroundCache {
public:
    virtual ~TBackgroundCache() = default;
    // Directs drawing into the cache image; false when that cannot be done now.
    virtual bool BeginCapture(TRenderer& renderer) = 0;
    virtual void EndCapture(TRenderer& renderer) = 0;
    // Shows the cached picture on the frame being drawn.
    virtual void Draw(TRenderer& renderer) = 0;
};
