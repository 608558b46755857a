#!/usr/bin/env bash
# Rewrites the golden frames (tests/engine/render/golden/*.png, and the game's in the golden
# folders beside their suites) from what the renderer draws now. Only for a deliberate change in drawing: look at every PNG git shows as changed before
# committing it. QV_BUILD_DIR picks the build folder.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target engine_render_tests game_tests
QV_UPDATE_GOLDEN=1 "$build/tests/engine_render_tests" --gtest_filter='*Golden*'
QV_UPDATE_GOLDEN=1 "$build/tests/game_tests" --gtest_filter='*Golden*'
cd "$root"
mapfile -t folders < <(find tests -type d -name golden | sort)
git status --short -- "${folders[@]}"
