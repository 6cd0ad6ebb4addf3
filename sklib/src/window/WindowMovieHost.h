// TWindowMovieHost: the movie player's host in the running program: the window manager stops drawing while a
// movie plays and draws the game again after it; the string table, the cursor and the clock come from the
// window host and the task host.
#pragma once

#include "movie/MovieHost.h"

class TWindowManager;

class TWindowMovieHost : public TMovieHost {
public:
    explicit TWindowMovieHost(TWindowManager& manager) : mManager(manager) {}

    void SuspendRender(bool suspended) override;
    void RestoreScreen() override;
    TStringTable* FindStringTable() override;
    void HideGameCursor(bool showArrow) override;
    void RestoreGameCursor() override;
    uint64_t Now() override;

private:
    TWindowManager& mManager;
};
