#!/usr/bin/env bash
# The sprite showcase (assets/scripts/spritedemo.lua) started as the first screen: animated sprites from an XML
# and a binary .anm animation play their scripts; a screenshot taken while they rest mid-script matches the
# stored picture. SKERRY_UPDATE_GOLDEN=1 stores the screenshot as the new picture.
source "$(dirname "$0")/lib.sh"
compare=$2
golden=$3/spritedemo.png
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

# A working folder whose first script opens the showcase instead of the title screen.
cp -rL "$(dirname "$0")/../../assets" "$work/assets"
printf "return function()\n    DoMainWindow('scripts/spritedemo.lua')\nend\n" >"$work/assets/scripts/mainloop.lua"
start_windowed
"$game" -wd="$work" --wait-clock --quit-after=7000 --screenshot=6000:"$work/shot.png" || fail "exit code $?"
grep -q 'ERROR' "$logfile" && fail "errors in the log"
[ -f "$work/shot.png" ] || fail "no screenshot"
store_golden "$work/shot.png" "$golden"
# The spinners rest on their last frame and the ball has faded in (script time 0.4 s to 20 s); the game's pointer
# may be drawn over the picture (up to 1100 pixels).
verdict=$("$compare" "$work/shot.png" "$golden" 2 1100) ||
    fail "sprite showcase differs from $golden: $verdict (this run's picture: $(keep_picture "$work/shot.png" spritedemo.actual.png))"
echo "ok: the sprite showcase plays its XML and .anm animations as stored"
