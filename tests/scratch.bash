# Sourced by the test scripts: $tmp, a folder of their own that goes when the script ends;
# a signal ends the script through that EXIT trap, which ignores further ones while it cleans
# up; fail MESSAGE names the script and ends it.
tmp=$(mktemp -d)
trap 'trap "" INT TERM HUP; chmod -R u+w "$tmp"; rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
fail() {
    echo "$(basename "$0"): $*" >&2
    exit 1
}
