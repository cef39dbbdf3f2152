#!/usr/bin/env bash
# Installs the build into a temporary prefix, validates what the desktop reads
# (the desktop entry, the file types, the AppStream metadata) and starts the
# installed programs from there as a new user would, with the shipped
# settings and the demo files of the README's walk-throughs.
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
         share/orvekresedit/demo/demo-next.bin share/orvekresedit/demo/demo.ini \
         share/orvekresedit/demo/demo-ru.bin share/orvekresedit/demo/demo-ru.po \
         share/applications/$id.desktop share/metainfo/$id.metainfo.xml share/mime/packages/$id.xml \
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

# The file types: the database builds from them without a word, resource
# files are claimed by their own type through a glob of low weight, exchange
# files by theirs, and the desktop entry offers the editor for types of the
# program's own only, never for every binary file.
mime=$prefix/share/mime
# (It answers 0 even for a file it refuses, and says so.)
XDG_DATA_DIRS=$prefix/share update-mime-database "$mime" >"$tmp/mime.log" 2>&1 || fail "update-mime-database"
[ -s "$tmp/mime.log" ] && { cat "$tmp/mime.log"; fail "update-mime-database objects"; }
grep -qxF '10:application/x-orvek-resources:*.bin' "$mime/globs2" || fail "no low-weight *.bin glob of the resource type"
grep -qxF '50:application/x-orvek-exchange:*.kvx' "$mime/globs2" || fail "no *.kvx glob of the exchange type"
own=$(sed -n 's/^ *<mime-type type="\([^"]*\)".*/\1/p' "$mime/packages/$id.xml")
claimed=$(sed -n 's/^MimeType=//p' "$prefix/share/applications/$id.desktop" | tr ';' '\n' | sed '/^$/d')
[ -n "$claimed" ] || fail "the desktop entry claims no file type"
for type in $claimed; do
    printf '%s\n' "$own" | grep -qxF "$type" || fail "the desktop entry claims $type, not a type of its own"
done

# Both programs print the same version text and exit 0.
editor_version=$("$prefix/bin/OrvekResEdit" --version) || fail "OrvekResEdit --version exits $?"
tool_version=$("$prefix/bin/orvekres" --version) || fail "orvekres --version exits $?"
[ "$editor_version" = "$tool_version" ] || fail "versions differ: '$editor_version' and '$tool_version'"
case $editor_version in "Orvek Resource Editor "[0-9]*) ;; *) fail "version text '$editor_version'" ;; esac

demo=$prefix/share/orvekresedit/demo/demo.bin
export QT_QPA_PLATFORM=offscreen

# A first start without a file says in the status bar where the demo is.
out=$(HOME=$tmp/first XDG_CONFIG_HOME=$tmp/first/.config XDG_DATA_HOME=$tmp/first/.local/share \
      ORVEK_QUIT_WHEN_SHOWN=1 timeout 60 "$prefix/bin/OrvekResEdit" 2>&1) ||
    fail "the installed editor without a file: $out"
case $out in *"status:  File > Open ... (Ctrl+O) the demo file: $demo"*) ;; *) fail "no word of the demo: $out" ;; esac

# A new user of the installed copy: no settings of their own yet.
export HOME=$tmp/home XDG_CONFIG_HOME=$tmp/home/.config XDG_DATA_HOME=$tmp/home/.local/share
mine="$XDG_CONFIG_HOME/Orvek Resource Editor/OrvekResEdit.ini"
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

# The theme walk-through on the installed demo files: the next version and the
# settings of both versions are there, and the icon that moved is no difference.
"$prefix/bin/orvekres" diff "$demo" "${demo%/*}/demo-next.bin" --names --ini "${demo%/*}/demo.ini" >"$tmp/diff.txt"
[ $? = 1 ] || fail "orvekres diff --names on the installed demo files"
grep -q '^Icon_12  only in ' "$tmp/diff.txt" || fail "the next version's lock icon is not found: $(cat "$tmp/diff.txt")"
echo "installed and started from $prefix"
