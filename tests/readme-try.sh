#!/usr/bin/env bash
# A learner's tries of the README's quick check, on a copy of the tree:
#   bash tests/readme-try.sh [LIBCXX_FOLDER]
# Each case edits the copy's README (text before the rules list's first item,
# after its last, or a line replaced) and runs the quick check it gives. The
# sample must print exactly the README's sample failure, on every library at
# hand, as the capacity case runs too; every other case, on the build's own
# library, must fail naming the line that holds FALSE (or pass, where it says
# so), in at most 20 lines of at most 200 characters; and on each, GitHub's
# parser (Readme.Referee, where cmark-gfm is found) must see the same items and
# code blocks as the check. Then a host's stricter flags must change no answer.
# LIBCXX_FOLDER, as .ci/unpack-libcxx fills it, goes into the copy's libcxx.
# Needs cmake, a compiler and git; a few minutes.
# shellcheck disable=SC2016 # the backticks are Markdown's, not the shell's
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
    cp -r "$1" libcxx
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
# build has every library at hand, for the cases whose answer needs them; own the build's
# own, which answers the rest sooner.
cmake -S . -B build -DSLICE_APPEND_DEVELOPER_MODE=ON >/dev/null
cmake --build build --config Release >/dev/null
eval "$quick_check" >/dev/null || fail "the quick check fails on the README as it is"
cmake -S . -B own -DSLICE_APPEND_DEVELOPER_MODE=ON -DSLICE_APPEND_EVERY_LIBRARY=OFF >/dev/null
cmake --build own --config Release >/dev/null

first_rule='- `target.append(source, 2, 3)` gives `"abcde"`: `source[2]`, `source[3]`'
last_rule='- `target.replace(0, 1, source, 2, 3)`'
# README.md with TOP before the rules list's first item and END after its
# last (each as lines, or nothing), or with the line FROM replaced by TO.
edit() {
    printf '%s\n' "$readme" | top=$1 end=$2 from=$3 to=$4 first=$first_rule last=$last_rule awk '
        index($0, ENVIRON["first"]) == 1 && ENVIRON["top"] != "" { print ENVIRON["top"]; print "" }
        ENVIRON["from"] != "" && $0 == ENVIRON["from"] { print ENVIRON["to"]; next }
        { print }
        index($0, ENVIRON["last"]) == 1 && ENVIRON["end"] != "" { print ENVIRON["end"] }' >README.md
}
# The quick check's output for the failing Readme test, without ctest's lines.
own_lines() { # (ctest's status line may end on the next line, with its time)
    awk '/Test +#[0-9]+: Readme\..*\*\*\*Failed/ { on = 1; next } on && /^$/ { exit }
        on && !/ sec$/ { print }'
}

false_rule='- `target.append(source, 9)` gives `"zz"`: FALSE.'
wrong_output='```
WRONG
```'
rules_heading='## The rules of `append(str, pos, n)`'
undefined="gives" # the junk it reads, or with valgrind what it is
if command -v valgrind >/dev/null; then undefined="is undefined behaviour (valgrind:"; fi
space=' ' # a fence's trailing space, which an editor would strip from a line
nine_results='- `target.append(source, 4, 1)` gives `"abe"` on libc++ 1' # more than a rule holds
for v in 2 3 4 5 6 7 8 9; do nine_results+="; gives \`\"abe\"\` on libc++ $v"; done
# name|text before the first rule|text after the last rule|line replaced|by|what must hold:
# "sample", "pass", or words the failure holds besides FALSE's line
cases=(
    "sample||$sample_rule|||sample"
    "sub-heading||### Calls that throw
$false_rule|||"
    "indented-item|| $false_rule|||"
    "nested-4-spaces||- \`target.append(source, 2, 3)\` gives \`\"abcde\"\`.
    $false_rule|||"
    "nested-tab||- \`target.append(source, 2, 3)\` gives \`\"abcde\"\`.
	$false_rule|||"
    "nested-deep||- \`target.append(source, 2, 3)\` gives \`\"abcde\"\`.
  - \`target.append(source, 2, 3)\` gives \`\"abcde\"\`.
    $false_rule|||"
    "dash-tab||-	\`target.append(source, 9)\` gives \`\"zz\"\`: FALSE.|||"
    "lazy-line||- \`target.append(source, 9 /* FALSE */)\`
gives \`\"zz\"\`.|||"
    "ordered||1. $false_rule|||"
    "sh-block-first|\`\`\`sh
# build first
cmake -S . -B build
\`\`\`|$false_rule|||"
    "html-heading-first|<!--
## Not a heading
-->|$false_rule|||"
    "text-block-first|\`\`\`text
# not a heading
\`\`\`|$false_rule|||"
    "cxx-block||
\`\`\`c++
std::cout << \"FALSE\";
\`\`\`

$wrong_output|||"
    "cpp-trailing-space||
\`\`\`cpp$space
std::cout << \"FALSE\";
\`\`\`

$wrong_output|||"
    "tilde-fence||
~~~cpp
std::cout << \"FALSE\";
~~~

$wrong_output|||"
    "block-in-item||- \`target.append(source, 2, 3)\` gives \`\"abcde\"\`:

  \`\`\`cpp
  std::cout << \"FALSE\";
  \`\`\`

  \`\`\`
  WRONG
  \`\`\`|||"
    "block-without-output||
\`\`\`cpp
std::cout << \"FALSE\";
\`\`\`|||what it prints"
    "opted-out||
\`\`\`cpp ignore
this is no C++
\`\`\`|||pass"
    "in-html-comment||
<!--
$false_rule
-->|||pass"
    "in-tilde-fence||
~~~
$false_rule
~~~|||pass"
    "in-details||
<details>
$false_rule
</details>|||pass"
    "in-quote||
> $false_rule|||pass"
    "heading-closed|||$rules_heading|$rules_heading ##|pass"
    "heading-spaces|||$rules_heading|$rules_heading$space$space$space|pass"
    "prose-reworded|||Before each call, \`target\` is \`\"ab\"\` and \`source\` is \`\"abcdef\"\`. Each rule|Each rule|pass"
    "verdict-words||- \`((void)\"warning claims hold\", target.append(source, 4, 1))\` gives \`\"abc\"\`: FALSE.|||gives \"abe\""
    "ends-the-program||- \`(std::exit(0), target.append(source, 4, 1))\` gives \`\"abe\"\`: FALSE.|||ended the program (exit 0)"
    "closes-stdout||- \`(std::fclose(stdout), target.append(source, 4, 1))\` gives \`\"abe\"\`: FALSE.|||the call"
    "crashes||- \`(std::abort(), target.append(source, 4, 1))\` gives \`\"abe\"\`: FALSE.|||crashed"
    "hangs||- \`(std::system(\"sleep 100\"), target.append(source, 4, 1))\` gives \`\"abe\"\`: FALSE.|||did not return within 10 s"
    "prints-20-MB||- \`(std::cout << std::string(20000000, 'x'), target.append(source, 4, 1))\` gives \`\"abe\"\`: FALSE.|||printed"
    "versions-unspaced||- \`target.append(source, 4, 1)\` gives \`\"abe\"\` on libstdc++ 11,12; gives \`\"WRONG\"\` on libc++ 13-16, 19: FALSE.|||at \",12;"
    "comma-for-semicolon||- \`target.append(source, 4, 1)\` gives \`\"abe\"\` on libstdc++ 11, 12, gives \`\"WRONG\"\` on libc++: FALSE.|||cannot read this rule"
    "library-twice||- \`target.append(source, 4, 1)\` gives \`\"abe\"\` on libstdc++; gives \`\"WRONG\"\` on libstdc++ 12: FALSE.|||libstdc++ named twice"
    "misspelt-flag||- \`target.append(source, -1, 3)\` throws \`std::out_of_range\`: FALSE (warns with \`-Wsign-conversoin\`: GCC 11, 12; Clang 13-16, 19).|||-Wsign-conversoin"
    "compiles||- \`target.append(source, 2, 3)\` does not compile: FALSE.|||compiles"
    "undefined||- \`target.append(source.data() + 4, 5)\` gives \`\"abef\"\`: FALSE.|||$undefined"
    "reversed-range||- \`target.append(source.begin() + 5, source.begin() + 2)\` throws \`std::length_error\`: FALSE.|||is undefined behaviour (_GLIBCXX_DEBUG: \"function requires a valid iterator range"
    "undefined-unseen||- \`(target.resize(6), target.resize(2), target.append(target.data() + 3, 1))\` gives \`std::string(\"ab\\x00\", 3)\`.|||pass"
    "capacity||- \`target.append(std::to_string(target.capacity()))\` (C++11) gives \`\"ab15\"\`: FALSE.|||gives \"ab22\""
    "long-value||- \`target.append('c', 1)\` gives \`\"ab\"\`: FALSE.|||\"ab\" + std::string(99, '\\x01')"
    "nine-results||$nine_results: FALSE.|||at most 8 results"
    "unreadable||- \`target.append(source, 2, 3)\` returns \`\"abcde\"\`: FALSE.|||cannot read this rule"
    "unreadable-unrun||- \`target.append(source, 2, 3)\` returns \`\"abcde\"\`: FALSE.|||checked the page's 27 readable rules"
    "standards-differ||- \`target.append(std::to_string(source.max_size() / (source.npos / 8)))\` (C++11) gives \`\"ab4\"\` on libstdc++: FALSE.|||in C++11-17 on libstdc++ 12;"
    "standard-twice||- \`target.append(source, 4, 1)\` gives \`\"abe\"\` in C++11-17; gives \`\"abe\"\` in C++17-23: FALSE.|||a standard named twice"
    "standards-unread||- \`target.append(source, 4, 1)\` gives \`\"abe\"\` in C++12: FALSE.|||after \"in C++\""
    "unmarked-later||- \`target.append(std::string_view(source).substr(2, 3))\` gives \`\"abcde\"\`: FALSE.|||does not build: ‘string_view’ is not a member of ‘std’"
    "refused-per-standard||- \`target.append(std::string_view(source).substr(2, 3))\` does not compile in C++98-14 on libstdc++; gives \`\"abcde\"\` in C++17-23 on libstdc++; gives \`\"abcde\"\` on libc++.|||pass"
    "refused-wrong-standards||- \`target.append(std::string_view(source).substr(2, 3))\` does not compile in C++98-17 on libstdc++; gives \`\"abcde\"\` in C++20, 23 on libstdc++; gives \`\"abcde\"\` on libc++: FALSE.|||compiles"
)
for case in "${cases[@]}"; do
    IFS='|' read -r name top end from to want <<<"${case//$'\n'/$'\v'}"
    top=${top//$'\v'/$'\n'} end=${end//$'\v'/$'\n'}
    echo "readme-try.sh: $name"
    edit "$top" "$end" "$from" "$to"
    dir=own check=${quick_check//--test-dir build/--test-dir own}
    case $name in sample | capacity) dir=build check=$quick_check ;; esac
    referee=$(ctest --test-dir "$dir" -C Release -R '^Readme\.Referee$' --output-on-failure 2>&1) ||
        fail "$name: GitHub's parser and the check read the page otherwise: $referee"
    if out=$(eval "$check" 2>&1); then
        [ "$want" = pass ] || fail "$name: the quick check passed"
        continue
    fi
    [ "$want" != pass ] || fail "$name: the quick check failed: $out"
    own=$(own_lines <<<"$out")
    [ "$(wc -l <<<"$own")" -le 20 ] || fail "$name: more than 20 lines: $own"
    ! grep -qE '.{201}' <<<"$own" || fail "$name: a line over 200 characters: $own"
    if [ "$want" = sample ]; then
        [ "$own" = "$sample_failure" ] || fail "the sample failure is not what the check prints:
$own"
        continue
    fi
    line=$(grep -n FALSE README.md | head -n 1 | cut -d: -f1)
    grep -qF -- "README.md:$line:" <<<"$own" || fail "$name: no \"README.md:$line:\" in: $own"
    grep -qF -- "$want" <<<"$own" || fail "$name: no \"$want\" in: $own"
done

# A compiler on the PATH that cannot run is listed as skipped, with why, and read as none.
mkdir "$tmp/bin"
printf '#!/bin/sh\nexit 3\n' >"$tmp/bin/clang++-77"
chmod +x "$tmp/bin/clang++-77"
out=$(PATH=$tmp/bin:$PATH cmake -S . -B probe -DSLICE_APPEND_DEVELOPER_MODE=ON 2>&1)
grep -qF 'clang++-77 (its probe failed: 3)' <<<"$out" || fail "a compiler that fails is not listed: $out"

# A libc++ unpacked after configure is found when the README's command configures again.
if [ -d libcxx/19 ]; then
    mv libcxx/19 "$tmp/libcxx-19"
    out=$(cmake -S . -B late -DSLICE_APPEND_DEVELOPER_MODE=ON 2>&1)
    ! grep -qF 'libc++ 19 (' <<<"$out" || fail "libc++ 19 found with its folder gone: $out"
    mv "$tmp/libcxx-19" libcxx/19
    out=$(cmake -S . -B late -DSLICE_APPEND_DEVELOPER_MODE=ON 2>&1)
    grep -qF 'libc++ 19 (clang++-19)' <<<"$out" || fail "libc++ 19 unpacked after configure is not found: $out"
    echo "readme-try.sh: a libc++ unpacked after configure is found"
fi

# A changed header of an unpacked libc++ is seen: its precompiled headers are built again.
header=libcxx/19/include/c++/v1/string
if [ -f "$header" ]; then
    printf '%s\n' "$readme" >README.md
    cp "$header" "$tmp/string"
    echo '#error this libc++ was changed' >>"$header"
    if out=$(eval "$quick_check" 2>&1); then fail "a changed libc++ header: the quick check passed"; fi
    grep -qF 'this libc++ was changed' <<<"$out" || fail "a changed libc++ header is not seen: $out"
    cp "$tmp/string" "$header"
    eval "$quick_check" >/dev/null || fail "libc++ 19's header put back, the quick check fails"
    echo "readme-try.sh: a changed libc++ header is seen"
fi

# What the check says a call gives, pasted back as the rule's result, holds: a NUL, a digit
# after an escape, a byte above 0x7F.
own_check=${quick_check//--test-dir build/--test-dir own}
for call in "target.append(source.c_str(), 7)" "target.append(source.c_str(), 7).append(1, '1')" \
    "target.append(1, '\\xd0')"; do
    edit "" "- \`$call\` gives \`\"\"\`: FALSE." "" ""
    if out=$(eval "$own_check" 2>&1); then fail "$call: the check passed \"\""; fi
    value=$(own_lines <<<"$out" | sed -n 's/^  gives //p' | head -n 1)
    edit "" "- \`$call\` gives \`$value\`." "" ""
    out=$(eval "$own_check" 2>&1) || fail "$call: what the check gave, $value, pasted back fails: $out"
    echo "readme-try.sh: $call gives $value, which pasted back holds"
done

# Saved with CRLF line ends and a byte-order mark, as some editors save it, the page gives
# the same answer.
edit "" "$sample_rule" "" ""
{ printf '\xef\xbb\xbf'; sed 's/$/\r/' README.md; } >README.crlf
mv README.crlf README.md
referee=$(ctest --test-dir build -C Release -R '^Readme\.Referee$' --output-on-failure 2>&1) ||
    fail "crlf: GitHub's parser and the check read the page otherwise: $referee"
if out=$(eval "$quick_check" 2>&1); then fail "crlf: the quick check passed"; fi
[ "$(own_lines <<<"$out")" = "$sample_failure" ] || fail "crlf: not the sample failure: $out"

# A host's stricter flags reach neither the rules' build nor the claims';
# nor, with clang as the build's compiler, does a linker flag.
printf '%s\n' "$readme" >README.md
CXXFLAGS="-Werror -Wsign-conversion -Wuseless-cast -Wshadow -Wl,-O1" cmake -S . -B strict \
    -DSLICE_APPEND_DEVELOPER_MODE=ON -DSLICE_APPEND_EVERY_LIBRARY=OFF >/dev/null
out=$(ctest --test-dir strict -C Release -R Readme --output-on-failure 2>&1) ||
    fail "with a host's stricter flags: $out"
if command -v clang++-15 >/dev/null; then
    CXX=clang++-15 CXXFLAGS="-Wl,-O1" cmake -S . -B clang -DSLICE_APPEND_DEVELOPER_MODE=ON \
        -DSLICE_APPEND_EVERY_LIBRARY=OFF >/dev/null
    out=$(ctest --test-dir clang -C Release -R Readme --output-on-failure 2>&1) ||
        fail "with clang++-15 and -Wl,-O1: $out"
fi
echo "readme-try.sh: every case passes"
