#!/usr/bin/env bash
# Builds the plain C++ libraries (store, filters, settings) and their test
# suites as Windows executables with MinGW-w64, and runs the suites under
# Wine. Installs the two Debian packages it needs when they are missing.
#
#   scripts/windows-tests.sh [BUILD_DIR]      (default: build-windows)
#
# Exit status: 0 when every suite passed or when the run had to be skipped
# (the reason is printed on a line starting with "Windows tests SKIPPED"),
# 1 when the build or a suite failed.
set -u
cd "$(dirname "$0")/.." || exit 1
dir=${1:-build-windows}
packages="g++-mingw-w64-x86-64 wine64"
suites="test_store test_filters"
# Wine's first start sets up its prefix (about half a minute); a suite runs
# in seconds. Anything far beyond that is a hang.
suite_timeout=${ORVEK_WINE_TIMEOUT:-300}

skip() {
    echo "Windows tests SKIPPED: $*"
    exit 0
}

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    [ "$(id -u)" = 0 ] || skip "these Debian packages are missing and only root can install them:$missing"
    echo "Installing for the Windows build:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } >"/tmp/orvek-windows-apt.$$.log" 2>&1; then
        tail -5 "/tmp/orvek-windows-apt.$$.log"
        rm -f "/tmp/orvek-windows-apt.$$.log"
        skip "the packages$missing could not be installed"
    fi
    rm -f "/tmp/orvek-windows-apt.$$.log"
fi
[ -d /usr/src/googletest ] || skip "GoogleTest's source (Debian package googletest) is missing"

# ---- cross build -------------------------------------------------------------
launcher=""
command -v ccache >/dev/null && launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache"
if [ ! -f "$dir/build.ninja" ]; then
    # shellcheck disable=SC2086
    cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_UI=OFF -DORVEK_BENCH=ON \
        -DORVEK_GTEST_SOURCE=/usr/src/googletest $launcher >/dev/null || { echo "Windows build: configuring failed"; exit 1; }
fi
# shellcheck disable=SC2086
cmake --build "$dir" -j 2 --target $suites || { echo "Windows build FAILED"; exit 1; }
echo "Windows build: $(for s in $suites; do printf '%s.exe ' "$s"; done)built in $dir"

# ---- run under Wine ----------------------------------------------------------
wine=""
for w in wine64 /usr/lib/wine/wine64 wine; do
    if command -v "$w" >/dev/null; then wine=$(command -v "$w"); break; fi
done
[ -n "$wine" ] || skip "no wine64 program found after installing wine64"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

export WINEPREFIX="$PWD/$dir/wineprefix" WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko install prompt: the suites are console programs and need
# no display.
export WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$WINEPREFIX"
stop_wine() { [ -n "$wineserver" ] && timeout 30 "$wineserver" -k >/dev/null 2>&1; }
trap stop_wine EXIT

# Wine must at least start: a container may forbid what it needs.
if ! timeout "$suite_timeout" "$wine" cmd /c exit >/dev/null 2>&1; then
    # A prefix cut off halfway would trouble the next run: start afresh then.
    stop_wine
    rm -rf "$WINEPREFIX"
    skip "Wine ($wine) cannot run programs here (it failed or timed out setting up $WINEPREFIX)"
fi

status=0
for s in $suites; do
    log="$dir/$s.wine.log"
    timeout "$suite_timeout" "$wine" "$dir/$s.exe" >"$log" 2>&1
    rc=$?
    summary=$(tr -d '\r' <"$log" | grep -E '^\[  (PASSED|FAILED)  \] [0-9]+ test' | tr '\n' ' ')
    if [ $rc -eq 0 ]; then
        echo "Windows (Wine) $s: passed. $summary"
    else
        [ $rc -eq 124 ] && summary="timed out after ${suite_timeout}s"
        echo "Windows (Wine) $s: FAILED (exit $rc). $summary"
        tr -d '\r' <"$log" | grep -E '^\[  FAILED  \]|Failure' | head -20
        echo "Full output: $log"
        status=1
    fi
done
exit $status
