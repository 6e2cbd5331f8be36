#!/usr/bin/env bash
# The install and the uninstall target, on a build of their own:
#   bash tests/install.sh
# Each case installs, checks where the files went, uninstalls, and checks
# that exactly what the install made is gone. Needs cmake, ninja, git and a
# compiler; about 10 seconds.
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
tmp=$(mktemp -d)
trap 'chattr -R -i "$tmp" 2>/dev/null || true; chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT # chattr fails on a symlink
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
recorded() { # the paths in the record, one a line
    sed -n 's/;[^;]*$//p' "$build/install_record.txt" | tail -n +2
}
keep_record() { cp "$build/install_record.txt" "$tmp/record"; }
record_kept() { # WHAT: left the record as keep_record found it
    cmp -s "$tmp/record" "$build/install_record.txt" || fail "$1 changed the record"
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

case_dir symlinked-folder # a relative prefix, from a folder reached by a symlink
mkdir -p real/sub
ln -s real/sub link
install --prefix "$PWD/prefix" # where ../prefix would be, taken for text
(cd link && install --prefix ../prefix)
installed_at real/prefix
uninstall >/dev/null
installed_at prefix
[ ! -e real/prefix ] || fail "uninstall left $(find real/prefix)"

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

case_dir components # each recorded, into one place, under umask 077; debian's too
(umask 077 && install --prefix "$PWD/prefix" --component debian)
uninstall >/dev/null
empty .
(umask 077 && install --prefix "$PWD/prefix" --component licence)
[ -z "$(find prefix -type d ! -perm 0755)" ] || fail "licence: folders not 0755 under umask 077"
for component in Unspecified debian; do
    install --prefix "$PWD/prefix" --component $component
done
installed_at prefix
[ -f prefix/share/doc/slice-append/copyright ] || fail "no copyright from --component debian"
uninstall >/dev/null
empty .

case_dir cpack-between # CPack's own install into its staging folder
install --prefix "$PWD/prefix"
keep_record
(cd "$build" && cpack -G TGZ >/dev/null && cpack -G ZIP >/dev/null)
record_kept cpack
uninstall >/dev/null
[ ! -e prefix ] || fail "uninstall after cpack left $(find prefix)"

case_dir failed-install # one that fails part way records nothing
install --prefix "$PWD/kept"
keep_record
mkdir other && touch other/share # where the install cannot make a folder
if out=$(timeout 60 cmake --install "$build" --prefix "$PWD/other" 2>&1); then
    fail "installed over a file"
fi
grep -q "what it wrote is not recorded" <<<"$out" || fail "the install did not say: $out"
record_kept "the failed install"
uninstall >/dev/null
[ ! -e kept ] || fail "uninstall left $(find kept)"
[ -f other/bin/slice_append ] || fail "uninstall took what the failed install wrote"

case_dir twice # the second install makes no folder, yet the first one's go
install --prefix "$PWD/prefix"
install --prefix "$PWD/prefix"
uninstall >/dev/null
empty .

# A prefix with characters that CMake might take for syntax or a list (not
# '\', which CMake's own install takes for '/'), and an empty folder that
# was there before, which stays.
case_dir odd-prefix
odd=$'a b c[d]*?$e{f}\'h"i#\xc3\xa9]x['
mkdir -p "$odd/share/kept"
install --prefix "$PWD/$odd/p]q"
installed_at "$odd/p]q"
uninstall >/dev/null
[ "$(cd "$odd" && find . | LC_ALL=C sort | tr '\n' ' ')" = ". ./share ./share/kept " ] ||
    fail "uninstall under an odd prefix left or took: $(find "$odd")"

case_dir refused # a ';' or a newline in the prefix or DESTDIR, before anything is written
install --prefix "$PWD/kept"
keep_record
refused() { # ENV... cmake --install ...: fails, and says why
    if out=$(env "$@" 2>&1); then fail "installed: $*"; fi
    grep -q "no ';' or newline" <<<"$out" || fail "the install did not say why: $out"
}
for odd in 'a;b' $'a\nb'; do
    refused timeout 60 cmake --install "$build" --prefix "$PWD/$odd"
    refused DESTDIR="$PWD/$odd" timeout 60 cmake --install "$build" --prefix /usr
done
[ "$(ls -A)" = kept ] || fail "a refused install wrote: $(ls -A)"
record_kept "a refused install"
uninstall >/dev/null
empty .

case_dir changed-file # one that the install did not write as it is now stays
install --prefix "$PWD/prefix"
echo edited >>prefix/share/doc/slice-append/README.md
if out=$(uninstall 2>&1); then fail "uninstall passed over a changed file"; fi
grep -q "README.md (changed since the install)" <<<"$out" || fail "uninstall did not say why: $out"
[ "$(tail -n 1 prefix/share/doc/slice-append/README.md)" = edited ] ||
    fail "uninstall removed a changed file"
[ ! -e prefix/bin ] || fail "uninstall left prefix/bin"

case_dir cannot-remove # a file uninstall cannot remove fails it, and stays in the record
install --prefix "$PWD/prefix"
if [ "$(id -u)" = 0 ]; then # root may remove a file in a read-only folder
    chattr +i prefix/bin/slice_append
    unlock=(chattr -i prefix/bin/slice_append)
else
    chmod a-w prefix/bin
    unlock=(chmod u+w prefix/bin)
fi
if out=$(uninstall 2>&1); then fail "uninstall passed over a file it could not remove"; fi
grep -q "slice_append (cannot be removed)" <<<"$out" || fail "uninstall did not say why: $out"
[ "$(recorded)" = "$(printf '%s\n' "$PWD/prefix/bin/slice_append" "$PWD/prefix/bin" "$PWD/prefix")" ] ||
    fail "the record does not list what is left: $(recorded)"
"${unlock[@]}"
uninstall >/dev/null
empty .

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

case_dir added-rule # a file that a new rule installs is uninstalled with the others
mkdir tree
(cd "$src" && git ls-files -coz --exclude-standard | while IFS= read -r -d '' file; do
    if [ -f "$file" ]; then cp --parents -t "$tmp/added-rule/tree" "$file"; fi
done)
echo 'install(FILES README.md DESTINATION share/doc/slice-append RENAME NOTES.md)' >>tree/CMakeLists.txt
build=$tmp/added-rule/build
cmake -S tree -B "$build" -G Ninja >/dev/null
cmake --build "$build" >/dev/null
install --prefix "$PWD/prefix"
[ -f prefix/share/doc/slice-append/NOTES.md ] || fail "the added rule installed nothing"
uninstall >/dev/null
[ "$(ls -A)" = "$(printf 'build\ntree')" ] || fail "uninstall left $(find prefix)"
echo "install.sh: every case passes"
