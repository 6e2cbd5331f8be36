#!/usr/bin/env bash
# The install and the uninstall target, on a build of their own:
#   bash tests/install.sh
# Each case installs, checks where the files went, uninstalls, and checks
# that the files are gone, and the folders they leave empty under the prefix,
# and nothing else. Needs cmake, ninja, git and a compiler; about 10 seconds.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=tests/scratch.bash
source "$src/tests/scratch.bash" # $tmp, fail
trap 'trap "" INT TERM HUP; chattr -R -i "$tmp" 2>/dev/null || true; chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT # chattr fails on a symlink

build=$tmp/build
cmake -S "$src" -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
# Stock CMake never takes this long; the install once hung at 100% CPU.
install() { timeout 60 cmake --install "$build" "$@" >/dev/null || fail "cmake --install $*"; }
uninstall() { timeout 60 cmake --build "$build" --target uninstall; }
files=(bin/slice_append share/man/man1/slice_append.1.gz share/doc/slice-append/LICENSE
    share/doc/slice-append/README.md)
installed_at() { # ROOT: the four files are there, and the program runs
    local file
    for file in "${files[@]}"; do
        [ -f "$1/$file" ] || fail "no $1/$file"
    done
    [ "$("$1/bin/slice_append")" = abcde ] || fail "$1/bin/slice_append"
}
empty() { # FOLDER
    [ -z "$(ls -A "$1")" ] || fail "left in $1: $(cd "$1" && find . -mindepth 1)"
}
fails() { # WHAT COMMAND...: fails, and names WHAT
    local out
    if out=$("${@:2}" 2>&1); then fail "passed: ${*:2}"; fi
    grep -qF -- "$1" <<<"$out" || fail "did not name $1: $out"
}
case_dir() { # NAME: a fresh, empty current folder for one case
    echo "install.sh: $1"
    mkdir "$tmp/$1"
    cd "$tmp/$1"
}

case_dir relative-prefix # whose first folder does not exist yet
install --prefix rel/x
installed_at rel/x
uninstall >/dev/null
empty rel/x

case_dir relative-destdir # spelt with a trailing slash, then without
DESTDIR=stage/ install --prefix /usr
DESTDIR=stage install --prefix /usr
installed_at stage/usr
uninstall >/dev/null
empty stage/usr

case_dir script-install # cmake -P cmake_install.cmake, a relative prefix under DESTDIR
DESTDIR=$PWD/stage cmake -DCMAKE_INSTALL_PREFIX=rel -P "$build/cmake_install.cmake" >/dev/null
installed_at "stage$PWD/rel"
uninstall >/dev/null
empty "stage$PWD/rel"

case_dir symlinked-prefix # reached through a symlink: the files are where it points
mkdir real
ln -s real link
install --prefix "$PWD/link"
installed_at real
uninstall >/dev/null
empty real
[ -L link ] || fail "uninstall took the symlink"

case_dir folder-symlink # one out of the prefix (GNU stow folds folders so) is refused, and none goes
install --prefix "$PWD/p"
mkdir mine && echo mine | tee mine/README.md >mine/LICENSE
rm -r p/share/doc/slice-append
ln -s "$PWD/mine" p/share/doc/slice-append
fails "p/share/doc/slice-append/README.md (through the folder symlink $PWD/p/share/doc/slice-append)" uninstall
[ "$(cat mine/LICENSE mine/README.md)" = $'mine\nmine' ] || fail "uninstall took the user's files"
for file in bin/slice_append share/man/man1/slice_append.1.gz; do
    [ -f "p/$file" ] || fail "uninstall removed p/$file"
done
install --prefix "$PWD/q" # one to elsewhere in the prefix is fine
mv q/share/doc q/moved
ln -s ../moved q/share/doc
uninstall >/dev/null
[ -z "$(find q -type f)" ] || fail "uninstall left $(find q -type f)"

case_dir staged-beside-real # after a staged install, uninstall never touches the prefix
install --prefix "$PWD/prefix"
DESTDIR=$PWD/stage install --prefix "$PWD/prefix"
for destdir in "" "$PWD/stage" "$PWD/elsewhere"; do # whatever DESTDIR says now
    DESTDIR=$destdir uninstall >/dev/null
done
installed_at prefix
empty "stage$PWD/prefix"

case_dir staged-over-packaged # the files at the prefix are not this build's
mkdir -p prefix/bin
echo "another package's" >prefix/bin/slice_append
DESTDIR=$PWD/stage install --prefix "$PWD/prefix"
uninstall >/dev/null
[ "$(cat prefix/bin/slice_append)" = "another package's" ] || fail "uninstall took prefix/bin"
empty "stage$PWD/prefix"

case_dir root-prefix # --prefix / under DESTDIR: a file where a prefix of "" would be stays
mkdir -p "root$PWD/bin"
echo "another package's" >"root$PWD/bin/slice_append"
DESTDIR=$PWD/root install --prefix /
installed_at root
uninstall >/dev/null
[ "$(find root -type f)" = "root$PWD/bin/slice_append" ] || fail "uninstall left or took: $(find root)"

case_dir cpack-between # CPack installs by component: the manifest stays the user's
install --prefix "$PWD/prefix"
(cd "$build" && cpack -G TGZ >/dev/null && cpack -G DEB >/dev/null)
uninstall >/dev/null
empty prefix

case_dir failed-install # one that fails part way leaves the last manifest as it was
install --prefix "$PWD/kept"
mkdir other && touch other/share # where the install cannot make a folder
if timeout 60 cmake --install "$build" --prefix "$PWD/other" >/dev/null 2>&1; then
    fail "installed over a file"
fi
uninstall >/dev/null
empty kept
[ -f other/bin/slice_append ] || fail "uninstall took what the failed install wrote"

case_dir twice # and a second uninstall has nothing left to do
install --prefix "$PWD/prefix"
install --prefix "$PWD/prefix"
uninstall >/dev/null
empty prefix
uninstall >/dev/null

# A prefix with characters that CMake might take for syntax or a list (not
# '\', which CMake's own install takes for '/'), and an empty folder that
# was there before, which stays.
case_dir odd-prefix
odd=$'a b c[d]*?$e{f}\'h"i#\xc3\xa9]x['
mkdir -p "$odd/share/kept"
install --prefix "$PWD/$odd/p]q"
installed_at "$odd/p]q"
uninstall >/dev/null
[ "$(cd "$odd" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./p]q ./share ./share/kept " ] ||
    fail "uninstall under an odd prefix left or took: $(find "$odd")"
[ -z "$(ls -A "$odd/p]q")" ] || fail "uninstall left $(find "$odd/p]q")"

case_dir code-prefix # one that would end a bracket argument is data, never run
mkdir victim && touch victim/kept
code=$PWD/x']==])'$'\n''file(REMOVE_RECURSE "'$PWD/victim'")'$'\n''set(y [==['
install --prefix "$code"
fails "code-prefix/x]==])" uninstall
[ -f victim/kept ] || fail "uninstall ran the prefix as CMake code"
installed_at "$code"

case_dir list-prefix # CMake's manifest splits a path at ';': named, and nothing else taken
install --prefix "$PWD/a;b"
installed_at "a;b"
fails "list-prefix/a" uninstall
fails "b/bin/slice_append" uninstall # still there to try again
[ -f "a;b/bin/slice_append" ] || fail "uninstall took a file it said it left"

case_dir split-prefix # a ';' or a newline before an absolute path: not another install's file
mkdir -p other/bin
echo "another program" >other/bin/slice_append
for split in ';' $'\n'; do
    install --prefix "$PWD/a$split$PWD/other"
    fails "$PWD/other/bin/slice_append" uninstall
    [ "$(cat other/bin/slice_append)" = "another program" ] || fail "uninstall took other/bin/slice_append"
    installed_at "$PWD/a$split$PWD/other"
done

case_dir not-a-file # a folder or a named pipe where a file was: named, never opened
install --prefix "$PWD/prefix"
rm prefix/bin/slice_append prefix/share/doc/slice-append/README.md
mkdir prefix/bin/slice_append
mkfifo prefix/share/doc/slice-append/README.md
fails "prefix/share/doc/slice-append/README.md" uninstall
fails "prefix/bin/slice_append" uninstall
[ -p prefix/share/doc/slice-append/README.md ] || fail "uninstall took the named pipe"
[ ! -e prefix/share/man ] || fail "uninstall left prefix/share/man"
rmdir prefix/bin/slice_append
rm prefix/share/doc/slice-append/README.md
fails "slice_append" uninstall # gone by hand: not there to remove

case_dir cannot-remove # named, and kept for another try once it can be
install --prefix "$PWD/prefix"
if [ "$(id -u)" = 0 ]; then # root may remove a file in a read-only folder
    chattr +i prefix/bin/slice_append
    unlock=(chattr -i prefix/bin/slice_append)
else
    chmod a-w prefix/bin
    unlock=(chmod u+w prefix/bin)
fi
fails "prefix/bin/slice_append" uninstall
[ ! -e prefix/share ] || fail "uninstall left prefix/share"
"${unlock[@]}"
uninstall >/dev/null
empty prefix

case_dir absolute-mandir # an absolute CMAKE_INSTALL_<dir> is outside the prefix
cmake "$build" "-DCMAKE_INSTALL_MANDIR=$PWD/man" >/dev/null
install --prefix "$PWD/prefix"
[ -f man/man1/slice_append.1.gz ] || fail "no man/man1/slice_append.1.gz"
uninstall >/dev/null
cmake "$build" -DCMAKE_INSTALL_MANDIR=share/man >/dev/null
[ "$(find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./man ./man/man1 ./prefix " ] ||
    fail "uninstall left or took: $(find .)"

case_dir nothing-to-remove
out=$(cmake -E env DESTDIR= cmake -DBUILD="$tmp/none" -P "$src/cmake/uninstall.cmake") ||
    fail "uninstall with nothing installed failed"
grep -q "Nothing to uninstall" <<<"$out" || fail "uninstall did not say so: $out"

case_dir added-rule # a file that a new rule installs into a new folder goes, and the folder
mkdir tree
(cd "$src" && git ls-files -coz --exclude-standard | while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then cp --parents -t "$tmp/added-rule/tree" "$file"; fi
done)
echo 'install(FILES README.md DESTINATION share/slice-append/examples)' >>tree/CMakeLists.txt
build=$tmp/added-rule/build
cmake -S tree -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
install --prefix "$PWD/prefix"
[ -f prefix/share/slice-append/examples/README.md ] || fail "the added rule installed nothing"
uninstall >/dev/null
empty prefix
echo "install.sh: every case passes"
