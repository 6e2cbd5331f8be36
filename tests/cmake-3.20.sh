#!/usr/bin/env bash
# The README's test command with CMake 3.20.0, the oldest the project claims, from the
# tarball CI_CMAKE_3_20_TARBALL names (the workflow's download of CMake's release), else from
# shared/tools beside the project (CI_SHARED_TOOLS, which .ci/run sets); exit 77 (skipped)
# where it is not there.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/readme-commands.bash
source tests/readme-commands.bash
tarball=${CI_CMAKE_3_20_TARBALL:-${CI_SHARED_TOOLS:-../shared/tools}/cmake-3.20.0-linux-x86_64.tar.xz}
[ -e "$tarball" ] || { echo "skipped: no $tarball"; exit 77; }
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
git clone -q --shared . "$tmp/clone"
mkdir "$tmp/cmake"
tar -C "$tmp/cmake" --strip-components=1 -xf "$tarball" # .tar.xz or .tar.gz, whatever its folder's name
cd "$tmp/clone"
PATH=$tmp/cmake/bin:$PATH
[ "$(cmake --version | head -n 1)" = "cmake version 3.20.0" ] || { echo "not CMake 3.20.0" >&2; exit 1; }
eval "$test_command"
echo "the README's test command passes with CMake 3.20.0"
