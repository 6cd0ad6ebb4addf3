// TAutoPlayer: plays one level in a game window without a display. Before each move it looks at every way of
// turning each link by whole slots, prefers the turn that makes a match of a colour the goals still need, then
// any match, and otherwise turns a link at random; it makes the move with mouse events and ticks the window
// until the board is still again. A bonus ball on the board is clicked first, as a player would (one move).
// With a transcript it also writes its mouse events as program replay lines, timed by the window's 20 ms tick
// from the start of play, with a pause before each move so that a replayed window is still when it starts.
#pragma once

#include "base/Types.h"
#include "game/puzzle/PuzzleRandom.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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
    std::vector<int> dealt; // The kind of every ball as the board was dealt, before any move
};

class TAutoPlayer {
public:
    // Plays `level` of the level list with the given seed; at most maxMoves moves.
    TAutoPlayResult Play(const std::string& levelList, int level, uint32_t seed, int maxMoves);
    // Where the next games' mouse events go as replay lines (null: nowhere).
    void SetTranscript(std::FILE* transcript) { mTranscript = transcript; }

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
    // The window's mouse events and tick, written to the transcript on the way.
    void MouseMove(TGame& game, TPoint at);
    void MouseDown(TGame& game, TPoint at);
    void MouseUp(TGame& game, TPoint at);
    void Tick(TGame& game, TAutoPlayResult& result);
    void Record(int kind, TPoint at);

    TPuzzleRandom mRandom;
    std::FILE* mTranscript = nullptr;
    int mClockMs = 0; // game time since the start of play
};
