#!/usr/bin/env bash
# Runs the random session of the main window for SECONDS seconds (default
# 600) under AddressSanitizer and UndefinedBehaviorSanitizer, over as many
# seeds as the time allows, and prints the steps and seeds run.
#
#   scripts/random-session.sh [SECONDS] [FIRST_SEED] [STEPS_PER_SEED]
#
# The sanitized build lives in build-asan (only the random session and what
# it needs are built). Any sanitizer report stops the run with its stack.
set -u
cd "$(dirname "$0")/.." || exit 1
seconds=${1:-600}
first_seed=${2:-$(date +%s)}
steps=${3:-2000}
dir=build-asan

flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
        $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) || exit 1
fi
cmake --build "$dir" -j "$(nproc)" --target test_random_session || exit 1

export QT_QPA_PLATFORM=offscreen
# Qt, fontconfig and the graphics libraries are not built with the
# sanitizers: what they keep until the process ends is not ours to report.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=0:print_stacktrace=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
log=$(mktemp)
echo "random session: ${seconds}s under ASan+UBSan, seeds from $first_seed, $steps steps each"
"$dir/test_random_session" --seed "$first_seed" --steps "$steps" --seconds "$seconds" 2>&1 | tee "$log"
status=${PIPESTATUS[0]}
seeds=$(grep -c '^seed ' "$log")
last=$(grep '^seed ' "$log" | tail -n 1 | cut -d: -f1 | cut -d' ' -f2)
echo "seeds run: $seeds ($first_seed to ${last:-$first_seed})"
grep '^total:' "$log" || echo "no total: the run stopped abnormally (status $status)"
if grep -q 'runtime error\|ERROR: AddressSanitizer' "$log"; then
    echo "SANITIZER REPORT above"
    status=1
fi
rm -f "$log"
exit "$status"
