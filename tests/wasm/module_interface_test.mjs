// The module's C interface as a careless or hostile host would call it: each
// call that breaks its rules is refused (-1) and changes nothing, so that the
// next conversion in the same module is byte for byte a fresh module's; and
// a memory that cannot grow ends a call in a trap, never in a write through
// a null pointer, after which a fresh module converts as ever.
//
// Usage: node --test module_interface_test.mjs   (MAP2LEVELDATA_WASM_DIR: the
// wasm build; MAP2LEVELDATA_SAMPLE: a map folder; MAP2LEVELDATA_WEB: src/web)
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { compiledModule, loadScripts } from "./module_kit.mjs";

const wasmDir = process.env.MAP2LEVELDATA_WASM_DIR, web = process.env.MAP2LEVELDATA_WEB;
const { ModuleHost, wasiStubs } = loadScripts([], web);
const compiled = compiledModule(wasmDir);
const fresh = () => ModuleHost.openNow(compiled, () => {});
const sample = fresh().layers.map(name => fs.readFileSync(path.join(process.env.MAP2LEVELDATA_SAMPLE, name)));
const expected = fresh().convert("Cave", sample);

function sameRun(run, what) {
  assert.equal(run.ending, "converted", what);
  assert.ok(Buffer.from(run.level).equals(Buffer.from(expected.level)), what + ": the level differs");
  assert.equal(run.line, expected.line, what);
  assert.deepEqual(run.meta, expected.meta, what);
  assert.equal(run.cells, expected.cells, what);
}

// A block of the module's, with `bytes` in it.
function blockOf(e, bytes) {
  const at = e.allocate(bytes.length) >>> 0;
  new Uint8Array(e.memory.buffer, at, bytes.length).set(bytes);
  return at;
}

// Each call that takes text, as call(exports, at, length) with the text at
// `at` and every other argument sound.
function textCalls() {
  const sound = e => blockOf(e, [65]);
  return [
    ["convert", (e, at, length) => e.convert(at, length, 1)],
    ["natural_less", (e, at, length) => e.natural_less(at, length, sound(e), 1)],
    ["read_folder_names", (e, at, length) => e.read_folder_names(at, length, 1)],
    ["level_file_message", (e, at, length) => e.level_file_message(0, at, length, sound(e), 1)],
    ["level_not_written", (e, at, length) => e.level_not_written(sound(e), 1, at, length)],
    ["zip_add", (e, at, length) => e.zip_add(sound(e), 1, at, length)],
    ["layer_past_the_bound", (e, at, length) => e.layer_past_the_bound(at, length, 20 * 1024 * 1024)],
    ["refused_layer_step", (e, at, length) => e.refused_layer_step(at, length, 0)]
  ];
}

const misuse = [
  { what: "a layer longer than the memory", call: e => e.set_layer(0, blockOf(e, [1, 2, 3]), 0x7fffffff) },
  { what: "a layer past its block's end", call: e => e.set_layer(1, blockOf(e, new Uint8Array(4096)), 4097) },
  { what: "a layer inside a block, past its end", call: e => e.set_layer(1, blockOf(e, new Uint8Array(64)) + 32, 33) },
  { what: "a layer at no block", call: e => e.set_layer(0, 16, 10) },
  { what: "a layer shorter than its block", call: e => e.set_layer(1, blockOf(e, new Uint8Array(64)), 32) },
  { what: "one block set as two layers", call: e => {
    const at = blockOf(e, [1, 2]);
    assert.equal(e.set_layer(5, at, 2), 0);
    return e.set_layer(4, at, 2);
  } },
  { what: "a layer's block given back", call: e => {
    const at = blockOf(e, [1, 2]);
    assert.equal(e.set_layer(5, at, 2), 0);
    return e.release(at);
  } },
  { what: "a layer from a block given back", call: e => {
    const at = blockOf(e, new Uint8Array(4096));
    assert.equal(e.release(at), 0);
    return e.set_layer(0, at, 4096);
  } },
  { what: "a block given back twice", call: e => {
    const at = e.allocate(8);
    assert.equal(e.release(at), 0);
    return e.release(at);
  } },
  { what: "a block never handed out given back", call: e => e.release(12345) },
  { what: "a seventh layer", call: e => e.set_layer(6, blockOf(e, [0]), 1) },
  { what: "a map name at no block", call: e => e.convert(8, 3) },
  { what: "a negative name length", call: e => e.convert(blockOf(e, [65]), -1) },
  { what: "names to order at no block", call: e => e.natural_less(blockOf(e, [65]), 1, 4, 1) },
  { what: "folder names not ended by a NUL", call: e => e.read_folder_names(blockOf(e, [65, 66]), 2, 1) },
  { what: "a step of writing that is none", call: e => e.level_file_message(5, blockOf(e, [65]), 1, blockOf(e, [65]), 1) },
  { what: "a failed write's name at no block", call: e => e.level_not_written(8, 3, blockOf(e, [65]), 1) },
  { what: "a summary of more maps converted than listed", call: e => e.list_summary(3, 2, 0, 0) },
  { what: "a summary of half a map", call: e => e.list_summary(0.5, 1, 0, 0) },
  { what: "a summary of fewer cells than maps that have them", call: e => e.list_summary(2, 2, 1, 2) },
  { what: "a summary of a negative count", call: e => e.list_summary(0, 1, -1, 0) },
  // Every call that takes text, given a pointer inside a block and a length past its end.
  ...textCalls().map(([name, call]) => ({ what: name + "'s text past its block's end", call: e => {
    const at = blockOf(e, new Uint8Array(8)) + 4;
    if (name === "zip_add") assert.equal(e.zip_begin(), 0);
    return call(e, at, 5);
  } })),
  { what: "a zip file before a zip is begun", call: e => e.zip_add(blockOf(e, [65]), 1, blockOf(e, [66]), 1) },
  { what: "a zip finished before it is begun", call: e => e.zip_finish() },
  { what: "a zip file of -1 bytes", call: e => {
    assert.equal(e.zip_begin(), 0);
    assert.equal(e.zip_add(blockOf(e, [65]), 1, blockOf(e, [66]), 1), 0);
    assert.equal(e.zip_add(blockOf(e, [65]), 1, blockOf(e, [66]), -1), -1);
    return e.zip_finish();  // the zip was closed by the bad call
  } }
];

describe("calls that break the interface's rules", () => {
  for (const c of misuse) {
    test(c.what + " is refused and changes nothing", () => {
      const host = fresh();
      host.convert("Cave", sample);
      assert.equal(c.call(host.exports), -1);
      sameRun(host.convert("Cave", sample), c.what);
      const zip = host.zip([{ name: "only/leveldata.txt", bytes: expected.level }]);
      assert.deepEqual(zip.names, ["only/leveldata.txt"], "a zip after it holds only its own files");
    });
  }
  test("allocate refuses a negative size", () => assert.equal(fresh().exports.allocate(-5), 0));
});

// Takes every byte the module's memory can grow to, in blocks of halving
// size; returns them, the smallest first.
function fillMemory(e) {
  const blocks = [];
  for (let size = 1 << 30; size >= 16; size >>= 1) {
    for (let at = e.allocate(size); at !== 0; at = e.allocate(size)) blocks.push({ at: at, size: size });
  }
  return blocks.reverse();
}

describe("a memory that cannot grow", () => {
  // The layers are set, and the map's name fits in the smallest hole left in
  // the full memory; the run's own memory does not. Below address 1024 lies
  // nothing of the module's: a write through a null pointer would land there.
  test("a run in a full memory traps, and writes nothing at address 0", () => {
    const host = fresh(), e = host.exports;
    host.convert("Cave", sample);
    const blocks = fillMemory(e);
    assert.equal(e.release(blocks[0].at), 0);
    const at = blockOf(e, [67, 97, 118, 101]);
    assert.notEqual(at, 0);
    const low = () => Buffer.from(new Uint8Array(e.memory.buffer, 0, 1024));
    const before = low();
    assert.throws(() => e.convert(at, 4, 1), WebAssembly.RuntimeError);
    assert.ok(low().equals(before), "bytes below the module's data changed");
    sameRun(fresh().convert("Cave", sample), "a fresh module");
  });

  test("the host marks a module that trapped, and calls it no more", () => {
    const host = fresh(), e = host.exports;
    host.convert("Cave", sample);
    const blocks = fillMemory(e);
    assert.equal(e.release(blocks[0].at), 0);
    assert.throws(() => host.convert("Cave"), ModuleHost.ModuleTrap);
    assert.equal(host.broken, true);
    assert.throws(() => host.naturalLess("a", "b"), /trapped before/, "a broken host stays broken");
  });

});

describe("a memory that is full", () => {
  test("a full memory refuses a layer's block, and converts once there is room", () => {
    const host = fresh(), e = host.exports;
    const blocks = fillMemory(e);
    assert.throws(() => host.convert("Cave", sample), error => error.noRoom === true);
    for (const block of blocks.filter(b => b.size >= 1 << 20)) e.release(block.at);
    sameRun(host.convert("Cave", sample), "the same module with room again");
  });

});

describe("a memory that is nearly full", () => {
  // Room is given back a little at a time: each run either converts exactly,
  // finds no room for its bytes, or traps, and then the host is done.
  test("a conversion in a nearly full memory converts exactly or traps", () => {
    const host = fresh(), e = host.exports;
    const blocks = fillMemory(e);
    let tries = 0, converted = 0;
    for (let freed = 0; blocks.length > 0 && !host.broken && tries < 200; tries++) {
      for (const goal = freed + 16 * 1024; freed < goal && blocks.length > 0;) {
        const block = blocks.shift();
        assert.equal(e.release(block.at), 0);
        freed += block.size;
      }
      try {
        sameRun(host.convert("Cave", sample), "a run in a nearly full memory");
        converted += 1;
      } catch (error) {
        if (!(error instanceof ModuleHost.ModuleTrap) && !error.noRoom) throw error;
      }
    }
    assert.ok(host.broken || converted > 0, "no run ended either way");
    sameRun(fresh().convert("Cave", sample), "a fresh module");
  });
});

describe("a run whose level goes to a sink", () => {
  // The runner's run: no drawing, and no pass counting a line's totals,
  // which the native program does not make either.
  test("hands out the drawn run's level, with no page data and no line", () => {
    const host = fresh(), blocks = [];
    const run = host.convert("Cave", sample, { level: view => blocks.push(view.slice()) });
    assert.equal(run.ending, "converted");
    assert.ok(Buffer.concat(blocks).equals(Buffer.from(expected.level)), "the level differs");
    assert.equal(run.line, "");
    assert.equal(run.meta, null);
    sameRun(host.convert("Cave", sample), "a drawn run after it");
  });
});

describe("memory from one run to the next", () => {
  // The page warms up on a drawn 127 x 127 map before a map maker's own: a
  // run that kept the last run's page data while making its own grew by
  // a quarter, five pages of 64 KiB, for every map after the first. The
  // allocator may lay a run's blocks out a page or so apart from run to run.
  test("a drawn run gives the last run's results back before it makes its own", () => {
    const host = fresh();
    host.warmUp(false);
    const once = host.memoryBytes(), page = 64 * 1024;
    for (let run = 0; run < 3; run++) host.warmUp(false);
    assert.ok(host.memoryBytes() <= once + page, host.memoryBytes() + " bytes after four runs, " + once + " after one");
  });
});

describe("the words a host takes from the module", () => {
  const host = fresh();
  // Worked out by hand from the counts: the maps listed, converted, and the
  // cells that need a look in how many maps.
  const summaries = [
    { counts: [0, 0, 0, 0], line: "0 of 0 maps converted" },
    { counts: [1, 1, 0, 0], line: "1 of 1 map converted" },
    { counts: [1, 1, 1, 1], line: "1 of 1 map converted; 1 cell in 1 map needs a look" },
    { counts: [3, 4, 7, 2], line: "3 of 4 maps converted; 7 cells in 2 maps need a look" },
    { counts: [1200, 1500, 12345, 2], line: "1,200 of 1,500 maps converted; 12,345 cells in 2 maps need a look" }
  ];
  for (const { counts, line } of summaries) {
    test("a list of " + counts.join(", ") + " is summed up as " + line, () =>
      assert.equal(host.listSummary(...counts), line));
  }
  test("a partial file's name carries eight hexadecimal digits of the number", () => {
    assert.equal(host.partialName(0x3fa9c2d1), "leveldata.txt.3fa9c2d1.partial");
    assert.equal(host.partialName(0), "leveldata.txt.00000000.partial");
    assert.equal(host.partialName(0xffffffff), "leveldata.txt.ffffffff.partial");
  });
  test("a level file not written names it, the reason and the older file", () =>
    assert.equal(host.levelNotWritten("Level1/leveldata.txt", "the file may not be changed"),
      "Couldn't write Level1/leveldata.txt: the file may not be changed. Any older leveldata.txt is kept as it was."));
  test("describe names the level file, the prompt and the steps of writing it", () => {
    assert.equal(host.messages.levelFile, "leveldata.txt");
    assert.equal(host.messages.prompt, "Press any letter then ENTER to exit\n");
    assert.equal(host.messages.cannotBeRead, "it cannot be read: ");
    assert.equal(host.levelFileMessage("renaming", "leveldata.txt.00000001.partial", "Permission denied"),
      "Couldn't write leveldata.txt! Putting leveldata.txt.00000001.partial in place of leveldata.txt " +
      "failed: Permission denied. Any older leveldata.txt is kept as it was.\n");
  });
  test("the module's own warm-up map converts, and leaves no layer set", () => {
    const run = host.warmUp(false);
    assert.equal(run.ending, "converted");
    assert.match(run.line, /^converted, 127 x 127 cells on a grid of 128 x 128, /);
    assert.equal(host.convert("after").ending, "load failed");
  });
});

// A host of its own, which answers the module's calls out as `level` says:
// { write(exports, view), read(exports, view) -> bytes claimed }.
function hostileInstance(level) {
  let exports = null;
  const bytesAt = (at, length) => new Uint8Array(exports.memory.buffer, at >>> 0, length);
  exports = new WebAssembly.Instance(compiled, {
    wasi_snapshot_preview1: wasiStubs(() => exports.memory, () => {}),
    map2leveldata: { level_write: (at, length) => level.write(exports, bytesAt(at, length)),
                     level_read: (at, room) => level.read(exports, bytesAt(at, room)) }
  }).exports;
  exports._initialize();
  sample.forEach((bytes, id) => assert.equal(exports.set_layer(id, blockOf(exports, bytes), bytes.length), 0));
  return exports;
}

// The level file as a host keeps it and gives it back.
function keptLevel() {
  const kept = { bytes: [], at: 0 };
  kept.write = (e, view) => kept.bytes.push(...view);
  kept.read = (e, into) => {
    const part = kept.bytes.slice(kept.at, kept.at + into.length);
    into.set(part);
    kept.at += part.length;
    return part.length;
  };
  return kept;
}

describe("a host that breaks the rules while a run calls out", () => {
  test("a name given back and its block filled anew mid-run: the run keeps the name it was given", () => {
    const level = keptLevel();
    let name = null;
    const write = level.write;
    level.write = (e, view) => {
      if (name !== null) {
        assert.equal(e.release(name), 0);
        name = null;
        blockOf(e, Array.from("XXXX", c => c.charCodeAt(0)));
      }
      write(e, view);
    };
    const e = hostileInstance(level);
    name = blockOf(e, Array.from("Cave", c => c.charCodeAt(0)));
    assert.equal(e.convert(name, 4, 1), 0);
    const entry = JSON.parse(new TextDecoder().decode(new Uint8Array(e.memory.buffer,
      e.result_data(4) >>> 0, e.result_size(4))));
    assert.equal(entry.campaign, "Cave");
    assert.equal(entry.maps[0].name, "Cave");
  });

  test("a level read back that claims more bytes than its room is refused", () => {
    const level = keptLevel();
    const read = level.read;
    level.read = (e, into) => read(e, into) > 0 ? into.length + 1 : 0;
    const e = hostileInstance(level);
    assert.equal(e.convert(blockOf(e, [67]), 1, 1), -1);
    assert.equal(e.result_size(2), 0, "no page data from a level read past its room");
  });
});

describe("a host's zip and memory", () => {
  test("a zip begun twice without a finish holds only the second one's files", () => {
    const host = fresh(), e = host.exports;
    assert.equal(e.zip_begin(), 0);
    assert.equal(e.zip_add(blockOf(e, [65]), 1, blockOf(e, [66]), 1), 0);
    const zip = host.zip([{ name: "only/leveldata.txt", bytes: expected.level }]);
    assert.deepEqual(zip.names, ["only/leveldata.txt"]);
  });

  // Past 2 GiB a pointer reads as a negative number: every result is read
  // back whole from there all the same.
  test("a memory grown past 2 GiB before a run gives the results of a fresh one", () => {
    const host = fresh(), e = host.exports;
    // Every byte below 2 GiB taken, so that the run's own memory lies above.
    for (let size = 1 << 26; size >= 16; size >>= 1) {
      for (let at = e.allocate(size) >>> 0; at !== 0; at = e.allocate(size) >>> 0) {
        if (at >= 2 ** 31) { e.release(at); break; }
      }
    }
    const run = host.convert("Cave", sample);
    sameRun(run, "a run above 2 GiB");
    assert.ok(e.result_data(2) < 0, "the page data lay below 2 GiB");
  });
});
