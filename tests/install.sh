#!/usr/bin/env bash
# The install and the uninstall target, on a build of their own:
#   bash tests/install.sh
# Each case installs, checks where the files went, uninstalls, and checks
# that exactly what the install made is gone. Needs cmake, ninja and a
# compiler; about 15 seconds.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() {
    echo "install.sh: $*" >&2
    exit 1
}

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
case_dir() { # NAME: a fresh, empty current folder for one case
    echo "install.sh: $1"
    mkdir "$tmp/$1"
    cd "$tmp/$1"
}

case_dir relative-prefix # whose first folder does not exist yet, under umask 077
(umask 077 && install --prefix rel/x)
installed_at rel/x
[ -z "$(find rel -type d ! -perm 0755)" ] || fail "folders not 0755 under umask 077"
uninstall >/dev/null
empty .

case_dir relative-destdir
DESTDIR=stage install --prefix /usr
installed_at stage/usr
uninstall >/dev/null
empty .

case_dir real-beside-staged # the last install is the staged one
install --prefix "$PWD/prefix"
DESTDIR=$PWD/stage install --prefix "$PWD/prefix"
DESTDIR=$PWD/stage uninstall >/dev/null
installed_at prefix
[ ! -e stage ] || fail "uninstall left $(find stage)"

case_dir staged-over-packaged # the files at the prefix are not this build's
mkdir -p prefix/bin
echo "another package's" >prefix/bin/slice_append
DESTDIR=$PWD/stage install --prefix "$PWD/prefix"
uninstall >/dev/null
[ "$(cat prefix/bin/slice_append)" = "another package's" ] || fail "uninstall took prefix/bin"
[ ! -e stage ] || fail "uninstall left $(find stage)"

case_dir root-prefix # --prefix /, which the install script makes ""
mkdir -p "root$PWD/bin" # where a prefix of "" under the current folder would be
echo "another package's" >"root$PWD/bin/slice_append"
DESTDIR=$PWD/root install --prefix /
installed_at root
uninstall >/dev/null
[ "$(find root -type f)" = "root$PWD/bin/slice_append" ] || fail "uninstall left or took: $(find root)"

case_dir components # each recorded, into one place, under umask 077
(umask 077 && install --prefix "$PWD/prefix" --component licence)
[ -z "$(find prefix -type d ! -perm 0755)" ] || fail "licence: folders not 0755 under umask 077"
install --prefix "$PWD/prefix" --component Unspecified
installed_at prefix
uninstall >/dev/null
empty .

case_dir cpack-between # CPack's own install into its staging folder
install --prefix "$PWD/prefix"
(cd "$build" && cpack -G TGZ >/dev/null && cpack -G ZIP >/dev/null)
uninstall >/dev/null
[ ! -e prefix ] || fail "uninstall after cpack left $(find prefix)"

case_dir failed-install # one that fails part way leaves the one before alone
install --prefix "$PWD/kept"
mkdir other && touch other/share # where the install cannot make a folder
if timeout 60 cmake --install "$build" --prefix "$PWD/other" >/dev/null 2>&1; then
    fail "installed over a file"
fi
uninstall >/dev/null
installed_at kept

case_dir twice # the second install makes no folder, yet the first one's go
install --prefix "$PWD/prefix"
install --prefix "$PWD/prefix"
uninstall >/dev/null
empty .

# A prefix with characters that CMake might take for syntax (not '\',
# which CMake's own install takes for '/'), and an empty folder that was
# there before, which stays.
case_dir odd-prefix
odd=$'a;b c[d]*?$e{f}\'h"i\nj;#'
mkdir -p "$odd/share/kept"
install --prefix "$PWD/$odd/p;q"
installed_at "$odd/p;q"
uninstall >/dev/null
[ "$(cd "$odd" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./share ./share/kept " ] ||
    fail "uninstall under an odd prefix left or took: $(find "$odd")"

case_dir changed-file # one that the install did not write as it is now stays
install --prefix "$PWD/prefix"
echo edited >>prefix/share/doc/slice-append/README.md
if out=$(uninstall 2>&1); then fail "uninstall passed over a changed file"; fi
grep -q "changed since the install" <<<"$out" || fail "uninstall did not say why: $out"
[ "$(tail -n 1 prefix/share/doc/slice-append/README.md)" = edited ] ||
    fail "uninstall removed a changed file"
[ ! -e prefix/bin ] || fail "uninstall left prefix/bin"

case_dir absolute-mandir # an absolute CMAKE_INSTALL_<dir> is not under the prefix
cmake "$build" "-DCMAKE_INSTALL_MANDIR=$PWD/man" >/dev/null
install --prefix "$PWD/prefix"
[ -f man/man1/slice_append.1.gz ] || fail "no man/man1/slice_append.1.gz"
uninstall >/dev/null
cmake "$build" -DCMAKE_INSTALL_MANDIR=share/man >/dev/null
empty .

case_dir nothing-to-remove
out=$(uninstall) || fail "uninstall with nothing installed failed"
grep -q "Nothing to uninstall" <<<"$out" || fail "uninstall did not say so: $out"
empty .
echo "install.sh: every case passes"
