#!/usr/bin/env bash
# .ci/run itself, in a clone: Ctrl-C stops it with every script's EXIT trap run (no
# temporary folder left), and after a SIGKILL its jobs keep the lock, so that a second run
# stops rather than delete build-ci/run under them. About a minute.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
git clone -q --shared . "$tmp/clone"
cd "$tmp/clone"
temporary() { find build-ci/run -mindepth 3 -maxdepth 3 -path '*/tmp/*' 2>/dev/null; } # each job's TMPDIR
set -m # each run in a process group of its own, which Ctrl-C at a terminal signals whole
bash .ci/run guest install >"$tmp/interrupted.log" 2>&1 &
for _ in $(seq 120); do [ "$(temporary | wc -l)" -lt 2 ] || break; sleep 1; done
[ -n "$(temporary)" ] || fail "the jobs made no temporary folder in 120 s"
sleep 2
kill -INT -- "-$!"
! wait "$!" || fail "the interrupted run passed"
[ -z "$(temporary)" ] || fail "Ctrl-C left $(temporary)"
bash .ci/run guest >"$tmp/killed.log" 2>&1 &
sleep 5
kill -KILL "$!"
! bash .ci/run guest >"$tmp/second.log" 2>&1 || fail "a second run went on beside the killed run's jobs"
grep -q "another run holds" "$tmp/second.log" || fail "the second run: $(cat "$tmp/second.log")"
for _ in $(seq 300); do ! flock -n build-ci/lock true || break; sleep 1; done # the jobs end
flock -n build-ci/lock true || fail "the killed run's jobs still hold the lock after 300 s"
echo "Ctrl-C left no temporary folder; a killed run's jobs kept the lock from a second run"
