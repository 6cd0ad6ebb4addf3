#!/usr/bin/env bash
# No display, no game: started with no usable display (DISPLAY unset, no Wayland session) the program does not
# run invisibly on SDL's off-screen driver while holding its single-instance lock; it says so on standard error and
# in its log and ends with exit code 1, and the next start is not taken for a second copy. SDL_VIDEODRIVER names
# the off-screen driver when it is wanted on purpose.
source "$(dirname "$0")/lib.sh"
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u SKERRY_PLATFORM "$game" --quit-after=3000 \
    >"$work/out" 2>"$work/err" || status=$?
[ "$status" = 1 ] || fail "exit code $status without a display, expected 1 (stderr: $(cat "$work/err"))"
grep -q 'no display to show the game on' "$work/err" || fail "standard error does not say why: $(cat "$work/err")"
grep -q 'ERROR: no display to show the game on' "$logfile" || fail "the log does not say why"
grep -q ': Vexlies, version [0-9.]*: not started$' "$logfile" || fail "the log does not say the game did not start"
! grep -q 'Shutting down' "$logfile" || fail "the game ran"

# The lock was never taken: the next start runs (headless here) instead of meeting "another copy".
SKERRY_PLATFORM=null "$game" --quit-after=500 >"$work/out" 2>"$work/err" || fail "next start: exit code $?"
! grep -q 'Another copy is running' "$work/err" "$work/out" || fail "the failed start left its lock behind"
grep -q ': Shutting down$' "$logfile" || fail "the next start did not run to its end"

# Asked for by name, the off-screen driver is used: the program runs and ends at its timed quit.
env -u DISPLAY -u WAYLAND_DISPLAY -u SKERRY_PLATFORM SDL_VIDEODRIVER=offscreen "$game" --quit-after=1500 \
    2>"$work/err" || fail "SDL_VIDEODRIVER=offscreen: exit code $? ($(cat "$work/err"))"
grep -q ': Shutting down$' "$logfile" || fail "the off-screen driver asked for by name did not run"
echo "ok: without a display the program says why and ends with 1, holding no lock; the off-screen driver on request"
