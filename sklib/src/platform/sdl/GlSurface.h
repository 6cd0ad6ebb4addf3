// A display surface held as an OpenGL texture (with a framebuffer object once it has been drawn into).
#pragma once

#include "platform/DisplaySurface.h"

#include <SDL_opengl.h>

#include <memory>

namespace platform::sdl {

struct TGlFunctions;

// Alive while the GL context that made a surface exists; surfaces of a dead context free nothing.
struct TGlContextToken {
    const TGlFunctions* functions = nullptr;
};

class TGlSurface : public TDisplaySurface {
public:
    TGlSurface(int width, int height, unsigned flags, GLuint texture, std::weak_ptr<TGlContextToken> context);
    ~TGlSurface() override;

    bool Upload(int x, int y, int width, int height, const uint32_t* pixels, int pitch) override;
    bool Download(std::vector<uint32_t>& pixels) override;
    bool Clear() override;

    GLuint Texture() const { return mTexture; }
    // The framebuffer object that draws into this texture; made on first use. Zero on failure.
    GLuint Framebuffer();
    // Called after every upload to put back the texture the device had bound.
    void SetRebind(GLuint* bound) { mBound = bound; }

private:
    GLuint mTexture = 0;
    GLuint mFramebuffer = 0;
    GLuint mDepth = 0;
    GLuint* mBound = nullptr;
    std::weak_ptr<TGlContextToken> mContext;
};

} // namespace platform::sdl
