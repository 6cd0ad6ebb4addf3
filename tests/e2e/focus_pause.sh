#!/usr/bin/env bash
# Pause on focus loss, replayed on the headless platform: a level is started from its description, the
# application loses the focus during play and the pause menu opens by itself; its "Back to the map" button and
# then the map's Menu button are clicked. The same replay without the focus loss never reaches the map, because
# nothing opened the pause menu under the clicks.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null

fixtures="$(dirname "$0")/../fixtures/levels"
cp -rL "$(dirname "$0")/../../assets" "$work/assets"
cp "$fixtures"/crossing.vlv "$work/assets/"
cat >"$work/assets/levels.xml" <<'XML'
<?xml version="1.0"?>
<vexlis>
  <levelcount>1</levelcount>
  <0>
    <filename>crossing.vlv</filename>
    <timeout>120</timeout>
    <balls><a><sprite>0</sprite><count>50</count></a><b><sprite>1</sprite><count>50</count></b></balls>
  </0>
</vexlis>
XML
printf "return function()\n    DoMainWindow('scripts/game.lua')\nend\n" >"$work/assets/scripts/mainloop.lua"
start_windowed
prefs set name Ann 0 >/dev/null
prefs set curuser 0 >/dev/null
for tutorial in ball activeball time panel bonuspanel; do prefs set tutorial_$tutorial 1 0 >/dev/null; done

replay="$(dirname "$0")/focus_pause.replay"
"$game" -wd="$work" --replay="$replay" --quit-after=20000 || fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
grep -q ': Map: back to the main menu$' "$logfile" || fail "the lost focus did not open the pause menu"

grep -v '^[0-9]* 17 ' "$replay" >"$work/no_focus_loss.replay"
"$game" -wd="$work" --replay="$work/no_focus_loss.replay" --quit-after=8000 || fail "second run: exit code $?"
# The control run started the level and played on until the timed quit, and the clicks found no pause menu.
grep -q ': Level description: closed$' "$logfile" || fail "second run: the level never started"
grep -q ': Shutting down$' "$logfile" || fail "second run: no orderly shutdown at the timed quit"
! grep -q ': Map: back to the main menu$' "$logfile" || fail "the pause menu opened without a focus loss"
echo "ok: a focus loss during play opens the pause menu"
