#!/usr/bin/env bash
# The front door, replayed on the headless platform (time advances only while the program waits, so the replay
# meets every screen at the same point): a first start asks for a name, which is typed with an apostrophe, a
# backslash, an angle bracket and a Cyrillic letter; the main menu greets the player; in the player choice a
# second player is made, renamed and deleted; the first is chosen; play opens the level map, whose menu button
# leads back; quit by the menu's button. The saved preferences hold the one player byte for byte.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null

replay="$(dirname "$0")/front_door.replay"
start_windowed
"$game" --replay="$replay" --quit-after=120000 || fail "exit code $?"
grep -q ': Map: back to the main menu$' "$logfile" || fail "play did not open the map, or its menu button failed"
grep -q ': Main menu: quit$' "$logfile" || fail "the program did not end by the main menu's quit button"
grep -q ': Shutting down$' "$logfile" || fail "no orderly shutdown"
! grep -qi 'lua error' "$logfile" || fail "a script failed"

# One player left, named as typed (skprefs shows a backslash as \x5c), and current.
[ "$(prefs get name 0)" = "Ann'\\x5c<Д" ] || fail "player 0 is named '$(prefs get name 0)'"
[ "$(prefs get name 1)" = "" ] || fail "the second player was not deleted: '$(prefs get name 1)'"
[ "$(prefs get curuser)" = "0" ] || fail "current player is '$(prefs get curuser)', expected 0"
echo "ok: name typed, greeted, second player made, renamed and deleted, quit by the menu; one player saved"
