#!/usr/bin/env bash
# Startup cost of PROGRAM next to coreutils printf writing the same line.
# Instructions come from callgrind (exact and repeatable on a busy machine);
# peak RSS from /usr/bin/time, the least of a few runs since the RSS of a
# small static program moves with page-cache state.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 PROGRAM" >&2
    exit 2
fi
program=$1
peer=(/usr/bin/printf 'abcde\n')
clean_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8)
rss_runs=7

command -v valgrind >/dev/null || {
    echo "$0: valgrind is needed to count instructions" >&2
    exit 1
}
[ "$("${clean_env[@]}" "$program")" = abcde ] || {
    echo "$0: $program does not print abcde" >&2
    exit 1
}

instructions() {
    "${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" \
        2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}

peak_rss_kib() {
    [ -x /usr/bin/time ] || { echo -; return; }
    local best='' kib i
    for ((i = 0; i < rss_runs; i++)); do
        kib=$("${clean_env[@]}" /usr/bin/time -f %M "$@" 2>&1 >/dev/null)
        if [ -z "$best" ] || [ "$kib" -lt "$best" ]; then best=$kib; fi
    done
    echo "$best"
}

p_ir=$(instructions "${peer[@]}")
p_rss=$(peak_rss_kib "${peer[@]}")
s_ir=$(instructions "$program")
s_rss=$(peak_rss_kib "$program")

awk -v p_ir="$p_ir" -v p_rss="$p_rss" -v s_ir="$s_ir" -v s_rss="$s_rss" \
    -v name="$(basename "$program")" 'BEGIN {
    print "| program | instructions | vs printf | peak RSS (KiB) | vs printf |"
    print "| --- | ---: | ---: | ---: | ---: |"
    rss = (s_rss == "-" || p_rss == "-") ? "-" : sprintf("%.2fx", s_rss / p_rss)
    printf "| %s | %d | %.2fx | %s | %s |\n", name, s_ir, s_ir / p_ir, s_rss, rss
    printf "| printf %s | %d | 1.00x | %s | %s |\n", "\x27abcde\\n\x27", p_ir, p_rss,
        (p_rss == "-") ? "-" : "1.00x"
}'
