#!/usr/bin/env bash
# The long sweep of the fault tables: every writing and reading command of
# the editor and of orvekres with every file call failing in turn with every
# fault (disk full, I/O error, access denied, interrupted, short transfer),
# and a power cut after every call. ctest runs the same tables with the
# faults that tell the code paths apart; this runs all of them.
#
#   scripts/fault-sweep.sh [BUILD_DIR]      (default: build)
#
# Prints one line per command (calls of a run without faults, runs with a
# fault injected, runs that still succeeded whole, cuts checked, findings)
# and the totals. Exit status 1 when anything was found.
set -u
cd "$(dirname "$0")/.." || exit 1
dir=${1:-build}
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) || exit 1
fi
cmake --build "$dir" -j 2 --target test_faults || exit 1

# Never the user's own settings, recent files or recovery folder.
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data
export QT_QPA_PLATFORM=offscreen ORVEK_FAULT_SWEEP=all
log=$home/sweep.log
start=$(date +%s)
"$dir/test_faults" >"$log" 2>&1
status=$?
seconds=$(( $(date +%s) - start ))

grep '^\[faults\]' "$log" | sed 's/^\[faults\] //'
grep '^\[faults\]' "$log" | awk -F'|' '
    { split($3, c, " "); split($4, i, " "); split($5, a, " "); split($6, k, " "); split($7, f, " ");
      n++; calls += c[2]; injected += i[2]; absorbed += a[2]; cuts += k[2]; findings += f[2] }
    END { printf "total: %d commands, %d calls, %d runs with a fault injected (%d still whole and told success), %d cuts checked, %d findings\n",
                 n, calls, injected, absorbed, cuts, findings }'
echo "time: ${seconds}s"
if [ "$status" -ne 0 ]; then
    grep -E 'Failure|: call |a cut after' "$log" | head -50
    echo "FINDINGS: the full log is $dir/fault-sweep.log"
    cp "$log" "$dir/fault-sweep.log"
    exit 1
fi
