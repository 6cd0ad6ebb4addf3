#!/usr/bin/env bash
# A player's first steps through the campaign, replayed on the headless platform with a fixed puzzle seed (time
# advances only while the program waits, so the replay meets every screen and every board at the same point):
# the main menu opens the map; level 0 is played to victory with the moves the auto-player finds on the same
# board, which win the trophies for combos of three and five (their dialogs are closed); the statistics page
# counts the time left into cash (a click pays the rest at once) and closes onto the map, one point further; the
# store sells the first bomb grade; the next level is played until the bomb is ready, the bomb is used on a
# ball, and the clock runs out: back to the map, quit by the menu. The saved preferences hold the result; a
# second start keeps it.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null
autoplay="$4/autoplay"
[ -x "$autoplay" ] || fail "no auto-player at $autoplay"
assets="$(cd "$(dirname "$0")/../../assets" && pwd)"
seed=7

# The moves of a level as the auto-player makes them on the board of the seed, from `start` ms on.
moves() { # level start [maxmoves]
    (cd "$assets/.." && "$autoplay" --levels=assets/levels.xml --games=1 --seed=$seed --moves="${3:-200}" \
        --replay="$work/level$1.moves" "$1" >"$work/level$1.table") || true
    awk -v start="$2" '{ $1 = $1 + start; print }' "$work/level$1.moves"
}
click() { echo "$1 8 0 $2 $3 0"; echo "$(($1 + 60)) 5 0 $2 $3 0"; echo "$(($1 + 120)) 7 0 $2 $3 0"; }

new_player() {
    rm -f "$prefsfile"
    start_windowed
    prefs set name Ann 0 >/dev/null
    prefs set curuser 0 >/dev/null
    prefs set money 400 0 >/dev/null
    # The tutorials that open in the middle of play would take the replayed moves' clicks: seen already.
    for tutorial in activeball time panel bonuspanel; do prefs set tutorial_$tutorial 1 0 >/dev/null; done
}
new_player
# The cash a level's element in a level list gives.
level_cash() { # levels.xml level
    awk -v first="<$2>" -v last="</$2>" 'index($0, first) { on = 1 } on && match($0, /<cash>[0-9]+</) {
        print substr($0, RSTART + 6, RLENGTH - 7); exit } index($0, last) { on = 0 }' "$1"
}

{
    click 4000 400 276   # main menu: Play
    click 6000 420 562   # map: Play
    click 9000 400 384   # level description: Play
    click 11500 400 533  # the first tutorial: Got it
    moves 0 13000
    click 28600 400 406  # the trophy for a combo of three: Great!
    click 29600 400 406  # the trophy for a combo of five: Great!
    click 30600 400 300  # statistics: pay the rest at once
    click 36000 718 500  # map: the store entry
    click 37500 640 142  # store: buy the bomb
    click 39000 620 546  # store: back to the map
    click 40500 420 562  # map: Play
    click 43500 400 384  # level description: Play
    moves 1 45500 2      # two moves fill the bar far enough for the bomb (price 7)
    # The last move let go of a ball on a slot: the board refills every slot, so a ball stands there.
    read -r last _ _ x y _ < <(tail -n1 "$work/level1.moves")
    click $((45500 + last + 6000)) 724 222  # the bomb button
    click $((45500 + last + 8000)) "$x" "$y"  # the bomb on that ball
    # Then the player stops: level 1's two minutes run out, "time is up" leads back to the map; menu, quit.
    click 177000 400 384 # the time-up page's button
    click 180000 90 34   # map: Menu
    click 183000 400 412 # main menu: Quit
} >"$work/campaign.replay"
grep -q . "$work/level0.moves" || fail "the auto-player made no moves on level 0"
grep -q '^0 .* 1/1 ' "$work/level0.table" || fail "the auto-player did not clear level 0: $(cat "$work/level0.table")"
"$game" "options=puzzleseed=$seed" --replay="$work/campaign.replay" \
    --quit-after=192000 || fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
grep -q ': Game: the bomb popped [1-9][0-9]* balls$' "$logfile" || fail "the bought bomb did not go off in level 1"
grep -q ': Map: back to the main menu$' "$logfile" || fail "the lost level did not lead back to the map"
grep -q ': Main menu: quit$' "$logfile" || fail "the program did not end by the main menu's quit button"

# Level 0 booked: one point further on; its cash (level and time left) added to the 400; the bomb's price taken.
check() { [ "$(prefs get "$1" 0)" = "$2" ] || fail "$1 is '$(prefs get "$1" 0)', expected $2 ($3)"; }
check curlevel 1 "level 0 won"
# The same moves on the same board: the score the auto-player made.
check scores "$(awk '$1 == 0 { print $7 }' "$work/level0.table")" "the auto-player's score on that board"
check bomb_grade 1 "the first bomb grade bought"
check BonusUsed 1 "the bomb used once"
check trophy3combo 1 "a combo of three in level 0"
check trophy5combo 1 "a combo of five in level 0"
# The cash: 400, the level's own cash, 3 for every 2 s (or part of them) left when it was won, less the bomb's 300.
left=$(sed -n 's/.*: Level won with \([0-9]*\) ms left: .*/\1/p' "$logfile")
[ "$(echo "$left" | wc -w)" = 1 ] || fail "one won level expected in the log, found: '$left'"
cash=$(level_cash "$assets/levels.xml" 0)
check money $((400 + cash + 3 * ((left + 1999) / 2000) - 300)) "400, cash $cash, $left ms left, the bomb's 300"
money=$(prefs get money 0)

# A second start keeps all of it: menu, map, quit by the map's menu button and the main menu's quit.
{ click 4000 400 276; click 6000 90 34; click 8000 400 412; } >"$work/again.replay"
"$game" --replay="$work/again.replay" --quit-after=20000 || fail "second run: exit code $?"
grep -q ': Main menu: quit$' "$logfile" || fail "second run: the program did not end by the main menu's quit"
check curlevel 1 "after a restart"
check bomb_grade 1 "after a restart"
check money "$money" "after a restart"
# How it looks (under a display): the same replay on the real display, with time passing only while the program
# waits (drawing takes longer there), up to the store: the same board, the same score, the same purchase.
if [ -n "${DISPLAY:-}" ]; then
    score=$(prefs get scores 0)
    new_player
    shots=""
    for shot in 20000:play 26500:victory 28300:trophy 32000:statistics 35500:map 38300:store; do
        shots="$shots --screenshot=${shot%%:*}:$work/${shot#*:}.png"
    done
    # shellcheck disable=SC2086 # one word per screenshot switch
    SKERRY_PLATFORM= "$game" "options=puzzleseed=$seed" --wait-clock --replay="$work/campaign.replay" $shots \
        --quit-after=38500 || fail "display run: exit code $?"
    check scores "$score" "the display run's level 0"
    check bomb_grade 1 "the display run's purchase"
    for shot in play victory trophy statistics map store; do
        [ "$(png_size "$work/$shot.png")" = 800x600 ] || fail "the $shot screenshot is missing or of the wrong size"
    done
fi
# A score the test works out by counting: a ring of four balls, all of the level's one colour, turned by one slot
# makes one wave of four balls, 600 points, which meets the goal of three and wins the level.
new_player
prefs set tutorial_ball 1 0 >/dev/null
mkdir -p "$work/wave"
cp -rL "$assets" "$work/wave/assets"
cp "$(dirname "$0")/../fixtures/levels/ring4.vlv" "$work/wave/assets/"
cat >"$work/wave/assets/levels.xml" <<'XML'
<?xml version="1.0"?>
<vexlis>
  <levelcount>2</levelcount>
  <0><filename>ring4.vlv</filename><timeout>120</timeout><balls><a><sprite>0</sprite><count>3</count></a></balls>
     <cash>40</cash></0>
  <1><filename>ring4.vlv</filename><timeout>120</timeout><balls><a><sprite>1</sprite><count>3</count></a></balls>
     <cash>40</cash></1>
</vexlis>
XML
printf "return function()\n    DoMainWindow('scripts/game.lua')\nend\n" >"$work/wave/assets/scripts/mainloop.lua"
{
    click 2000 400 386 # level description: Play
    # The ball on the ring's first slot (corner 100, 100) dragged one slot to the right.
    echo "4000 8 0 120 120 0"; echo "4060 5 0 120 120 0"; echo "4120 8 0 150 120 0"; echo "4180 8 0 180 120 0"
    echo "4800 7 0 180 120 0"
} >"$work/wave.replay"
"$game" -wd="$work/wave" --replay="$work/wave.replay" --quit-after=20000 || fail "wave run: exit code $?"
! grep -qi 'lua error' "$logfile" || fail "wave run: a script failed"
grep -q ': Level won with [0-9]* ms left: cash 40, score 600$' "$logfile" ||
    fail "the ring of four was not won with one wave of four balls (600)"
check scores 600 "one wave of four balls of one colour"
check curlevel 1 "the ring of four won"
left=$(sed -n 's/.*: Level won with \([0-9]*\) ms left: .*/\1/p' "$logfile")
check money $((400 + 40 + 3 * ((left + 1999) / 2000))) "400, cash 40 and 3 for every 2 s of $left ms left"

echo "ok: level 0 won by replayed moves, cash counted, a bomb bought and used in level 1, level 1 lost on time, kept;"
echo "    a ring of four won by one counted wave of 600"
