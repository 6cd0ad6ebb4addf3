#!/usr/bin/env bash
# The program opens its 800 × 600 window, logs its start line, draws the title screen as the stored picture
# shows it, and ends cleanly at the timed quit. SKERRY_UPDATE_GOLDEN=1 stores the screenshot as the new picture.
source "$(dirname "$0")/lib.sh"
compare=$2
golden=$3/title.png
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

start_windowed
"$game" --wait-clock --quit-after=2500 --screenshot=1500:"$work/shot.png" || fail "exit code $?"
grep -q ': Vexlies, version [0-9.]*\.$' "$logfile" || fail "no start line in the log"
grep -q ': Shutting down$' "$logfile" || fail "no orderly shutdown"
[ -f "$work/shot.png" ] || fail "no screenshot"
size=$(png_size "$work/shot.png")
[ "$size" = "800x600" ] || fail "screenshot is $size, expected 800x600"
store_golden "$work/shot.png" "$golden"
# The title screen's pictures, placed and blended as the stored screenshot shows them. The game's pointer is drawn
# only while the X pointer is over the window, which depends on the tests run before on the same display: up to
# 1100 pixels (a 32 x 32 pointer and its edge) may differ.
verdict=$("$compare" "$work/shot.png" "$golden" 2 1100) ||
    fail "title screen differs from $golden: $verdict (this run's picture: $(keep_picture "$work/shot.png" title.actual.png))"
# The players' file was opened under the shipped key and written: no player yet, the window mode kept.
[ "$(prefs get curuser)" = "-1" ] || fail "saved preferences: curuser is '$(prefs get curuser)', expected -1"
[ "$(prefs get fullscreen)" = "0" ] || fail "saved preferences: fullscreen is '$(prefs get fullscreen)', expected 0"
echo "ok: window 800x600 showing the title screen as stored, log written, clean exit"
