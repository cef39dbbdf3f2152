#!/usr/bin/env bash
# Renders every installed family that the font maker offers at 8, 12 and 16
# pixels, regular, bold and italic, through the font maker's own glyph code
# (no window), and prints per family the glyphs cut, the glyphs left empty
# although the font has ink there, and the time; then the totals. Not part of
# ./test: the answer depends on the fonts installed.
#
#   scripts/font-sweep.sh [--widen] [--list] [--family NAME]...
#
# --widen renders as with "Widen glyphs to keep their ink"; --list names
# every glyph cut or left empty on standard error.
#
# More fonts to try on Debian: fonts-dejavu fonts-liberation fonts-noto-core
# fonts-freefont-ttf fonts-urw-base35 xfonts-terminus fonts-terminus-otb
# fonts-unifont xfonts-base.
set -eu
cd "$(dirname "$0")/.."
[ -f build/build.ninja ] || cmake -S . -B build -G Ninja >/dev/null
cmake --build build --target font_sweep >/dev/null
exec build/font_sweep "$@"
