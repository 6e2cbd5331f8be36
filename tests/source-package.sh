#!/usr/bin/env bash
# The source package (the target source-package), from a read-only checkout
# and, run as root, as nobody, who cannot write to it:
#   bash tests/source-package.sh
# It must hold exactly what git tracks (not a stray TODO.txt, *.orig, editor
# folder or clangd cache), each with git's mode, a symlink as a symlink (and
# the file outside the tree that it names untouched), a name with a '['
# too. Needs cmake, ninja, git and a compiler; about 5 seconds.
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
# what git ignores), with a symlink and an odd name, committed afresh.
tree=$tmp/tree
mkdir "$tree"
(cd "$src" && git ls-files -coz --exclude-standard | while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then cp --parents -p -t "$tree" "$file"; fi
done)
echo "not the tree's" >"$tmp/outside"
chmod 600 "$tmp/outside"
ln -s "$tmp/outside" "$tree/outside"
touch "$tree/notes[draft"
git -C "$tree" init -q
git -C "$tree" add -A
git -C "$tree" -c user.name=check -c user.email=check@example.org commit -q -m tree
# Each tracked path with the mode that tar lists for git's.
git -C "$tree" ls-files -s | sed -e 's/^100755 [^\t]*\t/-rwxr-xr-x /' \
    -e 's/^100644 [^\t]*\t/-rw-r--r-- /' -e 's/^120000 [^\t]*\t/lrwxrwxrwx /' |
    LC_ALL=C sort >"$tmp/tracked"
# What a working tree gathers, untracked.
mkdir -p "$tree/.vscode" "$tree/.cache/clangd/index"
touch "$tree/TODO.txt" "$tree/src/main.cpp.orig" "$tree/.vscode/settings.json" \
    "$tree/.cache/clangd/index/main.cpp.idx"
chmod -R a-w "$tree"

# Everything as that user runs in the build folder: the folder it is run
# from may be one it cannot enter, and git would stop there. git works in
# a tree of another user's only if told it is safe, here by environment.
build=$tmp/build
mkdir "$build"
as=(env GIT_CONFIG_COUNT=1 GIT_CONFIG_KEY_0=safe.directory "GIT_CONFIG_VALUE_0=$tree")
if [ "$(id -u)" = 0 ]; then
    chown nobody "$build" "$tmp/outside"
    as=(setpriv --reuid=nobody --regid=nogroup --clear-groups "${as[@]}" HOME="$build")
fi
cd "$build"
"${as[@]}" cmake -S "$tree" -B . -G Ninja >/dev/null
"${as[@]}" cmake --build . --target source-package >/dev/null || fail "the source package failed"
tar -tzvf ./*-Source.tar.gz | grep -v '/$' | sed -E 's|^(\S+) +(\S+ +){4}[^/]*/|\1 |; s| -> .*||' |
    LC_ALL=C sort >"$tmp/packed"
diff "$tmp/tracked" "$tmp/packed" || fail "the source package is not what git tracks (above)"
[ "$(stat -c %a "$tmp/outside")" = 600 ] || fail "the package changed the mode of a file outside"
# CPack's own source package would take the folder as it is: it is refused.
if "${as[@]}" cpack --config CPackSourceConfig.cmake >/dev/null 2>&1; then
    fail "cpack made a source package"
fi
echo "source-package.sh: the source package is what git tracks"
