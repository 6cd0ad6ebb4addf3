#!/usr/bin/env bash
# A second copy raises the first and exits with 0 while the first keeps running; "--multiple" lets both run.
source "$(dirname "$0")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "needs an X display (run under xvfb-run)"; exit 0; }

"$game" --quit-after=6000 &
first=$!
sleep 2
kill -0 $first 2>/dev/null || fail "the first copy did not stay up"

start=$(date +%s%N)
"$game" --quit-after=5000 || fail "second copy exited with $?"
elapsed=$(( ($(date +%s%N) - start) / 1000000 ))
[ $elapsed -lt 3000 ] || fail "second copy ran for ${elapsed} ms instead of ending at once"
kill -0 $first 2>/dev/null || fail "the first copy died when the second started"
sleep 1
grep -q 'Another copy was started' "$logfile" || fail "the first copy did not hear the raise request"

"$game" --multiple --quit-after=1000 || fail "--multiple copy exited with $?"
kill -0 $first 2>/dev/null || fail "the first copy died while the --multiple copy ran"
wait $first || fail "first copy exited with $?"
echo "ok: second copy ended at once (${elapsed} ms), --multiple ran beside the first"
