#!/usr/bin/env bash
# Writes the content that has to be files out of the text sheets it is drawn in: the gallery's
# pictures (PNG) and the early-access clip (Ogg Theora). Run it after changing one of them;
# the outputs are committed, since the game reads them as files.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QV_BUILD_DIR:-$root/build}"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target sheet_export >/dev/null
cd "$root"
tool="$build/tools/sheet_export/sheet_export"
"$tool" --png art_gallery/fanarts assets/sprites/gallery/fanarts.pxt
"$tool" --png art_gallery/fanarts assets/sprites/gallery/fanarts_tall.pxt
"$tool" --png art_gallery/official assets/sprites/gallery/official.pxt
"$tool" --clip assets/videos/end_early_access.ogv 250 assets/videos/end_early_access.pxt
