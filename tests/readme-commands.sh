#!/usr/bin/env bash
# CI's readme job, in a snapshot of the tree: the README holds its commands; its test
# command, with libc++ 13, 15, 16 and 19 unpacked into libcxx (kept in
# $CI_CACHE/libcxx), finds exactly the libraries CI has, which the README's version claims
# name; then a learner's tries (tests/readme-try.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/readme-commands.bash
source tests/readme-commands.bash
libraries="libc++ 13, libc++ 14, libc++ 15, libc++ 16, libc++ 19, libstdc++ 11, libstdc++ 12"
readme_holds_its_commands
cache=${CI_CACHE:-$PWD/build-ci/cache}/libcxx
bash .ci/unpack-libcxx "$cache" 13 15 16 19
cp -r "$cache" libcxx
eval "$test_command"
found=$(sort build/tests/readme-rules/libraries.txt | paste -sd, - | sed 's/,/, /g')
[ "$found" = "$libraries" ] || { echo "readme: the check found $found, not $libraries" >&2; exit 1; }
bash tests/readme-try.sh "$cache"
echo "README.md holds its five commands; its test command checked $libraries; tests/readme-try.sh passes"
