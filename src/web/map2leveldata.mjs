// map2leveldata under node, with the WebAssembly module beside this file:
// converts the map in the current folder as the native program does with no
// argument. The same console goes to standard output, leveldata.txt is put
// in place through a partial file of its own (made exclusively, written
// block by block as the module makes it, given the old file's owner and
// mode, flushed, renamed; an older read-only one kept),
// and the same prompt waits for a word on standard input. The module says
// every line; this file holds node's file calls. For the tests, and for
// anyone with node and no native build.
//
// Usage: node map2leveldata.mjs   (in the map's folder)
// One map folder, the one it runs in; a campaign or a zip is the native
// program's. Node gives a standard output that was closed the null device,
// open for reading and writing, which the runner cannot tell from a
// console the user pointed there with 1<>/dev/null; on a system without
// /proc it cannot tell the null device's modes apart either. Either way it
// takes the null device for a closed console, and ends without the prompt
// rather than wait for a word that no one was asked for.
// The tests import it and call runIn for many folders in one process.
import crypto from "node:crypto";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

/*@include wasi_stubs.js*/
/*@include module_host.js*/

function pause() {
  Atomics.wait(new Int32Array(new SharedArrayBuffer(4)), 0, 0, 5);
}

// node puts the null device, open for reading and writing, on a standard
// descriptor that was closed when it started; the native program ends
// without its prompt then, and so does this (see the usage above). The
// device is known by the descriptor itself, /proc or not.
function closedAtStart(fd) {
  let info, nullDevice;
  try {
    info = fs.fstatSync(fd);
    nullDevice = fs.statSync("/dev/null");
  } catch {
    return false;  // no null device here (Windows): a console that is there
  }
  if (!info.isCharacterDevice() || info.rdev !== nullDevice.rdev) return false;
  let flags = null;
  try {
    flags = /flags:\s+([0-7]+)/.exec(fs.readFileSync("/proc/self/fdinfo/" + fd, "utf8"));
  } catch {}
  // Without /proc, never wait for a word with no one to ask it of.
  return flags === null || (parseInt(flags[1], 8) & 3) === fs.constants.O_RDWR;
}

// Standard output: all of each block, until it is gone; it takes nothing more then.
function standardOutput(gone) {
  const out = { gone: gone };
  out.write = bytes => {
    for (let at = 0; at < bytes.length && !out.gone;) {
      try {
        at += fs.writeSync(1, bytes, at);
      } catch (error) {
        if (error.code === "EAGAIN") pause(); else out.gone = true;
      }
    }
  };
  return out;
}

// A layer as the host reads it straight into the module's memory, or null
// for one that is missing, unreadable or no regular file. Opened once,
// without waiting for a FIFO's writer, and looked at through the
// descriptor, so that nothing swapped in after a look can hang the run.
function readLayer(file) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch {
    return null;
  }
  // Once only: a descriptor closed twice may by then be another file's.
  const close = () => {
    if (fd === null) return;
    try { fs.closeSync(fd); } catch {}
    fd = null;
  };
  let info;
  try {
    info = fs.fstatSync(fd);
  } catch {
    info = null;
  }
  if (info === null || !info.isFile()) {
    close();
    return null;
  }
  // Past the most a layer may have, the host refuses it unread.
  return { size: info.size, close: close, readInto: block => {
    let at = 0;
    try {
      for (let got = 1; got > 0 && at < block.length; at += got) got = fs.readSync(fd, block, at, block.length - at, null);
    } catch {
      at = -1;  // unreadable, as a layer that is not there
    }
    close();
    return at;
  } };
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

// Makes the partial file in `folder`, exclusively, under a name no other run uses.
function makePartial(folder, host) {
  const flags = fs.constants.O_WRONLY | fs.constants.O_CREAT | fs.constants.O_EXCL |
                fs.constants.O_NOFOLLOW;
  let last;
  for (let attempt = 0; attempt < 16; ++attempt) {
    const name = host.partialName(crypto.randomBytes(4).readUInt32BE(0));
    try {
      return { name: name, fd: fs.openSync(path.join(folder, name), flags, 0o666) };
    } catch (error) {
      last = { name: name, error: error };
      if (error.code !== "EEXIST") break;
    }
  }
  return last;
}

// A level file that may not be replaced: one without its owner's write
// bit, or one the running user may not write.
function readOnly(level, old) {
  if ((old.mode & 0o200) === 0) return true;
  try {
    fs.accessSync(level, fs.constants.W_OK);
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

// The level file on its way into `folder`: its partial file is made at its
// first block and takes each block as the run makes it; after the run it is
// put in place, or thrown away. The first step that fails ends the writing,
// and the run's line says it; the module is asked for that line only after
// the run, never from inside it.
function levelInto(folder, host) {
  const sink = { partial: null, failed: null };
  const level = path.join(folder, host.messages.levelFile);
  const partialFile = () => path.join(folder, sink.partial.name);
  const giveUp = () => {
    try { fs.closeSync(sink.partial.fd); } catch {}
    try { fs.unlinkSync(partialFile()); } catch {}
  };
  const step = (what, act) => {
    if (sink.failed) return;
    try { act(); } catch (error) {
      giveUp();
      sink.failed = { step: what, reason: reasonOf(error) };
    }
  };
  const begin = () => {
    if (sink.partial !== null) return;
    sink.partial = makePartial(folder, host);
    if (sink.partial.error) sink.failed = { step: "making", reason: reasonOf(sink.partial.error) };
  };
  const failure = () => sink.failed ? host.levelFileMessage(sink.failed.step, sink.partial.name, sink.failed.reason) : "";
  sink.write = bytes => {
    begin();
    step("writing", () => writeAll(sink.partial.fd, bytes));
  };
  sink.drop = () => { if (sink.partial !== null && !sink.failed) giveUp(); };
  // Returns the line the run prints when the level file did not take its place.
  sink.finish = () => {
    begin();
    step("flushing", () => fs.fsyncSync(sink.partial.fd));
    if (sink.failed) return failure();
    // The old file is looked at only after the flush, which a slow device
    // makes last seconds: one marked read-only meanwhile is kept.
    let old = null;
    try { old = fs.lstatSync(level); } catch {}
    if (old && !old.isFile()) old = null;
    if (old && readOnly(level, old)) {
      giveUp();
      return host.levelFileMessage("read-only");
    }
    if (old) {
      try { carryAccess(sink.partial.fd, old); } catch {}
    }
    step("closing", () => fs.closeSync(sink.partial.fd));
    step("renaming", () => fs.renameSync(partialFile(), level));
    return failure();
  };
  return sink;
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

// Converts the map in `folder` as the native program does there: `out` takes
// the console (out.write(bytes); out.gone once it is closed), `readWord`
// waits for the word. Returns null, or the error when the module trapped or
// found no room (failureLine says it as the program does).
export function runIn(folder, host, out, readWord) {
  const layers = host.layers.map(name => readLayer(path.join(folder, name)));
  const level = levelInto(folder, host);
  let run;
  try {
    run = host.convert(path.basename(path.resolve(folder)), layers, { level: level.write });
  } catch (error) {
    level.drop();
    return error;
  } finally {
    for (const layer of layers) if (layer !== null) layer.close();
  }
  if (run.ending !== "converted") {
    level.drop();
    return null;
  }
  const line = level.finish();
  if (line) out.write(Buffer.from(line, "utf8"));
  out.write(Buffer.from(host.messages.prompt));
  if (!out.gone) readWord();
  return null;
}

// The module beside this file, compiled once.
export function compiledModule() {
  const here = path.dirname(fileURLToPath(import.meta.url));
  return new WebAssembly.Module(fs.readFileSync(path.join(here, "map2leveldata.wasm")));
}

export function openHost(compiled, out) {
  return ModuleHost.openNow(compiled, out.write);
}

// What the program says on standard error when runIn returned `failure`.
export function failureLine(failure) {
  return "map2leveldata: this map is too large to convert here (" + failure.message + ")\n";
}

function main() {
  const out = standardOutput(closedAtStart(1));
  const host = openHost(compiledModule(), out);
  let failure = null;
  try {
    host.warmUp(false, { level: () => {} });
  } catch (error) {
    failure = error;  // no room even for a small map: said as a run's failure is
  }
  if (failure === null) failure = runIn(".", host, out, readWord);
  if (failure !== null) {
    process.stderr.write(failureLine(failure));
    process.exitCode = 1;
  }
}

// Run as a program, not imported; node names its main module by its real path.
const started = process.argv[1] ? (() => { try { return fs.realpathSync(process.argv[1]); } catch { return ""; } })() : "";
if (started === fileURLToPath(import.meta.url)) main();
