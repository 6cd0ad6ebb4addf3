#!/usr/bin/env bash
# The level editor, replayed on the headless platform with the setting editor=1: the main menu's editor button
# opens the editor; a ring of eight balls is placed and joined with "1" held (the first ball clicked again closes
# it), and a chain of six crossing the ring at its top and bottom balls is joined with "2" held; the file name is
# typed, the board saved, tried in the game window (the description's Play, then Escape back), cleared, loaded
# again from the file and saved a second time; Escape opens the pause menu, which is continued; Quit leads back to
# the main menu. The saved files are read back
# by the level tool; under a display the same replay runs again and keeps screenshots.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null
vlvtool="$4/vlvtool"
[ -x "$vlvtool" ] || fail "no level tool at $vlvtool"

# A copy of the game data: the editor writes into assets/editor/.
cp -rL "$(dirname "$0")/../../assets" "$work/assets"
rm -f "$work/assets/editor/"*.vlv

click() { echo "$1 8 0 $2 $3 0"; echo "$(($1 + 40)) 5 0 $2 $3 0"; echo "$(($1 + 80)) 7 0 $2 $3 0"; }
key() { echo "$1 11 $2 0 0 0"; echo "$(($1 + 40)) 12 $2 0 0 0"; }

# Ball centres: a ring of eight round (320, 290), and the chain's four balls of its own on the vertical through
# the ring's top and bottom balls.
ring=("320 180" "398 212" "430 290" "398 368" "320 400" "242 368" "210 290" "242 212")
chain=("320 110" "320 255" "320 325" "320 470")
{
    click 4000 400 474 # main menu: Level editor
    t=6000
    for p in "${ring[@]}" "${chain[@]}"; do click $t $p; t=$((t + 200)); done
    # Link 1: the ring, its first ball again at the end.
    echo "$t 11 49 0 0 0"
    t=$((t + 100))
    for i in 0 1 2 3 4 5 6 7 0; do click $t ${ring[$i]}; t=$((t + 200)); done
    echo "$t 12 49 0 0 0"
    # Link 2: chain top, ring top, two inner chain balls, ring bottom, chain bottom.
    t=$((t + 200))
    echo "$t 11 50 0 0 0"
    t=$((t + 100))
    for p in "${chain[0]}" "${ring[0]}" "${chain[1]}" "${chain[2]}" "${ring[4]}" "${chain[3]}"; do
        click $t $p
        t=$((t + 200))
    done
    echo "$t 12 50 0 0 0"
    # The file name: "assets/editor/editor.vlv" becomes "assets/editor/mine.vlv".
    t=$((t + 300))
    click $t 370 574
    t=$((t + 200))
    for _ in 1 2 3 4 5 6 7 8 9 10; do echo "$t 13 8 0 0 0"; t=$((t + 30)); done
    for c in m i n e . v l v; do echo "$t 13 $(printf '%d' "'$c") 0 0 0"; t=$((t + 30)); done
    click $((t + 200)) 750 25    # Save
    click 15000 750 375          # Try it
    click 18000 400 384          # the level description: Play
    key 21000 27                 # Escape: back to the editor
    click 23000 750 147          # Clear all
    click 24000 750 61           # Load
    key 25000 68                 # D: every ball 5 pixels right
    key 25200 65                 # A: and back
    click 26000 750 25           # Save again
    key 26400 27                 # Escape: the pause menu
    click 26800 400 226          # its Continue
    click 27200 750 523          # Quit
    click 29000 400 412          # main menu: Quit
} >"$work/editor.replay"

# The expected file in the level tool's words: slot corners are the centres less half a ball.
{
    for p in "${ring[@]}" "${chain[@]}"; do
        read -r x y <<<"$p"
        echo "slot $((x - 20)) $((y - 20))"
    done
    echo "link 1 0 1 2 3 4 5 6 7 0"
    echo "link 2 8 0 9 10 4 11"
} >"$work/expected.txt"

new_player() {
    rm -f "$prefsfile" "$work/assets/editor/"*.vlv
    start_windowed
    prefs set name Ann 0 >/dev/null
    prefs set curuser 0 >/dev/null
    for tutorial in ball activeball time panel bonuspanel; do prefs set tutorial_$tutorial 1 0 >/dev/null; done
}
new_player
"$game" -wd="$work" "options=editor=1&puzzleseed=5" --replay="$work/editor.replay" --quit-after=32000 ||
    fail "exit code $?"
! grep -qi 'lua error' "$logfile" || fail "a script failed"
[ "$(grep -c ': Editor: saved assets/editor/mine.vlv (12 balls)$' "$logfile")" = 2 ] ||
    fail "the board was not saved twice to the typed name"
grep -q ': Editor: saved assets/editor/editor.vlv (12 balls)$' "$logfile" || fail "Try it did not save the board"
grep -q ': Editor: loaded assets/editor/mine.vlv (12 balls)$' "$logfile" || fail "the board was not loaded again"
grep -q ': Main menu: quit$' "$logfile" || fail "the editor's Quit did not lead back to the main menu"
"$vlvtool" vlv2text "$work/assets/editor/mine.vlv" >"$work/mine.txt" || fail "the level tool cannot read the file"
diff -u "$work/expected.txt" <(grep -v '^#' "$work/mine.txt") || fail "the saved board differs from the one built"
cmp -s "$work/assets/editor/mine.vlv" "$work/assets/editor/editor.vlv" || fail "Try it played another board"

# Without the setting the main menu has no editor button: the same click does nothing, Quit still quits.
new_player
{ click 4000 400 474; click 6000 400 412; } >"$work/plain.replay"
"$game" -wd="$work" --replay="$work/plain.replay" --quit-after=9000 || fail "plain run: exit code $?"
grep -q ': Main menu: quit$' "$logfile" || fail "plain run: the main menu did not quit"
[ ! -e "$work/assets/editor/editor.vlv" ] || fail "plain run: the editor opened without the setting"

# How it looks (under a display): the same replay on the real display, with time passing only while it waits.
if [ -n "${DISPLAY:-}" ]; then
    new_player
    shots=""
    for shot in 13500:built 19500:tried 23500:cleared 24500:loaded 26700:pause; do
        shots="$shots --screenshot=${shot%%:*}:$work/${shot#*:}.png"
    done
    # shellcheck disable=SC2086 # one word per screenshot switch
    SKERRY_PLATFORM= "$game" -wd="$work" "options=editor=1&puzzleseed=5" --wait-clock \
        --replay="$work/editor.replay" $shots --quit-after=27500 || fail "display run: exit code $?"
    "$vlvtool" vlv2text "$work/assets/editor/mine.vlv" >"$work/mine.txt" || fail "display run: no file"
    diff -u "$work/expected.txt" <(grep -v '^#' "$work/mine.txt") || fail "display run: another board was saved"
    for shot in built tried cleared loaded pause; do
        [ "$(png_size "$work/$shot.png")" = 800x600 ] || fail "the $shot screenshot is missing or of the wrong size"
        cp "$work/$shot.png" "${TMPDIR:-/tmp}/editor_$shot.png"
    done
fi
echo "ok: a ring and a crossing chain built, saved, tried, cleared, loaded and saved again; the level tool agrees"
