#!/usr/bin/env bash
# The packages: the .deb of Release, Debug and RelWithDebInfo bit for bit the same from two
# clones in different folders under umask 077, lintian clean (lintian_passes, also for
# tests/workflow.sh); the stripped install and its uninstall; BUILDING.md's git archive.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source=tests/scratch.bash
source tests/scratch.bash # $tmp, fail
# shellcheck source=tests/lintian.bash
source tests/lintian.bash
one=$tmp/one/build-Release prefix=$tmp/prefix
export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
for dir in one two/deeper; do
    git clone -q --shared . "$tmp/$dir"
    for type in Release Debug RelWithDebInfo; do
        (cd "$tmp/$dir" && umask 077 && cmake -S . -B "build-$type" -G Ninja -DCMAKE_BUILD_TYPE=$type &&
            cmake --build "build-$type" && cd "build-$type" && cpack -G DEB) >/dev/null
    done
done
for type in Release Debug RelWithDebInfo; do cmp "$tmp"/{one,two/deeper}/build-$type/*.deb; done
# Made under umask 077, it still has 0755 folders.
lintian_passes "$one"/*.deb non-standard-dir-perm extra-license-file duplicate-files binary-has-unneeded-section
cmake --install "$one" --prefix "$prefix" --strip >/dev/null
ls "$prefix"/share/man/man1/slice_append.1.gz "$prefix"/share/doc/slice-append/{LICENSE,README.md} >/dev/null
! grep -q '\.symtab' <<<"$(readelf -SW "$prefix/bin/slice_append")" || fail "--strip left a symbol table"
[ "$("$prefix/bin/slice_append")" = abcde ] || fail "the installed program"
cmake --build "$one" --target uninstall >/dev/null
[ -z "$(ls -A "$prefix")" ] || fail "uninstall left $(find "$prefix")"
git archive --format=tar.gz --prefix=slice-append-1.0.0/ -o "$tmp/source.tar.gz" HEAD # as BUILDING.md has it
[ "$(tar -tzf "$tmp/source.tar.gz" | grep -cv '/$')" = "$(git ls-files | wc -l)" ] || fail "git archive"
# No package_source, whose tarball would hold the whole folder: what git does not track, the builds.
mkdir "$tmp/one/.vscode" && touch "$tmp/one/.vscode/settings.json" "$tmp/one/TODO.txt" "$tmp/one/README.md.orig"
if out=$(cmake --build "$one" --target package_source 2>&1); then
    fail "package_source packed $(tar -tzf "$one"/*-Source.tar.gz | grep -E '^[^/]*/(\.vscode/|TODO\.txt|README\.md\.orig|build-Debug/)$' | xargs)"
fi
grep -qF "unknown target 'package_source'" <<<"$out" || fail "package_source: $out"
[ ! -e "$one/CPackSourceConfig.cmake" ] || fail "$one/CPackSourceConfig.cmake, for cpack --config"
echo "the .deb of each build type the same from two clones, lintian clean; the stripped install" \
    "and its uninstall; BUILDING.md's git archive holds every tracked file, and no package_source"
