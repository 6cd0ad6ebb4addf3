#!/usr/bin/env bash
# The play screen started as the first screen on a fixture level: the level description comes up over the
# veiled board, and the screenshot shows the board under the goal panel, bars, bonus column and score plate.
# The picture is kept in ${TMPDIR:-/tmp}/game_play.png for a look.
source "$(dirname "$0")/lib.sh"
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
"$game" -wd="$work" --quit-after=3000 --screenshot=2500:"$work/shot.png" || fail "exit code $?"
[ -f "$work/shot.png" ] || fail "no screenshot"
[ "$(png_size "$work/shot.png")" = 800x600 ] || fail "screenshot is $(png_size "$work/shot.png")"
grep -q "Level .* cannot be played" "$logfile" && fail "the fixture level was refused"
grep -q "cannot load" "$logfile" && fail "a picture of the play screen is missing"
cp "$work/shot.png" "${TMPDIR:-/tmp}/game_play.png"
echo "ok: the play screen opens on a fixture level"
