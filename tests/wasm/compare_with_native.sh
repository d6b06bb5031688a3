#!/usr/bin/env bash
# Writes the test sets (write_test_sets: the suite's sets and COUNT random
# ones), then converts every map folder of them twice, with the native program and with
# the WebAssembly module under node, each in a fresh copy of the folder, and
# compares what they leave byte for byte: the console, leveldata.txt (or its
# absence) and the exit status. A few folders get a FIFO, a folder or a link
# to nothing in place of a layer first, as the end-to-end suite stages them.
#
# Usage: compare_with_native.sh NATIVE NODE RUNNER WRITE_TEST_SETS SAMPLE COUNT WORK
# Prints "N passed, N failed"; fails when any differs.
set -uo pipefail
native=$(realpath "$1") node=$(command -v "$2") runner=$(realpath "$3") writer=$(realpath "$4")
sample=$(realpath "$5") count=$6 work=$(realpath -m "$7")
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

# Runs one program in a copy of the set; leaves console, status and level file.
run_in_copy() {
  local set=$1 copy=$2
  shift 2
  mkdir -p "$copy"
  cp -R -p "$set/." "$copy/"
  stage_oddities "$copy" "$(basename "$set")"
  # The word from a file: a pipe's writer could die of a run that reads nothing.
  (cd "$copy" && "$@" <"$work/word" >"$copy.console" 2>"$copy.errors"; echo $? >"$copy.status")
  # What the run left in its folder: nothing but leveldata.txt may be new.
  (cd "$copy" && ls -A >"$copy.files")
}

same() {
  cmp -s "$1" "$2" && return 0
  echo "  $3 differs: cmp $1 $2"
  return 1
}

passed=0 failed=0
for set in "$sets"/*/; do
  set=${set%/}
  name=$(basename "$set")
  run_in_copy "$set" "$work/native/$name" "$native"
  run_in_copy "$set" "$work/wasm/$name" "$node" "$runner"
  ok=true
  for part in console errors status files; do
    same "$work/native/$name.$part" "$work/wasm/$name.$part" "$name: $part" || ok=false
  done
  n="$work/native/$name/leveldata.txt" w="$work/wasm/$name/leveldata.txt"
  if [ -e "$n" ] || [ -e "$w" ]; then
    same "$n" "$w" "$name: leveldata.txt" || ok=false
  fi
  if $ok; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $name"; fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]
