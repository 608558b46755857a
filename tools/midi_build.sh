#!/usr/bin/env bash
# Writes every assets/music/NAME.mid from its score NAME.score.json (or only those given).
#   tools/midi_build.sh [SCORE.score.json...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target midi_build >/dev/null
cd "$root"
if [ $# -eq 0 ]; then mapfile -t scores < <(find assets -name '*.score.json' | sort); set -- "${scores[@]}"; fi
for score in "$@"; do
    "$build/tools/midi_build/midi_build" "$score" "${score%.score.json}.mid"
    echo "${score%.score.json}.mid"
done
