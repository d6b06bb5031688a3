#!/usr/bin/env bash
# Makes docs/preview.png, the README's picture of the sample map's preview
# page: converts a copy of the sample, draws it with leveldata-preview and
# photographs the page in headless Chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v chromium >/dev/null || { echo "make_screenshot: needs chromium" >&2; exit 1; }

cmake --preset default >/dev/null
cmake --build --preset default --target map2leveldata leveldata-preview
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp examples/sample/*.map "$work"
(cd "$work" && "$OLDPWD/build/default/map2leveldata" </dev/null >/dev/null &&
  "$OLDPWD/build/default/leveldata-preview" leveldata.txt)
chromium --headless --no-sandbox --disable-gpu --disable-quic --no-first-run \
  --disable-background-networking --disable-component-update --disable-sync \
  --user-data-dir="$work/profile" --hide-scrollbars --window-size=1000,760 \
  --screenshot="$PWD/docs/preview.png" "file://$work/leveldata.html" 2>/dev/null
echo "make_screenshot: wrote docs/preview.png"
