// The sprite mover: one step of flight per update, the sweep of faded items every 100th update, and the
// follower drawn with its sprite's placement.
#include "game/effects/SpriteMover.h"

#include "platform/null/NullDisplay.h"
#include "render/Renderer.h"
#include "render/Texture.h"
#include "sprites/Sprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Builds an item around a new sprite at the point with the given alpha. Every other field keeps
// its default.
TMoverItem Flying(float x, float y, float alpha) {
    TMoverItem item;
    item.sprite = CreateSprite(0);
    item.sprite->SetPosition(x, y);
    item.sprite->SetAlpha(alpha);
    return item;
}

} // namespace

TEST(SpriteMover, Update_MovesFadesTurnsAndScales_ByTheElapsedTime) {
    TSpriteMover mover;
    TMoverItem item = Flying(10, 20, 0.5f);
    item.velocity = TVec2{100, -50};
    item.acceleration = TVec2{10, 20};
    item.alphaChange = -0.25f;
    item.rotationSpeed = 2.0f;
    item.scaleFactor = 1.5f;
    mover.Add(item);
    TMoverItem rising = Flying(0, 0, 0.9f);
    rising.alphaChange = 0.25f;
    mover.Add(rising);

    // Position moves with the velocity before the acceleration changes it.
    struct Step {
        // Expected values after each update of the first item, plus the second item's alpha.
        float x, y, vx, vy, alpha, rotation, scale, risingAlpha;
    };
    const Step steps[] = {
        {60.0f, -5.0f, 105.0f, -40.0f, 0.25f, 1.0f, 1.5f, 1.0f},
        {112.5f, -25.0f, 110.0f, -30.0f, 0.0f, 2.0f, 2.25f, 1.0f},
        {167.5f, -40.0f, 115.0f, -20.0f, 0.0f, 3.0f, 3.375f, 1.0f}, // Alpha stays clamped at 0 and 1
    };
    for (const Step& step : steps) {
        mover.Update(500);
        const TMoverItem& moved = mover.Item(0);
        EXPECT_FLOAT_EQ(moved.sprite->GetPosition().x, step.x);
        EXPECT_FLOAT_EQ(moved.sprite->GetPosition().y, step.y);
        EXPECT_FLOAT_EQ(moved.velocity.x, step.vx);
        EXPECT_FLOAT_EQ(moved.velocity.y, step.vy);
        EXPECT_FLOAT_EQ(moved.sprite->GetAlpha(), step.alpha);
        EXPECT_FLOAT_EQ(moved.sprite->GetRotation(), step.rotation);
        EXPECT_FLOAT_EQ(moved.sprite->GetScale().x, step.scale);
        EXPECT_FLOAT_EQ(moved.sprite->GetScale().y, step.scale);
        EXPECT_FLOAT_EQ(mover.Item(1).sprite->GetAlpha(), step.risingAlpha);
    }
}

// Item 0 starts faded, and item 1 reaches 0 on the first step (0.004 − 0.01, clamped). Only the
// sweep removes them, so the first 99 updates keep all three. Update number 100 drops both. A
// sprite-less item is refused, so the count stays at 3.
TEST(SpriteMover, FadedItems_AreDroppedOnEveryHundredthUpdateOnly) {
    TSpriteMover mover;
    mover.Add(Flying(0, 0, 0.0f));   // Faded from the start
    mover.Add(Flying(1, 0, 0.004f)); // Fades out on the first step
    mover.Item(1).alphaChange = -0.01f;
    mover.Add(Flying(2, 0, 0.5f)); // Stays
    EXPECT_EQ(mover.Add(TMoverItem{}), nullptr) << "an item needs a sprite";
    ASSERT_EQ(mover.Count(), 3);

    for (int call = 1; call < TSpriteMover::kSweepPeriod; ++call)
        mover.Update(20);
    EXPECT_EQ(mover.Count(), 3) << "no sweep before the 100th update";
    mover.Update(20);
    ASSERT_EQ(mover.Count(), 1);
    EXPECT_FLOAT_EQ(mover.Item(0).sprite->GetPosition().x, 2.0f);

    // Item 0 fades to 0 on the very next update, yet it survives 99 more updates. The counter of
    // updates runs on from the last sweep, so it only goes at the following hundredth.
    mover.Item(0).alphaChange = -1.0f;
    for (int call = 0; call < TSpriteMover::kSweepPeriod - 1; ++call)
        mover.Update(20);
    EXPECT_EQ(mover.Count(), 1);
    mover.Update(20);
    EXPECT_EQ(mover.Count(), 0) << "the next sweep comes 100 updates later";
}

// The sprite starts at (100, 50) and moves 20 px per second. Its follower is placed (5, 7) from
// the sprite's position, so it is drawn at (105, 57) and, after Update(1000), at (125, 57).
TEST(SpriteMover, Draw_DrawsTheFollowerOnTopWithTheSpritesPlacement) {
    platform::null::TNullDisplay display;
    TRenderer renderer(display);
    ASSERT_TRUE(renderer.SetDisplay(800, 600, false, false, true));
    auto texture = CreateTexture(10, 10, true);
    TSpriteMover mover;
    TMoverItem item;
    item.sprite = CreateSprite(0, texture);
    item.sprite->SetPosition(100, 50);
    item.follower = CreateSprite(0, texture);
    item.follower->SetPosition(5, 7);
    item.velocity = TVec2{20, 0};
    mover.Add(item);

    for (float expectedX : {105.0f, 125.0f}) {
        ASSERT_TRUE(renderer.BeginDraw());
        mover.Draw();
        renderer.FlushBatch();
        const auto& vertices = display.LastVertices();
        ASSERT_EQ(vertices.size() % 2, 0u);
        ASSERT_GE(vertices.size(), 8u) << "the sprite and its follower";
        // The index of the first vertex at the point (the size when none is).
        auto at = [&](float x, float y) {
            // Matches a vertex within 0.6 px of the point on both axes. The result is compared
            // against the vertex count to tell "found" from "not found".
            return std::find_if(
                       vertices.begin(), vertices.end(),
                       [&](const TColorVertex& v) { return std::abs(v.x - x) < 0.6f && std::abs(v.y - y) < 0.6f; }) -
                   vertices.begin();
        };
        const auto sprite = at(expectedX - 5, 50), follower = at(expectedX, 57);
        EXPECT_LT(sprite, static_cast<long>(vertices.size())) << "the sprite's corner";
        EXPECT_LT(follower, static_cast<long>(vertices.size())) << "the follower's corner, relative to the sprite";
        // Vertices are emitted in draw order, so the sprite's lower index means it was drawn first
        // and the follower lies over it.
        EXPECT_LT(sprite, follower) << "the follower goes on top";
        renderer.EndDraw(false);
        mover.Update(1000);
    }
}
