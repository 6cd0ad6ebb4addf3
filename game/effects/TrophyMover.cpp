// The trophy mover: the flight of a won trophy's picture, growing in and shrinking out.
#include "game/effects/TrophyMover.h"

#include "sprites/Sprite.h"

void TTrophyMover::Update(float dtMs) {
    TSpriteMover::Update(dtMs);
    for (TMoverItem& item : Items()) {
        // Only items still fading in (positive change) that have reached 0.98 turn. Starting at
        // 0.01 and rising 0.01 per step, that takes about 97 steps.
        if (item.alphaChange <= 0.0f || item.sprite->GetAlpha() < kTurnAlpha)
            continue;
        // The alpha is set to 0.99 and the change negated, so it falls 0.01 per step and reaches 0
        // after about 99 steps, after which a sweep drops the item.
        item.sprite->SetAlpha(0.99f);
        item.alphaChange = -item.alphaChange;
        if (item.scaleFactor != 0.0f)
            item.scaleFactor = 1.0f / item.scaleFactor;
    }
}

TMoverItem* TTrophyMover::Launch(std::shared_ptr<TSprite> picture) {
    if (!picture)
        return nullptr;
    // Resets placement and looks, so a picture used before starts its flight afresh.
    picture->SetPosition(kStart.x, kStart.y);
    picture->SetAlpha(kStartAlpha);
    picture->SetRotation(0.0f);
    picture->SetScale(1.0f, 1.0f);
    TMoverItem item;
    item.sprite = std::move(picture);
    item.velocity = kVelocity;
    item.acceleration = kAcceleration;
    item.alphaChange = kAlphaChange;
    item.rotationSpeed = 0.0f;
    item.scaleFactor = kScaleFactor;
    return Add(item);
}
