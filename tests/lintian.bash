# lintian_passes DEB [TAG...]: lintian -I --pedantic passes the .deb, and reports none of the
# tags given; as root, lintian adds a note on stderr, which is dropped.
lintian_passes() {
    local out tag
    out=$(lintian -I --pedantic --fail-on error,warning "$1" 2> >(grep -v 'root privileges' >&2)) ||
        { echo "lintian: $out" >&2; return 1; }
    for tag in "${@:2}"; do
        ! grep -q "$tag" <<<"$out" || { echo "lintian reports $tag on $1" >&2; return 1; }
    done
}
