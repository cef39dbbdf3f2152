#!/usr/bin/env bash
# The Windows packages under Wine: the portable zip starts from wherever it
# is unpacked; and the installer's round trip: OrvekResEdit-<v>-win64-setup.exe
# installs silently (/S) under Program Files with a Start menu entry and an
# "Open with" choice for *.bin that leaves the type's default alone; the
# installed editor starts from there with nothing but its own folder (no
# build folders on its PATH), and with its folder not writable keeps the
# user's settings under %APPDATA%; the uninstaller leaves nothing behind.
#
#   tests/windows/installer_test.sh BUILD_DIR
set -u
build=$1
setup=$(ls "$build"/OrvekResEdit-*-win64-setup.exe 2>/dev/null | head -1)
[ -n "$setup" ] || { echo "SKIPPED: the installer is not built (ORVEK_WINDOWS_PACKAGES=0)"; exit 77; }
prefix="$build/wineprefix"
run() { "$build/wine-run" "$@"; }
bare() { ORVEK_WINE_BARE=1 "$build/wine-run" "$@"; }
programs="$prefix/drive_c/Program Files/OrvekResEdit"
fail() { echo "FAILED: $*"; exit 1; }

appdata="$prefix/drive_c/users/$(id -un)/AppData/Roaming/Orvek Resource Editor"

# The portable zip: unpacked anywhere, it runs from its own folder alone and
# keeps its settings in the file beside the program.
zip=$(ls "$build"/OrvekResEdit-*-win64.zip 2>/dev/null | head -1)
[ -n "$zip" ] || fail "no portable zip beside the installer"
portable=$(mktemp -d "$build/portable.XXXXXX")
(cd "$portable" && cmake -E tar xf "$zip") || fail "cannot unpack $zip"
unpacked=$(ls -d "$portable"/OrvekResEdit-*-win64)
rm -rf "$appdata"
ORVEK_WINE_BARE=1 ORVEK_QUIT_WHEN_SHOWN=1 timeout 120 "$build/wine-run" "$unpacked/OrvekResEdit.exe" \
    "$unpacked/demo/demo.bin" >"$build/portable-start.txt" 2>&1 || fail "the unpacked editor ended with status $?"
grep -q 'demo\.bin' "$unpacked/OrvekResEdit.ini" || fail "the unpacked editor kept its recent files elsewhere"
[ -e "$appdata/OrvekResEdit.ini" ] && fail "the unpacked editor made settings under %APPDATA%"
rm -rf "$portable" "$appdata"

# A copy left by an earlier run that failed halfway goes first.
[ -x "$programs/Uninstall.exe" ] && run "C:\\Program Files\\OrvekResEdit\\Uninstall.exe" /S && sleep 5
rm -rf "$programs"

timeout 300 "$build/wine-run" "$setup" /S || fail "the installer ended with status $?"
[ -f "$programs/OrvekResEdit.exe" ] || fail "no OrvekResEdit.exe under Program Files"
for f in orvekres.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll styles/qwindowsvistastyle.dll \
         imageformats/qgif.dll imageformats/qjpeg.dll libstdc++-6.dll OrvekResEdit.ini README.txt demo/demo.bin \
         demo/demo-ru.bin Uninstall.exe; do
    [ -f "$programs/$f" ] || fail "the installation lacks $f"
done
find "$prefix/drive_c" -path '*Start Menu*' -name '*.lnk' | grep -q 'Orvek Resource Editor' || fail "no Start menu entry"
# reg query's answer, with its own exit status (1: no such key).
query() {
    run reg query "$1" ${2:+/v "$2"} 2>/dev/null | tr -d '\r'
    return "${PIPESTATUS[0]}"
}
query 'HKLM\Software\Classes\Applications\OrvekResEdit.exe\shell\open\command' | grep -q 'OrvekResEdit.exe" "%1"' ||
    fail "no open command for Open with"
query 'HKLM\Software\Classes\.bin\OpenWithList\OrvekResEdit.exe' >/dev/null || fail "*.bin does not list the editor in Open with"
query 'HKLM\Software\Classes\.bin' | grep -iq 'REG_SZ.*OrvekResEdit' && fail "the installer took *.bin over"

# The installed programs alone: their DLLs and plugins from their folder.
version=$(ORVEK_WINE_BARE=1 timeout 120 "$build/wine-run" "C:\\Program Files\\OrvekResEdit\\orvekres.exe" --version 2>&1 | tr -d '\r')
echo "$version" | grep -q '^orvekres .*0\.72\|0\.72' || fail "orvekres.exe --version: $version"
ORVEK_WINE_BARE=1 timeout 120 "$build/wine-run" "C:\\Program Files\\OrvekResEdit\\orvekres.exe" info "C:\\Program Files\\OrvekResEdit\\demo\\demo.bin" \
    >"$build/installer-info.txt" 2>&1 || fail "the installed orvekres.exe cannot read its demo: $(head -3 "$build/installer-info.txt")"
# Program Files as Windows has it for a user: not writable.
chmod a-w "$programs" "$programs/OrvekResEdit.ini"
rm -rf "$appdata"
ORVEK_WINE_BARE=1 ORVEK_QUIT_WHEN_SHOWN=1 timeout 120 "$build/wine-run" "C:\\Program Files\\OrvekResEdit\\OrvekResEdit.exe" \
    "C:\\Program Files\\OrvekResEdit\\demo\\demo.bin" >"$build/installer-start.txt" 2>&1
rc=$?
chmod u+w "$programs" "$programs/OrvekResEdit.ini"
[ $rc -eq 0 ] || fail "the installed editor ended with status $rc: $(head -5 "$build/installer-start.txt")"
[ -f "$appdata/OrvekResEdit.ini" ] || fail "no settings under %APPDATA% ($appdata) while Program Files is not writable"
grep -q '9.001-9.042' "$appdata/OrvekResEdit.ini" || fail "the settings under %APPDATA% are no copy of the shipped ones"

timeout 120 "$build/wine-run" "C:\\Program Files\\OrvekResEdit\\Uninstall.exe" /S || fail "the uninstaller ended with status $?"
# The uninstaller runs on from a copy of itself: wait for it.
for _ in $(seq 60); do [ -e "$programs" ] || break; sleep 1; done
[ -e "$programs" ] && fail "left behind in Program Files: $(cd "$programs" && find . | head -10 | tr '\n' ' ')"
find "$prefix/drive_c" -path '*Start Menu*' -iname '*Orvek Resource Editor*' | grep -q . && fail "the Start menu entry stayed"
for _ in $(seq 30); do query 'HKLM\Software\Classes\Applications\OrvekResEdit.exe' >/dev/null || break; sleep 1; done
query 'HKLM\Software\Classes\Applications\OrvekResEdit.exe' >/dev/null && fail "the Open with entry stayed"
query 'HKLM\Software\Classes\.bin\OpenWithList\OrvekResEdit.exe' >/dev/null && fail "*.bin still lists the editor"
rm -rf "$appdata"
echo "installed, started and uninstalled: $(basename "$setup")"
