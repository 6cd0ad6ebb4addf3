// Exact-area scanline accumulation: each edge deposits, per pixel row, the signed area it leaves to its right;
// summing a row from the left yields the covered fraction of each pixel.
#include "render/CoverageRasterizer.h"

#include "render/VectorDrawer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void TCoverageRasterizer::Reset(int width, int height) {
    mWidth = std::max(0, width);
    mHeight = std::max(0, height);
    // Two spare cells per row take the area that edges at the right border leave beyond it.
    mStride = mWidth + 2;
    mArea.assign(static_cast<size_t>(mStride) * mHeight, 0.0f);
}

void TCoverageRasterizer::AddLine(TVec2 from, TVec2 to) {
    if (from.y == to.y || mWidth == 0)
        return;
    float direction = 1.0f;
    if (from.y > to.y) {
        std::swap(from, to);
        direction = -1.0f;
    }
    if (to.y <= 0 || from.y >= mHeight)
        return;
    const float dxdy = (to.x - from.x) / (to.y - from.y);
    const float right = static_cast<float>(mWidth);
    int rowStart = std::max(0, static_cast<int>(std::floor(from.y)));
    int rowEnd = std::min(mHeight, static_cast<int>(std::ceil(to.y)));
    for (int row = rowStart; row < rowEnd; ++row) {
        float top = std::max(static_cast<float>(row), from.y);
        float bottom = std::min(static_cast<float>(row + 1), to.y);
        float dy = bottom - top;
        float d = dy * direction;
        // The edge's x range inside this row, kept inside the area: what lies left of it covers column 0.
        float xa = std::clamp(from.x + (top - from.y) * dxdy, 0.0f, right);
        float xb = std::clamp(from.x + (bottom - from.y) * dxdy, 0.0f, right);
        float x0 = std::min(xa, xb), x1 = std::max(xa, xb);
        float* line = mArea.data() + static_cast<size_t>(row) * mStride;
        float x0floor = std::floor(x0);
        int x0i = static_cast<int>(x0floor);
        float x1ceil = std::ceil(x1);
        int x1i = static_cast<int>(x1ceil);
        if (x1i <= x0i + 1) {
            // Within one pixel column: the part left of the edge's mid x stays in that column.
            float xmf = 0.5f * (x0 + x1) - x0floor;
            line[x0i] += d - d * xmf;
            line[x0i + 1] += d * xmf;
        } else {
            float s = 1.0f / (x1 - x0);
            float x0f = x0 - x0floor;
            float a0 = 0.5f * s * (1.0f - x0f) * (1.0f - x0f);
            float x1f = x1 - x1ceil + 1.0f;
            float am = 0.5f * s * x1f * x1f;
            line[x0i] += d * a0;
            if (x1i == x0i + 2) {
                line[x0i + 1] += d * (1.0f - a0 - am);
            } else {
                float a1 = s * (1.5f - x0f);
                line[x0i + 1] += d * (a1 - a0);
                for (int xi = x0i + 2; xi < x1i - 1; ++xi)
                    line[xi] += d * s;
                float a2 = a1 + (x1i - x0i - 3) * s;
                line[x1i - 1] += d * (1.0f - a2 - am);
            }
            line[x1i] += d * am;
        }
    }
}

void TCoverageRasterizer::AddPaths(const TOutlinePaths& paths) {
    for (const TOutlinePaths::TContour& contour : paths.contours) {
        if (contour.fill == 0 || contour.count < 3)
            continue;
        const TVec2* p = paths.points.data() + contour.start;
        for (uint32_t i = 0; i + 1 < contour.count; ++i)
            AddLine(p[i], p[i + 1]);
        AddLine(p[contour.count - 1], p[0]);
    }
}

void TCoverageRasterizer::Resolve(uint8_t* out, int pitch) const {
    for (int row = 0; row < mHeight; ++row) {
        const float* line = mArea.data() + static_cast<size_t>(row) * mStride;
        uint8_t* dest = out + static_cast<size_t>(row) * pitch;
        float sum = 0;
        int x = 0;
#if defined(__SSE2__)
        // Four pixels at a time: a prefix sum inside the register, carried on from the previous four.
        const __m128 signBits = _mm_set1_ps(-0.0f);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 scale = _mm_set1_ps(255.0f);
        __m128 carry = _mm_setzero_ps();
        for (; x + 4 <= mWidth; x += 4) {
            __m128 v = _mm_loadu_ps(line + x);
            v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 4)));
            v = _mm_add_ps(v, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(v), 8)));
            v = _mm_add_ps(v, carry);
            carry = _mm_shuffle_ps(v, v, 0xff);
            __m128 c = _mm_mul_ps(_mm_min_ps(_mm_andnot_ps(signBits, v), one), scale);
            __m128i words = _mm_cvtps_epi32(c);
            words = _mm_packs_epi32(words, words);
            words = _mm_packus_epi16(words, words);
            int packed = _mm_cvtsi128_si32(words);
            std::memcpy(dest + x, &packed, 4);
        }
        sum = _mm_cvtss_f32(carry);
#endif
        for (; x < mWidth; ++x) {
            sum += line[x];
            float c = std::min(1.0f, std::fabs(sum));
            dest[x] = static_cast<uint8_t>(c * 255.0f + 0.5f);
        }
    }
}
