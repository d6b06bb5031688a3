#!/usr/bin/env bash
# Times a campaign that travels as a zip against the same campaign as a
# folder, each beside its bound in one run: 130 maps of 127 x 127 cells,
# deflated by Info-ZIP's zip, once of maps laid out as a map maker's are
# (each its own; a level file deflates to about a tenth) and once of one map
# of random cells (to a third, the hardest case for deflate), each with
# pages and without (at most 1.3 times the
# folder's time, and a peak memory at most one map's layers and 16 MiB above
# the folder run's); and a bomb of 1 GiB of zeros in one layer's entry,
# once as it says and once saying 36 bytes (refused within 1 s, in less than
# 64 MiB).
#
# Usage: bench/run_zip_bench.sh [hyperfine runs, default 5]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
for tool in hyperfine /usr/bin/time zip python3; do
  command -v "$tool" >/dev/null || { echo "run_zip_bench: needs $tool" >&2; exit 1; }
done
cmake --preset bench >/dev/null
cmake --build --preset bench
program=$PWD/build/bench/map2leveldata
work=$PWD/build/bench/zip-run
rm -rf "$work"
# campaign <kind> <extra make_bench_maps words per map, with @ for its number>
campaign() {
  mkdir -p "$work/$1/Campaign"
  for i in $(seq 1 130); do
    mkdir -p "$work/$1/Campaign/Level$i"
    build/bench/bench/make_bench_maps "$work/$1/Campaign/Level$i" 127 127 16129 ${2//@/$i}
  done
  (cd "$work/$1" && zip -qr Campaign.zip Campaign)
}
campaign random ""
campaign made "made @"
layers=$(du -cb "$work/random/Campaign/Level1"/*.map | tail -1 | cut -f1)

# Each run starts from the same state: the folder's level files and pages
# are replaced in place, the zip's new zip beside it.
commands=()
for kind in made random; do
  for pages in "pages" "no-pages"; do
    flags=""
    [ "$pages" = "no-pages" ] && flags="--no-preview"
    commands+=(-n "$kind-folder-$pages" "'$program' --no-wait $flags '$work/$kind/Campaign' >/dev/null")
    commands+=(-n "$kind-zip-$pages" "'$program' --no-wait $flags '$work/$kind/Campaign.zip' >/dev/null")
  done
done
hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$work/times.csv" "${commands[@]}" \
  >"$work/hyperfine.txt"
mean() { awk -F, -v n="$1" '$1 == n { printf "%.3f", $2 }' "$work/times.csv"; }
rss() { /usr/bin/time -f %M "$program" --no-wait "$@" >/dev/null 2>"$work/rss" || true; tail -1 "$work/rss"; }
printf '\n%-7s %-9s %9s %9s %6s %6s %12s %12s %13s\n' maps pages folder zip ratio bound \
  "folder RSS" "zip RSS" "RSS bound" >"$work/table.txt"
for kind in made random; do
  for pages in "pages" "no-pages"; do
    flags=()
    [ "$pages" = "no-pages" ] && flags=(--no-preview)
    folder=$(mean "$kind-folder-$pages")
    zipped=$(mean "$kind-zip-$pages")
    folder_rss=$(rss "${flags[@]}" "$work/$kind/Campaign")
    zip_rss=$(rss "${flags[@]}" "$work/$kind/Campaign.zip")
    bound=$((folder_rss + layers / 1024 + 16 * 1024))
    printf '%-7s %-9s %8ss %8ss %6.2f %6s %8s KiB %8s KiB %9s KiB\n' "$kind" "$pages" "$folder" \
      "$zipped" "$(echo "$zipped / $folder" | bc -l)" 1.30 "$folder_rss" "$zip_rss" "$bound" \
      >>"$work/table.txt"
  done
done

# The bombs: Surf.map of 1 GiB of zeros, deflated to about 1 MiB; then the
# same entry saying in the directory that it holds 36 bytes.
mkdir -p "$work/bomb"
python3 - "$work/bomb" <<'EOF'
import struct, sys, zipfile
folder = sys.argv[1]
with zipfile.ZipFile(folder + "/Bomb.zip", "w", zipfile.ZIP_DEFLATED) as z:
    with z.open("C/L1/Surf.map", "w", force_zip64=True) as out:
        for _ in range(1024):
            out.write(bytes(1 << 20))
    z.writestr("C/L1/Dugg.map", bytes(36))
data = bytearray(open(folder + "/Bomb.zip", "rb").read())
at = data.find(b"PK\x01\x02")
# The central entry's unpacked size, 1 GiB, made 36.
data[at + 24:at + 28] = struct.pack("<I", 36)
open(folder + "/Liar.zip", "wb").write(data)
EOF
printf '\n%-10s %10s %7s %12s %10s\n' bomb time bound "peak RSS" bound >>"$work/table.txt"
for bomb in Bomb Liar; do
  hyperfine --style none --runs "$runs" --export-csv "$work/bomb/$bomb.csv" \
    -n "$bomb" "'$program' --no-wait '$work/bomb/$bomb.zip' >/dev/null || true" >/dev/null
  printf '%-10s %9ss %7s %8s KiB %10s\n' "$bomb" "$(awk -F, 'NR == 2 { printf "%.3f", $2 }' "$work/bomb/$bomb.csv")" \
    1s "$(rss "$work/bomb/$bomb.zip")" "65536 KiB" >>"$work/table.txt"
done
"$program" --no-wait "$work/bomb/Liar.zip" "$work/bomb/Bomb.zip" | head -8 >>"$work/table.txt" || true
cat "$work/table.txt"
