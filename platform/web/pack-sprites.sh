#!/usr/bin/env bash
# pack-sprites.sh FROM TO: copies the sprites of a native build into TO, each PNG compressed
# again losslessly (zopflipng): the same pixels in about a quarter fewer bytes, for the page.
set -euo pipefail
from=$1 to=$2
rm -rf "$to"
mkdir -p "$to"
cp "$from"/*.png "$to"/
find "$to" -name '*.png' -print0 | xargs -0 -P "$(nproc)" -I{} zopflipng -y --iterations=5 {} {} >/dev/null
