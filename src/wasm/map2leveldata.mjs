// map2leveldata under node, with the WebAssembly module beside this file:
// converts the map in the current folder as the native program does with no
// argument. The same console goes to standard output, leveldata.txt is put
// in place through a partial file of its own (made exclusively, flushed,
// renamed; an older read-only one kept), and the same prompt waits for a
// word on standard input. For the tests, and for anyone with node and no
// native build.
//
// Usage: node map2leveldata.mjs   (in the map's folder)
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

/*@include wasi_stubs.js*/

const LAYERS = ["Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map", "Fall.map"];
const LEVEL = "leveldata.txt";
const PROMPT = "Press any letter then ENTER to exit\n";
let consoleGone = false;

function pause() {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
}

// Writes all of `bytes` to standard output; a console that has gone takes nothing more.
function writeOut(bytes) {
  for (let at = 0; at < bytes.length && !consoleGone;) {
    try {
      at += fs.writeSync(1, bytes, at);
    } catch (error) {
      if (error.code === "EAGAIN") pause(); else consoleGone = true;
    }
  }
}

// A layer's bytes, or null for one that is missing, unreadable or no regular file.
function readLayer(name) {
  try {
    return fs.statSync(name).isFile() ? fs.readFileSync(name) : null;
  } catch {
    return null;
  }
}

const REASONS = {
  EACCES: "Permission denied", EPERM: "Operation not permitted", ENOSPC: "No space left on device",
  EISDIR: "Is a directory", ENOTDIR: "Not a directory", EROFS: "Read-only file system",
  EEXIST: "File exists", ENOENT: "No such file or directory", EFBIG: "File too large",
  EIO: "Input/output error", EDQUOT: "Disk quota exceeded"
};
const reasonOf = error => REASONS[error.code] || error.message;

function writeAll(fd, bytes) {
  for (let at = 0; at < bytes.length;) at += fs.writeSync(fd, bytes, at);
}

// Makes the partial file, exclusively, under a name no other run uses.
function makePartial() {
  const flags = fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL |
                fs.constants.O_NOFOLLOW;
  let last;
  for (let attempt = 0; attempt < 16; ++attempt) {
    const name = LEVEL + "." + crypto.randomBytes(4).toString("hex") + ".partial";
    try {
      return { name: name, fd: fs.openSync(name, flags, 0o666) };
    } catch (error) {
      last = { name: name, error: error };
      if (error.code !== "EEXIST") break;
    }
  }
  return last;
}

// Puts the level file in place; returns the line the run prints when it did not.
function putInPlace(bytes) {
  const partial = makePartial();
  const failed = (what, error) => "Couldn't write " + LEVEL + "! " + what + " failed: " +
    reasonOf(error) + ". Any older " + LEVEL + " is kept as it was.\n";
  if (partial.error) return failed("Making " + partial.name, partial.error);
  const step = (what, act) => {
    try { act(); return ""; } catch (error) {
      try { fs.closeSync(partial.fd); } catch {}
      try { fs.unlinkSync(partial.name); } catch {}
      return failed(what, error);
    }
  };
  let old = null;
  try { old = fs.lstatSync(LEVEL); } catch {}
  if (old && old.isFile() && (old.mode & 0o200) === 0) {
    fs.closeSync(partial.fd);
    fs.unlinkSync(partial.name);
    return LEVEL + " is marked read-only, so it was kept as it was and the new level was not " +
      "written. To replace it, make it writable (on Windows, untick Read-only in its Properties; " +
      "elsewhere, chmod u+w " + LEVEL + "), then run again.\n";
  }
  return step("Writing " + partial.name, () => writeAll(partial.fd, bytes)) ||
    step("Writing " + partial.name, () => { if (old && old.isFile()) fs.fchmodSync(partial.fd, old.mode & 0o777); }) ||
    step("Flushing " + partial.name + " to the disk", () => fs.fsyncSync(partial.fd)) ||
    step("Closing " + partial.name, () => fs.closeSync(partial.fd)) ||
    step("Putting " + partial.name + " in place of " + LEVEL, () => fs.renameSync(partial.name, LEVEL));
}

// One word, its leading blank lines passed over, or the end of the input.
function readWord() {
  const byte = Buffer.alloc(1);
  const space = c => c === 32 || (c >= 9 && c <= 13);
  let inWord = false;
  for (;;) {
    let n;
    try {
      n = fs.readSync(0, byte, 0, 1, null);
    } catch (error) {
      if (error.code === "EAGAIN") { pause(); continue; }
      return;
    }
    if (n === 0) return;
    if (space(byte[0])) { if (inWord) return; } else inWord = true;
  }
}

const here = path.dirname(new URL(import.meta.url).pathname);
let exports;
const stubs = wasiStubs(() => exports.memory, writeOut);
const { instance } = await WebAssembly.instantiate(
  fs.readFileSync(path.join(here, "map2leveldata.wasm")), { wasi_snapshot_preview1: stubs });
exports = instance.exports;
exports._initialize();

function copyIn(bytes) {
  const at = exports.allocate(bytes.length);
  new Uint8Array(exports.memory.buffer, at, bytes.length).set(bytes);
  return at;
}
LAYERS.forEach((name, id) => {
  const bytes = readLayer(name);
  if (bytes === null) {
    exports.set_layer(id, 0, -1);
    return;
  }
  const at = copyIn(bytes);
  exports.set_layer(id, at, bytes.length);
  exports.release(at);
});
const map = Buffer.from(path.basename(process.cwd()), "utf8");
const mapAt = copyIn(map);
const ending = exports.convert(mapAt, map.length);
exports.release(mapAt);
if (ending === 0) {
  const level = new Uint8Array(exports.memory.buffer, exports.result_data(0), exports.result_size(0));
  const line = putInPlace(Buffer.from(level));
  if (line) writeOut(Buffer.from(line, "utf8"));
  writeOut(Buffer.from(PROMPT));
  if (!consoleGone) readWord();
}
