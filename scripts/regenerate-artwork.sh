#!/usr/bin/env bash
# Redraws the panel artwork: builds the generator, then writes resources/*.png (palette PNGs
# quantised by Debian's pngquant) and docs/panel-preview.png. Running it again on an unchanged
# tree gives the same pixels. Extra arguments go to the generator (--resources DIR, --preview FILE).
set -euo pipefail
cd "$(dirname "$0")/.."

command -v pngquant > /dev/null || { echo "pngquant is missing: apt-get install pngquant" >&2; exit 1; }

scripts/build.sh OrbelArtwork
build/tools/artwork/OrbelArtwork "$@"
