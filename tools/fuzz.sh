#!/usr/bin/env bash
# Builds the fuzz programs (clang, AddressSanitizer and UndefinedBehaviorSanitizer, the engine and
# the game both instrumented) and fuzzes every target for a bounded time, starting from its seed
# corpus in tests/fuzz/corpus/<target>. Names given as arguments fuzz only those targets.
#
# A crash, leak, timeout or out-of-memory fails the run. Its input is copied into the target's
# corpus folder, where the replay tests pick it up, so it stays a test once the fault is mended.
#
#   QV_FUZZ_SECONDS  seconds per target (default 30)
#   QV_FUZZ_JOBS     targets fuzzed at the same time (default 4)
#   QV_BUILD_DIR     build folder (default build-fuzz)
#   QV_JOBS          parallel build jobs (default: every core)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/tools/setup.sh"
build="${QV_BUILD_DIR:-$root/build-fuzz}"
seconds="${QV_FUZZ_SECONDS:-30}"
parallel="${QV_FUZZ_JOBS:-4}"
jobs="${QV_JOBS:-$(nproc)}"
for number in "$seconds" "$parallel"; do
    if ! [[ "$number" =~ ^[1-9][0-9]*$ ]]; then
        echo "fuzz: QV_FUZZ_SECONDS and QV_FUZZ_JOBS take a whole number from 1, not '$number'" >&2
        exit 2
    fi
done

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQV_TESTS=ON -DQV_BENCH=OFF -DQV_WERROR=ON -DQV_SANITIZE=OFF -DQV_FUZZ=ON >/dev/null
cmake --build "$build" -j "$jobs" --target fuzzers

if [ "$#" -gt 0 ]; then
    targets=("$@")
else
    mapfile -t targets <"$build/tests/fuzz/fuzz_targets.txt"
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
work="$build/fuzz-runs"

# One target: new inputs go to a scratch folder, the seed corpus is only read; what libFuzzer
# leaves as an artifact is copied into the corpus.
fuzz_one() {
    local name="$1" program="$build/tests/fuzz/$1_fuzz" corpus="$root/tests/fuzz/corpus/$1"
    local dir="$work/$name"
    rm -rf "$dir"
    mkdir -p "$dir/found" "$dir/artifacts"
    if [ ! -x "$program" ] || [ ! -d "$corpus" ]; then
        echo "fuzz $name: no program $program or no corpus $corpus" >"$dir/log"
        echo failed >"$dir/result"
        return
    fi
    local code=0
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" "$dir/found" "$corpus" >"$dir/log" 2>&1 || code=$?
    local kept=0
    for artifact in "$dir"/artifacts/crash-* "$dir"/artifacts/leak-* "$dir"/artifacts/timeout-* "$dir"/artifacts/oom-*; do
        [ -e "$artifact" ] || continue
        cp "$artifact" "$corpus/"
        echo "fuzz $name: the failing input is kept as $corpus/$(basename "$artifact")" >>"$dir/kept"
        kept=1
    done
    if [ "$code" -eq 0 ] && [ "$kept" -eq 0 ]; then echo passed >"$dir/result"; else echo failed >"$dir/result"; fi
}

echo "== fuzzing ${targets[*]} for ${seconds} s each, ${parallel} at a time"
rm -rf "$work"
for name in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
    fuzz_one "$name" &
done
wait

failed=()
for name in "${targets[@]}"; do
    if [ "$(cat "$work/$name/result" 2>/dev/null)" = passed ]; then
        runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$work/$name/log" | grep -o '[0-9]*$' || true)"
        echo "fuzz $name: passed (${runs:-?} inputs)"
    else
        failed+=("$name")
        echo "fuzz $name: FAILED"
        tail -n 80 "$work/$name/log" 2>/dev/null || true
        cat "$work/$name/kept" 2>/dev/null || true
    fi
done
if [ "${#failed[@]}" -gt 0 ]; then
    echo "fuzzing failed: ${failed[*]} (logs in $work)" >&2
    exit 1
fi
