#!/usr/bin/env bash
# Builds and runs every test of map2leveldata:
#   1. the core built for WebAssembly: the module, its page and its node runner (preset wasm);
#   2. the Windows executables and their zip, with the page, cross-built with MinGW-w64 (preset windows);
#   3. the whole suite, warnings as errors (preset ci), with the module against the native
#      program under node and the converter page in Chromium, driven by playwright-core
#      (npm ci --prefix tests/browser);
#   4. the same suite under AddressSanitizer and UndefinedBehaviorSanitizer (preset asan);
#   5. bounded libFuzzer runs of the whole conversion and of the level file reader (preset fuzz, clang);
#   6. the end-to-end suite and the zip against the Windows executables under Wine (test preset wine);
#   7. clang-tidy on the product sources, as .clang-tidy says, beside steps 3 to 6.
# The ci suite also holds the house rules as tests: the core knows no disk,
# and no function in src/, C++ or script, is over 50 lines (ctags, and
# acorn from tests/browser's lock file).
# A step whose tools are missing is skipped with a note; with CI=true it fails instead.
set -euo pipefail
cd "$(dirname "$0")/.."

skipped=()
missing() {
  if [ "${CI:-}" = "true" ]; then
    echo "run_all: $1 is missing; CI must install it" >&2
    exit 1
  fi
  echo "run_all: skipping $2: $1 is not installed" >&2
  skipped+=("$2 ($1 is not installed)")
}

# The module and its page, for the ci build's tests of them.
wasm_dir=""
if ! wasm_tools=$(cmake -P cmake/wasm_tools.cmake 2>/dev/null); then
  missing "$wasm_tools" "the WebAssembly build and its tests"
elif ! command -v node >/dev/null; then
  missing "nodejs" "the WebAssembly build and its tests"
else
  cmake --workflow --preset wasm
  wasm_dir=$PWD/build/wasm
  # Every build below takes its page from there.
  export MAP2LEVELDATA_WASM_DIR=$wasm_dir
  # The browser tests' driver, pinned by its lock file, installed here when npm can.
  if { [ ! -d tests/browser/node_modules/playwright-core ] || [ ! -d tests/browser/node_modules/acorn-walk ]; } &&
     command -v npm >/dev/null; then
    echo "run_all: installing the browser tests' driver (npm ci --prefix tests/browser)"
    PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --prefix tests/browser --no-audit --no-fund || true
  fi
  if [ ! -d tests/browser/node_modules/playwright-core ]; then
    missing "playwright-core (npm ci --prefix tests/browser)" "the converter page's browser tests"
  fi
fi

wine64=""
for candidate in /usr/lib/wine/wine64 "$(command -v wine64 || true)"; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine64=$candidate; break; fi
done
windows=false
if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null; then
  missing "g++-mingw-w64-x86-64" "the Windows build and its Wine tests"
elif [ -z "$wine64" ]; then
  missing "wine64" "the Windows build and its Wine tests"
else
  windows=true
  cmake --workflow --preset windows
fi

# The preview's page is checked in a real headless browser.
if ! command -v chromium >/dev/null; then
  missing "chromium" "the browser tests of the preview page"
fi

# clang-tidy on the product sources, as .clang-tidy says, and on the tests'
# names; it reads the ci build's compile commands.
run_clang_tidy() {
  local status=0
  # The Windows unit needs Windows' headers, which only the cross build has.
  git ls-files 'src/*.cpp' ':!src/platform/platform_windows.cpp' |
    xargs -P2 -n4 clang-tidy -p build/ci --quiet || status=1
  # The tests keep the product's names too.
  git ls-files 'tests/*.cpp' | xargs -P2 -n4 clang-tidy -p build/ci --quiet \
    --checks='-*,readability-identifier-naming' || status=1
  return $status
}

# The ci build tests the Windows build only when it was made just now.
exe="" preview="" zip=""
if $windows; then
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/windows/CMakeCache.txt)
  exe=$PWD/build/windows/map2leveldata.exe
  preview=$PWD/build/windows/leveldata-preview.exe
  zip=$PWD/build/windows/map2leveldata-$version-win64.zip
fi
cmake --preset ci -DMAP2LEVELDATA_WINDOWS_EXE="$exe" -DMAP2LEVELDATA_WINDOWS_PREVIEW="$preview" \
  -DMAP2LEVELDATA_WINDOWS_PACKAGE="$zip" -DMAP2LEVELDATA_WASM_DIR="$wasm_dir"
cmake --build --preset ci
# clang-tidy reads the ci build's compile commands; it runs beside the
# suites, which leave much of the machine idle while they wait for their
# programs and browsers, at the lowest priority, so that it takes only what
# they leave; its report follows them.
tidy_pid=""
tidy_log=$PWD/build/ci/clang-tidy.log
if command -v clang-tidy >/dev/null; then
  (renice -n 19 -p "$BASHPID" >/dev/null 2>&1 || true; run_clang_tidy) >"$tidy_log" 2>&1 &
  tidy_pid=$!
  trap 'kill "$tidy_pid" 2>/dev/null || true' EXIT
fi
# Each suite's tests that were skipped, and why, for the last lines.
skips=""
skipped_in() {
  local name=$1 log=$2/Testing/Temporary/LastTest.log
  [ -f "$log" ] || return 0
  # A skipped test's output holds "...: Skipped" and its reason on the next line.
  local found
  found=$(awk '/^[0-9]+\/[0-9]+ Test: /{test=$3} /: Skipped$/{getline reason; print "    " test ": " reason}' "$log" |
          sort | uniq)
  local count
  count=$(printf '%s' "$found" | grep -c . || true)
  skips+="  $name: $count skipped"$'\n'
  [ -z "$found" ] || skips+="$found"$'\n'
}
ctest --preset ci
skipped_in "ci" build/ci
cmake --workflow --preset asan
skipped_in "asan" build/asan

if command -v clang++ >/dev/null; then
  cmake --workflow --preset fuzz
else
  missing "clang" "the bounded fuzz run"
fi

if $windows; then
  ctest --preset wine
  skipped_in "wine" build/ci
fi

if [ -n "$tidy_pid" ]; then
  tidy_status=0
  wait "$tidy_pid" || tidy_status=$?
  trap - EXIT
  echo "run_all: clang-tidy, run beside the suites:"
  # Its count of the warnings it suppressed, a line a file, says nothing of ours.
  grep -v -E '^[0-9]+ warnings? generated\.$' "$tidy_log" || true
  [ "$tidy_status" -eq 0 ] || { echo "run_all: clang-tidy failed" >&2; exit 1; }
else
  missing "clang-tidy" "the clang-tidy check"
fi
if [ -n "$skips" ]; then
  echo "run_all: the tests each suite skipped, and why:"
  printf '%s' "$skips"
fi
if [ ${#skipped[@]} -eq 0 ]; then
  echo "run_all: every suite passed"
else
  echo "run_all: every suite that ran passed; skipped, as their tools are not here:"
  for suite in "${skipped[@]}"; do echo "  - $suite"; done
fi
