#!/usr/bin/env bash
# The checks that are no test: format-check, and that it fails a misformatted file of each
# C++ kind git may track; shellcheck on every tracked shell script. Needs cmake, ninja, git,
# clang-format and shellcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
cmake -S . -B "$tmp/build" -G Ninja -DSLICE_APPEND_DEVELOPER_MODE=ON >/dev/null
cmake --build "$tmp/build" --target format-check
git grep -lzE '^#!.*\b(ba)?sh\b' -- ':!*.md' | xargs -0t shellcheck -x # none fails, nor any file it sources
git clone -q --shared . "$tmp/clone"
for ext in cpp cc cxx h hpp hh; do
    printf 'int  f( );\n' >"$tmp/clone/odd.$ext"
    git -C "$tmp/clone" add "odd.$ext"
    if (cd "$tmp/clone" && cmake -DGIT=git -DCLANG_FORMAT=clang-format -P tests/format-check.cmake) 2>/dev/null; then
        echo "lint.sh: format-check passes a misformatted .$ext" >&2
        exit 1
    fi
    git -C "$tmp/clone" rm -qf "odd.$ext"
done
echo "format-check and shellcheck pass; format-check fails a misformatted .cpp .cc .cxx .h .hpp .hh"
