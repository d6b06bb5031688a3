#!/usr/bin/env bash
# Makes the docs' pictures: docs/preview.png, the sample map's preview page,
# docs/levels.png, the index page of a small campaign made from the sample
# (the sample, the sample without Erod.map, and one without Dugg.map, which
# fails), and docs/converter.png, the page that converts in the browser with
# the sample's folder chosen; docs/needs_look.png, the same page with a map
# whose cells need a look, one of them chosen in its "Needs a look" panel.
# Converts copies, draws them and photographs the pages in headless
# Chromium; the last two need the wasm build (preset wasm) and playwright-core
# (npm ci --prefix tests/browser) to choose the folder.
# docs/double_click_screenshot.sh makes the picture of a double-click's window.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium >/dev/null || { echo "make_screenshot: needs chromium" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build --preset default --target map2leveldata leveldata-preview
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
shoot() {  # page, picture, window size
  chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
    --disable-background-networking --disable-component-update --disable-sync \
    --user-data-dir="$work/profile" --hide-scrollbars --window-size="$3" \
    --screenshot="$PWD/$2" "file://$1" 2>/dev/null
}

mkdir "$work/sample"
cp examples/sample/*.map "$work/sample"
(cd "$work/sample" && "$OLDPWD/build/default/map2leveldata" </dev/null >/dev/null &&
  "$OLDPWD/build/default/leveldata-preview" leveldata.txt >/dev/null)
shoot "$work/sample/leveldata.html" docs/preview.png 1000,760

campaign="$work/Sample campaign"
for level in Level1 Level2 Level3; do
  mkdir -p "$campaign/$level"
  cp examples/sample/*.map "$campaign/$level"
done
rm "$campaign/Level2/Erod.map" "$campaign/Level3/Dugg.map"
build/default/map2leveldata --no-wait "$campaign" >/dev/null || true
shoot "$campaign/levels.html" docs/levels.png 760,420

# The sample with a few cells the port must guess at, for docs/needs_look.png
# (drawn below, on the converter page).
guessed="$work/Guesses/Level1"
docs/stage_guessed_sample.sh "$guessed"

cmake --workflow --preset wasm >/dev/null
mkdir "$work/Sample"
cp examples/sample/*.map "$work/Sample"
node docs/converter_screenshot.mjs build/wasm/map2leveldata.html "$work/Sample" docs/converter.png
node docs/converter_screenshot.mjs build/wasm/map2leveldata.html "$guessed" docs/needs_look.png wall
echo "make_screenshot: wrote docs/preview.png, docs/levels.png, docs/converter.png and docs/needs_look.png"
