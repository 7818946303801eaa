#!/usr/bin/env bash
# Sets up what is missing, builds Zelox and its data, and starts the game.
# Options are passed to the game (for example --scale 4 or --fullscreen).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup.sh" play
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=Release -DZELOX_TESTS=OFF >/dev/null
cmake --build "$top/build" -j"$(nproc)" --target zelox
cd "$top/build/data"
exec ../zelox "$@"
