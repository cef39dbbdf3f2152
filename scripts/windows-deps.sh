#!/usr/bin/env bash
# Builds what the Windows program needs and Debian has no MinGW-w64 package
# of: Qt 6.4.2 (qtbase), FreeType and libgettextpo, from Debian 12's own
# source packages with Debian's patches, cross-compiled with MinGW-w64.
#
#   scripts/windows-deps.sh            build when needed; the last line of the
#                                      output names the ready folder
#   scripts/windows-deps.sh --prefix   only print the folder this recipe
#                                      builds into (built or not)
#
# The result goes to a cache folder outside the checkout,
# ${ORVEK_WINDOWS_CACHE:-$HOME/.cache/orvek-windows}/<recipe>, where <recipe>
# is a hash of this script and of the compilers: a changed recipe builds into
# a new folder, an unchanged one is reused at once. The sources come through a
# deb-src list of this script's own (the machine's apt sources are left as
# they are); the downloads stay in the cache's downloads/ for the next recipe.
#
# Exit status: 0 ready; 2 the dependencies are missing and cannot be built
# here (no network, not root for the Debian packages); 1 the build failed
# (its log is named).
set -u
here=$(cd "$(dirname "$0")" && pwd)
self="$here/$(basename "$0")"
root=${ORVEK_WINDOWS_CACHE:-$HOME/.cache/orvek-windows}
jobs=${ORVEK_WINDOWS_JOBS:-8}
host=x86_64-w64-mingw32
packages="g++-mingw-w64-x86-64 dpkg-dev make patch xz-utils cmake ninja-build qt6-base-dev qt6-base-dev-tools"

recipe() {
    {
        cat "$self"
        "$host-g++-posix" --version 2>/dev/null | head -1
        dpkg-query -W -f='${Version}\n' qt6-base-dev 2>/dev/null
    } | sha256sum | cut -c1-16
}

missing=""
for p in $packages; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ] && [ "${1:-}" != --prefix ]; then
    if [ "$(id -u)" != 0 ]; then
        echo "Windows dependencies: these Debian packages are missing and only root can install them:$missing" >&2
        exit 2
    fi
    echo "Windows dependencies: installing$missing"
    export DEBIAN_FRONTEND=noninteractive
    # shellcheck disable=SC2086
    if ! { apt-get update -q && apt-get install -y -q --no-install-recommends $missing; } >/tmp/orvek-windows-deps-apt.$$.log 2>&1; then
        tail -5 /tmp/orvek-windows-deps-apt.$$.log >&2
        rm -f /tmp/orvek-windows-deps-apt.$$.log
        echo "Windows dependencies: the Debian packages$missing could not be installed" >&2
        exit 2
    fi
    rm -f /tmp/orvek-windows-deps-apt.$$.log
fi

prefix="$root/$(recipe)"
if [ "${1:-}" = --prefix ]; then
    echo "$prefix"
    exit 0
fi
if [ -f "$prefix/.complete" ]; then
    echo "Windows dependencies: ready in $prefix (built $(cat "$prefix/.complete"))"
    exit 0
fi

mkdir -p "$root"
# One build at a time (./test and windows-build.sh may both ask).
exec 9>"$root/.lock"
if ! flock -n 9; then
    echo "Windows dependencies: another build is running in $root; waiting for it"
    flock 9
    if [ -f "$prefix/.complete" ]; then
        echo "Windows dependencies: ready in $prefix"
        exit 0
    fi
fi

work="$root/work-$(basename "$prefix")"
log="$root/build-$(basename "$prefix").log"
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix" "$root/downloads"
: >"$log"
start=$(date +%s)
echo "Windows dependencies: building Qt 6.4.2 (qtbase), FreeType and libgettextpo for $host"
echo "  from Debian 12's source packages qt6-base, freetype and gettext"
echo "  into $prefix (first build: about 5-15 minutes at -j$jobs; log: $log)"

step() { echo "  $(date +%H:%M:%S) $*"; echo "==== $(date +%H:%M:%S) $*" >>"$log"; }
fail() {
    echo "Windows dependencies: FAILED: $*; the last lines of $log:" >&2
    tail -25 "$log" >&2
    exit 1
}
run() { "$@" >>"$log" 2>&1; }

# ---- sources -----------------------------------------------------------------
apt_dir="$root/apt"
mkdir -p "$apt_dir/lists/partial"
cat >"$apt_dir/sources.list" <<'EOF'
deb-src http://deb.debian.org/debian bookworm main
deb-src http://deb.debian.org/debian bookworm-updates main
deb-src http://deb.debian.org/debian-security bookworm-security main
EOF
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root)
mkdir -p "$apt_dir/cache/archives/partial"
step "fetching the source packages"
if ! ls "$root"/downloads/qt6-base_*.dsc "$root"/downloads/freetype_*.dsc "$root"/downloads/gettext_*.dsc >/dev/null 2>&1; then
    if ! run apt-get "${apt_opts[@]}" update; then
        echo "Windows dependencies: cannot download Debian's source packages (no network?); see $log" >&2
        rm -rf "$work" "$prefix"
        exit 2
    fi
    if ! (cd "$root/downloads" && run apt-get "${apt_opts[@]}" source --download-only qt6-base freetype gettext); then
        echo "Windows dependencies: cannot download Debian's source packages (no network?); see $log" >&2
        rm -rf "$work" "$prefix"
        exit 2
    fi
fi
dsc() { ls "$root"/downloads/"$1"_*.dsc | sort -V | tail -1; }

# unpack NAME DIR [PATCH_TO_LEAVE_OUT]: the source package with Debian's
# patches of debian/patches/series applied, in order, but the one left out.
unpack() {
    run dpkg-source --skip-patches -x "$(dsc "$1")" "$2" || fail "unpacking $1"
    if [ -f "$2/debian/patches/series" ]; then
        local p
        while read -r p _; do
            case "$p" in ''|'#'*) continue ;; esac
            if [ "$p" = "${3:-}" ]; then
                echo "left out: $p" >>"$log"
                continue
            fi
            echo "patch: $p" >>"$log"
            (cd "$2" && patch -p1 --forward --batch <"debian/patches/$p") >>"$log" 2>&1 || fail "Debian's patch $p of $1"
            # Debian's build regenerates the autotools files (autoreconf);
            # this one does not: the patches' changes to their inputs are
            # link details of the shared libraries and Java, nothing
            # libgettextpo's static build needs, so their inputs keep the
            # age of the released sources and make leaves the generated files
            # alone.
            grep -E '^\+\+\+ b/' "$2/debian/patches/$p" | sed -E 's|^\+\+\+ b/([^[:space:]]*).*|\1|' |
                grep -E '(^|/)(Makefile\.am|Makefile\.gnulib|configure\.ac|[^/]*\.m4)$' |
                while read -r f; do [ -f "$2/$f" ] && [ -f "$2/COPYING" ] && touch -r "$2/COPYING" "$2/$f"; done
        done <"$2/debian/patches/series"
    fi
}

# ---- toolchain -----------------------------------------------------------------
toolchain="$work/mingw-w64.cmake"
cat >"$toolchain" <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $host-gcc-posix)
set(CMAKE_CXX_COMPILER $host-g++-posix)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host $prefix)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
EOF

# ---- FreeType (static) -------------------------------------------------------
step "FreeType: unpacking and building (static)"
unpack freetype "$work/freetype"
run cmake -S "$work/freetype" -B "$work/freetype-build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=OFF \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON || fail "configuring FreeType"
run cmake --build "$work/freetype-build" -j "$jobs" || fail "building FreeType"
run cmake --install "$work/freetype-build" || fail "installing FreeType"

# ---- libgettextpo (static) ---------------------------------------------------
step "libgettextpo: unpacking, configuring and building (static)"
unpack gettext "$work/gettext"
(cd "$work/gettext/gettext-tools" &&
    run ./configure --host=$host CC=$host-gcc-posix --prefix="$prefix" --disable-nls \
        --enable-static --disable-shared --disable-java --disable-csharp --disable-openmp \
        --without-emacs --without-git --without-cvs --without-bzip2 --without-xz) || fail "configuring gettext-tools"
# One make at a time in that folder: two at once leave the library with
# unprefixed symbols that fail to link.
run make -C "$work/gettext/gettext-tools/libgettextpo" -j "$jobs" || fail "building libgettextpo"
run make -C "$work/gettext/gettext-tools/libgettextpo" install || fail "installing libgettextpo"

# ---- Qt 6.4.2 qtbase -----------------------------------------------------------
step "Qt: unpacking qtbase with Debian's patches (all but cross.patch)"
unpack qt6-base "$work/qtbase" cross.patch
step "Qt: configuring"
mkdir -p "$work/qtbase-build"
# The +dfsg tarball has no src/3rdparty/wintab (tabletevent); qwindows.dll
# links only without both direct2d and directwrite3. Qt's own FreeType gives
# the offscreen platform plugin; its own libpng, libjpeg and zlib the PNG,
# JPEG and GIF readers.
(cd "$work/qtbase-build" &&
    run "$work/qtbase/configure" -prefix "$prefix" -release -xplatform win32-g++ -qt-host-path /usr \
        -nomake examples -nomake tests \
        -no-feature-tabletevent -no-feature-direct2d -no-feature-directwrite3 \
        -qt-freetype -qt-libpng -qt-libjpeg -qt-zlib -qt-pcre -qt-harfbuzz -no-icu \
        -no-dbus -no-feature-sql -no-feature-network -no-feature-printsupport \
        -- -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake) \
    || fail "configuring Qt"
step "Qt: building at -j$jobs"
run cmake --build "$work/qtbase-build" --parallel "$jobs" || fail "building Qt"
step "Qt: installing"
run cmake --install "$work/qtbase-build" || fail "installing Qt"
for f in "$prefix/bin/Qt6Core.dll" "$prefix/plugins/platforms/qwindows.dll" "$prefix/plugins/platforms/qoffscreen.dll" \
         "$prefix/plugins/styles/qwindowsvistastyle.dll" "$prefix/plugins/imageformats/qgif.dll" \
         "$prefix/plugins/imageformats/qjpeg.dll" "$prefix/lib/libfreetype.a" "$prefix/lib/libgettextpo.a"; do
    [ -f "$f" ] || fail "$f was not built"
done

end=$(date +%s)
took="$(( (end - start) / 60 )) min $(( (end - start) % 60 )) s"
echo "$(date -u +%Y-%m-%dT%H:%MZ) in $took" >"$prefix/.complete"
cp "$log" "$prefix/build.log"
rm -rf "$work"
echo "Windows dependencies: first build took $took; ready in $prefix"
