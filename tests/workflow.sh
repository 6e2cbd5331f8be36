#!/usr/bin/env bash
# What the build of a workflow preset ends with, after cmake --workflow --preset PRESET:
#   bash tests/workflow.sh PRESET
# lintian on the default .deb; the Windows zip's program under Wine; a cross build's .deb
# refused; and where the build's cache names its library (libc++ with SLICE_APPEND_LIBCXX,
# else a g++'s own libstdc++, of the compiler's major version), that the README's rules ran
# against it and no other.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/lintian.bash
source tests/lintian.bash
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
preset=$1
dir=build-$preset # the base preset's binaryDir
done=()
cache=$dir/CMakeCache.txt
cxx=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$cache")
library=""
if grep -q '^CMAKE_TOOLCHAIN_FILE' "$cache"; then
    if grep -q 'set(CPACK_GENERATOR "DEB")' "$dir/CPackConfig.cmake"; then # a cross .deb is refused
        out=$(cd "$dir" && cpack -G DEB 2>&1) && fail "cpack made a .deb of a cross build"
        grep -q "No .deb from a cross build" <<<"$out" || fail "cpack did not say why: $out"
        done+=("cpack refuses a .deb of the cross build")
    fi
elif grep -q '^SLICE_APPEND_LIBCXX:BOOL=ON$' "$cache"; then
    library="libc++ $("$cxx" -dumpversion | cut -d. -f1)"
elif "$cxx" --version | grep -q 'Free Software Foundation'; then
    library="libstdc++ $("$cxx" -dumpversion | cut -d. -f1)"
fi
if [ -n "$library" ]; then
    ran=$(ctest --test-dir "$dir" -C Release -R '^Readme\.Check$' -V |
        sed -n 's/^.*  \(checked in [^ ]* on\|and\) \(lib.*\)$/\2/p')
    [ "$ran" = "$library" ] || fail "the rules ran against \"$ran\", not $library"
    done+=("the rules ran against $library")
fi
case $preset in
default)
    lintian_passes "$dir"/*.deb
    done+=("lintian passes $(basename "$dir"/*.deb)")
    ;;
x86_64-w64-mingw32) # LICENSE and README.md beside bin/, and the .exe under Wine
    unzip -q "$dir"/slice-append-*-win64.zip -d "$tmp"
    ls "$tmp"/slice-append-*/{LICENSE,README.md} >/dev/null
    export WINEPREFIX=$tmp/wine WINEDEBUG=-all PATH=$PATH:/usr/lib/wine
    wine64 "$tmp"/slice-append-*/bin/slice_append.exe </dev/null | cmp - <(printf 'abcde\r\n')
    done+=("the zip's program prints the line under Wine")
    ;;
esac
[ "${#done[@]}" -gt 0 ] || done=("built and tested")
printf '%s\n' "${done[@]}" | paste -sd';' - | sed 's/;/; /g'
