#!/usr/bin/env bash
# The movie showcase (assets/scripts/moviedemo.lua) as the first script: the sprite showcase's screen, then the
# shipped demo movie over it with its title from the string table, then the screen again. The movie's sky and
# title band (the same in every picture) match the stored picture mid-movie; after the movie the screen matches
# the sprite showcase's stored picture. SKERRY_UPDATE_GOLDEN=1 stores the mid-movie screenshot as the new picture.
source "$(dirname "$0")/lib.sh"
compare=$2
golden=$3/moviedemo.png
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

cp -rL "$(dirname "$0")/../../assets" "$work/assets"
cp "$work/assets/scripts/moviedemo.lua" "$work/assets/scripts/mainloop.lua"
start_windowed
# On the real clock, not the wait clock: a movie's pictures keep pace with its sound, which the sound device plays
# in real time.
"$game" -wd="$work" --quit-after=8000 --screenshot=3000:"$work/mid.png" --screenshot=7500:"$work/after.png" ||
    fail "exit code $?"
grep -q 'ERROR' "$logfile" && fail "errors in the log"
grep -q 'Movie ' "$logfile" && fail "the movie did not play"
[ -f "$work/mid.png" ] && [ -f "$work/after.png" ] || fail "no screenshots"
store_golden "$work/mid.png" "$golden"
# The band above the turning ring: the sky and the title "Vexlies" (the pointer may be drawn over it).
verdict=$("$compare" "$work/mid.png" "$golden" 6 300 0,20,800,100) ||
    fail "the movie's title band differs from $golden: $verdict (picture: $(keep_picture "$work/mid.png" moviedemo.actual.png))"
verdict=$("$compare" "$work/after.png" "$3/spritedemo.png" 2 1100) ||
    fail "the screen after the movie differs from the sprite showcase: $verdict ($(keep_picture "$work/after.png" moviedemo.after.png))"
echo "ok: the demo movie plays with its title and gives the screen back"
