#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it at its splash screen. Arguments, when
# given, go to the game instead.
#
# With a display it opens a window (keyboard and gamepad) on the splash and the title. Without
# one it runs headless on an empty user folder of its own: a recorded run goes through the
# first-run wizard, the title, the main menu and a new play-through in the first empty slot into
# the stage's first room, writing a picture of every screen it passes and printing each path and
# the scene it reached. Every run ends with a digest line: the same seed and recording give the
# same line. QV_BUILD_DIR picks the build folder, QV_JOBS the parallel build jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${QV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}" --target quenvar
game="$build/src/quenvar"
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$game"
else
    run="$build/front_end_run"
    rm -rf "$run"
    mkdir -p "$run/user" "$run/documents"
    QV_USER_DIR="$run/user" QV_DOCUMENTS_DIR="$run/documents" \
        exec "$game" --headless --replay "$root/assets/demo/front_end_run.json" --screen-shots "$build/screens"
fi
