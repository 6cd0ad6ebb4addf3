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
money=$(prefs get money 0)
[ "$money" -gt 100 ] && [ "$money" -lt 400 ] || fail "money is '$money': 400 plus the level's cash less the bomb's 300"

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
        cp "$work/$shot.png" "${TMPDIR:-/tmp}/campaign_$shot.png"
    done
fi
echo "ok: level 0 won by replayed moves, cash counted, a bomb bought and used in level 1, level 1 lost on time, kept"
