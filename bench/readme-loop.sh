#!/usr/bin/env bash
# How long the README's quick check takes to answer a rule a learner adds, on a copy of the
# tree: taskset -c 0,1 bash bench/readme-loop.sh [LIBCXX_FOLDER] [ROUNDS]
# For the build's own library alone (-DSLICE_APPEND_EVERY_LIBRARY=OFF) and for every one
# found (LIBCXX_FOLDER, as .ci/unpack-libcxx fills it, goes into the build), it times the
# README's test command in a new build folder with the default generator, then ROUNDS (5)
# rounds of a new rule at the end of the rules list and the quick check, in seconds.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
rounds=${2:-5}
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$tmp")
cd "$tmp"
cp README.md README.orig
now() { date +%s.%N; }
since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.2f", b - a }'; }
for every in OFF ON; do
    if [ -n "${1:-}" ]; then mkdir -p "build-$every" && cp -r "$1" "build-$every/libcxx"; fi
    start=$(now)
    cmake -S . -B "build-$every" -DSLICE_APPEND_DEVELOPER_MODE=ON -DSLICE_APPEND_EVERY_LIBRARY=$every >/dev/null
    cmake --build "build-$every" --config Release >/dev/null
    ctest --test-dir "build-$every" -C Release --output-on-failure --no-tests=error >/dev/null
    setup=$(since "$start")
    times=()
    for round in $(seq "$rounds"); do
        pos=$((round % 6)) source=abcdef # a right rule, a different one each round
        awk -v rule="- \`target.append(source, $pos, $round)\` gives \`\"ab${source:pos:round}\"\`." \
            '{ print } index($0, "- `target.replace(0, 1, source, 2, 3)`") == 1 { print rule }' \
            README.orig >README.md
        start=$(now)
        ctest --test-dir "build-$every" -C Release -R Readme --output-on-failure >/dev/null ||
            { echo "readme-loop: the quick check failed in round $round" >&2; exit 1; }
        times+=("$(since "$start")")
    done
    libraries=$(wc -l <"build-$every/tests/readme-rules/libraries.txt")
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    printf 'readme-loop: %s library(ies), %s cores: test command %.1f s; a rule added: %.1f %.1f %.1f s (quickest, median, slowest of %s)\n' \
        "$libraries" "$(nproc)" "$setup" "$(head -n 1 <<<"$sorted")" \
        "$(sed -n "$(((rounds + 1) / 2))p" <<<"$sorted")" "$(tail -n 1 <<<"$sorted")" "$rounds"
done
