#!/usr/bin/env bash
# Makes docs/double_click.png: the window a double-click opens, under Wine,
# on the sample with the cells of docs/needs_look.png that the port must guess
# at, its title and look lines above the prompt. Wine draws the console in a
# desktop of its own on a virtual screen (Xvfb), so the window's title shows.
# Needs the Windows build (preset windows), wine64, xvfb and imagemagick.
set -euo pipefail
cd "$(dirname "$0")/.."
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "double_click_screenshot: needs $tool" >&2; exit 1; }
done
wine64=/usr/lib/wine/wine64
[ -x "$wine64" ] || wine64=$(command -v wine64)
[ -f build/windows/map2leveldata.exe ] || cmake --workflow --preset windows >/dev/null

work=$(mktemp -d)
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 900x600x24 >/dev/null 2>&1 &
screen=$!
trap 'kill "$screen" 2>/dev/null; pkill -f "$work" 2>/dev/null || true; rm -rf "$work"' EXIT
export DISPLAY=$display WINEPREFIX=$work/prefix WINEDEBUG=-all

# The same cells as docs/needs_look.png.
map="$work/Level1"
docs/stage_guessed_sample.sh "$map"
cp build/windows/map2leveldata.exe "$map"

(cd "$map" && timeout 600 "$wine64" explorer /desktop=shot,760x430 wineconsole map2leveldata.exe \
   >/dev/null 2>&1 &)
# The level file is there when the run is over; the window then draws its last lines.
for _ in $(seq 1 600); do
  [ -f "$map/leveldata.txt" ] && break
  sleep 1
done
sleep 5
import -window root -crop 666x426+0+0 +repage docs/double_click.png
echo "double_click_screenshot: wrote docs/double_click.png"
