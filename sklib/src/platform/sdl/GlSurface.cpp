// OpenGL texture surfaces: uploads and read-back in BGRA order, framebuffer objects for drawing targets.
#include "platform/sdl/GlSurface.h"

#include "base/Log.h"
#include "platform/DrawTypes.h"
#include "platform/sdl/GlFunctions.h"

#include <algorithm>

namespace platform::sdl {

TGlSurface::TGlSurface(int width, int height, unsigned flags, GLuint texture, std::weak_ptr<TGlContextToken> context)
    : TDisplaySurface(width, height, flags), mTexture(texture), mContext(std::move(context)) {}

// GL objects are freed only while the token of the creating context is alive; the framebuffer and
// depth buffer go through the loaded entry points, so those deletes also need HasFramebuffers to
// be true.
TGlSurface::~TGlSurface() {
    auto context = mContext.lock();
    if (!context)
        return; // The context that owned the texture is gone, and the texture with it
    const TGlFunctions* gl = context->functions;
    if (mFramebuffer && gl && gl->HasFramebuffers())
        gl->deleteFramebuffers(1, &mFramebuffer);
    if (mDepth && gl && gl->HasFramebuffers())
        gl->deleteRenderbuffers(1, &mDepth);
    // If the device's remembered binding still names this texture it is reset to zero, so a later
    // upload does not rebind a deleted name.
    if (mBound && *mBound == mTexture)
        *mBound = 0;
    glDeleteTextures(1, &mTexture);
}

bool TGlSurface::Upload(int x, int y, int width, int height, const uint32_t* pixels, int pitch) {
    if (!mContext.lock())
        return false;
    // Rejects a rectangle that reaches outside the surface: x=60 with width 10 on a 64-wide
    // surface gives 70 > 64 and fails. An empty rectangle succeeds without touching GL.
    if (x < 0 || y < 0 || width < 0 || height < 0 || x + width > Width() || y + height > Height())
        return false;
    if (width == 0 || height == 0)
        return true;
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // The row length counts pixels, not bytes, so pitch is the number of uint32_t per source row;
    // it is reset to zero afterwards so later unpacks read tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Puts back the texture the device records as bound, so the device's cached binding stays true
    // after this upload.
    glBindTexture(GL_TEXTURE_2D, mBound ? *mBound : 0);
    return glGetError() == GL_NO_ERROR;
}

bool TGlSurface::Download(std::vector<uint32_t>& pixels) {
    if (!mContext.lock())
        return false;
    // The buffer covers the whole surface with rows packed tightly, which matches the zero pack
    // row length set below.
    pixels.assign(static_cast<size_t>(Width()) * Height(), 0u);
    glBindTexture(GL_TEXTURE_2D, mTexture);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
    glBindTexture(GL_TEXTURE_2D, mBound ? *mBound : 0);
    // A surface without alpha reads back opaque.
    if (!(Flags() & kSurfaceAlpha))
        for (uint32_t& p : pixels)
            p |= 0xff000000u;
    return glGetError() == GL_NO_ERROR;
}

bool TGlSurface::Clear() {
    std::vector<uint32_t> zeros(static_cast<size_t>(Width()) * Height(), 0u);
    // The pitch equals the width because the zero buffer is tightly packed.
    return Upload(0, 0, Width(), Height(), zeros.data(), Width());
}

GLuint TGlSurface::Framebuffer() {
    if (mFramebuffer)
        return mFramebuffer;
    auto context = mContext.lock();
    const TGlFunctions* gl = context ? context->functions : nullptr;
    if (!gl || !gl->HasFramebuffers())
        return 0;
    // Made once: this texture becomes the colour attachment and a 16-bit depth renderbuffer of the
    // same size is attached; a missing depth buffer is only logged, and the status check below
    // decides.
    gl->genFramebuffers(1, &mFramebuffer);
    gl->bindFramebuffer(GL_FRAMEBUFFER_EXT, mFramebuffer);
    gl->framebufferTexture2D(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, mTexture, 0);
    gl->genRenderbuffers(1, &mDepth);
    if (!mDepth) {
        Log("FAILED to create z-buffer for render surface!");
    } else {
        gl->bindRenderbuffer(GL_RENDERBUFFER_EXT, mDepth);
        gl->renderbufferStorage(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT16, Width(), Height());
        gl->framebufferRenderbuffer(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, mDepth);
        gl->bindRenderbuffer(GL_RENDERBUFFER_EXT, 0);
    }
    // On an incomplete framebuffer the object is deleted and zero returned, so the next call
    // builds it again from the start.
    if (gl->checkFramebufferStatus(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT) {
        Log("FAILED to attach z-buffer for render surface!");
        gl->bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
        gl->deleteFramebuffers(1, &mFramebuffer);
        mFramebuffer = 0;
        return 0;
    }
    // Rebinds the default framebuffer, so making the object leaves no framebuffer of its own
    // bound.
    gl->bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    return mFramebuffer;
}

} // namespace platform::sdl
