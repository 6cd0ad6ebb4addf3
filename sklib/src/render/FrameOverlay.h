// TFrameOverlay: something the renderer draws over every frame while it is switched on (the frames-per-second
// banner), made by a higher layer and handed to the renderer.
#pragma once

class TRenderer;

class TFrameOverlay {
public:
    virtual ~TFrameOverlay() = default;
    // Draws over the finished frame (no clipping); called only while drawing.
    virtual void Draw(TRenderer& renderer, double framesPerSecond) = 0;
};
