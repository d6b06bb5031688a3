#!/usr/bin/env bash
# Times map2leveldata as a whole process against the copy bound of its own
# output, on a typical 40 x 40 map and on a large set of 4,194,304 cells per
# layer (header 127 x 127), and reports output sizes and peak memory. In the
# same hyperfine run it times leveldata-preview on the level file that the
# conversion wrote, and reports the page's size and the preview's peak memory
# against their bounds; then it does the same on three crafted level files
# of 4 MB shaped to outgrow their input, against the bounds for any input;
# and it runs campaigns of 30 maps against 30 separate runs.
#
# The conversion runs as a map maker's terminal would see it: console through
# a pipe to a reader that discards it, level file written to disk. The copy
# bound sends the same bytes, saved from an earlier run, through the same
# sinks: cat of the console text through a pipe, cat of the level file into
# a new file, then that file flushed to the device (sync FILE is fsync), as
# the program flushes its own before it renames it into place.
#
# Usage: bench/run_bench.sh [hyperfine runs, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}

for tool in hyperfine /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "run_bench: needs $tool (apt-get install hyperfine time)" >&2; exit 1; }
done

cmake --preset bench >/dev/null
cmake --build --preset bench
program=$PWD/build/bench/map2leveldata
preview=$PWD/build/bench/leveldata-preview
work=$PWD/build/bench/run
rm -rf "$work"
mkdir -p "$work"

# name, width byte, height byte, cells
sets=("typical 40 40 1600" "large 127 127 4194304")

printf '\n%-8s %12s %12s %7s %14s %12s %12s %12s\n' set conversion "copy bound" ratio "console bytes" "level bytes" "peak RSS" "layer bytes" >"$work/table.txt"
printf '\n%-8s %12s %12s %7s %12s %12s %12s %12s\n' set preview conversion ratio "peak RSS" "RSS bound" "page bytes" "page bound" >"$work/preview.txt"
for set_line in "${sets[@]}"; do
  read -r name width height cells <<<"$set_line"
  maps=$work/$name/maps
  saved=$work/$name/saved
  copy=$work/$name/copy
  mkdir -p "$maps" "$saved" "$copy"
  build/bench/bench/make_bench_maps "$maps" "$width" "$height" "$cells"

  # One run saves the bytes for the copy bound and measures peak memory.
  (cd "$maps" && /usr/bin/time -f %M -o "$saved/rss-kib" "$program" </dev/null >"$saved/console.txt")
  cp "$maps/leveldata.txt" "$saved/leveldata.txt"

  # The preview reads the saved level file and writes its page into the copy folder.
  /usr/bin/time -f %M -o "$saved/preview-rss-kib" "$preview" "$saved/leveldata.txt" -o "$copy/page.html" >/dev/null

  hyperfine --style none --warmup 2 --runs "$runs" --export-csv "$work/$name/times.csv" \
    -n conversion "cd '$maps' && '$program' </dev/null | cat >/dev/null" \
    -n copy "cat '$saved/console.txt' | cat >/dev/null && cat '$saved/leveldata.txt' >'$copy/leveldata.txt' && sync '$copy/leveldata.txt'" \
    -n preview "'$preview' '$saved/leveldata.txt' -o '$copy/page.html' >/dev/null" \
    >"$work/$name/hyperfine.txt"

  conversion=$(awk -F, '$1=="conversion" {print $2}' "$work/$name/times.csv")
  bound=$(awk -F, '$1=="copy" {print $2}' "$work/$name/times.csv")
  previewed=$(awk -F, '$1=="preview" {print $2}' "$work/$name/times.csv")
  layers=$(( 6 * (16 + 2 * cells) ))
  printf '%-8s %10.4f s %10.4f s %7.2f %14d %12d %8d KiB %8d KiB\n' "$name" "$conversion" "$bound" \
    "$(awk -v a="$conversion" -v b="$bound" 'BEGIN {print a / b}')" \
    "$(stat -c %s "$saved/console.txt")" "$(stat -c %s "$saved/leveldata.txt")" \
    "$(cat "$saved/rss-kib")" "$(( layers / 1024 ))" >>"$work/table.txt"
  # Cells of the tiles grid: the numbers between "tiles{" and its "}".
  tiles=$(awk '/^tiles\{/ {on = 1; next} on && /^\}/ {exit} on {n += gsub(/,/, ",")} END {print n}' \
    "$saved/leveldata.txt")
  printf '%-8s %10.4f s %10.4f s %7.2f %8d KiB %8d KiB %12d %12d\n' "$name" "$previewed" "$conversion" \
    "$(awk -v a="$previewed" -v b="$conversion" 'BEGIN {print a / b}')" \
    "$(cat "$saved/preview-rss-kib")" "$(( (16 * tiles + 32 * 1048576) / 1024 ))" \
    "$(stat -c %s "$copy/page.html")" "$(( 10 * tiles ))" >>"$work/preview.txt"
done
# The preview on crafted files of 4 MB, each shaped to outgrow its input if
# anything could: peak memory against 8 bytes a byte + 32 MiB, the page
# against 8 bytes a byte + the page itself + 64 KiB.
crafted=$work/crafted
mkdir -p "$crafted"
build/bench/bench/make_crafted_levels "$crafted" 4000000
printf 'tiles{\n}\n' >"$crafted/empty.txt"
"$preview" "$crafted/empty.txt" -o "$crafted/empty.html" >/dev/null
itself=$(stat -c %s "$crafted/empty.html")  # the page of no cell: the page itself
printf '\n%-8s %12s %10s %12s %12s %12s %12s\n' file preview "input" "peak RSS" "RSS bound" "page bytes" "page bound" >"$work/crafted.txt"
hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$crafted/times.csv" \
  -n lists "'$preview' '$crafted/lists.txt' -o '$crafted/lists.html' >/dev/null" \
  -n rows "'$preview' '$crafted/rows.txt' -o '$crafted/rows.html' >/dev/null" \
  -n unknown "'$preview' '$crafted/unknown.txt' -o '$crafted/unknown.html' >/dev/null" \
  >"$crafted/hyperfine.txt"
for name in lists rows unknown; do
  /usr/bin/time -f %M -o "$crafted/$name-rss-kib" "$preview" "$crafted/$name.txt" -o "$crafted/$name.html" >/dev/null
  input=$(stat -c %s "$crafted/$name.txt")
  printf '%-8s %10.4f s %10d %8d KiB %8d KiB %12d %12d\n' "$name" \
    "$(awk -F, -v n="$name" '$1==n {print $2}' "$crafted/times.csv")" "$input" \
    "$(cat "$crafted/$name-rss-kib")" "$(( (8 * input + 32 * 1048576) / 1024 ))" \
    "$(stat -c %s "$crafted/$name.html")" "$(( 8 * input + itself + 65536 ))" >>"$work/crafted.txt"
done

# Campaigns of 30 maps, 40 x 40 and 127 x 127: one run of the campaign that
# writes the level files only, with and without the narration, against 30
# separate runs of the program, one in each map folder; then the run as a
# drop makes it, with every map's page and the index; peak memory of the
# campaign beside one map's.
printf '\n%-9s %12s %12s %12s %7s %12s %12s %12s\n' campaign "30 runs" "one run" "--trace" ratio "with pages" "peak RSS" "one map's" >"$work/campaigns.txt"
for set_line in "c40 40 40 1600" "c127 127 127 16129"; do
  read -r name width height cells <<<"$set_line"
  campaign=$work/$name
  mkdir -p "$campaign"
  for i in $(seq -w 1 30); do
    mkdir -p "$campaign/Level$i"
    build/bench/bench/make_bench_maps "$campaign/Level$i" "$width" "$height" "$cells"
  done
  hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$campaign/times.csv" \
    -n separate "for d in '$campaign'/*/; do (cd \"\$d\" && '$program' </dev/null | cat >/dev/null); done" \
    -n campaign "'$program' --no-wait --no-preview '$campaign' | cat >/dev/null" \
    -n traced "'$program' --no-wait --no-preview --trace '$campaign' | cat >/dev/null" \
    -n pages "'$program' --no-wait '$campaign' | cat >/dev/null" \
    >"$campaign/hyperfine.txt"
  /usr/bin/time -f %M -o "$campaign/rss-kib" "$program" --no-wait --trace "$campaign" >/dev/null
  (cd "$campaign/Level01" && /usr/bin/time -f %M -o "$campaign/one-rss-kib" "$program" </dev/null >/dev/null)
  separate=$(awk -F, '$1=="separate" {print $2}' "$campaign/times.csv")
  together=$(awk -F, '$1=="campaign" {print $2}' "$campaign/times.csv")
  traced=$(awk -F, '$1=="traced" {print $2}' "$campaign/times.csv")
  pages=$(awk -F, '$1=="pages" {print $2}' "$campaign/times.csv")
  printf '%-9s %10.4f s %10.4f s %10.4f s %7.2f %10.4f s %8d KiB %8d KiB\n' "$name" "$separate" "$together" \
    "$traced" "$(awk -v a="$traced" -v b="$separate" 'BEGIN {print a / b}')" "$pages" \
    "$(cat "$campaign/rss-kib")" "$(cat "$campaign/one-rss-kib")" >>"$work/campaigns.txt"
done

cat "$work/table.txt" "$work/preview.txt" "$work/crafted.txt" "$work/campaigns.txt"
echo
echo "Per-pass micro-benchmarks (1,048,576 cells in memory, output dropped):"
build/bench/bench/passes_benchmark --benchmark_min_time=0.5
