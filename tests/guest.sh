#!/usr/bin/env bash
# slice_append as a guest of another project (tests/guest/), vendored with
# add_subdirectory and with FetchContent:
#   bash tests/guest.sh
# The host configures with no build type, a folder of its own for programs,
# its own `uninstall` target and CPack settings (a clash or a takeover fails
# it); then the guest's program builds into the host's folder in each
# configuration, and the host's tests, and no test of the guest, run; every
# target the guest defines carries its prefix. Needs
# cmake, ninja and a compiler; about 30 seconds.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail

# The vendoring, the generator, and the configurations built (with no
# build type, the asserts stay on: the host's tests run in the first).
for case in "add_subdirectory|Ninja|" "FetchContent|Ninja Multi-Config|Debug Release"; do
    IFS='|' read -r vendor generator configs <<<"$case"
    echo "guest.sh: $vendor, $generator"
    build=$tmp/$vendor
    cmake -S "$src/tests/guest" -B "$build" -G "$generator" -DSLICE_APPEND_VENDOR="$vendor" \
        "-DSLICE_APPEND_SOURCE=$src" >/dev/null
    for config in ${configs:-""}; do
        cmake --build "$build" --config "$config" >/dev/null
        [ -x "$build/bin/${config:+$config/}slice_append" ] ||
            fail "the guest's $config program is not in the host's folder: $(find "$build" -name slice_append -type f)"
    done
    tests=$(ctest --test-dir "$build" -N)
    [ "$(grep -c 'Test *#' <<<"$tests")" = 2 ] || fail "the host's tests are not the only ones: $tests"
    ctest --test-dir "$build" -C "${configs%% *}" --output-on-failure >/dev/null || fail "the host's tests fail"
    grep -q "the host's uninstall" <<<"$(cmake --build "$build" --target uninstall)" ||
        fail "uninstall is not the host's"
    for setting in 'CPACK_PACKAGE_NAME "host"' 'CPACK_GENERATOR "TGZ"'; do
        grep -qxF "set($setting)" "$build/CPackConfig.cmake" ||
            fail "CPack's settings are not the host's: no $setting"
    done
    # The host's install holds nothing of the guest's unless the host asks.
    cmake --install "$build" --prefix "$build/prefix" >/dev/null
    [ ! -e "$build/prefix" ] || fail "the host's install holds $(find "$build/prefix")"
done

# Asked, the guest installs its program with the host's.
build=$tmp/install
cmake -S "$src/tests/guest" -B "$build" -G Ninja "-DSLICE_APPEND_SOURCE=$src" \
    -DSLICE_APPEND_INSTALL=ON >/dev/null
cmake --build "$build" >/dev/null
cmake --install "$build" --prefix "$build/prefix" >/dev/null
[ "$("$build/prefix/bin/slice_append")" = abcde ] || fail "the host's install of the guest"
# Asked, it adds its tests to the host's, and they pass there, under a host
# that builds no position-independent code.
build=$tmp/developer-mode
cmake -S "$src/tests/guest" -B "$build" -G Ninja "-DSLICE_APPEND_SOURCE=$src" \
    -DSLICE_APPEND_DEVELOPER_MODE=ON -DCMAKE_POSITION_INDEPENDENT_CODE=OFF >/dev/null
cmake --build "$build" >/dev/null
[ "$(ctest --test-dir "$build" -N | grep -c 'Test *#')" -gt 2 ] || fail "no test of the guest's"
ctest --test-dir "$build" --output-on-failure -j4 >/dev/null || fail "the guest's tests fail"
echo "guest.sh: every case passes"
