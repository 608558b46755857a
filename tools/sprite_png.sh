#!/usr/bin/env bash
# Exports text sheets (.pxt) as PNGs for review: each frame larger, on a checkerboard, with lines
# between frames. With no arguments it exports every sheet under assets/. The PNGs go to
# build/sprite_png (or --out DIR) and are not committed: the game reads the text itself.
#   tools/sprite_png.sh [--scale N] [--out DIR] [FILE.pxt...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target sprite_png >/dev/null
cd "$root"
has_file=0
for arg in "$@"; do case "$arg" in *.pxt) has_file=1 ;; esac; done
if [ "$has_file" = 0 ]; then
    mapfile -t sheets < <(find assets -name '*.pxt' | sort)
    set -- "$@" "${sheets[@]}"
fi
exec "$build/tools/sprite_png/sprite_png" "$@"
