#!/usr/bin/env bash
# Compares the conversion of an earlier revision with the current tree on the
# large benchmark set. Each series is one hyperfine run that times, side by
# side, the earlier build, the current build and the copy bound (the same
# bytes sent through the same sinks, as in run_bench.sh), so that both builds
# meet the same state of the machine. It prints each series' medians, the two
# ratios to the copy bound, and the median ratio of each build over all series.
#
# Both builds must print the same console and level file; the script checks
# that with cmp before it times anything.
#
# Usage: bench/compare_builds.sh REVISION [series, default 5] [runs a series, default 10]
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:?usage: bench/compare_builds.sh REVISION [series] [runs]}
series=${2:-5}
runs=${3:-10}
command -v hyperfine >/dev/null || { echo "compare_builds: needs hyperfine" >&2; exit 1; }

cmake --preset bench >/dev/null
cmake --build --preset bench >/dev/null
after=$PWD/build/bench/map2leveldata
work=$PWD/build/bench/compare
rm -rf "$work"
mkdir -p "$work"

# The earlier revision, built the same way (Release, programs only).
git worktree add --detach "$work/source" "$revision" >/dev/null 2>&1
trap 'git worktree remove --force "$work/source" >/dev/null 2>&1 || true' EXIT
cmake -S "$work/source" -B "$work/build" -G Ninja --no-warn-unused-cli -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=OFF -DMAP2LEVELDATA_TESTS=OFF >/dev/null
cmake --build "$work/build" --target map2leveldata >/dev/null
before=$work/build/map2leveldata

maps=$work/maps
mkdir -p "$maps" "$work/saved" "$work/copy"
build/bench/bench/make_bench_maps "$maps" 127 127 4194304
(cd "$maps" && "$before" </dev/null >"$work/saved/console-before.txt" && cp leveldata.txt "$work/saved/level-before.txt")
(cd "$maps" && "$after" </dev/null >"$work/saved/console.txt" && cp leveldata.txt "$work/saved/leveldata.txt")
cmp "$work/saved/console-before.txt" "$work/saved/console.txt"
cmp "$work/saved/level-before.txt" "$work/saved/leveldata.txt"
echo "both builds print the same console and level file"

printf '\n%-7s %9s %9s %9s %13s %12s\n' series before after copy "before ratio" "after ratio"
for s in $(seq "$series"); do
  hyperfine --style none --warmup 1 --runs "$runs" --export-csv "$work/series-$s.csv" \
    -n before "cd '$maps' && '$before' </dev/null | cat >/dev/null" \
    -n after "cd '$maps' && '$after' </dev/null | cat >/dev/null" \
    -n copy "cat '$work/saved/console.txt' | cat >/dev/null && cat '$work/saved/leveldata.txt' >'$work/copy/leveldata.txt' && sync '$work/copy/leveldata.txt'" \
    >/dev/null 2>&1
  # Column 4 of hyperfine's CSV is the median.
  awk -F, -v s="$s" '$1=="before"{b=$4} $1=="after"{a=$4} $1=="copy"{c=$4}
    END {printf "%-7s %7.3f s %7.3f s %7.3f s %13.2f %12.2f\n", s, b, a, c, b / c, a / c}' \
    "$work/series-$s.csv" | tee -a "$work/ratios.txt"
done
sort -n -k8 "$work/ratios.txt" | awk '{r[NR] = $8} END {printf "\nmedian ratio before %.2f", r[int((NR + 1) / 2)]}'
sort -n -k9 "$work/ratios.txt" | awk '{r[NR] = $9} END {printf ", after %.2f\n", r[int((NR + 1) / 2)]}'
