#!/usr/bin/env bash
# The map and the store, replayed on the headless platform: a player on level 3 with 400 money plays from the
# main menu, which opens the map; the map's store entry opens the store over it, the first bomb grade is
# bought, the store closes back onto the map, the map's menu button leads to the main menu, quit. The saved
# preferences hold the purchase; a second start finds the player where the first one left them.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null

start_windowed
prefs set name Ann 0 >/dev/null
prefs set curuser 0 >/dev/null
prefs set curlevel 3 0 >/dev/null
prefs set money 400 0 >/dev/null
"$game" --replay="$(dirname "$0")/map_store.replay" --quit-after=60000 || fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
grep -q ': Map: back to the main menu$' "$logfile" || fail "the map did not lead back to the main menu"
grep -q ': Main menu: quit$' "$logfile" || fail "the program did not end by the main menu's quit button"
[ "$(prefs get bomb_grade 0)" = "1" ] || fail "bomb grade is '$(prefs get bomb_grade 0)', expected 1"
[ "$(prefs get money 0)" = "100" ] || fail "money is '$(prefs get money 0)', expected 100 after the purchase"
[ "$(prefs get curlevel 0)" = "3" ] || fail "the level moved to '$(prefs get curlevel 0)'"

# A second start: the same purchase is still there after a run that only visits the map.
"$game" --replay="$(dirname "$0")/map_store.replay" --quit-after=60000 || fail "second run: exit code $?"
[ "$(prefs get bomb_grade 0)" = "1" ] || fail "second run: bomb grade is '$(prefs get bomb_grade 0)'"
[ "$(prefs get money 0)" = "100" ] || fail "second run: money is '$(prefs get money 0)' (100 is too little to buy)"
echo "ok: map opened from the menu, store opened from the map, a bomb bought and kept across a restart"
