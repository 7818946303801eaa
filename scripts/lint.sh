#!/usr/bin/env bash
# The house rules that a machine can check, in seconds:
#   1. every C++ file is formatted as .clang-format says;
#   2. the game's rooms (src/campaign, src/duel, src/profile, src/game)
#      include only the shared headers of include/, their own room's private
#      headers and system headers: they reach the shell and the platform
#      through include/ alone;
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

# 2. The rooms' includes.
for room in src/campaign src/duel src/profile src/game; do
  [[ -d $room ]] || continue
  while IFS=: read -r file line include; do
    header=$(sed -E 's/.*"(.*)".*/\1/' <<<"$include")
    [[ -f include/$header || -f $room/$header ]] && continue
    fail "$file:$line includes \"$header\", which is neither in include/ nor in $room/"
  done < <(grep -nE '^#include "' "$room"/*.cpp "$room"/*.h 2>/dev/null | sed -E 's/^([^:]*):([0-9]*):/\1:\2:/')
done

# 3. No extern declarations in .cpp files.
while IFS= read -r hit; do
  fail "$hit: declare shared state once in include/, not with extern in a .cpp file"
done < <(git ls-files '*.cpp' | xargs grep -nP '^\s*extern\s+(?!"C")' 2>/dev/null)

if [[ $failed -eq 0 ]]; then
  echo "lint: ${#sources[@]} files formatted, includes and externs as the house wants"
fi
exit $failed
