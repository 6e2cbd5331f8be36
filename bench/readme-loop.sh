#!/usr/bin/env bash
# How long the README's quick check takes to answer a rule a learner adds, on a copy of the
# tree: taskset -c 0,1 bash bench/readme-loop.sh [LIBCXX_FOLDER] [ROUNDS] [BASE]
# For the build's own library alone (-DSLICE_APPEND_EVERY_LIBRARY=OFF) and for every one
# found (LIBCXX_FOLDER, as .ci/unpack-libcxx fills it, goes into the copy's libcxx), it times the
# README's test command in a new build folder with the default generator, then ROUNDS (5)
# rounds of a new rule at the end of the rules list and the quick check, in seconds. With
# BASE, a commit, its tree is timed too, round by round beside this one, and the ratio of the
# medians (this tree's over BASE's) printed.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${2:-5}
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail
trees=(tree)
mkdir "$tmp/tree"
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$tmp/tree")
if [ -n "${3:-}" ]; then
    trees+=(base)
    mkdir "$tmp/base"
    git -C "$src" archive "$3" | tar -x -C "$tmp/base"
fi
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
median() { sort -n | sed -n "$(((rounds + 1) / 2))p"; }
for every in OFF ON; do
    declare -A times=()
    for t in "${trees[@]}"; do
        cd "$tmp/$t"
        [ -f README.orig ] || cp README.md README.orig # the page as the tree has it
        if [ -n "${1:-}" ] && [ ! -d libcxx ]; then cp -r "$1" libcxx; fi
        start=$(now)
        cmake -S . -B "build-$every" -DSLICE_APPEND_DEVELOPER_MODE=ON -DSLICE_APPEND_EVERY_LIBRARY=$every \
            -DSLICE_APPEND_LIBCXX_UNPACKED="$PWD/libcxx" >/dev/null
        cmake --build "build-$every" --config Release >/dev/null
        ctest --test-dir "build-$every" -C Release --output-on-failure --no-tests=error >/dev/null
        echo "readme-loop: $t, $(wc -l <"build-$every/tests/readme-rules/libraries.txt") library(ies), $(nproc) cores: test command $(since "$start") s"
    done
    for round in $(seq "$rounds"); do
        pos=$((round % 6)) source=abcdef # a right rule, a different one each round
        for t in "${trees[@]}"; do
            cd "$tmp/$t"
            awk -v rule="- \`target.append(source, $pos, $round)\` gives \`\"ab${source:pos:round}\"\`." \
                '{ print } index($0, "- `target.replace(0, 1, source, 2, 3)`") == 1 { print rule }' \
                README.orig >README.md
            start=$(now)
            ctest --test-dir "build-$every" -C Release -R Readme --output-on-failure >/dev/null ||
                fail "$t: the quick check failed in round $round"
            times[$t]+="$(since "$start") "
        done
    done
    for t in "${trees[@]}"; do
        sorted=$(tr ' ' '\n' <<<"${times[$t]}" | grep . | sort -n)
        printf 'readme-loop: %s, SLICE_APPEND_EVERY_LIBRARY=%s: a rule added: %s %s %s s (quickest, median, slowest of %s)\n' \
            "$t" "$every" "$(head -n 1 <<<"$sorted")" "$(median <<<"$sorted")" "$(tail -n 1 <<<"$sorted")" "$rounds"
    done
    if [ -n "${3:-}" ]; then
        awk -v a="$(tr ' ' '\n' <<<"${times[tree]}" | grep . | median)" \
            -v b="$(tr ' ' '\n' <<<"${times[base]}" | grep . | median)" \
            -v every="$every" 'BEGIN { printf "readme-loop: SLICE_APPEND_EVERY_LIBRARY=%s: median ratio, this tree over the base: %.2f\n", every, a / b }'
    fi
    unset times
done
