#!/usr/bin/env bash
# The controls showcase driven by replayed input: a push button, a check box, two radio groups, typing, Backspace,
# paste, Tab and Return in two edits, a slider dragged end to end and a text link. The showcase reports every
# message on its standard output; the screen is compared with stored pictures after the clicks and at the end.
# SKERRY_UPDATE_GOLDEN=1 stores the screenshots as the new pictures.
source "$(dirname "$0")/lib.sh"
compare=$2
fixtures=$3
assets=$(cd "$(dirname "$0")/../../assets" && pwd)
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }

# A copy of the program beside an asset folder of its own: every game asset, and a first script that opens
# the showcase instead of the title screen.
mkdir -p "$work/game/assets/scripts"
ln "$game" "$work/game/vexlies" 2>/dev/null || cp "$game" "$work/game/vexlies"
for item in "$assets"/*; do
    [ "$(basename "$item")" = scripts ] || ln -s "$item" "$work/game/assets/"
done
for script in "$assets"/scripts/*; do
    ln -s "$script" "$work/game/assets/scripts/"
done
rm "$work/game/assets/scripts/mainloop.lua"
cp "$assets/scripts/showcase_main.lua" "$work/game/assets/scripts/mainloop.lua"

start_windowed
"$work/game/vexlies" --multiple --wait-clock --replay="$fixtures/showcase.replay" --screenshot=3400:"$work/clicks.png" \
    --screenshot=5600:"$work/end.png" --quit-after=6000 >"$work/out.txt" || fail "exit code $?"
grep -q ': Shutting down$' "$logfile" || fail "no orderly shutdown"

# Every message the controls sent, in order.
expected="Pressed push
Pressed check (on)
Pressed hard (on)
Pressed night (on)
Typed in name: An
Typed in name: A
Typed in name: 
Typed in name: Z
Typed in name: Zo
Typed in name: Zoe
Typed in name: ZoeLee
Typed in name: ZoeLee
Typed a secret word
Typed a secret word
Typed a secret word
Pressed push
Moved volume
Moved volume
Moved volume
Moved volume
Pressed push"
actual=$(sed -n 's/^showcase: //p' "$work/out.txt")
[ "$actual" = "$expected" ] || fail "the showcase reported:
$actual
expected:
$expected"

for shot in clicks end; do
    [ -f "$work/$shot.png" ] || fail "no screenshot $shot"
done
store_golden "$work/clicks.png" "$fixtures/showcase_clicks.png" "$work/end.png" "$fixtures/showcase_end.png"
for shot in clicks end; do
    # The edit's caret blinks on the clock, so its few pixels may differ.
    verdict=$("$compare" "$work/$shot.png" "$fixtures/showcase_$shot.png" 2 200) ||
        fail "showcase screen '$shot' differs: $verdict (this run's picture: $(keep_picture "$work/$shot.png" showcase_$shot.actual.png))"
done
echo "ok: every control of the showcase answered the replayed input, and the screens look as stored"
