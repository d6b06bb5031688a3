// map2leveldata under node, with the WebAssembly module beside this file:
// converts the map in the current folder as the native program does with no
// argument. The same console goes to standard output, leveldata.txt is put
// in place through a partial file of its own (made exclusively, given the
// old file's owner and mode, flushed, renamed; an older read-only one kept),
// and the same prompt waits for a word on standard input. The module says
// every line; this file holds node's file calls. For the tests, and for
// anyone with node and no native build.
//
// Usage: node map2leveldata.mjs   (in the map's folder)
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";

/*@include wasi_stubs.js*/
/*@include module_host.js*/

const LEVEL = "leveldata.txt";
const PROMPT = "Press any letter then ENTER to exit\n";
let consoleGone = false;

function pause() {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
}

// node puts the null device, open for reading and writing, on a standard
// descriptor that was closed when it started; the native program ends
// without its prompt then, and so does this.
function closedAtStart(fd) {
  try {
    if (fs.readlinkSync("/proc/self/fd/" + fd) !== "/dev/null") return false;
    const flags = /flags:\s+([0-7]+)/.exec(fs.readFileSync("/proc/self/fdinfo/" + fd, "utf8"));
    return flags !== null && (parseInt(flags[1], 8) & 3) === fs.constants.O_RDWR;
  } catch {
    return false;  // no /proc: as a console that is there
  }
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

// A layer's bytes, or null for one that is missing, unreadable or no regular
// file. Opened once, without waiting for a FIFO's writer, and looked at
// through the descriptor, so that nothing swapped in after a look can hang
// the run.
function readLayer(name) {
  let fd;
  try {
    fd = fs.openSync(name, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch {
    return null;
  }
  try {
    const info = fs.fstatSync(fd);
    if (!info.isFile()) return null;
    const bytes = Buffer.alloc(info.size);
    let at = 0;
    for (let got = 1; got > 0 && at < bytes.length; at += got) got = fs.readSync(fd, bytes, at, bytes.length - at, null);
    return bytes.subarray(0, at);
  } catch {
    return null;
  } finally {
    fs.closeSync(fd);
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

// A level file that may not be replaced: one without its owner's write
// bit, or one the running user may not write.
function readOnly(old) {
  if ((old.mode & 0o200) === 0) return true;
  try {
    fs.accessSync(LEVEL, fs.constants.W_OK);
    return false;
  } catch (error) {
    return error.code === "EACCES";
  }
}

// The old file's owner and group where this process may give them, and its
// mode; in another group, the group's bits would let other people in.
function carryAccess(fd, old) {
  let grouped = true;
  try { fs.fchownSync(fd, old.uid, old.gid); } catch {
    try { fs.fchownSync(fd, -1, old.gid); } catch { grouped = false; }
  }
  fs.fchmodSync(fd, old.mode & (grouped ? 0o777 : 0o707));
}

// Puts the level file in place; returns the line the run prints when it did not.
function putInPlace(host, bytes) {
  const partial = makePartial();
  if (partial.error) return host.levelFileMessage("making", partial.name, reasonOf(partial.error));
  const step = (what, act) => {
    try { act(); return ""; } catch (error) {
      try { fs.closeSync(partial.fd); } catch {}
      try { fs.unlinkSync(partial.name); } catch {}
      return host.levelFileMessage(what, partial.name, reasonOf(error));
    }
  };
  const written = step("writing", () => writeAll(partial.fd, bytes));
  if (written) return written;
  let old = null;
  try { old = fs.lstatSync(LEVEL); } catch {}
  if (old && !old.isFile()) old = null;
  if (old && readOnly(old)) {
    fs.closeSync(partial.fd);
    fs.unlinkSync(partial.name);
    return host.levelFileMessage("read-only");
  }
  if (old) {
    try { carryAccess(partial.fd, old); } catch {}
  }
  return step("flushing", () => fs.fsyncSync(partial.fd)) ||
    step("closing", () => fs.closeSync(partial.fd)) ||
    step("renaming", () => fs.renameSync(partial.name, LEVEL));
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

const silent = closedAtStart(1);
if (silent) consoleGone = true;
const here = path.dirname(new URL(import.meta.url).pathname);
const host = ModuleHost.openNow(new WebAssembly.Module(fs.readFileSync(path.join(here, "map2leveldata.wasm"))),
                                writeOut);
const layers = host.layers.map(readLayer);
let run;
try {
  run = host.convert(path.basename(process.cwd()), layers);
} catch (error) {
  process.stderr.write("map2leveldata: this map is too large to convert here (" + error.message + ")\n");
  process.exit(1);
}
if (run.level !== null) {
  const line = putInPlace(host, run.level);
  if (line) writeOut(Buffer.from(line, "utf8"));
  writeOut(Buffer.from(PROMPT));
  if (!silent && !consoleGone) readWord();
}
