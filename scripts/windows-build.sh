#!/usr/bin/env bash
# Builds the whole program for 64-bit Windows on Debian 12: the editor,
# orvekres, the demo files and every test, with MinGW-w64 against the Qt,
# FreeType and libgettextpo of scripts/windows-deps.sh (built on first use,
# then taken from its cache), and the Windows packages.
#
#   scripts/windows-build.sh [DIR]              (default: build-windows)
#   ORVEK_WINDOWS_PACKAGES=0 scripts/windows-build.sh   without the packages
#
# DIR gets a Wine prefix of its own (DIR/wineprefix, DejaVu in its fonts
# folder) and DIR/wine-run, the emulator through which CMake runs the demo
# generator at build time and ctest runs the tests:
#   xvfb-run -a ctest --test-dir DIR
# The packages: DIR/OrvekResEdit-<version>-win64.zip (portable) and
# DIR/OrvekResEdit-<version>-win64-setup.exe (NSIS installer).
#
# Exit status: 0 built; 2 it cannot be built here (missing packages that only
# root can install, or the dependencies cannot be downloaded; the reason is
# printed); 1 the build failed.
set -u
cd "$(dirname "$0")/.." || exit 1
src=$PWD
dir=${1:-build-windows}
mkdir -p "$dir" && dir=$(cd "$dir" && pwd)
jobs=${ORVEK_WINDOWS_BUILD_JOBS:-6}
host=x86_64-w64-mingw32
packages="g++-mingw-w64-x86-64 wine64 nsis xvfb xauth xdotool imagemagick fonts-dejavu-core fonts-dejavu-extra
googletest cmake ninja-build ccache"

cannot() {
    echo "Windows build SKIPPED: $*"
    exit 2
}

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
    [ "$(id -u)" = 0 ] || cannot "these Debian packages are missing and only root can install them:$missing"
    echo "Installing for the Windows build:$missing"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } >"/tmp/orvek-windows-apt.$$.log" 2>&1; then
        tail -5 "/tmp/orvek-windows-apt.$$.log"
        rm -f "/tmp/orvek-windows-apt.$$.log"
        cannot "the packages$missing could not be installed"
    fi
    rm -f "/tmp/orvek-windows-apt.$$.log"
fi

# ---- Qt, FreeType, libgettextpo ------------------------------------------------
scripts/windows-deps.sh
case $? in
    0) ;;
    2) cannot "the Windows dependencies (Qt, FreeType, libgettextpo) are missing and cannot be built here" ;;
    *) echo "Windows build FAILED: building the Windows dependencies failed"; exit 1 ;;
esac
deps=$(scripts/windows-deps.sh --prefix)

# ---- Wine ----------------------------------------------------------------------
wine=""
for w in /usr/lib/wine/wine64 wine64 wine; do
    if command -v "$w" >/dev/null; then wine=$(command -v "$w"); break; fi
done
[ -n "$wine" ] || cannot "no wine64 program found"
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
gccdlls=$(dirname "$("$host-g++-posix" -print-libgcc-file-name)")
winpthread=/usr/$host/lib
# Windows' view of a folder of this machine (Wine's drive Z: is /).
winpath() { printf 'Z:%s' "$1" | tr / '\\'; }

prefix="$dir/wineprefix"
cat >"$dir/wine-run" <<EOF
#!/bin/sh
# Runs a Windows program of this build under Wine, in the build's own prefix,
# with Qt's and the compiler's DLLs on its PATH. Written by
# scripts/windows-build.sh.
export WINEPREFIX='$prefix' WINEARCH=win64 WINEDEBUG=\${WINEDEBUG:--all}
export WINEDLLOVERRIDES='mscoree,mshtml='
# ORVEK_WINE_BARE=1: a program that must find everything in its own folder
# (an installed or unpacked package).
if [ "\${ORVEK_WINE_BARE:-0}" != 1 ]; then
    export WINEPATH='$(winpath "$deps/bin");$(winpath "$gccdlls");$(winpath "$winpthread")'
    export QT_PLUGIN_PATH='$(winpath "$deps/plugins")'
else
    unset WINEPATH QT_PLUGIN_PATH
fi
exec '$wine' "\$@"
EOF
chmod +x "$dir/wine-run"
cat >"$dir/wine-server" <<EOF
#!/bin/sh
# wineserver of the build's prefix: wine-server -k stops it, -p keeps it up.
export WINEPREFIX='$prefix'
exec '$wineserver' "\$@"
EOF
chmod +x "$dir/wine-server"
cat >"$dir/wine-session" <<EOF
#!/bin/sh
# Starts the prefix's wineserver and services to stay up (wine-server -k
# stops them). They must start here, detached: started by the first program a
# build or ctest runs, they would hold that step's output pipes open and the
# step would never end.
'$dir/wine-server' -p </dev/null >/dev/null 2>&1
'$dir/wine-run' cmd /c exit </dev/null >/dev/null 2>&1
exit 0
EOF
chmod +x "$dir/wine-session"

if [ ! -f "$prefix/.orvek-ready" ]; then
    echo "Windows build: setting up the Wine prefix $prefix"
    rm -rf "$prefix"
    mkdir -p "$prefix"
    if ! (unset DISPLAY WAYLAND_DISPLAY; timeout 300 "$dir/wine-run" wineboot -i >"$dir/wineboot.log" 2>&1 &&
            timeout 60 "$dir/wine-server" -w); then
        "$dir/wine-server" -k 2>/dev/null
        rm -rf "$prefix"
        cannot "Wine ($wine) cannot run programs here (setting up $prefix failed or timed out; see $dir/wineboot.log)"
    fi
    # Wine's fonts folder is empty: the font maker, the demo generator and
    # the window tests take DejaVu from there, as from a Windows system's.
    mkdir -p "$prefix/drive_c/windows/Fonts"
    cp /usr/share/fonts/truetype/dejavu/*.ttf "$prefix/drive_c/windows/Fonts/"
    touch "$prefix/.orvek-ready"
fi

# ---- the build -----------------------------------------------------------------
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$src")}
if ! cmake -S . -B "$dir" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$src/cmake/mingw-w64-x86_64-qt.cmake" \
        -DORVEK_WINDOWS_DEPS="$deps" -DCMAKE_CROSSCOMPILING_EMULATOR="$dir/wine-run" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEK_GTEST_SOURCE=/usr/src/googletest \
        -DORVEK_WINDOWS_RUNTIME_DLLS="$gccdlls/libstdc++-6.dll;$gccdlls/libgcc_s_seh-1.dll;$winpthread/libwinpthread-1.dll" \
        "${launcher[@]}" >"$dir/configure.log" 2>&1; then
    tail -20 "$dir/configure.log"
    echo "Windows build FAILED: configuring (log: $dir/configure.log)"
    exit 1
fi
# The demo generator runs under Wine during the build.
"$dir/wine-session"
trap '"$dir/wine-server" -k 2>/dev/null' EXIT
start=$(date +%s)
if ! cmake --build "$dir" -j "$jobs" >"$dir/build.log" 2>&1; then
    grep -E 'error|FAILED' "$dir/build.log" | head -30
    echo "Windows build FAILED (log: $dir/build.log)"
    exit 1
fi
echo "Windows build: the editor, orvekres, the demo files and the tests built in $dir in $(( $(date +%s) - start )) s"

# ---- the packages --------------------------------------------------------------
if [ "${ORVEK_WINDOWS_PACKAGES:-1}" != 0 ]; then
    if ! (cd "$dir" && cpack -G "ZIP;NSIS64" >"$dir/cpack.log" 2>&1); then
        tail -20 "$dir/cpack.log"
        echo "Windows build FAILED: the packages (log: $dir/cpack.log)"
        exit 1
    fi
    for p in "$dir"/OrvekResEdit-*-win64.zip "$dir"/OrvekResEdit-*-win64-setup.exe; do
        [ -f "$p" ] && echo "Windows package: $p ($(( $(stat -c %s "$p") / 1024 / 1024 )) MB)"
    done
fi
exit 0
