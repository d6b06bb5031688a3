#!/usr/bin/env bash
# Times the WebAssembly module and the converter page against the native
# conversion in memory, on a 127 x 127 map, and reports their sizes
# (bench/wasm_bench.mjs). Needs the wasm32-wasi packages, node, Chromium and
# npm ci --prefix tests/browser.
#
# Usage: bench/run_wasm_bench.sh [runs, default 50] [warm-up runs, default 20]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-50}
warmup=${2:-20}

cmake --preset bench >/dev/null
cmake --build --preset bench
cmake --workflow --preset wasm >/dev/null
map=$PWD/build/bench/run-wasm/map
rm -rf "$map"
mkdir -p "$map"
build/bench/bench/make_bench_maps "$map" 127 127 16129
node bench/wasm_bench.mjs "$PWD/build/wasm" "$map" "$PWD/build/bench/bench/convert_in_memory" "$runs" "$warmup"
