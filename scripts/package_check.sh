#!/usr/bin/env bash
# Checks a built zelox package (default: build-deb/zelox_*.deb):
#   1. it holds the command, the data, the desktop entry, the icons, the
#      compressed manual page, the README, the copyright and the metainfo,
#      and depends on no ISA-L;
#   2. its metainfo passes `appstreamcli validate` (without the network),
#      and its copyright carries the licence of the project's LICENSE;
#   3. unpacked with `dpkg-deb -x` into a scratch directory, its
#      usr/games/zelox plays headless from a script to the main menu with a
#      fresh HOME and nothing else in its environment: it reads the data
#      beside itself (seen by strace) and writes only its log into
#      ~/.local/share/zelox and the trace named on its command line.
# scripts/package.sh runs it after building; it needs dpkg-deb, appstream
# and strace, which package.sh installs.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

if [[ $# -gt 0 ]]; then
  debs=("$@")
else
  shopt -s nullglob
  debs=("$top"/build-deb/zelox_*.deb)
  shopt -u nullglob
fi
if [[ ${#debs[@]} -ne 1 || ! -f "${debs[0]}" ]]; then
  echo "package check: want exactly one zelox package, found: ${debs[*]:-none}" >&2
  exit 2
fi
deb=${debs[0]}

failures=0
fail() {
  echo "package check: FAILED: $*" >&2
  failures=$((failures + 1))
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root=$scratch/root        # the unpacked package
home=$scratch/home        # the player's fresh home
start=$scratch/start      # where the command is started
player_dir=$home/.local/share/zelox
data_dir=$root/usr/share/games/zelox
metainfo=usr/share/metainfo/io.github.zelox.zelox.metainfo.xml

echo "=== Package check: ${deb#"$top"/}"

# Step 1: the files a player's system needs from the package.
wanted=(usr/games/zelox usr/share/games/zelox/zelox.dat usr/share/games/zelox/tbild.pcx
        usr/share/applications/zelox.desktop usr/share/man/man6/zelox.6.gz
        usr/share/doc/zelox/copyright usr/share/doc/zelox/README.md.gz "$metainfo")
for size in 32 48 64 128; do
  wanted+=("usr/share/icons/hicolor/${size}x${size}/apps/zelox.png")
done
contents=$(dpkg-deb -c "$deb" | awk '{ print $6 }' | sed 's|^\./||')
for file in "${wanted[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "$file is not in the package"
done

# The libraries it depends on are those the game plays with: its CRC-32
# is zlib's, not ISA-L's (debian/rules).
depends=$(dpkg-deb -f "$deb" Depends)
[[ $depends != *libisal* ]] || fail "the package depends on ISA-L: $depends"

# Step 2: the metainfo, as software centres read it.
dpkg-deb -x "$deb" "$root"
appstreamcli validate --no-net --pedantic --strict "$root/$metainfo" ||
  fail "the metainfo does not pass appstreamcli validate"
# The licence's text: LICENSE from its permission notice on, and the last
# paragraph of the copyright file without its field name and indentation.
licence_text() { sed -n '/^Permission is hereby granted/,$p' "$1"; }
copyright_text() {
  sed -n '/^License: Expat$/,$p' "$1" | tail -n +2 | sed 's/^ //; s/^\.$//' | licence_text /dev/stdin
}
[[ $(licence_text "$top/LICENSE") == "$(copyright_text "$root/usr/share/doc/zelox/copyright")" ]] ||
  fail "the copyright file's licence is not the text of LICENSE"

# Step 3: the unpacked game, headless, to the main menu and out.
mkdir "$home" "$start"
cat >"$start/script.txt" <<'EOF'
0 hold -
5100 hold B
5200 hold -
11000 hold B
11100 hold -
14000 end
EOF
snapshot() { (cd "$1" && find . -printf '%p %y %s %m %T@\n' | sort); }
before=$(snapshot "$root")
status=0
(cd "$start" && env -i PATH=/usr/bin:/bin HOME="$home" \
  strace -f -y -o "$scratch/strace.txt" \
  -e trace=%file \
  "$root/usr/games/zelox" --headless --script script.txt --trace trace.txt \
  >"$scratch/stdout.txt" 2>"$scratch/stderr.txt") || status=$?
if [[ $status -ne 0 ]]; then
  fail "the unpacked zelox exited with $status: $(cat "$scratch/stderr.txt")"
fi
grep -q " frame " "$start/trace.txt" 2>/dev/null || fail "the trace shows no frame"
[[ $(head -n 1 "$player_dir/log.txt" 2>/dev/null) == "Program started----" ]] ||
  fail "no start-up log in $player_dir"

# What the run left: the home holds the player's directory and its log, the
# start directory the script and the trace, the package is unchanged.
home_files=$(cd "$home" && find . | sort | tr '\n' ' ')
[[ $home_files == ". ./.local ./.local/share ./.local/share/zelox ./.local/share/zelox/log.txt " ]] ||
  fail "the home holds: $home_files"
start_files=$(cd "$start" && find . | sort | tr '\n' ' ')
[[ $start_files == ". ./script.txt ./trace.txt " ]] || fail "the start directory holds: $start_files"
[[ $(snapshot "$root") == "$before" ]] || fail "the run changed the unpacked package"

# What the run did, by the system calls that succeeded: the data opened
# from the unpacked package only, files written only into the player's
# directory and the trace, directories made only up to the player's one.
checked=$(awk -v data="$data_dir/" -v player="$player_dir/" -v trace="$start/trace.txt" \
  -v home="$home" '
  / = -1 / { next }                                  # failed calls change nothing
  /(zelox\.dat|tbild\.pcx)/ && /open/ {
    if (match($0, /= [0-9]+<[^>]*>/)) {
      path = substr($0, RSTART, RLENGTH); sub(/^= [0-9]+</, "", path); sub(/>$/, "", path)
      if (index(path, data) == 1) found[path] = 1; else print "data read from " path
    }
  }
  /open/ && /O_WRONLY|O_RDWR|O_CREAT/ {
    if (match($0, /= [0-9]+<[^>]*>/)) {
      path = substr($0, RSTART, RLENGTH); sub(/^= [0-9]+</, "", path); sub(/>$/, "", path)
      if (index(path, player) != 1 && path != trace) print "wrote " path
    } else print "wrote an unknown file: " $0
  }
  /^[0-9]+ (mkdir|mkdirat|rmdir|unlink|unlinkat|rename|renameat|renameat2|link|linkat|symlink|symlinkat|chmod|fchmodat|truncate|utimensat)\(/ {
    if ($2 ~ /^mkdir\("/) {
      path = $2; sub(/^mkdir\("/, "", path); sub(/",$/, "", path)
      if (index(player "", path "/") == 1 && index(path, home "/") == 1) next
    }
    print "changed the file system: " $0
  }
  END {
    if (!found[data "zelox.dat"]) print "zelox.dat was not read from " data
    if (!found[data "tbild.pcx"]) print "tbild.pcx was not read from " data
  }' "$scratch/strace.txt")
if [[ -n $checked ]]; then
  while IFS= read -r line; do fail "$line"; done <<<"$checked"
fi

if [[ $failures -ne 0 ]]; then
  echo "package check: $failures failed" >&2
  exit 1
fi
echo "package check: the package holds its files, its metainfo validates, and the unpacked"
echo "game played headless from its own data, writing only into ~/.local/share/zelox"
