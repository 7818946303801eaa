#!/bin/sh
# Renders the data file's contact sheet and screenshots of the main screens
# (title, main menu, a campaign level, a duel), taken by the game itself
# through its headless runner.
#
#   scripts/contact_sheet.sh BUILD_DIR OUTDIR
#
# Writes OUTDIR/contact_sheet.png, title.png, main_menu.png, campaign.png
# and duel.png.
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
# Each run below starts with these lines and then goes its own way.
to_main_menu='6000 hold B
6200 hold -
11500 shot title.png
12000 hold B
12200 hold -'
play() {
  { echo "$to_main_menu"; cat; } >"$work/script.txt"
  (cd "$work" && "$build/zelox" --headless --script script.txt >/dev/null)
}

play <<'SCRIPT'
15000 shot main_menu.png
15100 end
SCRIPT

# A new game on slot 1 at "Leicht", flown and fired for a few seconds.
play <<'SCRIPT'
15000 hold B
15100 hold -
15400 hold B
15500 hold -
15800 hold B
15900 hold -
16200 hold B,left
17000 hold B,right
18400 shot campaign.png
18500 end
SCRIPT

# A "Techno" duel in the arena "Level 3": both players fly, fire and shield.
play <<'SCRIPT'
15000 hold down
15100 hold -
15200 hold B
15300 hold -
15500 hold up
15600 hold -
15700 hold B
15800 hold -
16000 hold down
16100 hold -
16200 hold down
16300 hold -
16400 hold B
16500 hold -
16600 hold right,A,L,R
17400 hold down,right,A,X,L,R
18000 hold down,Y,L,R
33000 hold down,Y,L,R,DEL,1
34500 shot duel.png
34600 end
SCRIPT
cp "$work/title.png" "$work/main_menu.png" "$work/campaign.png" "$work/duel.png" "$out/"
echo "wrote $out/contact_sheet.png and the screens title, main_menu, campaign, duel"
