// The display's drawing: vertex lists (indexed or not) in the current states.
#include "platform/sdl/SdlDisplay.h"

#include "platform/sdl/GlMatrix.h"

namespace platform::sdl {

namespace {

// The GL mode of a primitive type; false for an unknown type (GL_POINTS is zero, so it cannot be the mark).
bool PrimitiveMode(int primitive, GLenum& mode) {
    // The out value is set before the switch, so the caller holds a defined mode even when false
    // comes back.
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

} // namespace

// Draws in whatever states were last set. It fails early without a context, for an unknown
// primitive, or for an empty list. Otherwise it points the client arrays into one interleaved
// vertex layout, draws, and turns every array off again. Only GL_OUT_OF_MEMORY is reported; any
// other GL error still returns kOk.
EDrawResult TSdlDisplay::Draw(int primitive, const TVertexList& list, const uint16_t* indices, int indexCount) {
    GLenum mode = GL_POINTS;
    if (!mContext || !PrimitiveMode(primitive, mode) || !list.vertices || list.count <= 0)
        return EDrawResult::kFailed;
    ClearFrameStart();
    // Drains errors left by earlier calls, so the glGetError at the end sees only this draw's
    // errors.
    while (glGetError() != GL_NO_ERROR) {
    }
    const auto* base = static_cast<const uint8_t*>(list.vertices);
    // Layout within each 32-byte vertex: position is three floats at 0, the lit normal is at 12,
    // the unlit colour word is at 16, and the texture coordinates are two floats at 24.
    const GLsizei stride = 32;
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, stride, base);
    glTexCoordPointer(2, GL_FLOAT, stride, base + 24);
    if (list.kind == kVertexLit) {
        glEnable(GL_LIGHTING);
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, stride, base + 12);
        // No colour array is enabled for lit vertices, so the current colour is set to opaque
        // white instead.
        glColor4f(1, 1, 1, 1);
    } else {
        glDisable(GL_LIGHTING);
        glEnableClientState(GL_COLOR_ARRAY);
        // GL_BGRA reads bytes as B, G, R, A, which is the memory order of an 0xAARRGGBB word on a
        // little-endian host, so the caller's data is used in place.
        if (mBgraColors) {
            glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, stride, base + 16);
        } else {
            // ARGB words to RGBA bytes for drivers without BGRA colour arrays.
            mScratch.assign(static_cast<const TColorVertex*>(list.vertices),
                            static_cast<const TColorVertex*>(list.vertices) + list.count);
            // Red and blue swap places. For example, 0xFF102030 becomes 0xFF302010, whose bytes in
            // little-endian memory are 10 20 30 FF, which is R, G, B, A.
            for (auto& v : mScratch) {
                uint32_t c = v.color;
                v.color = ((c >> 16) & 0xff) | (c & 0xff00) | ((c & 0xff) << 16) | (c & 0xff000000u);
            }
            // Only the colours come from the copy; positions and texture coordinates still point
            // into the caller's list. This needs sizeof(TColorVertex) to match the 32-byte stride,
            // and mScratch must stay untouched until the draw call below.
            glColorPointer(4, GL_UNSIGNED_BYTE, stride, reinterpret_cast<const uint8_t*>(mScratch.data()) + 16);
        }
    }

    // Screen vertices are already in target pixels; points and lines move half a pixel to land on centres.
    bool screen = list.kind == kVertexScreen;
    // The check relies on the point and line types numbering before the triangle types, so
    // triangles are never shifted.
    bool shift = mIn2d && !screen && primitive <= kPrimLineStrip;
    // Both matrices are pushed so the changes made for this draw are undone at the pop below.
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
            // This is the same flip as SetProjection2d. In the window, pixel row 0 is the top. In
            // a target, row 0 maps to GL's bottom row, which is first in the texture's memory.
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
            // The translation is multiplied in after the projection, so it moves by half a unit of
            // the 2-D coordinates. That is half a pixel when the projection maps one unit to one
            // pixel.
            glTranslatef(0.5f, 0.5f, 0.0f);
        }
    }

    // Indices are 16-bit. Without them, all list.count vertices are drawn in order.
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
    // All four arrays are switched off whatever this draw enabled, so the next draw starts with
    // none enabled.
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    GLenum error = glGetError();
    if (error == GL_OUT_OF_MEMORY)
        return EDrawResult::kOutOfMemory;
    return EDrawResult::kOk;
}

} // namespace platform::sdl
