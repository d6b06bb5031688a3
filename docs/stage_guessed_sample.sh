#!/usr/bin/env bash
# Copies the sample map into FOLDER with a few cells the port must guess at,
# for the guide's pictures of them (docs/make_screenshot.sh and
# docs/double_click_screenshot.sh): unknown tiles (Surf 7) at columns 5 and
# 6 of row 3, a lava wall (Surf 6, Dugg 0) at column 20 of row 20, 25
# crystals (Cror 17) at column 10 of row 10.
#
# Usage: docs/stage_guessed_sample.sh FOLDER   (run from the source tree's top)
set -euo pipefail
folder=$1
mkdir -p "$folder"
cp examples/sample/*.map "$folder"
poke() {  # layer, column, row, value; the sample is 40 cells wide
  printf "$(printf '\\%03o' "$4")" | dd of="$folder/$1" bs=1 seek=$((16 + 2 * ($3 * 40 + $2))) conv=notrunc status=none
}
poke Surf.map 5 3 7
poke Surf.map 6 3 7
poke Surf.map 20 20 6
poke Dugg.map 20 20 0
poke Cror.map 10 10 17
