# Shared by ./run and ./test: installs what the build needs on Debian 12 and
# configures and builds the project in ./build.
ORVEK_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libgtest-dev googletest libbenchmark-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core \
libgettextpo-dev gettext xvfb xauth desktop-file-utils appstream"

orvek_missing_packages() {
    local missing="" p
    for p in $ORVEK_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    echo "$missing"
}

orvek_install() {
    local missing
    missing=$(orvek_missing_packages)
    [ -z "$missing" ] && return 0
    if [ "$(id -u)" != 0 ]; then
        echo "These Debian packages are missing:$missing" >&2
        echo "Install them as root:  apt-get install$missing" >&2
        exit 1
    fi
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q || exit 1
    # shellcheck disable=SC2086
    apt-get install -y -q $missing || exit 1
}

orvek_build() {
    local dir=${1:-build}
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
    cmake --build "$dir" -j "$(nproc)" || exit 1
}
