// TPuzzleHost: what the rules of play ask of the window that hosts them: the ball under the pointer, the
// drawing order, and the effects of play (sounds, sparks, floating scores, the combo animation, covers, bonus
// balls, counters and the end of the level). Every effect may be left undone; the rules never depend on it.
#pragma once

#include "base/Types.h"

#include <string>

class SBall;

class TPuzzleHost {
public:
    virtual ~TPuzzleHost() = default;

    // The shown ball under a point of the board, or null.
    virtual SBall* BallAt(TPoint point) = 0;
    // Puts the ball on top of the drawing order.
    virtual void RaiseBall(SBall* ball) {}

    // A sound effect by file name ("audio/sfx/pop.ogg").
    virtual void PlayEffect(const std::string& file) {}
    // Spinning stars at a point (the ball's centre).
    virtual void StartSparks(TPoint centre) {}
    // The points of a popped ball, floating up from its centre.
    virtual void ShowBallScore(TPoint centre, int points) {}
    // The combo animation "DoAnim<combo>" at the middle of the screen.
    virtual void ShowCombo(int combo) {}
    // The cover of a ball drops away.
    virtual void DropCover(SBall* ball) {}
    // A bonus ball was popped or clicked; true when it went off.
    virtual bool TriggerBonus(SBall* ball) { return false; }
    // A bomb's blast at a point (the bombed ball's centre).
    virtual void ShowExplosion(TPoint centre) {}
    // A lightning bolt from one ball's centre to the next one's.
    virtual void ShowBolt(TPoint from, TPoint to) {}
    // A click in a bonus cursor state (5, 6, 7) on a ball.
    virtual void ApplyCursor(int state, SBall* ball) {}
    // The pointer moved in a cursor state or with a pending mode (the cursor picture follows it).
    virtual void MoveCursor(TPoint point) {}
    // The delimeter cursor hovers over slot `slot` of link `link`.
    virtual void PickStretch(int link, int slot) {}
    // Goal counters, score text and bonus panel after a pop.
    virtual void UpdateCounters() {}
    // The first refill of the level.
    virtual void OnFirstRefill() {}
    virtual void OnVictory() {}
    virtual void OnDefeat() {}
};
