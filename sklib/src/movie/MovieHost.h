// TMovieHost: what a movie player needs from the program around it: the game's drawing stopped and resumed,
// the game's picture put back, the string table, the game cursor and the clock. The window system provides one
// (TWindowMovieHost); tests provide their own.
#pragma once

#include <cstdint>

class TStringTable;

class TMovieHost {
public:
    virtual ~TMovieHost() = default;
    // Stops (true) or resumes the game's own drawing while a movie covers the display.
    virtual void SuspendRender(bool suspended) = 0;
    // Draws the game's picture again at once, after the movie.
    virtual void RestoreScreen() = 0;
    // The texts of the movie's named variables come from here; null when there is none.
    virtual TStringTable* FindStringTable() = 0;
    // The game cursor is hidden while a movie plays, with the system arrow shown when the movie takes input;
    // restoring puts back what was there before.
    virtual void HideGameCursor(bool showArrow) = 0;
    virtual void RestoreGameCursor() = 0;
    // Milliseconds of a monotonic clock.
    virtual uint64_t Now() = 0;
};
