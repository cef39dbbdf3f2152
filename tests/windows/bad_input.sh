#!/usr/bin/env bash
# The Windows orvekres keeps every refusal of the Linux one: the fuzz seed
# corpora (resource files, exchange files, settings, BMP, PO, BDF), each file
# also cut short and with bytes flipped, go through orvekres.exe under Wine:
# check, import, --ini, import-bitmaps, texts-import --check and font-import.
# Every run ends with status 0, 1 or 2 (never a crash or a hang), every
# refusal prints a message, and with the Linux build beside it
# (ORVEK_LINUX_BUILD) each answer is the Linux program's.
#
#   tests/windows/bad_input.sh BUILD_DIR SOURCE_DIR
set -u
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
linux=${ORVEK_LINUX_BUILD:-}
command -v python3 >/dev/null || { echo "SKIPPED: python3 (for fuzz/make_seeds.py) is not installed"; exit 77; }
work=$(mktemp -d "$build/bad-input.XXXXXX")
trap 'rm -rf "$work"' EXIT
seeds="$work/seeds"
if [ -n "$linux" ] && [ -x "$linux/orvekres" ]; then
    python3 "$src/fuzz/make_seeds.py" "$seeds" "$linux" >/dev/null || exit 1
else
    linux=""
    python3 "$src/fuzz/make_seeds.py" "$seeds" >/dev/null || exit 1
fi

# Each seed as the program reads it (the fuzz targets' leading choice bytes
# taken off), whole, cut in half, without its last byte and with every
# seventh byte flipped.
python3 - "$seeds" "$work/in" <<'PY' || { echo "the inputs could not be made from the seeds"; exit 1; }
import os, sys
seeds, out = sys.argv[1], sys.argv[2]
# The targets whose files a command below reads, and the choice bytes before
# each seed (po: the code page and the charset header).
skip = {"readers": 1, "bmp": 1, "import": 2, "po": 2, "bdf": 1, "settings": 0}
for target in sorted(t for t in os.listdir(seeds) if t in skip):
    os.makedirs(os.path.join(out, target), exist_ok=True)
    for name in sorted(os.listdir(os.path.join(seeds, target))):
        data = open(os.path.join(seeds, target, name), "rb").read()
        if target == "settings":
            data = data[data.find(b"\n") + 1:]
        else:
            data = data[skip[target]:]
        flipped = bytes(b ^ 0x5A if i % 7 == 3 else b for i, b in enumerate(data))
        ext = {"readers": ".bin", "bmp": ".bmp", "import": ".kvx", "settings": ".ini", "po": ".po", "bdf": ".bdf"}[target]
        for variant, body in (("whole", data), ("half", data[:len(data) // 2]), ("short", data[:-1]), ("flipped", flipped)):
            with open(os.path.join(out, target, "%s-%s%s" % (name.replace(".", "_"), variant, ext)), "wb") as f:
                f.write(body)
PY

demo="$build/demo"
ini="$demo/demo.ini"
# run_one TARGET FILE: prints "status|first line of standard error" of the
# command for the file, with the program given as $1 of the command.
command_for() {
    local target=$1 file=$2 out=$3
    case $target in
        readers) echo "check $file" ;;
        import) echo "import $demo/demo.bin 008 $file -o $out" ;;
        settings) echo "--ini $file tree $demo/demo.bin" ;;
        bmp) echo "import-bitmaps $demo/demo.bin $(dirname "$file") --filter Icons -o $out" ;;
        po) echo "texts-import $demo/demo.bin $file --check --ini $ini" ;;
        bdf) echo "font-import $demo/demo.bin Font $file -o $out --ini $ini" ;;
    esac
}
export build demo ini linux work
export -f command_for

one() {
    local target file out cmd rc err lrc
    target=$(basename "$(dirname "$1")")
    file=$1
    out="$work/out-$$-$RANDOM.bin"
    if [ "$target" = bmp ]; then
        # import-bitmaps reads a folder: the file alone in one, under the
        # name the first icon's bitmap file has.
        local one_dir="$work/bmp-$$-$RANDOM"
        mkdir -p "$one_dir"
        cp "$file" "$one_dir/003-001.bmp"
        file="$one_dir/003-001.bmp"
    fi
    cmd=$(command_for "$target" "$file" "$out")
    # shellcheck disable=SC2086
    timeout 120 "$build/wine-run" "$build/orvekres.exe" $cmd >"$out.out" 2>"$out.err"
    rc=$?
    # The message: standard error's first line, else standard output's
    # (font-import tells on standard output which slots the font lacks).
    err=$(tr -d '\r' <"$out.err" | grep -v '^wine\|^[0-9a-f]*:err:\|^[0-9a-f]*:fixme:' | head -1)
    [ -n "$err" ] || err=$(tr -d '\r' <"$out.out" | head -1)
    case $rc in
        0|1|2) ;;
        124) echo "HANG: orvekres.exe $cmd"; return 1 ;;
        *) echo "CRASH (status $rc): orvekres.exe $cmd"; return 1 ;;
    esac
    if [ $rc -ne 0 ] && [ -z "$err" ]; then
        echo "NO MESSAGE (status $rc): orvekres.exe $cmd"
        return 1
    fi
    if [ -n "$linux" ]; then
        # shellcheck disable=SC2086
        (cd "$work" && timeout 60 "$linux/orvekres" $cmd >/dev/null 2>/dev/null)
        lrc=$?
        if [ $lrc -ne $rc ]; then
            echo "DIFFERS (Windows $rc, Linux $lrc): orvekres $cmd: $err"
            return 1
        fi
    fi
    echo "ok $rc $target"
}
export -f one

find "$work/in" -type f | sort >"$work/list"
total=$(wc -l <"$work/list")
xargs -P "${ORVEK_WINE_JOBS:-4}" -I{} bash -c 'one "$@"' _ {} <"$work/list" >"$work/results" 2>&1
failed=$(grep -cv '^ok ' "$work/results")
refused=$(grep -c '^ok [12] ' "$work/results")
grep -v '^ok ' "$work/results" | head -20
echo "$total files through orvekres.exe: $refused refused with a message, $failed failed"
[ "$failed" -eq 0 ]
