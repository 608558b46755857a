#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
# QV_BUILD_DIR picks the build folder, QV_JOBS the parallel jobs (default: every core);
# QV_CMAKE_ARGS adds configure options after ours, so they win (the sanitizer build in CI uses it).
#
# Every option the suite needs is set here, whatever the build folder held before: tools/play.sh
# configures the same folder without tests or benchmarks.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${QV_BUILD_DIR:-$root/build}"
jobs="${QV_JOBS:-$(nproc)}"
# shellcheck disable=SC2086
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_TESTS=ON -DQV_BENCH=ON -DQV_WERROR=ON -DQV_SANITIZE=OFF -DQV_FUZZ=OFF ${QV_CMAKE_ARGS:-}
cmake --build "$build" -j "$jobs"
# A build that lost its tests must fail, not pass with nothing run.
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 300 --no-tests=error
