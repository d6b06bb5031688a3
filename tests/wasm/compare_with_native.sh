#!/usr/bin/env bash
# Writes the test sets (write_test_sets: the suite's sets and COUNT random
# ones), then converts every map folder of them twice, with the native program and with
# the WebAssembly module under node (all of them in one node process, through the
# runner's runIn), each in a fresh copy of the folder, and compares what they
# leave byte for byte (compare_runs.mjs): the console, leveldata.txt (or its
# absence), the folder's names and the exit status. Then the runner as a program of its own, row by row beside the native one. A few folders get a FIFO, a folder or a link
# to nothing in place of a layer first, as the end-to-end suite stages them.
#
# Usage: compare_with_native.sh NATIVE NODE RUNNER WRITE_TEST_SETS SAMPLE COUNT WORK [FAIL_CLOSE]
# (FAIL_CLOSE: a library to preload that fails the close of a partial file.)
# Prints "N passed, N failed"; fails when any differs.
set -uo pipefail
native=$(realpath "$1") node=$(command -v "$2") runner=$(realpath "$3") writer=$(realpath "$4")
sample=$(realpath "$5") count=$6 work=$(realpath -m "$7") fail_close=${8:+$(realpath "$8")}
sets=$work/sets

rm -rf "$work"
mkdir -p "$sets"
"$writer" "$sets" "$sample" "$count" 20261217 || { echo "cannot write the test sets"; exit 1; }
printf 'x\n' >"$work/word"

# Odd files in place of layers, made in both copies.
stage_oddities() {
  local folder=$1 name=$2
  case "$name" in
    surf-missing) mkfifo "$folder/Surf.map" ;;
    cror-missing) mkdir "$folder/Cror.map" ;;
    required-only) ln -s "$folder/gone.map" "$folder/Erod.map" ;;
  esac
}

same() {
  cmp -s "$1" "$2" && return 0
  echo "  $3 differs: cmp $1 $2"
  return 1
}

# Each program gets a fresh copy of every set, staged, to run in: the native
# program in each, then the runner in each, in one node process with the
# module compiled once, as it would run there. A process a set, and no more,
# keeps the suite quick.
names=()
for set in "$sets"/*/; do
  set=${set%/}
  names+=("${set##*/}")
done
for program in native wasm; do
  mkdir -p "$work/$program"
  cp -R -p "$sets/." "$work/$program/"
  for name in "${names[@]}"; do stage_oddities "$work/$program/$name" "$name"; done
done
for name in "${names[@]}"; do
  copy=$work/native/$name
  # The word from a file: a pipe's writer could die of a run that reads nothing.
  (cd "$copy" && exec "$native" <"$work/word" >"$copy.console" 2>"$copy.errors")
  echo $? >"$copy.status"
done
for name in "${names[@]}"; do echo "$work/wasm/$name"; done >"$work/wasm.list"
"$node" "$(dirname "$0")/run_in_node.mjs" "$runner" "$work/wasm.list" || { echo "the runner's batch failed"; exit 1; }

# What each left, compared in one process.
"$node" "$(dirname "$0")/compare_runs.mjs" "$work/native" "$work/wasm" "${names[@]}" >"$work/compared" ||
  { echo "the comparison failed"; exit 1; }
sed '$d' "$work/compared"
read -r passed failed < <(tail -n 1 "$work/compared")

# The old level file and the run's surroundings, row by row, on the sample:
# each row stages a fresh copy, runs one program there as the row says, and
# records the console, the status, the folder's names, the level file's
# owner, group and mode, and a victim file's bytes.
stage_row() {
  local row=$1 folder=$2
  case "$row" in
    private-old) printf 'old\r\n' >"$folder/leveldata.txt"; chmod 600 "$folder/leveldata.txt" ;;
    nobodys-old) printf 'old\r\n' >"$folder/leveldata.txt"; chmod 600 "$folder/leveldata.txt"
                 chown nobody:nogroup "$folder/leveldata.txt" ;;
    group-writes) printf 'old\r\n' >"$folder/leveldata.txt"; chmod 464 "$folder/leveldata.txt" ;;
    others-write) printf 'old\r\n' >"$folder/leveldata.txt"; chmod 446 "$folder/leveldata.txt" ;;
    roots-old-in-nobodys) printf 'old\r\n' >"$folder/leveldata.txt"; chmod 600 "$folder/leveldata.txt"
                          chown nobody:nogroup "$folder" ;;
    # Root's file that anyone may write, in root's group, which nobody is not in.
    others-0666-as-nobody) printf 'old\r\n' >"$folder/leveldata.txt"; chown root:root "$folder/leveldata.txt"
                           chmod 666 "$folder/leveldata.txt"; chown nobody:nogroup "$folder" ;;
    link-old) printf 'mine\r\n' >"$folder/../victim"; chmod 640 "$folder/../victim"
              ln -s ../victim "$folder/leveldata.txt" ;;
    planted-partial) printf 'mine\r\n' >"$folder/../victim"; ln -s ../victim "$folder/leveldata.txt.partial" ;;
    close-fails|slow-flush) printf 'old\r\n' >"$folder/leveldata.txt" ;;
    # Sparse: past the most a layer may have, measured and never read.
    # The new file is nobody's; root's group cannot be given it, so the
    # group's bits go, lest they let that group's people in: 0666 & 0707.
    others-0666-as-nobody)
      [ "$(cat "$copy.access")" = "regular file nobody nogroup 606" ] ||
        { echo "  others-0666-as-nobody: not nobody's, mode 606: $(cat "$copy.access")"; return 1; } ;;
    huge-surf) printf 'old\r\n' >"$folder/leveldata.txt"; truncate -s 20M "$folder/Surf.map" ;;
    blank-lines|output-closed|output-closed-no-proc|output-null-both-ways) ;;
  esac
}

# Marks leveldata.txt in `folder` read-only once the run's partial file is
# written whole (its size still for 300 ms), while its slow flush lasts.
mark_read_only_mid_flush() {
  local folder=$1 last=-1 size
  for ((i = 0; i < 400; i++)); do
    size=$(stat -c %s "$folder"/leveldata.txt.*.partial 2>/dev/null | head -n 1)
    if [ -n "$size" ] && [ "$size" = "$last" ]; then chmod 444 "$folder/leveldata.txt"; return; fi
    last=${size:--1}
    sleep 0.3
  done
}

run_row() {
  local row=$1 copy=$2
  shift 2
  mkdir -p "$copy/map"
  cp -R -p "$sample/." "$copy/map/"
  stage_row "$row" "$copy/map"
  local as=()
  case "$row" in
    roots-old-in-nobodys|others-0666-as-nobody) as=(setpriv --reuid=nobody --regid=nogroup --clear-groups) ;;
  esac
  if [ "$row" = close-fails ]; then as=(env LD_PRELOAD="$fail_close"); fi
  case "$row" in
    blank-lines) (cd "$copy/map" && printf '\n\n  \nx\n' | timeout 60 "$@" >"$copy.console" 2>&1; echo $? >"$copy.status") ;;
    output-closed) (cd "$copy/map" && timeout 60 "$@" >&- 2>"$copy.console" < <(sleep 120); echo $? >"$copy.status") ;;
    # The same where there is no /proc to look in: a mount namespace of its own, /proc empty.
    output-closed-no-proc)
      (cd "$copy/map" && timeout 60 unshare --mount --propagation private sh -c \
         'mount -t tmpfs none /proc && exec "$@"' sh "$@" >&- 2>"$copy.console" < <(sleep 120)
       echo $? >"$copy.status") ;;
    # The user's own null device, open both ways: the word is there to be read.
    output-null-both-ways)
      (cd "$copy/map" && timeout 60 "$@" 1<>/dev/null 2>"$copy.console" <"$work/word"; echo $? >"$copy.status") ;;
    # Each flush to the device takes 2 s, as a USB stick's may.
    slow-flush)
      (cd "$copy/map" && timeout 60 strace -f -qq -o /dev/null -e trace=fsync,fdatasync \
         -e inject=fsync,fdatasync:delay_enter=2000000 "$@" <"$work/word" >"$copy.console" 2>&1
       echo $? >"$copy.status") &
      local running=$!
      mark_read_only_mid_flush "$copy/map"
      wait "$running" ;;
    *) (cd "$copy/map" && timeout 60 "${as[@]}" "$@" <"$work/word" >"$copy.console" 2>&1; echo $? >"$copy.status") ;;
  esac
  (cd "$copy/map" && ls -A | sed 's/^leveldata\.txt\.[0-9a-f]*\.partial$/PARTIAL/' >"$copy.files"
   stat -c '%F %U %G %a' leveldata.txt >"$copy.access" 2>&1
   cat ../victim >"$copy.victim" 2>/dev/null || true)
}

# What some rows must leave, worked out by hand, beyond the two agreeing.
expect_row() {
  local row=$1 copy=$2 want=""
  case "$row" in
    close-fails)
      grep -q "^Couldn't write leveldata.txt! Closing leveldata.txt.[0-9a-f]*.partial failed: Input/output error. Any older leveldata.txt is kept as it was.\$" "$copy.console" ||
        { echo "  close-fails: no line for the failed close"; return 1; }
      printf 'old\r\n' | cmp -s - "$copy/map/leveldata.txt" || { echo "  close-fails: the old level is gone"; return 1; }
      ! grep -q PARTIAL "$copy.files" || { echo "  close-fails: a partial file was left"; return 1; } ;;
    # The new file is nobody's; root's group cannot be given it, so the
    # group's bits go, lest they let that group's people in: 0666 & 0707.
    others-0666-as-nobody)
      [ "$(cat "$copy.access")" = "regular file nobody nogroup 606" ] ||
        { echo "  others-0666-as-nobody: not nobody's, mode 606: $(cat "$copy.access")"; return 1; } ;;
    huge-surf)
      [ "$(cat "$copy.console")" = "Surf.map is 20.0 MiB, more than the 16 MiB a layer may have, so it was not read; a map's layers are a few kilobytes each." ] ||
        { echo "  huge-surf: not the line of a layer past the bound"; return 1; }
      printf 'old\r\n' | cmp -s - "$copy/map/leveldata.txt" || { echo "  huge-surf: the old level is gone"; return 1; } ;;
    # Marked read-only while the level was flushed: kept, and said so.
    slow-flush)
      grep -q "^leveldata.txt is marked read-only, so it was kept as it was" "$copy.console" ||
        { echo "  slow-flush: no line for the read-only level file"; return 1; }
      printf 'old\r\n' | cmp -s - "$copy/map/leveldata.txt" || { echo "  slow-flush: the old level is gone"; return 1; }
      grep -q ' 444$' "$copy.access" || { echo "  slow-flush: not mode 444"; return 1; } ;;
    # A link is replaced by a file of the run's own, with the default mode,
    # and the file it named is kept as it was.
    link-old) want="regular file $(id -un) $(id -gn) $(printf %o $((0666 & ~$(umask))))"
      [ "$(cat "$copy.access")" = "$want" ] || { echo "  link-old: not $want"; return 1; }
      [ "$(cat "$copy.victim")" = "$(printf 'mine\r\n')" ] || { echo "  link-old: the linked file changed"; return 1; } ;;
  esac
  return 0
}

rows=(private-old blank-lines output-closed link-old planted-partial group-writes others-write slow-flush huge-surf)
rows+=(output-null-both-ways)
if [ "$(id -u)" = 0 ]; then rows+=(nobodys-old roots-old-in-nobodys output-closed-no-proc others-0666-as-nobody); fi
chmod 755 "$work"
for row in "${rows[@]}"; do
  run_row "$row" "$work/rows/native-$row" "$native"
  run_row "$row" "$work/rows/wasm-$row" "$node" "$runner"
  ok=true
  for part in console status files access victim; do
    same "$work/rows/native-$row.$part" "$work/rows/wasm-$row.$part" "$row: $part" || ok=false
  done
  same "$work/rows/native-$row/map/leveldata.txt" "$work/rows/wasm-$row/map/leveldata.txt" "$row: leveldata.txt" || ok=false
  expect_row "$row" "$work/rows/native-$row" || ok=false
  if $ok; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $row"; fi
done

# A close that fails after the last byte, for the native program: node
# closes its files by a system call of its own, which no preloaded library
# can fail.
if [ -n "$fail_close" ]; then
  run_row close-fails "$work/rows/native-close-fails" "$native"
  if expect_row close-fails "$work/rows/native-close-fails"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: close-fails"; fi
fi

# Surf.map swapped for a FIFO and back, again and again, while a run reads
# its layers, in a bounded number of tries: a run that looks at the file,
# then opens it again, meets the FIFO in between and waits forever for its
# writer. No run may hang. The tries of a program run one after another in
# one copy, under one swapper: the native program's in a process each, the
# runner's in one node process, through the runner's runIn (a hang there
# is the whole batch's timeout).
swap_tries=40
for program in native wasm; do
  copy=$work/swap/$program
  mkdir -p "$copy"
  cp -R -p "$sample/." "$copy/"
  mkfifo "$copy/fifo"
  (cd "$copy" && exec perl -e 'while (1) { rename "Surf.map", "hold"; rename "fifo", "Surf.map";
                                           rename "Surf.map", "fifo"; rename "hold", "Surf.map" }') &
  swapper=$!
  hung=0
  if [ "$program" = native ]; then
    for ((i = 0; i < swap_tries; i++)); do
      (cd "$copy" && exec timeout 20 "$native" <"$work/word" >/dev/null 2>&1)
      [ $? -eq 124 ] && hung=$((hung + 1))
    done
  else
    for ((i = 0; i < swap_tries; i++)); do echo "$copy"; done >"$work/swap.list"
    timeout 60 "$node" "$(dirname "$0")/run_in_node.mjs" "$runner" "$work/swap.list"
    [ $? -eq 124 ] && hung=1
  fi
  kill "$swapper"
  wait "$swapper" 2>/dev/null
  if [ $hung -eq 0 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $program hung on a FIFO swapped in ($hung)"; fi
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
