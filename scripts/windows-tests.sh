#!/usr/bin/env bash
# Builds the whole program for Windows (scripts/windows-build.sh: the editor,
# orvekres, the demo files, every test and the packages) and runs its whole
# ctest suite under Wine, in the build's own Wine prefix, under Xvfb.
#
#   scripts/windows-tests.sh [BUILD_DIR]      (default: build-windows)
#
# Exit status: 0 when the suite passed, or when the Windows build cannot be
# made here (missing packages only root can install, no network for the
# dependencies: the reason is printed on a line starting with "Windows tests
# SKIPPED") unless CI=true, where that is a failure; 1 when the build or a
# test failed.
set -u
cd "$(dirname "$0")/.." || exit 1
dir=${1:-build-windows}
jobs=${ORVEK_WINE_JOBS:-6}

scripts/windows-build.sh "$dir"
case $? in
    0) ;;
    2)
        if [ "${CI:-}" = true ]; then
            echo "Windows tests FAILED: they cannot run here (see above), and CI=true requires them"
            exit 1
        fi
        echo "Windows tests SKIPPED: the Windows build cannot be made here (see above)"
        exit 0
        ;;
    *) exit 1 ;;
esac

dir=$(cd "$dir" && pwd)
trap '"$dir/wine-server" -k 2>/dev/null' EXIT
# A session the build left (its desktop on no display) goes first.
"$dir/wine-server" -k 2>/dev/null
log="$dir/ctest.log"
# The tests that do not run under Wine, each with its reason.
list=tests/windows/not-under-wine.txt
exclude=$(grep -v '^#' "$list" | sed -n 's/^\([^ |]*\) |.*/\1/p' | sed 's/[.]/\\./g' | paste -sd'|')
start=$(date +%s)
# Wine's window driver needs a display even for Qt's offscreen platform.
# One wineserver for the whole run (every test is a Wine process of its
# own), started on that display: Wine's desktop lives on the display of the
# session's first program.
xvfb-run -a -s '-screen 0 1280x1024x24' bash -c '"$1/wine-session" && shift && exec ctest "$@"' _ "$dir" \
    --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 900 ${exclude:+-E "^($exclude)\$"} >"$log" 2>&1
rc=$?
took=$(( $(date +%s) - start ))
summary=$(grep -E '^[0-9]+% tests passed' "$log")
if [ $rc -eq 0 ]; then
    echo "Windows (Wine) ctest: passed in ${took}s. $summary"
    grep -E '^\s*[0-9]+/[0-9]+ Test +#[0-9]+: .*\*\*\*Skipped|Not Run' "$log" | sed 's/^/  skipped: /'
    echo "Not run under Wine ($list):"
    grep -v '^#' "$list" | sed 's/^/  /'
else
    echo "Windows (Wine) ctest: FAILED after ${took}s. $summary"
    sed -n '/The following tests FAILED/,$p' "$log" | head -40
    echo "Full output: $log"
    exit 1
fi
exit 0
