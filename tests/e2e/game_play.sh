#!/usr/bin/env bash
# The play screen started as the first screen on a fixture level with a fixed puzzle seed, on the wait clock (time
# passes only while the program waits, so every run meets the board at the same point): the level description
# comes up over the veiled board; its Play button closes it, and the screenshot shows the board under the goal
# panel, the time and action-point bars, the bonus column and the score plate as the stored picture does.
# SKERRY_UPDATE_GOLDEN=1 stores the screenshot as the new picture.
source "$(dirname "$0")/lib.sh"
compare=$2
golden=$3/game_play.png
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

fixtures="$(dirname "$0")/../fixtures/levels"
cp -rL "$(dirname "$0")/../../assets" "$work/assets"
cp "$fixtures"/*.vlv "$work/assets/"
cat >"$work/assets/levels.xml" <<'XML'
<?xml version="1.0"?>
<vexlis>
  <levelcount>2</levelcount>
  <0>
    <filename>crossing.vlv</filename>
    <background>backgrounds/level1</background>
    <timeout>120</timeout>
    <balls>
      <a><sprite>0</sprite><count>6</count></a>
      <b><sprite>1</sprite><count>6</count></b>
      <c><sprite>3</sprite><count>3</count></c>
    </balls>
  </0>
  <1>
    <filename>ring8.vlv</filename>
    <timeout>120</timeout>
    <balls><a><sprite>0</sprite><count>3</count></a><b><sprite>1</sprite><count>3</count></b></balls>
  </1>
</vexlis>
XML
printf "return function()\n    DoMainWindow('scripts/game.lua')\nend\n" >"$work/assets/scripts/mainloop.lua"
start_windowed
prefs set name Ann 0 >/dev/null
prefs set curuser 0 >/dev/null
# The tutorials that open in the middle of play would cover the board: seen already.
for tutorial in ball activeball time panel bonuspanel; do prefs set tutorial_$tutorial 1 0 >/dev/null; done
# The description's Play button, then the pointer rests in the corner, clear of the board and the panels.
cat >"$work/play.replay" <<'REPLAY'
2000 8 0 400 386 0
2060 5 0 400 386 0
2120 7 0 400 386 0
2400 8 0 10 590 0
REPLAY
"$game" -wd="$work" "options=puzzleseed=7" --wait-clock --replay="$work/play.replay" --quit-after=4500 \
    --screenshot=4000:"$work/shot.png" || fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
grep -q "Level .* cannot be played" "$logfile" && fail "the fixture level was refused"
grep -q "cannot load" "$logfile" && fail "a picture of the play screen is missing"
[ "$(png_size "$work/shot.png")" = 800x600 ] || fail "the screenshot is missing or of the wrong size"
store_golden "$work/shot.png" "$golden"
# Each part of the screen on its own, so that a failure names it (x,y,w,h).
for region in score_plate:0,0,228,78 goal_panel:228,0,370,82 time_bar:0,100,66,412 board:66,82,604,456 \
    bonus_column:670,100,110,372 action_point_bar:270,540,255,56 store_caption:530,540,260,56; do
    verdict=$("$compare" "$work/shot.png" "$golden" 2 0 "${region#*:}") ||
        fail "the play screen's ${region%%:*} differs from $golden: $verdict (this run's picture: $(keep_picture "$work/shot.png" game_play.actual.png))"
done
echo "ok: the play screen shows the fixture level's board and panels as stored"
