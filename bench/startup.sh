#!/usr/bin/env bash
# Startup cost of PROGRAM next to its floor, FLOOR (the line written by one
# write(2), same link), EXIT_ONLY (a program of the same link that only
# exits) and coreutils printf writing the same line, as a Markdown table.
#   instructions: callgrind, exact and repeatable on a busy machine;
#   wall time:    RUNS, the median of interleaved rounds, and each ratio the
#                 median of the ratios within a round;
#   peak RSS:     RUNS, VmHWM at exit, the median of 51 runs;
#   size:         the file on disk (printf's leaves out libc.so).
# The three programs run as copies in one folder, under names of one length.
# Every program runs in `env -i PATH=/usr/bin:/bin LANG=C.UTF-8`.
set -euo pipefail

if [ $# -ne 4 ]; then
    echo "usage: $0 RUNS PROGRAM FLOOR EXIT_ONLY" >&2
    exit 2
fi
runs=$1
peer=(/usr/bin/printf 'abcde\n')
names=(slice_append floor 'exit only' "printf 'abcde\\n'")
clean_env=(env -i PATH=/usr/bin:/bin LANG=C.UTF-8)
rounds=1000

command -v valgrind >/dev/null || {
    echo "$0: valgrind is needed to count instructions" >&2
    exit 1
}
[ "$("${clean_env[@]}" "$2")" = abcde ] || {
    echo "$0: $2 does not print abcde" >&2
    exit 1
}

# Measure copies, side by side under names of one length: a file fresh from
# the linker starts slower than a copy of the same bytes, and the count of
# instructions moves with the length of the program's path.
copies=$(mktemp -d "$(dirname "$2")/bench.XXXXXX")
trap 'rm -rf "$copies"' EXIT
programs=()
for program in "$2" "$3" "$4"; do
    programs+=("$copies/${#programs[@]}")
    cp "$program" "${programs[-1]}"
done

ir=() size=()
for i in 0 1 2 3; do
    echo "bench: counting the instructions of ${names[i]}" >&2
    if [ "$i" -lt 3 ]; then command=("${programs[i]}"); else command=("${peer[@]}"); fi
    ir+=("$("${clean_env[@]}" valgrind --tool=callgrind --callgrind-out-file=/dev/null \
        "${command[@]}" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')")
    size+=("$(stat -c %s "${command[0]}")")
done

echo "bench: timing $rounds interleaved rounds, and peak RSS" >&2
runs_out=$("${clean_env[@]}" "$runs" "$rounds" "${programs[0]}" -- "${programs[1]}" -- \
    "${programs[2]}" -- "${peer[@]}")

# One line a program: name, instructions, size, then the harness's figures.
mapfile -t measured <<<"$runs_out"
for i in 0 1 2 3; do
    printf '%s\t%s %s %s\n' "${names[i]}" "${ir[i]}" "${size[i]}" "${measured[i]}"
done | awk -F '\t' '
    # A figure with its ratios to printf (row 4) and to the floor (row 2).
    function cell(v, fmt, to_printf, to_floor) {
        if (v < 0) return "- | - | -" # the harness could not trace
        return sprintf(fmt " | %.2fx | %.2fx", v, to_printf, to_floor)
    }
    { split($2, f, " "); name[NR] = $1; ir[NR] = f[1]; size[NR] = f[2] / 1024
      us[NR] = f[3]; rss[NR] = f[4]; wall_floor[NR] = f[6]; wall_printf[NR] = f[8] }
    END {
        print "| program | instructions | vs printf | vs floor | wall time | vs printf | vs floor |" \
              " peak RSS | vs printf | vs floor | size | vs printf | vs floor |"
        print "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |"
        for (k = 1; k <= 4; k++)
            print "| " name[k] \
                " | " cell(ir[k], "%d", ir[k] / ir[4], ir[k] / ir[2]) \
                " | " cell(us[k], "%.0f us", wall_printf[k], wall_floor[k]) \
                " | " cell(rss[k], "%d KiB", rss[k] / rss[4], rss[k] / rss[2]) \
                " | " cell(size[k], "%.0f KiB", size[k] / size[4], size[k] / size[2]) " |"
    }'
