// OpenGL context set-up, letterboxing, render states, vertex drawing, texture surfaces and read-back.
#include "platform/sdl/SdlDisplay.h"

#include "core/base/Log.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace platform::sdl {

namespace {

void SetClearColor(uint32_t argb) {
    glClearColor(((argb >> 16) & 0xff) / 255.0f, ((argb >> 8) & 0xff) / 255.0f, (argb & 0xff) / 255.0f,
                 ((argb >> 24) & 0xff) / 255.0f);
}

void Identity(float m[16]) {
    std::memset(m, 0, sizeof(float) * 16);
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

void Ortho(float m[16], float l, float r, float b, float t, float n, float f) {
    Identity(m);
    m[0] = 2.0f / (r - l);
    m[5] = 2.0f / (t - b);
    m[10] = -2.0f / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
}

// The GL mode of a primitive type; false for an unknown type (GL_POINTS is zero, so it cannot be the mark).
bool PrimitiveMode(int primitive, GLenum& mode) {
    mode = GL_POINTS;
    switch (primitive) {
    case kPrimPointList:
        mode = GL_POINTS;
        return true;
    case kPrimLineList:
        mode = GL_LINES;
        return true;
    case kPrimLineStrip:
        mode = GL_LINE_STRIP;
        return true;
    case kPrimTriangleList:
        mode = GL_TRIANGLES;
        return true;
    case kPrimTriangleStrip:
        mode = GL_TRIANGLE_STRIP;
        return true;
    case kPrimTriangleFan:
        mode = GL_TRIANGLE_FAN;
        return true;
    default:
        return false;
    }
}

bool HasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!all)
        return false;
    size_t length = std::strlen(name);
    for (const char* p = std::strstr(all, name); p; p = std::strstr(p + 1, name))
        if ((p == all || p[-1] == ' ') && (p[length] == ' ' || p[length] == '\0'))
            return true;
    return false;
}

// Two-dimensional drawing keeps depth values in this range visible.
constexpr float kDepthRange2d = 1000.0f;

} // namespace

TSdlDisplay::~TSdlDisplay() {
    Shutdown();
}

void TSdlDisplay::Shutdown() {
    DestroyContext();
}

void TSdlDisplay::DestroyContext() {
    mToken.reset();
    mTarget = nullptr;
    mBoundTexture = 0;
    mWhiteTexture = 0;
    if (mContext) {
        SDL_GL_DeleteContext(mContext);
        mContext = nullptr;
    }
}

bool TSdlDisplay::CreateContext() {
    mContext = SDL_GL_CreateContext(mWindow);
    if (!mContext) {
        Log("ERROR: Cannot create the OpenGL context: %s", SDL_GetError());
        return false;
    }
    SDL_GL_MakeCurrent(mWindow, mContext);
    SDL_GL_SetSwapInterval(0);
    if (!mGl.Load())
        Log("OpenGL: no framebuffer objects; drawing into textures is off");
    mToken = std::make_shared<TGlContextToken>();
    mToken->functions = &mGl;
    mBgraColors = HasExtension("GL_EXT_vertex_array_bgra") || HasExtension("GL_ARB_vertex_array_bgra");
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
    const uint32_t white = 0xffffffffu;
    glGenTextures(1, &mWhiteTexture);
    glBindTexture(GL_TEXTURE_2D, mWhiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);
    for (auto& m : mMatrices)
        Identity(m);
    return true;
}

std::string TSdlDisplay::Describe() const {
    if (!mContext)
        return "no display";
    auto text = [](GLenum name) {
        const char* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return "Driver: '" + text(GL_VENDOR) + "' Description: '" + text(GL_RENDERER) + "' Version: '" + text(GL_VERSION) +
           "'";
}

bool TSdlDisplay::SetMode(int width, int height, bool fullScreen) {
    if (!mWindow || width <= 0 || height <= 0)
        return false;
    mWidth = width;
    mHeight = height;
    if (SDL_SetWindowFullscreen(mWindow, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log("SetDisplay: cannot switch to %s: %s", fullScreen ? "full screen" : "a window", SDL_GetError());
        fullScreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    mFullScreen = fullScreen;
    if (!fullScreen) {
        SDL_SetWindowSize(mWindow, width, height);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
    if (!mContext && !CreateContext())
        return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    return true;
}

bool TSdlDisplay::Recreate() {
    if (!mWindow)
        return false;
    DestroyContext();
    if (!CreateContext())
        return false;
    UpdateViewport();
    return true;
}

TPoint TSdlDisplay::GetDesktopSize() const {
    SDL_DisplayMode mode{};
    int index = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return TPoint{0, 0};
    return TPoint{mode.w, mode.h};
}

int TSdlDisplay::GetDesktopBitsPerPixel() const {
    SDL_DisplayMode mode{};
    int index = mWindow ? SDL_GetWindowDisplayIndex(mWindow) : 0;
    if (SDL_GetDesktopDisplayMode(index < 0 ? 0 : index, &mode) != 0)
        return 32;
    int bits = static_cast<int>(SDL_BITSPERPIXEL(mode.format));
    return bits > 0 ? bits : 32;
}

bool TSdlDisplay::IsMinimised() const {
    return mWindow && (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void TSdlDisplay::UpdateViewport() {
    SDL_GL_GetDrawableSize(mWindow, &mDrawableW, &mDrawableH);
    SDL_GetWindowSize(mWindow, &mWindowW, &mWindowH);
    if (mDrawableW <= 0 || mDrawableH <= 0 || mWidth <= 0 || mHeight <= 0) {
        mViewX = mViewY = 0;
        mViewW = mDrawableW;
        mViewH = mDrawableH;
        return;
    }
    // Largest picture of the display's shape that fits, centred.
    double scale = std::min(static_cast<double>(mDrawableW) / mWidth, static_cast<double>(mDrawableH) / mHeight);
    mViewW = static_cast<int>(mWidth * scale);
    mViewH = static_cast<int>(mHeight * scale);
    mViewX = (mDrawableW - mViewW) / 2;
    mViewY = (mDrawableH - mViewH) / 2;
}

TPoint TSdlDisplay::MapPointer(TPoint client) const {
    if (mWindowW <= 0 || mWindowH <= 0 || mViewW <= 0 || mViewH <= 0)
        return client;
    // Window points to drawable pixels (high-density displays), then into the picture.
    double px = client.x * static_cast<double>(mDrawableW) / mWindowW;
    double py = client.y * static_cast<double>(mDrawableH) / mWindowH;
    double top = mDrawableH - (mViewY + mViewH);
    int x = static_cast<int>((px - mViewX) * mWidth / mViewW);
    int y = static_cast<int>((py - top) * mHeight / mViewH);
    return TPoint{x, y};
}

void TSdlDisplay::ToGl(const TRect& rect, int out[4]) const {
    if (mTarget) {
        // Texture rows run top first, so the target needs no flip.
        out[0] = rect.left;
        out[1] = rect.top;
        out[2] = std::max(rect.Width(), 0);
        out[3] = std::max(rect.Height(), 0);
        return;
    }
    auto sx = [&](int x) { return mViewX + static_cast<int>(static_cast<long long>(x) * mViewW / mWidth); };
    auto sy = [&](int y) { return mViewY + mViewH - static_cast<int>(static_cast<long long>(y) * mViewH / mHeight); };
    int left = sx(rect.left), right = sx(rect.right), top = sy(rect.top), bottom = sy(rect.bottom);
    out[0] = left;
    out[1] = bottom;
    out[2] = std::max(right - left, 0);
    out[3] = std::max(top - bottom, 0);
}

bool TSdlDisplay::BeginFrame() {
    if (!mContext)
        return false;
    SDL_GL_MakeCurrent(mWindow, mContext);
    UpdateViewport();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, mDrawableW, mDrawableH);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glViewport(mViewX, mViewY, mViewW, mViewH);
    ApplyScissor();
    return true;
}

void TSdlDisplay::ApplyScissor() {
    if (!mScissorOn) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    int r[4];
    ToGl(mScissor, r);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
}

void TSdlDisplay::Clear(uint32_t argb) {
    if (!mContext)
        return;
    TRect all{0, 0, mTarget ? mTarget->Width() : mWidth, mTarget ? mTarget->Height() : mHeight};
    int r[4];
    ToGl(all, r);
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
    SetClearColor(argb);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyScissor();
}

void TSdlDisplay::FillRect(const TRect& rect, uint32_t argb) {
    if (!mContext || mWidth <= 0 || mHeight <= 0)
        return;
    int limitW = mTarget ? mTarget->Width() : mWidth, limitH = mTarget ? mTarget->Height() : mHeight;
    TRect clipped{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, limitW),
                  std::min(rect.bottom, limitH)};
    if (clipped.IsEmpty())
        return;
    int r[4];
    ToGl(clipped, r);
    if (r[2] <= 0 || r[3] <= 0)
        return;
    glEnable(GL_SCISSOR_TEST);
    glScissor(r[0], r[1], r[2], r[3]);
    SetClearColor(argb);
    glClear(GL_COLOR_BUFFER_BIT);
    ApplyScissor();
}

void TSdlDisplay::EndFrame() {
    if (mContext)
        SDL_GL_SwapWindow(mWindow);
}

bool TSdlDisplay::ReadFrame(TPicture& picture) {
    if (!mContext || mViewW <= 0 || mViewH <= 0)
        return false;
    std::vector<uint8_t> rgba(static_cast<size_t>(mViewW) * mViewH * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(mViewX, mViewY, mViewW, mViewH, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    if (glGetError() != GL_NO_ERROR)
        return false;
    picture.width = mViewW;
    picture.height = mViewH;
    picture.pixels.resize(static_cast<size_t>(mViewW) * mViewH);
    for (int y = 0; y < mViewH; ++y) {
        const uint8_t* row = &rgba[static_cast<size_t>(mViewH - 1 - y) * mViewW * 4];
        for (int x = 0; x < mViewW; ++x) {
            const uint8_t* p = row + x * 4;
            picture.pixels[static_cast<size_t>(y) * mViewW + x] =
                0xff000000u | (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        }
    }
    return true;
}

void TSdlDisplay::SetDefaultState() {
    if (!mContext)
        return;
    const GLfloat white[4] = {1, 1, 1, 1};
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
    glAlphaFunc(GL_GEQUAL, 1.0f / 255.0f);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    mWrap = false;
    mFilter = 1;
    mBoundTexture = 0;
    mBoundFlags = 0;
    BindTexture(nullptr);
    SetBlendMode(kBlendNormal, false);
    for (auto& m : mMatrices)
        Identity(m);
    LoadMatrices();
}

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
    ToGl(rect, r);
    glViewport(r[0], r[1], r[2], r[3]);
}

void TSdlDisplay::SetScissor(const TRect* rect) {
    mScissorOn = rect != nullptr;
    if (rect)
        mScissor = *rect;
    if (mContext)
        ApplyScissor();
}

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
    glMultMatrixf(mMatrices[kTransformWorld]);
}

void TSdlDisplay::SetBlendMode(int mode, bool alphaTarget) {
    mBlendMode = mode;
    mAlphaTarget = alphaTarget;
    if (!mContext)
        return;
    bool maskDrawing = alphaTarget && (mode == kBlendNormal || mode == kBlendSubtractive);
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
            glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
            break;
        case kBlendMultiply:
            glBlendFunc(GL_ZERO, GL_SRC_COLOR);
            break;
        default:
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            break;
        }
    }
    ApplyTextureStage();
}

void TSdlDisplay::ApplyTextureStage() {
    bool maskDrawing = mAlphaTarget && (mBlendMode == kBlendNormal || mBlendMode == kBlendSubtractive);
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
        glCullFace(mTarget ? GL_BACK : GL_FRONT);
    } else if (mode == 3) {
        glEnable(GL_CULL_FACE);
        glCullFace(mTarget ? GL_FRONT : GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

void TSdlDisplay::SetTextureFilter(int mode) {
    mFilter = mode == 0 ? 0 : 1;
    if (mContext)
        ApplyTextureParameters();
}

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
    auto* gl = dynamic_cast<TGlSurface*>(surface);
    GLuint texture = gl ? gl->Texture() : mWhiteTexture;
    if (gl)
        gl->SetRebind(&mBoundTexture);
    mBoundTexture = texture;
    mBoundFlags = gl ? gl->Flags() : 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    ApplyTextureParameters();
    ApplyTextureStage();
}

EDrawResult TSdlDisplay::Draw(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) {
    GLenum mode = GL_POINTS;
    if (!mContext || !PrimitiveMode(primitive, mode) || !list.vertices || list.count <= 0)
        return EDrawResult::kFailed;
    while (glGetError() != GL_NO_ERROR) {
    }
    const auto* base = static_cast<const uint8_t*>(list.vertices);
    const GLsizei stride = 32;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base);
    glTexCoordPointer(2, GL_FLOAT, stride, base + 24);
    if (list.kind == kVertexLit) {
        glEnable(GL_LIGHTING);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + 12);
        glColor4f(1, 1, 1, 1);
    } else {
        glDisable(GL_LIGHTING);
        glEnableClientState(GL_COLOR_ARRAY);
        if (mBgraColors) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + 16);
        } else {
            // ARGB words to RGBA bytes for drivers without BGRA colour arrays.
            mScratch.assign(static_cast<const TColorVertex*>(list.vertices),
                            static_cast<const TColorVertex*>(list.vertices) + list.count);
            for (auto& v : mScratch) {
                uint32_t c = v.color;
                v.color = ((c >> 16) & 0xff) | (c & 0xff00) | ((c & 0xff) << 16) | (c & 0xff000000u);
            }
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const uint8_t*>(mScratch.data()) + 16);
        }
    }

    // Screen vertices are already in target pixels; points and lines move half a pixel to land on centres.
    bool screen = list.kind == kVertexScreen;
    bool shift = mIn2d && !screen && primitive <= kPrimLineStrip;
    if (screen || shift) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        if (screen) {
            GLint vp[4];
            glGetIntegerv(GL_VIEWPORT, vp);
            float m[16];
            float w = static_cast<float>(vp[2]), h = static_cast<float>(vp[3]);
            if (mTarget)
                Ortho(m, 0, w, 0, h, -kDepthRange2d, kDepthRange2d);
            else
                Ortho(m, 0, w, h, 0, -kDepthRange2d, kDepthRange2d);
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixf(m);
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
        } else {
            glMatrixMode(GL_PROJECTION);
            glTranslatef(0.5f, 0.5f, 0.0f);
        }
    }

    if (indices && indexCount > 0)
        glDrawElements(mode, indexCount, GL_UNSIGNED_SHORT, indices);
    else
        glDrawArrays(mode, 0, list.count);

    if (screen || shift) {
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
    }
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLenum error = glGetError();
    if (error == GL_OUT_OF_MEMORY)
        return EDrawResult::kOutOfMemory;
    return EDrawResult::kOk;
}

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
    if (flags & kSurfaceMipmap)
        glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, GL_TRUE);
    // Surfaces start as transparent black.
    std::vector<uint32_t> zeros(static_cast<size_t>(width) * height, 0u);
    glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, zeros.data());
    GLenum error = glGetError();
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

bool TSdlDisplay::BeginRenderTarget(TDisplaySurface& surface) {
    auto* gl = dynamic_cast<TGlSurface*>(&surface);
    if (!mContext || !gl || !mGl.HasFramebuffers())
        return false;
    GLuint framebuffer = gl->Framebuffer();
    if (!framebuffer)
        return false;
    mGl.bindFramebuffer(GL_FRAMEBUFFER_EXT, framebuffer);
    mTarget = gl;
    glViewport(0, 0, gl->Width(), gl->Height());
    ApplyScissor();
    return true;
}

void TSdlDisplay::EndRenderTarget() {
    if (!mContext || !mTarget)
        return;
    mGl.bindFramebuffer(GL_FRAMEBUFFER_EXT, 0);
    mTarget = nullptr;
    glViewport(mViewX, mViewY, mViewW, mViewH);
    ApplyScissor();
}

} // namespace platform::sdl
