#!/usr/bin/env bash
# Times the largest map the page takes, six 16 MiB layers, through the
# native program, the node runner and the converter page side by side
# (bench/large_map_bench.mjs). Needs the wasm32-wasi packages, node,
# Chromium and npm ci --prefix tests/browser.
#
# Usage: bench/run_large_bench.sh [runs of each process, default 3]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}

cmake --preset bench >/dev/null
cmake --build --preset bench
cmake --workflow --preset wasm >/dev/null
work=$PWD/build/bench/run-large
map=$work/map
rm -rf "$work"
mkdir -p "$map"
# 16 + 2 x 8,388,600 bytes: 16 MiB, the most a layer may have on the page.
build/bench/bench/make_bench_maps "$map" 127 127 8388600
node bench/large_map_bench.mjs "$PWD/build/bench/map2leveldata" "$PWD/build/wasm" \
  "$PWD/build/wasm/map2leveldata.html" "$map" "$work" "$runs"
