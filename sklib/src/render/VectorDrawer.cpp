// Outline programs to polygons: commands move, line, quadratic curve, fill styles, layers, colours and end.
#include "render/VectorDrawer.h"

namespace {

int16_t ReadS16(const uint8_t* p) {
    // Little-endian signed 16 bits: the bytes 0x38 0xff read as −200.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

// Operand bytes after each command; -1 for bytes that are no command.
int OperandSize(uint8_t command) {
    // The index is the command byte. Move and line take two coordinates, the curve takes a control
    // point and an end point, and the colour takes three bytes.
    static constexpr int kSizes[9] = {-1, 0, 1, 1, 4, 4, 8, 3, 0};
    return command <= 8 ? kSizes[command] : -1;
}

} // namespace

void TVectorDrawer::SetTransform(float scale, float slant, float originX, float originY) {
    mScale = scale;
    mSlant = slant;
    mOriginX = originX;
    mOriginY = originY;
}

TVec2 TVectorDrawer::Map(int16_t x, int16_t y) const {
    return {mOriginX + mScale * (x - mSlant * y), mOriginY + mScale * y};
}

void TVectorDrawer::Convert(std::span<const uint8_t> program, TOutlinePaths& paths) const {
    // Colour numbers are relative to the layer: with 3 colours already present, fill style 2 names
    // colour 5. Style 0 means no fill.
    int layerBase = static_cast<int>(paths.colours.size());
    int fill = 0;
    int secondFill = 0;
    bool open = false;
    int16_t lastX = 0, lastY = 0;
    // Dropping a short contour also removes its points, so the points stay one unbroken run per
    // contour.
    auto closeContour = [&]() {
        if (open && paths.contours.back().count < 3) {
            // A contour of fewer than three points encloses nothing.
            paths.points.resize(paths.contours.back().start);
            paths.contours.pop_back();
        }
        open = false;
    };
    auto setFill = [&](int style) {
        int colour = style == 0 ? 0 : layerBase + style;
        if (open)
            paths.contours.back().fill = colour;
        return colour;
    };
    size_t pos = 0;
    while (pos < program.size()) {
        uint8_t command = program[pos];
        int operands = OperandSize(command);
        // An unknown command byte, or operands that run past the end of the bytes, ends the
        // program as the end command would.
        if (operands < 0 || pos + 1 + operands > program.size())
            break;
        const uint8_t* arg = program.data() + pos + 1;
        pos += 1 + operands;
        switch (command) {
        case 0x01: // New layer: colours from here on are numbered after the existing ones.
            layerBase = static_cast<int>(paths.colours.size());
            fill = secondFill = 0;
            break;
        case 0x02:
            fill = setFill(arg[0]);
            break;
        case 0x03:
            secondFill = arg[0] == 0 ? 0 : layerBase + arg[0];
            // The second fill applies only while no first fill is set. A new contour takes the
            // first fill when it is non-zero, otherwise the second.
            if (open && fill == 0)
                paths.contours.back().fill = secondFill;
            break;
        case 0x04:
            closeContour();
            lastX = ReadS16(arg);
            lastY = ReadS16(arg + 2);
            paths.contours.push_back({static_cast<uint32_t>(paths.points.size()), 1, fill ? fill : secondFill});
            paths.points.push_back(Map(lastX, lastY));
            open = true;
            break;
        case 0x05:
        case 0x06: {
            // Lines and curves before any move are skipped.
            if (!open)
                break;
            int16_t x = ReadS16(arg + (command == 0x06 ? 4 : 0));
            int16_t y = ReadS16(arg + (command == 0x06 ? 6 : 2));
            if (command == 0x06) {
                // Three segments at t = 1/3, 2/3, 1 of the quadratic from the last point.
                float cx = ReadS16(arg), cy = ReadS16(arg + 2);
                // Curve points are worked out in floats and mapped inline rather than through Map,
                // which takes whole font units, so their fractions are kept.
                for (float t : {1.0f / 3.0f, 2.0f / 3.0f}) {
                    float u = 1.0f - t;
                    float px = u * u * lastX + 2 * u * t * cx + t * t * x;
                    float py = u * u * lastY + 2 * u * t * cy + t * t * y;
                    paths.points.push_back({mOriginX + mScale * (px - mSlant * py), mOriginY + mScale * py});
                }
                paths.contours.back().count += 2;
            }
            paths.points.push_back(Map(x, y));
            paths.contours.back().count += 1;
            lastX = x;
            lastY = y;
            break;
        }
        case 0x07:
            // Colours are appended in order with alpha forced to 255: the bytes 0x12 0x34 0x56
            // give 0xff123456.
            paths.colours.push_back(0xff000000u | (arg[0] << 16) | (arg[1] << 8) | arg[2]);
            break;
        case 0x08:
            closeContour();
            return;
        }
    }
    // Running off the end still closes the last contour.
    closeContour();
}
