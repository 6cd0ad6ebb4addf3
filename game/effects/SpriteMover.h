// TSpriteMover: a list of sprites in flight. Each item moves with a velocity that an acceleration changes,
// fades by an alpha change per step, turns, and grows or shrinks by a factor per step; an optional follower
// sprite rides on top of it. Items that have faded out are dropped every 100th step. Falling covers, flying
// trophies and drifting clouds are movers.
#pragma once

#include "base/Types.h"

#include <memory>
#include <vector>

class TSprite;
struct TDrawRecord;

// One moving sprite and how it moves.
struct TMoverItem {
    std::shared_ptr<TSprite> sprite;
    // Drawn on top of the sprite with the sprite's placement (its own record is relative to the sprite).
    std::shared_ptr<TSprite> follower;
    TVec2 velocity;          // Pixels per second
    TVec2 acceleration;      // Pixels per second per second
    float alphaChange = 0;   // Added to the alpha on every step
    float rotationSpeed = 0; // Radians per second
    float scaleFactor = 1;   // The scale is multiplied by it on every step
};

class TSpriteMover {
public:
    // Steps between two sweeps for faded-out items.
    static constexpr int kSweepPeriod = 100;

    TSpriteMover() = default;
    TSpriteMover(const TSpriteMover&) = delete;
    TSpriteMover& operator=(const TSpriteMover&) = delete;
    virtual ~TSpriteMover();

    // Moves every item by dtMs milliseconds of flight; every 100th call drops the items whose alpha is 0.
    virtual void Update(float dtMs);
    // Draws every item's sprite and follower in screen coordinates.
    virtual void Draw();

    // Adds an item (one without a sprite is refused) and answers it, or null.
    TMoverItem* Add(const TMoverItem& item);
    // Adds a sprite at rest: no motion, no fade, no turn, scale factor 1.
    TMoverItem* Add(std::shared_ptr<TSprite> sprite);
    void Clear() { mItems.clear(); }

    int Count() const { return static_cast<int>(mItems.size()); }
    TMoverItem& Item(int i) { return mItems[static_cast<size_t>(i)]; }
    const TMoverItem& Item(int i) const { return mItems[static_cast<size_t>(i)]; }
    std::vector<TMoverItem>& Items() { return mItems; }

    // Draws the items under a parent record (a window's place on the screen).
    void DrawItems(const TDrawRecord& parent);

private:
    std::vector<TMoverItem> mItems;
    int mCalls = 0;
};
