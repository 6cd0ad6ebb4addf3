// TLink: one chain of slots on the board, a closed ring or an open link, with its fine path, gravity and the
// balls standing on it.
#pragma once

#include "base/Types.h"

#include <vector>

class SBall;

struct TLink {
    // Slot positions in link order; a ring lists its first slot again at the end.
    std::vector<TPoint> slots;
    // The fine path: 18 points per step between neighbouring slots (plus 9 + 9 extension points on an open link).
    std::vector<TPoint> path;
    // +1, -1 or 0 per path point: the way a ball slides when gaps close (may run past the path's end).
    std::vector<int> gravity;
    // Balls on the slots, in slot order; a ring lists its first ball again at the end.
    std::vector<SBall*> balls;
    // Path index of the lowest point, where gravity is 0.
    int bottom = 0;
    bool closed = false;
    // Every ball of the link was matched at once: the refill fills it.
    bool cleared = false;

    bool IsEmpty() const { return slots.empty(); }
    int PathLength() const { return static_cast<int>(path.size()); }
    // Path index of slot s: 18·s on a ring, 18·s + 9 on an open link.
    int SlotIndex(int s) const { return 18 * s + (closed ? 0 : 9); }
};
