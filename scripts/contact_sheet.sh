#!/bin/sh
# Renders the data file's contact sheet and screenshots of the title and the
# main menu, taken by the game itself through its headless runner.
#
#   scripts/contact_sheet.sh BUILD_DIR OUTDIR
#
# Writes OUTDIR/contact_sheet.png, OUTDIR/title.png and OUTDIR/main_menu.png.
set -eu

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR OUTDIR" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)

"$build/tools/assets/zelox_assets" --contact-sheet "$build/data/zelox.dat" "$out/contact_sheet.png"

# The game runs in a scratch directory, since it writes log.txt there.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ln -s "$build/data/zelox.dat" "$build/data/tbild.pcx" "$work/"
# Virtual milliseconds: start-up ends after about 5 s; a button leads through
# the start-up jokes (3 s) into the title's fade-in (about 1.9 s); a second
# button fades it out (about 1.9 s) into the main menu.
cat >"$work/script.txt" <<'SCRIPT'
6000 hold B
6200 hold -
11500 shot title.png
12000 hold B
12200 hold -
15000 shot main_menu.png
15100 end
SCRIPT
(cd "$work" && "$build/zelox" --headless --script script.txt >/dev/null)
cp "$work/title.png" "$work/main_menu.png" "$out/"
echo "wrote $out/contact_sheet.png $out/title.png $out/main_menu.png"
