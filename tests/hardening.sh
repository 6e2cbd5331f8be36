#!/usr/bin/env bash
# The hardening, as a Debian packager checks it, on builds of its own:
#   bash tests/hardening.sh
# The dynamic build passes hardening-check (devscripts) but for fortify,
# since nothing here calls a function that it protects, and CET, since
# Debian 12's libraries carry no CET notes. hardening-check cannot see into
# a static PIE, so there main's code must read its stack canary. Needs
# cmake, ninja, g++, binutils and devscripts; x86-64.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for static in OFF ON; do
    cmake -S "$src" -B "$tmp/$static" -G Ninja -DSLICE_APPEND_STATIC=$static >/dev/null
    cmake --build "$tmp/$static" >/dev/null
done
hardening-check --nofortify --nocfprotection "$tmp/OFF/slice_append"
# Read whole first: grep -q stops reading at its match, and with pipefail
# the writer's SIGPIPE would fail the check.
main=$(objdump -d --no-show-raw-insn "$tmp/ON/slice_append" | awk '/<main>:/, /^$/')
grep -q 'call.*<__stack_chk_fail' <<<"$main" || {
    echo "hardening.sh: the static build's main has no stack canary" >&2
    exit 1
}
echo "hardening.sh: the dynamic build passes hardening-check; the static main has a canary"
