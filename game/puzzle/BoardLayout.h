// TBoardLayout: where a board's balls may stand on the play screen: wholly on the 800 × 600 screen, under no
// panel of the play screen (assets/scripts/game.lua, at its pictures' sizes), and no two so close that their
// balls overlap. The campaign's levels are held to it, and the level editor warns against it.
#pragma once

#include "base/Types.h"

#include <array>
#include <string>
#include <vector>

struct TLayoutFault {
    enum EKind { kOffScreen, kUnderPanel, kOverlap };
    EKind kind = kOffScreen;
    // The slot at fault, and for an overlap the other slot.
    int slot = 0;
    int other = -1;
    TPoint corner;
    // In words: "slot 3 at (120, 80) lies under a panel".
    std::string Describe() const;
};

class TBoardLayout {
public:
    static constexpr int kBallSize = 40;
    // The balls are 34 pixels across: two corners closer than this show overlapping balls.
    static constexpr double kMinGap = 36.0;
    static constexpr int kPanelCount = 6;
    // Score plate, goal panel, time bar, bonus column, action-point bar, caption plate.
    static const std::array<TRect, kPanelCount>& Panels();
    // Every fault of the slots (top-left corners), in slot order.
    static std::vector<TLayoutFault> Check(const std::vector<TPoint>& slots);
};
