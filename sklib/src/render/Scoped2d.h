// Begins 2-D drawing for a scope, and ends it if it began.
#pragma once

#include "render/Renderer.h"

class TScoped2d {
public:
    explicit TScoped2d(TRenderer& renderer) : mRenderer(renderer), mBegan(renderer.Begin2d()) {}
    ~TScoped2d() {
        if (mBegan)
            mRenderer.End2d();
    }
    bool Began() const { return mBegan; }

private:
    TRenderer& mRenderer;
    bool mBegan;
};
