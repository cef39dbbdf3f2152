# Shared by ./run and ./test: installs what the build needs on Debian 12,
# configures and builds the project in ./build, and tells whether the tests
# left the user's own files as they were.
ORVEK_PACKAGES="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev \
libgtest-dev googletest libbenchmark-dev libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-dejavu-extra \
libgettextpo-dev gettext \
xvfb xauth twm desktop-file-utils appstream shared-mime-info python3"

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

# orvek_build DIR [TARGET...]: configures the project in DIR and builds the
# targets named, or everything when none is.
orvek_build() {
    local dir=${1:-build}
    [ $# -gt 0 ] && shift
    local targets=()
    [ $# -gt 0 ] && targets=(--target "$@")
    cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
    cmake --build "$dir" -j "$(nproc)" "${targets[@]}" || exit 1
}

# orvek_user_files BUILD_DIR: the user's own settings files, which no test
# may change: the one beside the build's editor (./run's, the portable copy's)
# and the per-user one, each with the recent files. One line per file: its
# checksum and name, or "absent" and the name.
orvek_user_files() {
    local config=${XDG_CONFIG_HOME:-$HOME/.config} f
    for f in "$1/OrvekResEdit.ini" "$config/Orvek Resource Editor/OrvekResEdit.ini"; do
        if [ -e "$f" ] || [ -L "$f" ]; then sha256sum "$f"; else echo "absent $f"; fi
    done
}
