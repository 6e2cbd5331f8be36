#!/bin/sh
# Checks that a Markdown file's tables and code blocks (README.md by default) fit a phone and a
# desktop as GitHub shows them:
# cmark-gfm renders it; headless Chromium (or $CHROMIUM) lays it out with page-width.html's
# styles, 400 and 1000 px wide, in this machine's fonts (fontconfig's stand-ins for GitHub's).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
md=${1:-$here/../README.md}
name=${1:-README.md}
tmp=$(mktemp -d)
# Signals end the script through its EXIT trap, which ignores them while it cleans up.
trap 'trap "" INT TERM HUP; rm -rf "$tmp"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP
cmark-gfm --sourcepos --unsafe -e table -e strikethrough -e autolink -e tagfilter \
    -e tasklist -e footnotes "$md" >"$tmp/body.html"
sed "/<!-- body -->/r $tmp/body.html" "$here/page-width.html" >"$tmp/page.html"
set -- --headless --disable-gpu --disable-quic --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --dump-dom
if [ "$(id -u)" -eq 0 ]; then set -- "$@" --no-sandbox; fi
for width in 400 1000; do
    timeout -k 5 60 "${CHROMIUM:-chromium}" "$@" --user-data-dir="$tmp/profile-$width" \
        --window-size="$width,2000" "file://$tmp/page.html#$width" >"$tmp/$width" 2>"$tmp/log" || {
        cat "$tmp/log" >&2
        echo "page-width: ${CHROMIUM:-chromium} failed at $width px" >&2
        exit 1
    }
done
# Print the lines each page wrote; fail on a FAIL line or on a page that wrote none.
awk -v f="$name" 'sub(/^@@/, "") { gsub(/&lt;/, "<"); gsub(/&gt;/, ">"); gsub(/&amp;/, "\\&")
    print f ":" $0; pages += /^ page /; bad += /^[0-9]*:? FAIL: / }
    END { if (pages != 2) print f ": a page wrote no result"; exit bad || pages != 2 }' \
    "$tmp/400" "$tmp/1000"
echo "page-width: every table and code block of $name fits"
