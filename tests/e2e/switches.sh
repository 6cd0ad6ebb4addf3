#!/usr/bin/env bash
# The switches a person types: --help and --version answer on standard output and exit 0; an unknown switch is
# named on standard error and the program still starts; without game data the program says so and ends.
source "$(dirname "$0")/lib.sh"
export SKERRY_PLATFORM=null

"$game" --help >"$work/out" 2>"$work/err" || fail "--help exit code $?"
grep -q '^Usage: vexlies ' "$work/out" || fail "--help printed no usage: $(cat "$work/out")"
grep -q -- '--multiple' "$work/out" || fail "--help does not list --multiple"
[ ! -s "$work/err" ] || fail "--help wrote to standard error"
[ ! -e "$logfile" ] || fail "--help started the game"

"$game" --version >"$work/out" || fail "--version exit code $?"
grep -qx 'Vexlies [0-9]*\.[0-9]*\.[0-9]*\.[0-9]*' "$work/out" || fail "--version printed: $(cat "$work/out")"

"$game" --multiple --frobnicate --quit-after=300 2>"$work/err" || fail "exit code $? with an unknown switch"
grep -q 'unknown switch --frobnicate' "$work/err" || fail "the unknown switch was not named: $(cat "$work/err")"
grep -q ': Unknown switch --frobnicate ignored$' "$logfile" || fail "the unknown switch is not in the log"
grep -q ': Shutting down$' "$logfile" || fail "the program did not run to its end"

# A copy of the program with no game data anywhere it looks.
mkdir "$work/bare"
cp "$game" "$work/bare/vexlies"
status=0
"$work/bare/vexlies" --multiple --quit-after=300 2>"$work/err" || status=$?
[ "$status" -ne 0 ] || fail "a program without game data exited with 0"
grep -q 'The game data (the folder "assets") was not found' "$work/err" || fail "no clear message: $(cat "$work/err")"
echo "ok: --help, --version, an unknown switch, missing game data"
