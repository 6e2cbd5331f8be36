#!/usr/bin/env bash
# A learner's tries of the README's quick check, on a copy of the tree:
#   bash tests/readme-try.sh [LIBCXX_FOLDER]
# Each case adds a rule to the copy's README as "Try a call of your own"
# says and runs the quick check it gives: the sample must print exactly the
# README's sample failure, in at most 20 lines of at most 200 characters,
# and every other case must fail where it says, naming its line. Then a
# host's stricter flags must change no answer. LIBCXX_FOLDER, as
# .ci/unpack-libcxx fills it, goes into the copy's build. Needs cmake, a
# compiler and git; a minute or two.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail

tree="$tmp/a b[c]" # a folder whose name CMake or a shell might take for syntax
mkdir "$tree"
(cd "$src" && git ls-files -z | xargs -0 cp --parents -t "$tree")
cd "$tree"
if [ -n "${1:-}" ]; then
    mkdir -p build
    cp -r "$1" build/libcxx
fi
readme=$(cat README.md)
# The README's blocks: the first one after the first line that holds $1.
block() { awk -v words="$1" 'index($0, words) { on = 1 } on && /^```/ { n++; next }
    on && n == 1 { print } n == 2 { exit }' README.md; }
sample_rule=$(block "in the same form")
sample_failure=$(block "among ctest's own lines")
quick_check=$(block "and ask every standard library")
if [ -z "$sample_rule" ] || [ -z "$sample_failure" ] || [ -z "$quick_check" ]; then
    fail "README.md lacks the sample rule, the sample failure or the quick check"
fi
cmake -S . -B build -DSLICE_APPEND_DEVELOPER_MODE=ON >/dev/null
cmake --build build --config Release >/dev/null
eval "$quick_check" >/dev/null || fail "the quick check fails on the README as it is"

# README.md with RULE (one or more lines) after the rules list's last item.
with_rule() {
    printf '%s\n' "$readme" | awk -v rule="$1" '{ print }
        index($0, "- `target.replace(0, 1, source, 2, 3)`") == 1 { print rule }' >README.md
}
# The quick check's output for the failing Readme test, without ctest's lines.
own_lines() { # (ctest's status line may end on the next line, with its time)
    awk '/Test +#[0-9]+: Readme\..*\*\*\*Failed/ { on = 1; next } on && /^$/ { exit }
        on && !/ sec$/ { print }'
}

# name|rule|what the failure must hold
cases=(
    "sample|$sample_rule|"
    "sub-heading|### Calls that throw
- \`target.append(source, 9)\` gives \`\"zz\"\`: false.|README.md:111:"
    "indented-item| - \`target.append(source, 2, 3)\` gives \`\"zz\"\`: wrong.|README.md:110:"
    "capacity|- \`target.append(std::to_string(target.capacity()))\` (C++11) gives \`\"ab15\"\`.|gives \"ab22\""
    "long-value|- \`target.append('c', 1)\` gives \`\"ab\"\`.|\"ab\" + 99 x '\\x01'"
    "unreadable|- \`target.append(source, 2, 3)\` returns \`\"abcde\"\`.|cannot read this rule"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name rule want <<<"${case//$'\n'/$'\v'}"
    rule=${rule//$'\v'/$'\n'}
    echo "readme-try.sh: $name"
    with_rule "$rule"
    if out=$(eval "$quick_check" 2>&1); then fail "$name: the quick check passed"; fi
    own=$(own_lines <<<"$out")
    [ "$(wc -l <<<"$own")" -le 20 ] || fail "$name: more than 20 lines: $own"
    ! grep -qE '.{201}' <<<"$own" || fail "$name: a line over 200 characters: $own"
    if [ "$name" = sample ]; then
        [ "$own" = "$sample_failure" ] || fail "the sample failure is not what the check prints:
$own"
    else
        grep -qF -- "$want" <<<"$own" || fail "$name: no \"$want\" in: $own"
    fi
done

# A host's stricter flags reach neither the rules' build nor the claims'.
printf '%s\n' "$readme" >README.md
CXXFLAGS="-Werror -Wsign-conversion -Wuseless-cast -Wshadow" cmake -S . -B strict \
    -DSLICE_APPEND_DEVELOPER_MODE=ON -DSLICE_APPEND_EVERY_LIBRARY=OFF >/dev/null
out=$(ctest --test-dir strict -C Release -R Readme --output-on-failure 2>&1) ||
    fail "with a host's stricter flags: $out"
echo "readme-try.sh: every case passes"
