// The window manager's side of a playing movie.
#include "window/WindowMovieHost.h"

#include "tasks/TaskHost.h"
#include "window/WindowHost.h"
#include "window/WindowManager.h"

#include <chrono>

void TWindowMovieHost::SuspendRender(bool suspended) {
    mManager.SetRenderSuspended(suspended);
}

// The whole tree is drawn again at once, so the movie's last picture never stays on screen.
void TWindowMovieHost::RestoreScreen() {
    mManager.Invalidate();
    mManager.Render(true);
}

TStringTable* TWindowMovieHost::FindStringTable() {
    return TWindowHost::CurrentStringTable();
}

void TWindowMovieHost::HideGameCursor(bool showArrow) {
    if (TWindowHost* host = TWindowHost::Current())
        host->SetMovieCursor(true, showArrow);
}

void TWindowMovieHost::RestoreGameCursor() {
    if (TWindowHost* host = TWindowHost::Current())
        host->SetMovieCursor(false, false);
}

uint64_t TWindowMovieHost::Now() {
    if (TTaskHost* tasks = TTaskHost::Current())
        return static_cast<uint64_t>(tasks->Now());
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}
