// The display's render states: defaults, 2-D and 3-D set-ups, viewport, scissor, matrices, blending, the
// texture stage, culling and filtering, and the bound texture.
#include "platform/sdl/SdlDisplay.h"

#include "platform/sdl/GlMatrix.h"

namespace platform::sdl {

// Puts GL into a known baseline. Depth testing uses LEQUAL, there is one white directional light,
// and the white material ignores vertex colour. The alpha test drops only fully transparent
// fragments, texturing is on, and culling is off. The cached texture state is then reset, the
// white texture bound, normal blending set, and every matrix set to identity.
void TSdlDisplay::SetDefaultState() {
    if (!mContext)
        return;
    const GLfloat white[4] = {1, 1, 1, 1};
    // A w of 0 makes GL_POSITION a direction along +z rather than a point.
    const GLfloat direction[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glLightfv(GL_LIGHT0, GL_POSITION, direction);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glEnable(GL_NORMALIZE);
    glDisable(GL_COLOR_MATERIAL);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glShadeModel(GL_SMOOTH);
    glEnable(GL_ALPHA_TEST);
    // With 8-bit alpha, only fragments of alpha 0 fail a GEQUAL test against 1/255.
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    mWrap = false;
    mFilter = 1;
    // The cache is zeroed before BindTexture, so the white texture's parameters are applied with
    // no mipmap flag.
    mBoundTexture = 0;
    mBoundFlags = 0;
    BindTexture(nullptr);
    SetBlendMode(kBlendNormal, false);
    for (auto& m : mMatrices)
        Identity(m);
    // The identity matrices are only stored until this call sends them to GL.
    LoadMatrices();
}

// Turns depth off, clamps texture coordinates, and resets the world and view matrices. The
// projection set by SetProjection2d is kept. mIn2d makes Draw shift points and lines by half a
// pixel. The blend mode returns to normal, but the alpha-target flag is kept.
void TSdlDisplay::Set2dState() {
    if (!mContext)
        return;
    mIn2d = true;
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    mWrap = false;
    mFilter = 1;
    ApplyTextureParameters();
    SetBlendMode(kBlendNormal, mAlphaTarget);
    Identity(mMatrices[kTransformWorld]);
    Identity(mMatrices[kTransformView]);
    LoadMatrices();
}

// Turns depth on and repeats texture coordinates. The blend mode returns to normal, and culling
// becomes mode 3. No matrix is touched, so the caller must set all three transforms.
void TSdlDisplay::Set3dState() {
    if (!mContext)
        return;
    mIn2d = false;
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    mWrap = true;
    mFilter = 1;
    ApplyTextureParameters();
    SetBlendMode(kBlendNormal, mAlphaTarget);
    SetCullMode(3);
}

void TSdlDisplay::SetViewport(const TRect& rect) {
    if (!mContext)
        return;
    int r[4];
    // ToGl fills r in glViewport's order: x, y, width, height.
    ToGl(rect, r);
    glViewport(r[0], r[1], r[2], r[3]);
}

void TSdlDisplay::SetScissor(const TRect* rect) {
    // The rectangle is stored even without a context, so ApplyScissor can use it later, for
    // example when a render target begins or ends. A null rectangle turns the scissor off but
    // keeps the last stored rectangle.
    mScissorOn = rect != nullptr;
    if (rect)
        mScissor = *rect;
    if (mContext)
        ApplyScissor();
}

// Maps the visible rectangle onto the viewport with depth ±kDepthRange2d. The matrix is stored
// without a context and reaches GL through LoadMatrices. It reads mTarget, so it must be called
// again after a render target begins or ends.
void TSdlDisplay::SetProjection2d(const TRect& visible) {
    float l = static_cast<float>(visible.left), r = static_cast<float>(visible.right);
    float t = static_cast<float>(visible.top), b = static_cast<float>(visible.bottom);
    // On the screen y grows downwards; a texture target keeps its top row first in memory.
    if (mTarget)
        Ortho(mMatrices[kTransformProjection], l, r, t, b, -kDepthRange2d, kDepthRange2d);
    else
        Ortho(mMatrices[kTransformProjection], l, r, b, t, -kDepthRange2d, kDepthRange2d);
    if (mContext)
        LoadMatrices();
}

void TSdlDisplay::SetTransform(ETransform which, const float matrix[16]) {
    // An out-of-range transform is ignored silently.
    if (which < kTransformWorld || which > kTransformProjection)
        return;
    std::memcpy(mMatrices[which], matrix, sizeof(float) * 16);
    if (mContext)
        LoadMatrices();
}

void TSdlDisplay::LoadMatrices() {
    // Row-vector matrices laid out row by row are the column-major form of their column-vector twins.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(mMatrices[kTransformProjection]);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(mMatrices[kTransformView]);
    // Modelview = view × world. With GL's column vectors, the world matrix applies to a vertex
    // first and the view matrix second.
    glMultMatrixf(mMatrices[kTransformWorld]);
}

void TSdlDisplay::SetBlendMode(int mode, bool alphaTarget) {
    mBlendMode = mode;
    mAlphaTarget = alphaTarget;
    if (!mContext)
        return;
    // Drawing normal or subtractive into an alpha target adds the source instead of blending over
    // it. The texture stage then writes the alpha into the colour channels as well.
    bool maskDrawing = alphaTarget && (mode == kBlendNormal || mode == kBlendSubtractive);
    // Blending is enabled first for every mode; only the opaque case turns it back off.
    glEnable(GL_BLEND);
    if (maskDrawing) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    } else {
        switch (mode) {
        case kBlendOpaque:
            glDisable(GL_BLEND);
            break;
        case kBlendAdditive:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            break;
        case kBlendSubtractive:
            // Subtractive keeps destination × (1 − source colour). Multiply, next, keeps
            // destination × source colour.
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
            break;
        case kBlendMultiply:
            glBlendFunc(GL_ZERO, GL_SRC_COLOR);
            break;
        default:
            // This is reached by kBlendNormal and by any unknown mode: ordinary source-over alpha
            // blending.
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
    }
    // The texture stage depends on both mBlendMode and mAlphaTarget, so it is rebuilt on every
    // change.
    ApplyTextureStage();
}

void TSdlDisplay::ApplyTextureStage() {
    bool maskDrawing = mAlphaTarget && (mBlendMode == kBlendNormal || mBlendMode == kBlendSubtractive);
    // In opaque mode, alpha comes from the environment colour (1), so the alpha test always
    // passes.
    if (mBlendMode == kBlendOpaque) {
        // Colour = texture × vertex colour; alpha = 1.
        const GLfloat one[4] = {1, 1, 1, 1};
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, one);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_CONSTANT);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
    } else if (maskDrawing) {
        // The alpha of texture × vertex colour goes into the colour channels as well.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    } else {
        // Colour = texture × vertex colour; alpha = texture alpha × vertex alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void TSdlDisplay::SetCullMode(int mode) {
    if (!mContext)
        return;
    // Clockwise on the screen (y down) is counter-clockwise in GL window space (y up).
    if (mode == 2) {
        glEnable(GL_CULL_FACE);
        // Modes 2 and 3 cull opposite faces. A target's y-flipped projection reverses winding, so
        // both swap there. Any other value turns culling off.
        glCullFace(mTarget ? GL_BACK : GL_FRONT);
    } else if (mode == 3) {
        glEnable(GL_CULL_FACE);
        glCullFace(mTarget ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void TSdlDisplay::SetTextureFilter(int mode) {
    // Any nonzero mode means linear filtering.
    mFilter = mode == 0 ? 0 : 1;
    if (mContext)
        ApplyTextureParameters();
}

// Texture parameters belong to the bound texture, so this must run after every bind, which
// BindTexture does. For example, mFilter 1 on a mipmapped surface gives MAG LINEAR and MIN
// LINEAR_MIPMAP_LINEAR.
void TSdlDisplay::ApplyTextureParameters() {
    if (!mContext)
        return;
    bool mipmapped = (mBoundFlags & kSurfaceMipmap) != 0;
    GLint mag = mFilter == 0 ? GL_NEAREST : GL_LINEAR;
    GLint min = mFilter == 0 ? (mipmapped ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                             : (mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint wrap = mWrap ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void TSdlDisplay::BindTexture(TDisplaySurface* surface) {
    if (!mContext)
        return;
    // A null or non-GL surface binds the white texture, so the modulating stage leaves the vertex
    // colour unchanged.
    auto* gl = dynamic_cast<TGlSurface*>(surface);
    GLuint texture = gl ? gl->Texture() : mWhiteTexture;
    // The surface is handed the address of mBoundTexture on every bind, including surfaces this
    // display did not create.
    if (gl)
        gl->SetRebind(&mBoundTexture);
    mBoundTexture = texture;
    // The flags are cached so ApplyTextureParameters can pick the mipmap filters.
    mBoundFlags = gl ? gl->Flags() : 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    ApplyTextureParameters();
    ApplyTextureStage();
}

} // namespace platform::sdl
