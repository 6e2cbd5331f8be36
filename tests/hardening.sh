#!/usr/bin/env bash
# The hardening flags, as a Debian packager checks them, on builds of their
# own:
#   bash tests/hardening.sh
# The dynamic build passes hardening-check (devscripts) but for fortify,
# since nothing here calls a function that it protects, and CET, since
# Debian 12's libraries carry no CET notes. hardening-check cannot see into
# a static PIE, so there main's code must read its stack canary. Needs
# cmake, ninja, g++, binutils and devscripts; about 15 seconds, x86-64.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "hardening.sh: $*" >&2
    exit 1
}

cmake -S "$src" -B "$tmp/dynamic" -G Ninja -DSLICE_APPEND_STATIC=OFF >/dev/null
cmake --build "$tmp/dynamic" >/dev/null
hardening-check --nofortify --nocfprotection "$tmp/dynamic/slice_append" ||
    fail "the dynamic build fails hardening-check"

cmake -S "$src" -B "$tmp/static" -G Ninja >/dev/null
cmake --build "$tmp/static" >/dev/null
# Read whole first: grep -q stops reading at its match, and with pipefail
# the writer's SIGPIPE would fail the check.
main=$(objdump -d --no-show-raw-insn "$tmp/static/slice_append" | awk '/<main>:/, /^$/')
grep -q 'call.*<__stack_chk_fail' <<<"$main" || fail "the static build's main has no stack canary"
echo "hardening.sh: the dynamic build passes hardening-check; the static main has a canary"
