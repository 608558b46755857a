#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in the first room. Arguments, when
# given, go to the game instead.
#
# With a display it opens a window (keyboard and gamepad). Without one it runs headless: a
# recorded run is played through the room and every second of it is written as a PNG, whose
# paths it prints. Every run ends with a digest line: the same seed and recording give the same
# line. QV_BUILD_DIR picks the build folder, QV_JOBS the parallel build jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${QV_BUILD_DIR:-$root/build}"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQV_TESTS=OFF -DQV_BENCH=OFF >/dev/null
cmake --build "$build" -j "${QV_JOBS:-$(nproc)}" --target quenvar
game="$build/src/quenvar"
room="stages/vask/ruins/ruins_entrance"
if [ "$#" -gt 0 ]; then
    exec "$game" "$@"
elif [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$game" --scene "$room"
else
    exec "$game" --headless --scene "$room" --replay "$root/assets/demo/ruins_entrance_run.json" \
        --frame-shots "$build/frames" --shot-every 60
fi
