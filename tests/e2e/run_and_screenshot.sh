#!/usr/bin/env bash
# The program opens its 800 × 600 window, logs its start line, draws, and ends cleanly at the timed quit.
source "$(dirname "$0")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run under xvfb-run)"; exit 0; }

"$game" --quit-after=2500 --screenshot=1500:"$work/shot.png" || fail "exit code $?"
grep -q ': Vexlies, version [0-9.]*\.$' "$logfile" || fail "no start line in the log"
grep -q ': Shutting down$' "$logfile" || fail "no orderly shutdown"
[ -f "$work/shot.png" ] || fail "no screenshot"
size=$(png_size "$work/shot.png")
[ "$size" = "800x600" ] || fail "screenshot is $size, expected 800x600"
echo "ok: window 800x600, log written, clean exit"
