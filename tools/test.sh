#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# QV_BUILD_DIR picks the build folder; QV_CMAKE_ARGS adds configure options (the sanitizer build
# in CI uses it).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${QV_BUILD_DIR:-$root/build}"
jobs="$(nproc)"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_WERROR=ON ${QV_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300
