// The display's texture surfaces and drawing into them as render targets.
#include "platform/sdl/SdlDisplay.h"

#include "base/Log.h"

namespace platform::sdl {

// Sizes below 1 or above mMaxTextureSize return null with outOfMemory false. Otherwise a texture
// is allocated in a 16-bit format when mLowMemory is set, or a 32-bit format otherwise, and filled
// with zeros. On any GL error the texture is deleted, and outOfMemory is true only for
// GL_OUT_OF_MEMORY.
std::unique_ptr<TDisplaySurface> TSdlDisplay::CreateSurface(int width, int height, unsigned flags, bool& outOfMemory) {
    outOfMemory = false;
    if (!mContext || width <= 0 || height <= 0)
        return nullptr;
    if (width > mMaxTextureSize || height > mMaxTextureSize) {
        Log("CreateSurface: %dx%d is larger than the device's %d", width, height, mMaxTextureSize);
        return nullptr;
    }
    while (glGetError() != GL_NO_ERROR) {
    }
    bool alpha = (flags & kSurfaceAlpha) != 0;
    GLint format = mLowMemory ? (alpha ? GL_RGBA4 : GL_RGB5) : (alpha ? GL_RGBA8 : GL_RGB8);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // This is set before the upload, so the mip levels are derived from the zeroed image.
    if (flags & kSurfaceMipmap)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // Surfaces start as transparent black.
    std::vector<uint32_t> zeros(static_cast<size_t>(width) * height, 0u);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
    GLenum error = glGetError();
    // The display's binding is restored whether or not creation succeeded, so GL matches
    // mBoundTexture again.
    glBindTexture(GL_TEXTURE_2D, mBoundTexture);
    if (error != GL_NO_ERROR) {
        glDeleteTextures(1, &texture);
        outOfMemory = error == GL_OUT_OF_MEMORY;
        return nullptr;
    }
    auto surface = std::make_unique<TGlSurface>(width, height, flags, texture, mToken);
    surface->SetRebind(&mBoundTexture);
    return surface;
}

// Needs framebuffer support and a surface with a nonzero framebuffer. mTarget is read by
// SetProjection2d, SetCullMode and screen-vertex draws, so projection and culling set before this
// call keep the window's orientation until they are set again.
bool TSdlDisplay::BeginRenderTarget(TDisplaySurface& surface) {
    auto* gl = dynamic_cast<TGlSurface*>(&surface);
    if (!mContext || !gl || !mGl.HasFramebuffers())
        return false;
    GLuint framebuffer = gl->Framebuffer();
    if (!framebuffer)
        return false;
    ClearFrameStart();
    mGl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
    mTarget = gl;
    // The viewport covers the whole surface. ApplyScissor reruns because mTarget has just changed.
    glViewport(0, 0, gl->Width(), gl->Height());
    ApplyScissor();
    return true;
}

// Does nothing without an active target. Otherwise it returns drawing to the default framebuffer
// and the stored window viewport.
void TSdlDisplay::EndRenderTarget() {
    if (!mContext || !mTarget)
        return;
    mGl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    mTarget = nullptr;
    glViewport(mViewX, mViewY, mViewW, mViewH);
    ApplyScissor();
}

} // namespace platform::sdl
