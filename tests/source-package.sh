#!/usr/bin/env bash
# The source package, from a read-only checkout and as a user who cannot
# write to it:
#   bash tests/source-package.sh
# It must hold exactly what git tracks (not a stray TODO.txt, *.orig,
# editor folder or clangd cache), with git's modes. Run as root, it builds
# as nobody. Needs cmake, git and a compiler; about 5 seconds.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
chmod 755 "$tmp"
trap 'chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
fail() {
    echo "source-package.sh: $*" >&2
    exit 1
}

# A checkout of the source tree as it is, uncommitted files and all (but
# what git ignores), committed afresh.
tree=$tmp/tree
mkdir "$tree"
(cd "$src" && git ls-files -coz --exclude-standard | while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then cp --parents -p -t "$tree" "$file"; fi
done)
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=check -c user.email=check@example.org commit -q -m tree
(cd "$tree" && git ls-files) | LC_ALL=C sort >"$tmp/tracked"
# What a working tree gathers, untracked.
mkdir -p "$tree/.vscode" "$tree/.cache/clangd/index"
touch "$tree/TODO.txt" "$tree/src/main.cpp.orig" "$tree/.vscode/settings.json" \
    "$tree/.cache/clangd/index/main.cpp.idx"
chmod -R a-w "$tree"

as=()
build=$tmp/build
mkdir "$build"
if [ "$(id -u)" = 0 ]; then
    chown nobody "$build"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$build")
fi
# Everything as that user runs in the build folder: the folder it is run
# from may be one it cannot enter, and git would stop there.
(cd "$build" && "${as[@]}" git config --global --add safe.directory "$tree" &&
    "${as[@]}" cmake -S "$tree" -B . -G Ninja >/dev/null &&
    "${as[@]}" cpack --config CPackSourceConfig.cmake >/dev/null) ||
    fail "cpack of the sources failed"
tar -tzf "$build"/*-Source.tar.gz | sed -n 's|^[^/]*/||p' | grep -v '/$' | grep . |
    LC_ALL=C sort >"$tmp/packed"
diff "$tmp/tracked" "$tmp/packed" || fail "the source package is not what git tracks (above)"
grep -q '^-rwxr-xr-x .*/bench/startup\.sh$' <<<"$(tar -tzvf "$build"/*-Source.tar.gz)" ||
    fail "bench/startup.sh lost its mode"
echo "source-package.sh: the source package is what git tracks"
