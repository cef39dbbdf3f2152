#!/usr/bin/env bash
# Start-up time, side by side in one run: from starting the program to its
# window on screen, for the editor on the demo file and for a bare Qt window
# with a list (bench_bare_window), started in turn RUNS times each. Both are
# started with ORVEK_QUIT_WHEN_SHOWN set, so each prints a line once its
# window is shown (and the editor's file is open) and quits; the time is
# taken when that line arrives. Runs under Xvfb when there is no display and
# xvfb-run is there, else on Qt's offscreen platform.
# The Windows build (scripts/windows-build.sh) runs under Wine the same way:
# both programs built alike, started through the build's wine-run, on Qt's
# windows platform under Xvfb.
# usage: bench/startup.sh [BUILD_DIR] [RUNS]
#        (cmake --build build --target OrvekResEdit_testhooks bench_bare_window first)
#        bench/startup.sh build-windows      (after scripts/windows-build.sh)
set -u
build=${1:-build}
runs=${2:-15}
# The editor as built for the tests: the same program, whose hooks let it
# take a settings file of its own instead of the one beside it (the user's).
editor=$build/OrvekResEdit_testhooks
bare=$build/bench/bench_bare_window
demo=$build/demo/demo.bin
wine=()
if [ -e "$editor.exe" ] && [ -x "$build/wine-run" ]; then
    editor=$editor.exe
    bare=$bare.exe
    wine=("$build/wine-run")
fi
for f in "$editor" "$bare" "$demo"; do
    [ -e "$f" ] || { echo "missing $f: build the targets OrvekResEdit_testhooks and bench_bare_window" >&2; exit 1; }
done
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${ORVEK_BENCH_UNDER_XVFB:-}" ] &&
   [ -z "${QT_QPA_PLATFORM:-}" ]; then
    if command -v xvfb-run >/dev/null; then
        ORVEK_BENCH_UNDER_XVFB=1 exec xvfb-run -a -s '-screen 0 1024x768x24' "$0" "$build" "$runs"
    fi
    export QT_QPA_PLATFORM=offscreen
fi
# On a display of its own the run brings a window manager (twm), as every
# desktop has one: Wine waits for the window manager to take a window it
# hides, and without one each hidden window (the progress window of Open)
# costs its 2-second time-out, which no Windows user ever waits.
# ORVEK_BENCH_NO_WM=1 leaves it out.
wm=""
if [ -n "${ORVEK_BENCH_UNDER_XVFB:-}" ] && [ "${ORVEK_BENCH_NO_WM:-0}" != 1 ] && command -v twm >/dev/null; then
    wmrc=$(mktemp)
    # New windows where they ask to be, without asking the user to place them.
    printf 'RandomPlacement\nUsePPosition "on"\n' >"$wmrc"
    twm -display "$DISPLAY" -f "$wmrc" >/dev/null 2>&1 &
    wm=$!
    sleep 1  # to take the display over before the first start
fi
stop_wm() { [ -n "$wm" ] && kill "$wm" 2>/dev/null; [ -n "$wm" ] && rm -f "$wmrc"; return 0; }
# One wineserver for every start, as on a running Windows, with its desktop
# on this display.
if [ ${#wine[@]} -gt 0 ]; then "$build/wine-server" -k 2>/dev/null; "$build/wine-session"; fi
export ORVEK_QUIT_WHEN_SHOWN=1
# The editor records the demo in its recent files: in a copy of the demo's
# settings, never in the user's settings file beside it.
tmp=$(mktemp -d)
if [ ${#wine[@]} -gt 0 ]; then
    trap 'rm -rf "$tmp"; "$build/wine-server" -k 2>/dev/null; stop_wm' EXIT
else
    trap 'rm -rf "$tmp"; stop_wm' EXIT
fi
cp "$build/demo/demo.ini" "$tmp/OrvekResEdit.ini" || exit 1
export ORVEK_TEST_SETTINGS=$tmp/OrvekResEdit.ini

# Microseconds from the start of "$@" to its first line of output.
time_to_shown() {
    local start line end
    start=${EPOCHREALTIME/./}
    {
        IFS= read -r line
        end=${EPOCHREALTIME/./}
        cat >/dev/null
    } < <("${wine[@]}" "$@" 2>/dev/null)
    case $line in "shown after"*) echo $((end - start)) ;; *) echo "no window from $*" >&2; exit 1 ;; esac
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One start each first, so both find their libraries in the disk cache.
time_to_shown "$bare" >/dev/null || exit 1
time_to_shown "$editor" "$demo" >/dev/null || exit 1
bare_times=""
editor_times=""
for _ in $(seq "$runs"); do
    bare_times="$bare_times $(time_to_shown "$bare")" || exit 1
    editor_times="$editor_times $(time_to_shown "$editor" "$demo")" || exit 1
done
bare_ms=$(echo $bare_times | tr ' ' '\n' | median | awk '{ printf "%.1f", $1 / 1000 }')
editor_ms=$(echo $editor_times | tr ' ' '\n' | median | awk '{ printf "%.1f", $1 / 1000 }')
platform=${QT_QPA_PLATFORM:-xcb (Xvfb)}
[ ${#wine[@]} -gt 0 ] && platform="Windows build under Wine, ${QT_QPA_PLATFORM:-windows (Xvfb)}"
[ -n "$wm" ] && platform="$platform, twm"
echo "platform: $platform, $runs starts each, median from start to window shown"
printf '%-44s %8s ms\n' "bare Qt window with a list" "$bare_ms" "editor on the demo file" "$editor_ms"
awk -v e="$editor_ms" -v b="$bare_ms" 'BEGIN { printf "editor / bare window: %.2fx (goal: at most 1.5x)\n", e / b }'
