#!/usr/bin/env bash
# The README's run, test, install, uninstall and plain commands with Ninja Multi-Config, in
# a clone, with HOME a folder of its own: the program at build/slice_append, HOME/.local
# empty after uninstall, the clone clean.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/readme-commands.bash
source tests/readme-commands.bash
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
git clone -q --shared . "$tmp/clone"
cd "$tmp/clone"
export CMAKE_GENERATOR="Ninja Multi-Config" HOME=$tmp/home
mkdir "$HOME"
[ "$(eval "$run_command" | tee >(cat >&2) | tail -n 1)" = abcde ] || fail "the run command's last line"
eval "$test_command"
eval "$install_command"
[ "$("$HOME/.local/bin/slice_append")" = abcde ] || fail "the installed program"
eval "$uninstall_command"
[ -z "$(ls -A "$HOME/.local")" ] || fail "uninstall left $(find "$HOME" -mindepth 1)"
eval "$plain_command"
[ -z "$(git status --porcelain)" ] || fail "the README's commands leave $(git status --porcelain)"
echo "run, install, uninstall and the build without CMake leave the clone clean"
