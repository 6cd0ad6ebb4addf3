// Anti-aliased discs over a vertical gradient; every shape's edge is softened by its distance to the pixel
// centre.
#include "DemoFrames.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// Channels are 0..1 values; they are only clamped and scaled to bytes when the frame is packed
// into ARGB words.
struct TColour {
    double r, g, b;
};

constexpr TColour kBalls[6] = {{0.91, 0.26, 0.26}, {0.98, 0.75, 0.18}, {0.30, 0.78, 0.35},
                               {0.25, 0.55, 0.95}, {0.62, 0.36, 0.88}, {0.96, 0.55, 0.20}};

// Blends one disc over the canvas; the loops cover only the disc's bounding box, widened by a
// pixel for the soft edge and clipped to the canvas.
void Disc(std::vector<TColour>& canvas, int width, int height, double cx, double cy, double radius, TColour colour) {
    int left = std::max(0, static_cast<int>(cx - radius - 1)),
        right = std::min(width - 1, static_cast<int>(cx + radius + 1));
    int top = std::max(0, static_cast<int>(cy - radius - 1)),
        bottom = std::min(height - 1, static_cast<int>(cy + radius + 1));
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double distance = std::sqrt(dx * dx + dy * dy) - radius;
            // Coverage is 0.5 minus the signed distance from the pixel centre to the rim: a centre
            // on the rim gets 0.5, one 0.2 inside gets 0.7, and one half a pixel or more outside
            // gets 0 and is skipped.
            double alpha = std::clamp(0.5 - distance, 0.0, 1.0);
            if (alpha <= 0)
                continue;
            // A highlight toward the upper left makes the disc a ball.
            double shine = std::clamp(1.0 - std::hypot(dx + radius * 0.35, dy + radius * 0.35) / radius, 0.0, 1.0);
            TColour c{colour.r + (1 - colour.r) * shine * 0.6, colour.g + (1 - colour.g) * shine * 0.6,
                      colour.b + (1 - colour.b) * shine * 0.6};
            TColour& p = canvas[static_cast<size_t>(y) * width + x];
            // Each channel moves toward the shaded colour by alpha, so later discs cover earlier
            // ones.
            p = {p.r + (c.r - p.r) * alpha, p.g + (c.g - p.g) * alpha, p.b + (c.b - p.b) * alpha};
        }
}

} // namespace

std::vector<uint32_t> DrawDemoFrame(int index, int count, int width, int height) {
    // t runs from 0 up to (count−1)/count and never reaches 1, so the ring turns once and the last
    // picture leads back into the first; a single picture uses t = 0.
    const double t = count > 1 ? static_cast<double>(index) / count : 0.0;
    std::vector<TColour> canvas(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        double v = static_cast<double>(y) / height;
        TColour sky{0.10 + 0.35 * v, 0.12 + 0.18 * v, 0.30 + 0.10 * v};
        std::fill_n(canvas.begin() + static_cast<ptrdiff_t>(y) * width, width, sky);
    }
    const double cx = width / 2.0, cy = height * 0.55, ring = height * 0.28, radius = height * 0.06;
    for (int i = 0; i < 6; ++i) {
        double angle = 2 * M_PI * (i / 6.0 + t);
        Disc(canvas, width, height, cx + ring * std::cos(angle), cy + ring * std::sin(angle), radius, kBalls[i]);
    }
    // One ball rises from the bottom to the ring's centre and grows.
    double rise = std::min(1.0, t * 1.5);
    // At rise 0 the centre is one radius below the bottom edge, just out of sight; rise reaches 1
    // at t = 2/3, where the ball sits at the ring's centre with twice the radius.
    Disc(canvas, width, height, cx, height + radius - (height + radius - cy) * rise, radius * (1 + rise),
         {0.95, 0.95, 0.9});
    std::vector<uint32_t> pixels(canvas.size());
    for (size_t i = 0; i < canvas.size(); ++i) {
        auto byte = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
        // Every pixel is opaque; each channel is clamped to 0..1 and rounded to 0..255.
        pixels[i] = 0xff000000u | byte(canvas[i].r) << 16 | byte(canvas[i].g) << 8 | byte(canvas[i].b);
    }
    return pixels;
}
