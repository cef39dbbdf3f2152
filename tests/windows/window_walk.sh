#!/usr/bin/env bash
# A user's first minutes with the Windows editor, under Wine and Xvfb, each
# step checked from outside: OrvekResEdit.exe starts on the demo file with the
# caption "OrvekResEdit v0.72"; a stroke on the splash marks it (" *" in the
# caption); Ctrl+S saves (the file's bytes change at the splash alone) and the
# notice appears; the font maker lists DejaVu from the Windows fonts folder
# and Apply changes the font (saved, orvekres.exe diff); the Russian demo
# opens without an error box and its Cyrillic texts read back through
# orvekres.exe. Screenshots of each step stay in BUILD_DIR/window-walk/.
#
#   tests/windows/window_walk.sh BUILD_DIR
set -u
build=$(cd "$1" && pwd)
for p in xdotool xvfb-run import; do
    command -v "$p" >/dev/null || { echo "SKIPPED: $p is not installed"; exit 77; }
done
# On the display ctest runs under (scripts/windows-tests.sh starts Xvfb):
# Wine's desktop of the build's prefix lives on one display, and every
# program of the prefix shows its windows there.
if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s '-screen 0 1280x1024x24' "$0" "$@"
fi
walk="$build/window-walk"
rm -rf "$walk"
mkdir -p "$walk/app"
cp "$build/OrvekResEdit.exe" "$walk/app/"
# The settings beside the copy of the program are the demo's, so the recent
# files of the walk stay in the walk.
cp "$build/demo/demo.ini" "$walk/app/OrvekResEdit.ini"
cp "$build/demo/demo.bin" "$build/demo/demo-ru.bin" "$walk/app/"
editor_pid=""
stop() {
    [ -n "$editor_pid" ] && kill "$editor_pid" 2>/dev/null
    editor_pid=""
}
trap stop EXIT
fail() {
    import -window root "$walk/failed.png" 2>/dev/null
    echo "FAILED: $* (screenshot: $walk/failed.png)"
    exit 1
}
shot() { import -window root "$walk/$1.png"; }
orvekres() { "$build/wine-run" "$build/orvekres.exe" "$@" 2>&1 | tr -d '\r'; }
# The window whose name matches, once it is shown (up to 60 s).
window() {
    local w
    for _ in $(seq 120); do
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | sort -n | tail -1)
        [ -n "$w" ] && { echo "$w"; return 0; }
        sleep 0.5
    done
    return 1
}
caption() { xdotool getwindowname "$1"; }
# Clicks at a point of a window, given from its top-left corner.
click() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$1")"
    x=$((X + $2))
    y=$((Y + $3))
    xdotool mousemove "$x" "$y" click 1
    sleep "${4:-0.7}"
}
start() {
    "$build/wine-run" "$walk/app/OrvekResEdit.exe" "$1" >"$walk/editor.log" 2>&1 &
    editor_pid=$!
}

# 1. The caption.
start "$walk/app/demo.bin"
main=$(window "^OrvekResEdit v0.72") || fail "no window with the caption OrvekResEdit v0.72"
sleep 2
caption "$main" | grep -q '^OrvekResEdit v0\.72 - .*demo\.bin$' || fail "caption: $(caption "$main")"
shot 1-started

# 2. A stroke on the splash (Splash_0, the seventh line) marks it.
click "$main" 29 126 1.5
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 164)) $((Y + 85)) mousedown 1 mousemove $((X + 300)) $((Y + 85)) \
    mousemove $((X + 564)) $((Y + 87)) mouseup 1
sleep 1
caption "$main" | grep -q ' \*$' || fail "no \" *\" in the caption after the stroke: $(caption "$main")"
shot 2-stroke

# 3. Ctrl+S saves: the notice appears, the caption loses its mark, and the
# file differs from the demo at the splash alone.
xdotool windowfocus "$main"
xdotool key ctrl+s
notice=$(window "^Orvek Resource Editor$") || fail "no notice after Ctrl+S"
shot 3-saved
caption "$main" | grep -q ' \*$' && fail "the caption still has its mark after the save"
cmp -s "$walk/app/demo.bin" "$build/demo/demo.bin" && fail "Ctrl+S left the file as it was"
diff=$(orvekres diff "$build/demo/demo.bin" "$walk/app/demo.bin")
echo "$diff" | grep -q '007' || fail "orvekres diff does not name the splash: $diff"
echo "$diff" | grep -v '007' | grep -q '^[0-9]\{3\}' && fail "the save changed more than the splash: $diff"
click "$notice" 132 60

# 4. The font maker lists DejaVu and Apply changes the font.
click "$main" 234 41 1
eval "$(xdotool getwindowgeometry --shell "$main")"
# "Font" is the fourth choice of the filter box.
xdotool mousemove $((X + 168)) $((Y + 104)) click 1
sleep 1.5
before=$(xdotool search --onlyvisible --name . 2>/dev/null | sort)
xdotool windowfocus "$main"
xdotool key alt+t
sleep 1
# The menu is the window that Alt+T brought.
menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name . 2>/dev/null | sort) | tail -1)
[ -n "$menu" ] || fail "Tools did not open"
xdotool key Return
sleep 0.7
xdotool windowfocus "$menu" 2>/dev/null
xdotool key Return
maker=$(window "^Font preview$") || fail "Tools > Font maker did not open"
sleep 2
shot 4-font-maker
grep -q '^Family=' "$walk/app/OrvekResEdit.ini" && fail "the font maker's settings came before Apply"
click "$maker" 476 14 3  # Apply
grep -q '^Family=DejaVu' "$walk/app/OrvekResEdit.ini" ||
    fail "Apply took no DejaVu family: $(grep -A2 FontMaker "$walk/app/OrvekResEdit.ini")"
caption "$main" | grep -q ' \*$' || fail "Apply changed nothing"
shot 5-font-applied
cp "$walk/app/demo.bin" "$walk/before-font.bin"
xdotool windowfocus "$main"
xdotool key ctrl+s
notice=$(window "^Orvek Resource Editor$") || fail "no notice after saving the font"
orvekres diff "$walk/before-font.bin" "$walk/app/demo.bin" | grep -q '005' || fail "the saved font is unchanged"
click "$notice" 132 60
stop
sleep 2

# 5. The Russian demo: code page 1251 through Windows' converter, no error box.
start "$walk/app/demo-ru.bin"
main=$(window "^OrvekResEdit v0.72") || fail "no window for demo-ru.bin"
sleep 3
xdotool search --onlyvisible --name "^Orvek Resource Editor$" | grep -q . && fail "an error box came up on demo-ru.bin"
click "$main" 29 61 1  # 002, the menu texts
xdotool windowfocus "$main"
xdotool key Return
sleep 1
click "$main" 29 48 1  # its first text
shot 6-russian
text=$(orvekres show "$walk/app/demo-ru.bin" 002-001 --ini "$walk/app/OrvekResEdit.ini")
echo "$text" | grep -q 'Музыка' || fail "orvekres.exe shows no Cyrillic in 002-001: $text"
stop
echo "window walk under Wine: caption, stroke, save and notice, font maker and Apply, Russian demo; screenshots in $walk"
