// Compares what the native program and the runner left in their copies of
// each set, in one process: for each NAME, NAME.console, NAME.errors and
// NAME.status, the names in the folder NAME (nothing but leveldata.txt may be
// new, so both lists must agree) and NAME/leveldata.txt or its absence.
// Prints each difference and "FAILED: NAME", then "PASSED FAILED" as its
// last line.
//
// Usage: node compare_runs.mjs NATIVE_DIR WASM_DIR NAME...
import fs from "node:fs";
import path from "node:path";

const [nativeDir, wasmDir, ...names] = process.argv.slice(2);

// A file's bytes, or null when there is none.
function bytesOf(file) {
  try {
    return fs.readFileSync(file);
  } catch (error) {
    if (error.code === "ENOENT") return null;
    throw error;
  }
}

// The names in a folder, sorted by their bytes, as a file of lines would hold them.
function namesIn(folder) {
  return Buffer.from(fs.readdirSync(folder).sort().join("\n"));
}

// Both absent is the same only for the level file: a run always leaves the rest.
function same(a, b, mayLack) {
  return a === null || b === null ? mayLack && a === b : a.equals(b);
}

let passed = 0, failed = 0;
for (const name of names) {
  const native = path.join(nativeDir, name), wasm = path.join(wasmDir, name);
  const parts = [
    ["console", bytesOf(native + ".console"), bytesOf(wasm + ".console")],
    ["errors", bytesOf(native + ".errors"), bytesOf(wasm + ".errors")],
    ["status", bytesOf(native + ".status"), bytesOf(wasm + ".status")],
    ["files", namesIn(native), namesIn(wasm)],
    ["leveldata.txt", bytesOf(path.join(native, "leveldata.txt")),
      bytesOf(path.join(wasm, "leveldata.txt"))],
  ];
  let ok = true;
  for (const [part, a, b] of parts) {
    if (same(a, b, part === "leveldata.txt")) continue;
    console.log(`  ${name}: ${part} differs: ${native} ${wasm}`);
    ok = false;
  }
  if (ok) passed++; else { failed++; console.log(`FAILED: ${name}`); }
}
console.log(`${passed} ${failed}`);
