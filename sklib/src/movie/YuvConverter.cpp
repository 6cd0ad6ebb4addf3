// YCbCr to ARGB with fixed-point tables: four table reads and a clamp per pixel, chroma shared by the pixels
// of one chroma sample so the chroma terms are looked up once per pair.
#include "movie/YuvConverter.h"

#include "movie/YuvFrame.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kShift = 16;

// The per-value terms of the BT.601 studio-range equations, in 16.16 fixed point, and a clamp table that
// maps every reachable sum to 0..255.
struct TTables {
    std::array<int32_t, 256> luma{};
    std::array<int32_t, 256> redFromCr{};
    std::array<int32_t, 256> greenFromCb{};
    std::array<int32_t, 256> greenFromCr{};
    std::array<int32_t, 256> blueFromCb{};
    // Index = value + kClampOffset; reachable values lie within -278..535.
    static constexpr int kClampOffset = 320;
    std::array<uint8_t, 896> clamp{};

    TTables() {
        auto fixed = [](double value) {
            return static_cast<int32_t>(value * (1 << kShift) + (value < 0 ? -0.5 : 0.5));
        };
        for (int i = 0; i < 256; ++i) {
            luma[i] = fixed(1.164383 * (i - 16)) + (1 << (kShift - 1));
            redFromCr[i] = fixed(1.596027 * (i - 128));
            greenFromCb[i] = fixed(-0.391762 * (i - 128));
            greenFromCr[i] = fixed(-0.812968 * (i - 128));
            blueFromCb[i] = fixed(2.017232 * (i - 128));
        }
        for (int i = 0; i < static_cast<int>(clamp.size()); ++i) {
            int v = i - kClampOffset;
            clamp[i] = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
        }
    }
};

const TTables& Tables() {
    static const TTables tables;
    return tables;
}

inline uint32_t Pixel(const TTables& t, int32_t y, int32_t r, int32_t g, int32_t b) {
    const uint8_t* clamp = t.clamp.data() + TTables::kClampOffset;
    return 0xff000000u | (uint32_t(clamp[(y + r) >> kShift]) << 16) | (uint32_t(clamp[(y + g) >> kShift]) << 8) |
           clamp[(y + b) >> kShift];
}

} // namespace

void ConvertYuvToArgb(const TYuvFrame& frame, uint32_t* pixels, int pitch) {
    const TTables& t = Tables();
    const TYuvPlane& luma = frame.planes[0];
    const TYuvPlane& cb = frame.planes[1];
    const TYuvPlane& cr = frame.planes[2];
    const int sx = frame.chromaShiftX;
    const int sy = frame.chromaShiftY;
    for (int row = 0; row < frame.pictureHeight; ++row) {
        const int y = frame.pictureY + row;
        const uint8_t* lumaRow = luma.data + static_cast<ptrdiff_t>(y) * luma.stride;
        const uint8_t* cbRow = cb.data + static_cast<ptrdiff_t>(y >> sy) * cb.stride;
        const uint8_t* crRow = cr.data + static_cast<ptrdiff_t>(y >> sy) * cr.stride;
        uint32_t* out = pixels + static_cast<ptrdiff_t>(row) * pitch;
        int x = frame.pictureX;
        const int end = frame.pictureX + frame.pictureWidth;
        if (sx == 1) {
            // An odd start shares its chroma sample with the pixel before it.
            if (x & 1) {
                const int c = x >> 1;
                *out++ = Pixel(t, t.luma[lumaRow[x]], t.redFromCr[crRow[c]],
                               t.greenFromCb[cbRow[c]] + t.greenFromCr[crRow[c]], t.blueFromCb[cbRow[c]]);
                ++x;
            }
            for (; x + 1 < end; x += 2) {
                const int c = x >> 1;
                const int32_t r = t.redFromCr[crRow[c]];
                const int32_t g = t.greenFromCb[cbRow[c]] + t.greenFromCr[crRow[c]];
                const int32_t b = t.blueFromCb[cbRow[c]];
                out[0] = Pixel(t, t.luma[lumaRow[x]], r, g, b);
                out[1] = Pixel(t, t.luma[lumaRow[x + 1]], r, g, b);
                out += 2;
            }
        }
        for (; x < end; ++x) {
            const int c = x >> sx;
            *out++ = Pixel(t, t.luma[lumaRow[x]], t.redFromCr[crRow[c]],
                           t.greenFromCb[cbRow[c]] + t.greenFromCr[crRow[c]], t.blueFromCb[cbRow[c]]);
        }
    }
}
