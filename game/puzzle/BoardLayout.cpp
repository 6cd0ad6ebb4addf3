// The play screen's rule for ball places.
#include "game/puzzle/BoardLayout.h"

namespace {

constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;

// The comparisons are strict, so rectangles that only share an edge do not overlap. A ball whose
// right edge is 60 next to a panel starting at 60 is fine.
bool Overlaps(const TRect& a, const TRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

} // namespace

std::string TLayoutFault::Describe() const {
    std::string where =
        "slot " + std::to_string(slot) + " at (" + std::to_string(corner.x) + ", " + std::to_string(corner.y) + ")";
    switch (kind) {
    case kOffScreen:
        return where + " leaves the screen";
    case kUnderPanel:
        return where + " lies under a panel";
    case kOverlap:
        return where + " overlaps slot " + std::to_string(other);
    }
    return where;
}

// The table is built once, on the first call.
const std::array<TRect, TBoardLayout::kPanelCount>& TBoardLayout::Panels() {
    static const std::array<TRect, kPanelCount> panels = {{
        {20, 20, 220, 72},    // score plate
        {250, 8, 550, 80},    // goal panel
        {12, 110, 60, 510},   // time bar
        {706, 110, 790, 470}, // bonus column
        {280, 548, 520, 592}, // action-point bar
        {540, 552, 780, 592}, // caption plate
    }};
    return panels;
}

// A slot can collect an off-screen fault, one panel fault and any number of overlap faults. Each
// close pair is reported once, under the lower slot, with the higher slot as other. Distances are
// compared squared: corners (0, 0) and (30, 0) give 900 < 1296, so they overlap.
std::vector<TLayoutFault> TBoardLayout::Check(const std::vector<TPoint>& slots) {
    std::vector<TLayoutFault> faults;
    for (size_t i = 0; i < slots.size(); ++i) {
        const TPoint a = slots[i];
        const TRect ball{a.x, a.y, a.x + kBallSize, a.y + kBallSize};
        const int slot = static_cast<int>(i);
        // Edges exactly on the screen border pass, so a corner x of 760 still fits.
        if (ball.left < 0 || ball.top < 0 || ball.right > kScreenWidth || ball.bottom > kScreenHeight)
            faults.push_back({TLayoutFault::kOffScreen, slot, -1, a});
        for (const TRect& panel : Panels())
            if (Overlaps(ball, panel)) {
                faults.push_back({TLayoutFault::kUnderPanel, slot, -1, a});
                // One panel fault per slot is enough, even if it lies under two panels.
                break;
            }
        for (size_t j = i + 1; j < slots.size(); ++j) {
            const TPoint b = slots[j];
            const double dx = a.x - b.x, dy = a.y - b.y;
            if (dx * dx + dy * dy < kMinGap * kMinGap)
                faults.push_back({TLayoutFault::kOverlap, slot, static_cast<int>(j), a});
        }
    }
    return faults;
}
