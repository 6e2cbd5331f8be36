#!/usr/bin/env bash
# The hardening, as a Debian packager checks it, on a build of its own:
#   bash tests/hardening.sh
# The installed program passes hardening-check (devscripts) but for fortify,
# since nothing here calls a function that it protects, and CET, since
# Debian 12's libraries carry no CET notes. Needs cmake, ninja, g++ and
# devscripts.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail
cmake -S "$src" -B "$tmp/build" -G Ninja >/dev/null
cmake --build "$tmp/build" >/dev/null
cmake --install "$tmp/build" --prefix "$tmp/prefix" --strip >/dev/null
hardening-check --nofortify --nocfprotection "$tmp/prefix/bin/slice_append"
echo "hardening.sh: the installed program passes hardening-check"
