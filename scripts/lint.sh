#!/usr/bin/env bash
# The house rules that a machine can check, in seconds:
#   1. every C++ file is formatted as .clang-format says;
#   2. every folder of src includes, besides system headers and its own
#      folder's, only the headers its row of INCLUDE_DIRECTION names, so the
#      calls go one way (HACKING.md, Layout); a reproducer of a wrong
#      include, made in a scratch copy, must fail the check;
#   3. no .cpp file declares shared state with `extern` (it is declared once
#      in include/; `extern "C"` linkage is fine).
# It needs only clang-format (installed by scripts/setup.sh test).
set -uo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
failed=0
fail() {
  echo "lint: $*" >&2
  failed=1
}

mapfile -t sources < <(git ls-files '*.cpp' '*.h')

# 1. Formatting.
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/tmp/zelox-lint-format.$$; then
  grep -oE '^[^ :]+:[0-9]+' /tmp/zelox-lint-format.$$ | sort -u | sed 's/^/  not formatted: /' >&2
  fail "run clang-format -i on the files above"
fi
rm -f /tmp/zelox-lint-format.$$

# 2. The direction of the includes. A row: a folder of src (or one file,
# which its folder's row then does not cover) and what it may include:
# "include/NAME" one header of include/, "src/DIR" any header of that folder.
# Rows of folders that do not exist are skipped; a folder without a row
# fails. The modes see the shell and the platform through include/ alone,
# each the modes below it (game -> campaign, duel -> profile -> shell); the
# shell sees no mode.
SHARED="include/data_index.h include/game_state.h include/game_texts.h include/platform.h"
SHARED+=" include/shell.h include/checkpoint.h"
declare -A INCLUDE_DIRECTION=(
  [src/game]="$SHARED include/game.h include/campaign.h include/duel.h include/profile.h"
  [src/campaign]="$SHARED include/campaign.h include/profile.h"
  [src/duel]="$SHARED include/duel.h include/profile.h"
  [src/profile]="$SHARED include/profile.h"
  [src/shell]="$SHARED include/runner.h src/platform src/demo src/files"
  [src/game/main.cpp]="include/game.h include/runner.h src/platform src/files"
  [src/platform]="include/data_index.h include/platform.h include/runner.h src/demo src/files
                  src/net"
  [src/demo]="include/checkpoint.h include/game_state.h include/platform.h include/runner.h
              include/shell.h src/platform src/files"
  [src/files]="include/game_state.h include/platform.h src/platform"
  [src/net]="include/platform.h include/runner.h src/platform src/demo src/files"
)

# Checks the tree at $1; prints each wrong include, fails if there is one.
check_direction() {
  local root=$1 wrong=0 file rel dir allowed line header entry ok
  while IFS= read -r file; do
    rel=${file#"$root"/}
    dir=$(dirname "$rel")
    if [[ -v INCLUDE_DIRECTION[$rel] ]]; then
      allowed=${INCLUDE_DIRECTION[$rel]}
    elif [[ -v INCLUDE_DIRECTION[$dir] ]]; then
      allowed=${INCLUDE_DIRECTION[$dir]}
    else
      echo "lint: $dir has no row in scripts/lint.sh's INCLUDE_DIRECTION" >&2
      wrong=1
      continue
    fi
    while IFS=: read -r line header; do
      header=$(sed -E 's/.*"(.*)".*/\1/' <<<"$header")
      [[ -f $root/$dir/$header ]] && continue
      ok=0
      for entry in $allowed; do
        if [[ $entry == include/* && $entry == "include/$header" ]] ||
          [[ $entry == src/* && -f $root/$entry/$header ]]; then
          ok=1
          break
        fi
      done
      [[ $ok -eq 1 ]] && continue
      echo "lint: $rel:$line includes \"$header\", which $dir may not (INCLUDE_DIRECTION)" >&2
      wrong=1
    done < <(grep -nE '^#include "' "$file")
  done < <(find "$root/src" -name '*.cpp' -o -name '*.h' | sort)
  return $wrong
}

check_direction "$top" || failed=1

# The check's own test: the reproducer of a profile that reaches up into
# the modes above it, in a scratch copy, must fail.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r src include "$scratch"/
printf '#include "campaign.h"\n#include "duel.h"\n' >>"$scratch/src/profile/shop.cpp"
if check_direction "$scratch" 2>/dev/null; then
  fail "the include check passed src/profile/shop.cpp including campaign.h and duel.h"
fi
rm -rf "$scratch"
trap - EXIT

# 3. No extern declarations in .cpp files.
while IFS= read -r hit; do
  fail "$hit: declare shared state once in include/, not with extern in a .cpp file"
done < <(git ls-files '*.cpp' | xargs grep -nP '^\s*extern\s+(?!"C")' 2>/dev/null)

if [[ $failed -eq 0 ]]; then
  echo "lint: ${#sources[@]} files formatted, includes and externs as the house wants"
fi
exit $failed
