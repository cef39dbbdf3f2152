#!/usr/bin/env bash
# Runs the fuzz targets under AddressSanitizer and UndefinedBehaviorSanitizer
# (libFuzzer, clang) for SECONDS seconds each, JOBS of them at a time, and
# prints for each one its executions, coverage, corpus and findings.
#
#   scripts/fuzz.sh [SECONDS] [TARGET ...]      JOBS=2 by default
#   RUNS=1000000 scripts/fuzz.sh 3600 theme     at most a million executions each,
#                                               within SECONDS
#
# Targets: readers bmp settings import po carry bdf picture theme recovery
# values image stream (all by default). The build lives in
# build-fuzz, the corpora in fuzz/corpus/<target> (seeded from the project's
# fixtures and the demo file on the first run), the logs in build-fuzz/logs.
# Crash, leak and timeout inputs are written to build-fuzz/findings.
set -u
cd "$(dirname "$0")/.." || exit 1
seconds=${1:-1800}
shift
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(readers bmp settings import po carry bdf picture theme recovery values image stream)
jobs=${JOBS:-2}
runs=${RUNS:-0}

# What the build of the demo needs, and clang with its libFuzzer and
# sanitizer runtimes for the fuzz build (installed as root, else listed).
. scripts/common.sh
ORVEK_PACKAGES="$ORVEK_PACKAGES clang libclang-rt-14-dev"
orvek_install

if [ ! -f build-fuzz/build.ninja ]; then
    CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DORVEK_FUZZ=ON || exit 1
fi
cmake --build build-fuzz || exit 1
if [ ! -f build/demo/demo.bin ]; then
    [ -f build/build.ninja ] || cmake -S . -B build -G Ninja || exit 1
    cmake --build build --target orvek_demo orvekres || exit 1
fi
for t in "${targets[@]}"; do
    [ -d fuzz/corpus/"$t" ] || { python3 fuzz/make_seeds.py fuzz/corpus build || exit 1; break; }
done
export ORVEK_FUZZ_TREE=$PWD/build/demo/demo.bin
mkdir -p build-fuzz/logs build-fuzz/findings

run_target() {
    local t=$1
    build-fuzz/fuzz/fuzz_"$t" -max_len=65536 -timeout=60 -rss_limit_mb=2048 \
        -max_total_time="$seconds" -runs="$((runs > 0 ? runs : -1))" -print_final_stats=1 \
        -artifact_prefix="$PWD"/build-fuzz/findings/"$t"- "$PWD"/fuzz/corpus/"$t" \
        >build-fuzz/logs/"$t".log 2>&1
}

echo "fuzzing ${targets[*]}: ${seconds}s each${RUNS:+ or $runs executions}, $jobs at a time"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    run_target "$t" &
done
wait

status=0
total=0
for t in "${targets[@]}"; do
    log=build-fuzz/logs/$t.log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
    cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
    ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
    corpus=$(ls fuzz/corpus/"$t" | wc -l)
    finding=none
    if grep -q 'ERROR: \|runtime error\|SUMMARY: \|Test unit written' "$log"; then
        finding="see $log"
        status=1
    fi
    echo "$t: ${execs:-?} executions, cov ${cov:-?}, ft ${ft:-?}, corpus $corpus, finding: $finding"
    total=$((total + ${execs:-0}))
done
echo "total: $total executions"
exit "$status"
