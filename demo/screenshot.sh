#!/usr/bin/env bash
# Takes the README's screenshot of the editor on the demo file, under a
# virtual X display: ./demo/screenshot.sh [OUT.png]  (default docs/editor-demo.png)
set -eu
cd "$(dirname "$0")/.."
out=${1:-docs/editor-demo.png}
. ./scripts/common.sh
orvek_install
orvek_build build orvek_screenshot orvek_demo
mkdir -p "$(dirname "$out")"
# The demo's own settings: the file beside the editor may be the user's own.
xvfb-run -a -s '-screen 0 1024x768x24' \
    build/demo/orvek_screenshot build/demo/demo.bin build/demo/demo.ini "$out"
echo "Wrote $out"
