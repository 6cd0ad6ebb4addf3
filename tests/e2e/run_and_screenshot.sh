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
# The title screen's pictures were drawn: a black or empty frame compresses to a few kilobytes.
bytes=$(stat -c %s "$work/shot.png")
[ "$bytes" -gt 50000 ] || fail "screenshot is only $bytes bytes: the title screen was not drawn"
echo "ok: window 800x600 showing the title screen ($bytes bytes), log written, clean exit"
