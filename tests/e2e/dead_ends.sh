#!/usr/bin/env bash
# No dead ends and no progress lost by one click, replayed on the headless platform (time advances only while the
# program waits, so the replay meets every screen at the same point):
# 1. "New game" on the map asks first: Return and Escape answer No and the profile stays; the map's Escape leads to
#    the main menu, whose Escape asks to quit; Escape answers No there, a click on Yes quits.
# 2. "New game" answered Yes starts afresh at the first level: Return starts it from its description, Escape opens
#    the pause menu and closes it again, and the pause menu leads back to the map.
# 3. The last level won: the statistics page closes onto the finish panel, whose button leads to the main menu.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null
autoplay="$4/autoplay"

click() { echo "$1 8 0 $2 $3 0"; echo "$(($1 + 60)) 5 0 $2 $3 0"; echo "$(($1 + 120)) 7 0 $2 $3 0"; }
# A key as the system gives it: down, the character (Return and Escape make one), up.
key() { echo "$1 11 $2 0 0 0"; echo "$1 13 $2 0 0 0"; echo "$(($1 + 60)) 12 $2 0 0 0"; }
count() { grep -c -- "$1" "$logfile" || true; }
check() { [ "$(prefs get "$1" 0)" = "$2" ] || fail "$1 is '$(prefs get "$1" 0)', expected $2 ($3)"; }

player() { # level money bomb
    rm -f "$prefsfile"
    start_windowed
    prefs set name Ann 0 >/dev/null
    prefs set curuser 0 >/dev/null
    prefs set curlevel "$1" 0 >/dev/null
    prefs set money "$2" 0 >/dev/null
    prefs set bomb_grade "$3" 0 >/dev/null
}

# 1. No keeps the profile.
player 3 400 1
{
    click 4000 400 276  # main menu: Play
    click 6000 90 566   # map: New game
    key 7500 13         # the question: Return is No
    click 9000 90 566   # map: New game
    key 10500 27        # the question: Escape is No
    key 12000 27        # map: Escape, back to the main menu
    key 14000 27        # main menu: Escape asks to quit
    key 15500 27        # the question: Escape is No
    key 17000 27        # main menu: Escape asks again
    click 18500 320 370 # the question: Yes
} >"$work/no.replay"
"$game" --replay="$work/no.replay" --quit-after=30000 || fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
[ "$(count ': Question newgame_question: no$')" = 2 ] || fail "New game was not answered No twice"
[ "$(count ': Map: new game$')" = 0 ] || fail "a new game was started without a Yes"
[ "$(count ': Map: back to the main menu$')" = 1 ] || fail "Escape on the map did not lead to the main menu"
[ "$(count ': Question quit_question: no$')" = 1 ] || fail "Escape did not answer No to the quit question"
[ "$(count ': Question quit_question: yes$')" = 1 ] || fail "the quit question was not answered Yes"
[ "$(count ': Main menu: quit$')" = 1 ] || fail "Yes did not quit"
check curlevel 3 "No keeps the level"
check money 400 "No keeps the money"
check bomb_grade 1 "No keeps the bonuses"

# 2. Yes starts afresh.
{
    click 4000 400 276  # main menu: Play
    click 6000 90 566   # map: New game
    click 7500 320 370  # the question: Yes; the first level's description comes
    key 10000 13        # the description: Return is Play
    key 12000 27        # the first tutorial: Escape closes it
    key 13500 27        # the board: Escape opens the pause menu
    key 15000 27        # the pause menu: Escape goes back to the board
    key 16500 27        # the board: Escape opens it again
    click 18000 400 346 # the pause menu: back to the map
    key 20000 27        # map: Escape, back to the main menu
    key 22000 27        # main menu: Escape asks to quit
    click 23500 320 370 # the question: Yes
} >"$work/yes.replay"
"$game" --replay="$work/yes.replay" --quit-after=40000 || fail "second run: exit code $?"
! grep -qi 'lua error' "$logfile" || fail "second run: a script failed"
[ "$(count ': Map: new game$')" = 1 ] || fail "Yes did not start a new game"
[ "$(count ': Pause: back to the board$')" = 1 ] || fail "Escape did not close the pause menu"
[ "$(count ': Map: back to the main menu$')" = 1 ] || fail "the pause menu or the map's Escape led nowhere"
[ "$(count ': Main menu: quit$')" = 1 ] || fail "second run: the program did not quit by the menu"
check curlevel 0 "a new game starts at the first level"
check money 0 "a new game starts without money"
check bomb_grade 0 "a new game starts without bonuses"
check tutorial_ball 1 "the first tutorial was closed by Escape"

# 3. The end of the campaign: a campaign of one small level, won by the auto-player's moves.
[ -x "$autoplay" ] || fail "no auto-player at $autoplay"
cp -rL "$(dirname "$0")/../../assets" "$work/assets"
cp "$(dirname "$0")/../fixtures/levels/crossing.vlv" "$work/assets/"
cat >"$work/assets/levels.xml" <<'XML'
<?xml version="1.0"?>
<vexlis>
  <levelcount>1</levelcount>
  <0>
    <filename>assets/crossing.vlv</filename>
    <timeout>120</timeout>
    <balls><a><sprite>0</sprite><count>3</count></a><b><sprite>1</sprite><count>3</count></b></balls>
    <cash>25</cash>
  </0>
</vexlis>
XML
seed=5
(cd "$work" && "$autoplay" --levels=assets/levels.xml --games=1 --seed=$seed --replay="$work/level.moves" 0 \
    >"$work/level.table") || true
grep -q '^0 .* 1/1 ' "$work/level.table" || fail "the auto-player did not clear the level: $(cat "$work/level.table")"
player 0 0 0
for tutorial in ball activeball time panel bonuspanel; do prefs set tutorial_$tutorial 1 0 >/dev/null; done
{
    click 4000 400 276  # main menu: Play
    click 6000 420 562  # map: Play
    click 9000 400 384  # the description: Play
    awk '{ $1 = $1 + 11000; print }' "$work/level.moves"
} >"$work/finish.replay"
won=$(($(tail -n1 "$work/level.moves" | cut -d' ' -f1) + 11000))
{
    for t in 4000 5000 6000 7000; do key $((won + t)) 13; done # the trophies a win may bring: Return closes them
    click $((won + 9000)) 400 300                             # statistics: pay the rest at once
    click $((won + 16000)) 400 436                            # the finish panel's button: the main menu
    click $((won + 18000)) 400 412                            # main menu: Quit
    click $((won + 19500)) 320 370                            # the question: Yes
} >>"$work/finish.replay"
"$game" -wd="$work" "options=puzzleseed=$seed" --replay="$work/finish.replay" --quit-after=$((won + 25000)) ||
    fail "third run: exit code $?"
! grep -qi 'lua error' "$logfile" || fail "third run: a script failed"
grep -q ': Finish: on to the main menu$' "$logfile" || fail "the finish panel's button was not there to press"
[ "$(count ': Main menu: quit$')" = 1 ] || fail "the finish panel did not lead to the main menu"
check trophyCompleted 1 "the campaign won"
check curlevel 0 "the campaign starts again"

echo "ok: New game and Quit ask first (Return and Escape say No), Escape closes the pause menu, the finish panel leads on"
