// The trophy mover: a won trophy's picture flies from the lower right, growing while it fades in, turns round
// when nearly opaque, shrinks while it fades out, and is dropped once it has faded.
#include "game/effects/TrophyMover.h"

#include "sprites/Sprite.h"

#include <gtest/gtest.h>

TEST(TrophyMover, APictureGrowsInTurnsRoundOnceAndShrinksOutOfTheList) {
    TTrophyMover mover;
    EXPECT_EQ(mover.Launch(nullptr), nullptr) << "a flight needs a picture";
    auto picture = CreateSprite(0);
    picture->SetPosition(3, 4);
    picture->SetAlpha(1.0f);
    ASSERT_NE(mover.Launch(picture), nullptr);
    EXPECT_FLOAT_EQ(picture->GetPosition().x, 750.0f);
    EXPECT_FLOAT_EQ(picture->GetPosition().y, 550.0f);
    EXPECT_FLOAT_EQ(picture->GetAlpha(), 0.01f);

    // A picture that is fading out already is left alone by the turn.
    TMoverItem leaving;
    leaving.sprite = CreateSprite(0);
    leaving.sprite->SetAlpha(0.995f);
    leaving.alphaChange = -0.01f;
    leaving.scaleFactor = 1.01f;
    mover.Add(leaving);

    int steps = 0, turnStep = 0;
    float peakScale = 0.0f, lastAlpha = 0.0f;
    while (mover.Count() > 0 && steps < 1000) {
        mover.Update(20);
        ++steps;
        if (mover.Count() == 0)
            break;
        const TMoverItem& item = mover.Item(0);
        const float alpha = item.sprite->GetAlpha();
        if (turnStep == 0 && item.alphaChange < 0.0f) {
            turnStep = steps;
            EXPECT_FLOAT_EQ(alpha, 0.99f) << "the turn sets the alpha just below opaque";
            EXPECT_FLOAT_EQ(item.alphaChange, -0.01f);
            EXPECT_FLOAT_EQ(item.scaleFactor, 1.0f / 1.01f);
            EXPECT_GE(lastAlpha + 0.01f, TTrophyMover::kTurnAlpha) << "it turns on the step that reaches 0.98";
            peakScale = item.sprite->GetScale().x;
        } else if (turnStep > 0) {
            EXPECT_TRUE(alpha < lastAlpha || alpha == 0.0f) << "no second turn, step " << steps;
        }
        lastAlpha = alpha;
        if (steps == 50) {
            // Half a second in flight: x and y follow velocity (-200, -30) changed by (50, -50) per second.
            EXPECT_LT(item.sprite->GetPosition().x, 750.0f - 150.0f);
            EXPECT_LT(item.sprite->GetPosition().y, 550.0f - 20.0f);
            EXPECT_FLOAT_EQ(mover.Item(1).alphaChange, -0.01f) << "the picture fading out did not turn";
        }
    }
    EXPECT_GE(turnStep, 97);
    EXPECT_LE(turnStep, 98);
    EXPECT_GT(peakScale, 2.5f) << "grown by 1 % per step while fading in";
    EXPECT_EQ(mover.Count(), 0) << "faded pictures leave at a sweep";
    EXPECT_EQ(steps % TSpriteMover::kSweepPeriod, 0);
    EXPECT_NEAR(picture->GetScale().x, 1.0f, 0.05f) << "shrunk back as it faded";
}
