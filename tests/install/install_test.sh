#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates what the desktop reads
# (the desktop entry, the AppStream metadata) and starts the installed
# programs from there as a new user would, with the shipped settings.
# usage: install_test.sh BUILD_DIR
set -u
build=$1
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

prefix=$tmp/prefix
cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; fail "cmake --install"; }

id=org.orvek.OrvekResEdit
for f in bin/OrvekResEdit bin/orvekres share/orvekresedit/OrvekResEdit.ini \
         share/orvekresedit/demo/demo.bin share/orvekresedit/demo/demo-image.bin \
         share/orvekresedit/demo/demo-ru.bin share/orvekresedit/demo/demo-ru.po \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
         share/man/man1/OrvekResEdit.1 share/man/man1/orvekres.1; do
    [ -s "$prefix/$f" ] || fail "$f is not installed"
done
for size in 16 32 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [ -s "$icon" ] || fail "no icon of $size pixels"
    # The PNG header holds the width and the height at bytes 16-23.
    dims=$(od -An -tx1 -j16 -N8 "$icon" | tr -d ' \n')
    [ "$dims" = "$(printf '%08x%08x' "$size" "$size")" ] || fail "the icon of $size pixels has the header $dims"
done
# Nothing of the build tree may leak into the prefix.
[ -e "$prefix/bin/OrvekResEdit.ini" ] && fail "a settings file was installed beside the programs"

desktop-file-validate "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fail "appstreamcli validate"

# Both programs print the same version text and exit 0.
editor_version=$("$prefix/bin/OrvekResEdit" --version) || fail "OrvekResEdit --version exits $?"
tool_version=$("$prefix/bin/orvekres" --version) || fail "orvekres --version exits $?"
[ "$editor_version" = "$tool_version" ] || fail "versions differ: '$editor_version' and '$tool_version'"
case $editor_version in "Orvek Resource Editor "[0-9]*) ;; *) fail "version text '$editor_version'" ;; esac

# A new user of the installed copy: no settings of their own yet.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config QT_QPA_PLATFORM=offscreen
mine="$XDG_CONFIG_HOME/Orvek Resource Editor/OrvekResEdit.ini"
demo=$prefix/share/orvekresedit/demo/demo.bin
# orvekres reads the shipped settings (the demo's filters) and makes nothing.
"$prefix/bin/orvekres" tree "$demo" --filter Icons >"$tmp/tree.txt" || fail "orvekres tree with the shipped filters"
[ -e "$mine" ] && fail "orvekres made a settings file"
# The editor starts, shows the demo file and seeds the user's settings.
out=$(ORVEK_QUIT_WHEN_SHOWN=1 timeout 60 "$prefix/bin/OrvekResEdit" "$demo" 2>&1) || fail "the installed editor: $out"
case $out in *"shown after"*) ;; *) fail "the installed editor did not show its window: $out" ;; esac
# The user's settings are the shipped ones, followed by the file just opened
# in the recent files.
shipped="$prefix/share/orvekresedit/OrvekResEdit.ini"
head -c "$(stat -c %s "$shipped")" "$mine" | cmp -s - "$shipped" || fail "the user's settings are not the shipped ones"
tr -d '\r' <"$mine" | grep -qxF "File1=$demo" || fail "the file opened is not the first of the recent files"
"$prefix/bin/orvekres" tree "$demo" --filter Icons | cmp -s - "$tmp/tree.txt" || fail "orvekres after the editor's start"
echo "installed and started from $prefix"
