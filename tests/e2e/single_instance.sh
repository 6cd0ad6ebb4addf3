#!/usr/bin/env bash
# A second copy raises the first and exits with 0 while the first keeps running; "--multiple" lets both run.
# Every step waits for the first copy's log lines, and the copies' lock lives in this test's own folders, so a
# copy running elsewhere on the machine neither disturbs the test nor is disturbed by it.
source "$(dirname "$0")/lib.sh"
[ -n "${DISPLAY:-}" ] || { echo "SKIP: needs an X display (run under xvfb-run)"; exit 77; }
export XDG_RUNTIME_DIR=$work/run
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Waits until the first copy's log has a line matching the pattern; fails after a minute without one.
wait_for_log() {
    local found=1
    exec {feed}< <(exec tail -n +1 -F "$logfile" 2>/dev/null)
    local tailer=$!
    timeout 60 grep -q -m1 -- "$1" <&"$feed" && found=0
    kill "$tailer" 2>/dev/null || true
    exec {feed}<&-
    [ $found = 0 ] || fail "the first copy never logged '$1'"
}

# The first copy ends when told to, long after the steps below are done.
"$game" --quit-after=120000 &
first=$!
trap 'kill $first 2>/dev/null || true; rm -rf "$work"' EXIT
wait_for_log ': Vexlies, version '
kill -0 $first 2>/dev/null || fail "the first copy did not stay up"

# The second copy ends at once (well before its own timed quit) and says why.
second=$(timeout 60 "$game" --quit-after=60000 2>&1) || fail "second copy exited with $? ($second)"
grep -q 'Another copy is running' <<<"$second" || fail "second copy said: $second"
wait_for_log 'Another copy was started'
kill -0 $first 2>/dev/null || fail "the first copy died when the second started"

"$game" --multiple --quit-after=1000 || fail "--multiple copy exited with $?"
kill -0 $first 2>/dev/null || fail "the first copy died while the --multiple copy ran"
kill -TERM $first
wait $first || fail "first copy exited with $? when asked to quit"
grep -q ': Shutting down$' "$logfile" || fail "the first copy did not shut down in order"
echo "ok: second copy ended at once and raised the first, --multiple ran beside it"
