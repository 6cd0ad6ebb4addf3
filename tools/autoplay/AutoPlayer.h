// TAutoPlayer: plays one level in a game window without a display. Before each move it looks at every way of
// turning each link by whole slots, prefers the turn that makes a match of a colour the goals still need, then
// any match, and otherwise turns a link at random; it makes the move with mouse events and ticks the window
// until the board is still again. A bonus ball on the board is clicked first, as a player would (one move).
#pragma once

#include "game/puzzle/PuzzleRandom.h"

#include <cstdint>
#include <string>

class TGame;

struct TAutoPlayResult {
    bool won = false;
    bool refused = false;
    int moves = 0;
    int ticks = 0;
    int score = 0;
    int maxCombo = 0;
    int actionPoints = 0;
    int slots = 0;
    int links = 0;
};

class TAutoPlayer {
public:
    // Plays `level` of the level list with the given seed; at most maxMoves moves.
    TAutoPlayResult Play(const std::string& levelList, int level, uint32_t seed, int maxMoves);

private:
    struct TMove {
        int link = -1;
        int shift = 0; // slots forward (negative: backward)
        int value = -1;
    };
    TMove ChooseMove(TGame& game);
    // Drags a ball of the link by `shift` slots, tick by tick, and lets go.
    bool MakeMove(TGame& game, const TMove& move, TAutoPlayResult& result);
    bool TickUntilStill(TGame& game, TAutoPlayResult& result);
    // Clicks the first bonus ball that stands on the board; false when there is none or the click did nothing.
    bool ClickBonusBall(TGame& game);

    TPuzzleRandom mRandom;
};
