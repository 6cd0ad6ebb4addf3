// The sprite mover: one step of flight for every item, the sweep of faded items, drawing.
#include "game/effects/SpriteMover.h"

#include "render/DrawRecord.h"
#include "render/Renderer.h"
#include "sprites/Sprite.h"

#include <algorithm>

TSpriteMover::~TSpriteMover() = default;

TMoverItem* TSpriteMover::Add(const TMoverItem& item) {
    // Refusing sprite-less items lets Update and DrawItems dereference every sprite without a
    // check.
    if (!item.sprite)
        return nullptr;
    mItems.push_back(item);
    // The pointer is into the vector and dangles after a later Add that reallocates, a sweep, or
    // Clear.
    return &mItems.back();
}

TMoverItem* TSpriteMover::Add(std::shared_ptr<TSprite> sprite) {
    TMoverItem item;
    item.sprite = std::move(sprite);
    return Add(item);
}

void TSpriteMover::Update(float dtMs) {
    // Seconds of flight; for example, 20 ms gives t = 0.02.
    const float t = dtMs / 1000.0f;
    for (TMoverItem& item : mItems) {
        TSprite& sprite = *item.sprite;
        // The alpha change and the scale factor below apply once per call whatever dtMs is; only
        // motion and rotation scale with time.
        sprite.SetAlpha(std::clamp(sprite.GetAlpha() + item.alphaChange, 0.0f, 1.0f));
        sprite.SetRotation(sprite.GetRotation() + item.rotationSpeed * t);
        const TVec2 position = sprite.GetPosition();
        // Uses the velocity from before this step's acceleration, which is applied afterwards.
        sprite.SetPosition(position.x + item.velocity.x * t, position.y + item.velocity.y * t);
        const TVec2 scale = sprite.GetScale();
        // Compounds per call: a factor of 1.01 over 100 calls grows the scale about 2.7 times.
        sprite.SetScale(scale.x * item.scaleFactor, scale.y * item.scaleFactor);
        item.velocity = TVec2{item.velocity.x + item.acceleration.x * t, item.velocity.y + item.acceleration.y * t};
    }
    // Counts calls, not time. A faded item is still stepped and drawn until the next hundredth
    // call removes it.
    if (++mCalls % kSweepPeriod == 0)
        std::erase_if(mItems, [](const TMoverItem& item) { return item.sprite->GetAlpha() <= 0.0f; });
}

void TSpriteMover::Draw() {
    DrawItems(TDrawRecord{});
}

void TSpriteMover::DrawItems(const TDrawRecord& parent) {
    TRenderer* renderer = TRenderer::Current();
    if (!renderer || !renderer->IsDrawing())
        return;
    // Begins 2D only when it is not already on, and remembers that it did so; End2d below runs
    // only in that case.
    const bool began = !renderer->Is2d() && renderer->Begin2d();
    // Nothing is drawn when 2D could not be started.
    if (!renderer->Is2d())
        return;
    for (const TMoverItem& item : mItems) {
        item.sprite->DrawSprite(parent, 8);
        // A follower is drawn only while its sprite is visible, placed by the sprite's record
        // combined with the parent's.
        if (item.follower && item.sprite->IsVisible())
            item.follower->DrawSprite(item.sprite->Combine(parent), 8);
    }
    if (began)
        renderer->End2d();
}
