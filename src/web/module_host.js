// The one host of the WebAssembly module (src/wasm/module.cpp), shared by
// the converter page, the node runner and the benchmark: each is a thin
// front-end over it. It copies bytes in and results out, and reads the
// module's results, endings and layer names by the names the module itself
// gives (its describe call), never by bare number. A layer is written once,
// into a block that becomes the module's own; the level file comes out in
// blocks as the run makes it, to a sink of the front-end's or kept here.
// Every call is guarded: a trap (most likely a memory that cannot grow)
// marks the host broken and throws a ModuleTrap; its front-end then makes a
// fresh host. A call the module refuses as breaking its rules is a fault of
// this host, and throws.
// Plain script, no imports: the page and the runner include it as text,
// after wasi_stubs.js.
const ModuleHost = (() => {
  const encoder = new TextEncoder(), decoder = new TextDecoder();

  class ModuleTrap extends Error {
    constructor(cause) {
      super(cause && cause.message ? cause.message : String(cause));
      this.name = "ModuleTrap";
    }
  }

  // What every call needs: the module's exports and names, a guard against
  // traps, the results read back, and bytes copied in.
  function callsOf(exports) {
    const io = { exports: exports, broken: false };
    guarding(io);
    reading(io);
    exports._initialize();
    io.names = JSON.parse(io.textResult(exports.describe()));
    io.R = io.names.results;
    io.checked = (result, call) => {
      if (result === io.names.badCall) throw new Error("the module refused " + call + ": a fault of its host");
      return result;
    };
    copyingIn(io);
    io.handOver = handingOver(io);
    return io;
  }

  // A call into the module; one that traps leaves the module unusable.
  function guarding(io) {
    io.guarded = action => {
      if (io.broken) throw new ModuleTrap("the module trapped before");
      try {
        return action(io.exports);
      } catch (error) {
        if (error instanceof RangeError && error.noRoom) throw error;
        io.broken = true;
        throw new ModuleTrap(error);
      }
    };
  }

  // A result of the module's, as bytes in its memory or as text.
  function reading(io) {
    const exports = io.exports;
    // Addresses past 2 GiB come back as negative numbers: read them unsigned.
    io.resultView = which => new Uint8Array(exports.memory.buffer, exports.result_data(which) >>> 0,
                                            exports.result_size(which));
    io.textResult = which => decoder.decode(io.resultView(which));
  }

  function copyingIn(io) {
    const exports = io.exports;
    // A block of `size` bytes of the module's own, or no room.
    io.allocate = size => {
      const at = exports.allocate(size) >>> 0;
      if (at === 0) throw noRoom(size);
      return at;
    };
    // Bytes into a block of the module's own, handed to `use(at, length)`, then released.
    io.withBytes = (bytes, use) => {
      const at = io.allocate(bytes.length);
      try {
        new Uint8Array(exports.memory.buffer, at, bytes.length).set(bytes);
        return use(at, bytes.length);
      } finally {
        exports.release(at);
      }
    };
    io.withText = (text, use) => io.withBytes(encoder.encode(text), use);
  }

  // A layer into a block that the module takes over whole: its bytes, or a
  // reader that fills the block itself ({ size, readInto(view) -> bytes
  // read, or -1 when it could not }), so that a file goes straight into the
  // module's memory. `take(at, length)` returns the module's answer; a block
  // it refused is released here.
  function handingOver(io) {
    const exports = io.exports;
    const handOver = (layer, take) => {
      const size = layer instanceof Uint8Array ? layer.length : layer.size;
      const at = io.allocate(size);
      const block = new Uint8Array(exports.memory.buffer, at, size);
      if (layer instanceof Uint8Array) {
        block.set(layer);
      } else {
        const got = layer.readInto(block);
        // A reader that failed (-1) makes the layer absent.
        if (got < 0) {
          exports.release(at);
          return take(0, -1);
        }
        // Fewer bytes than measured: those, in a block of their own size.
        if (got < size) {
          const bytes = block.slice(0, got);
          exports.release(at);
          return handOver(bytes, take);
        }
      }
      const answer = take(at, size);
      if (answer === io.names.badCall) exports.release(at);
      return answer;
    };
    return handOver;
  }

  function noRoom(length) {
    const error = new RangeError("no memory left for " + length.toLocaleString("en-US") + " bytes");
    error.noRoom = true;
    return error;
  }

  // The level file's blocks, kept as the run writes them, and read back
  // from where the last read left off when the module draws it.
  function keptLevel() {
    const kept = { parts: [], part: 0, at: 0 };
    kept.write = view => kept.parts.push(view.slice());
    kept.read = into => {
      let given = 0;
      while (given < into.length && kept.part < kept.parts.length) {
        const part = kept.parts[kept.part];
        const take = Math.min(into.length - given, part.length - kept.at);
        into.set(part.subarray(kept.at, kept.at + take), given);
        given += take;
        kept.at += take;
        if (kept.at === part.length) { kept.part += 1; kept.at = 0; }
      }
      return given;
    };
    return kept;
  }

  function joined(parts) {
    const whole = new Uint8Array(parts.reduce((sum, part) => sum + part.length, 0));
    let at = 0;
    for (const part of parts) { whole.set(part, at); at += part.length; }
    return whole;
  }

  // Six layers (each bytes, a reader as handOver takes it, or null where it
  // is absent) of the map `name`, converted; with no layers, the ones set
  // before, as the benchmark runs them. The level file goes to
  // `options.level(view)` block by block (a view into the module's memory,
  // to be used at once), and the run is not drawn; without a sink, the
  // blocks are kept, the level drawn, and the run has them as `levelParts`
  // (and joined, as `level`).
  function conversion(io, current) {
    const { exports, R, checked } = io;
    const setLayers = layers => layers.forEach((bytes, id) => {
      if (bytes === null) return checked(exports.set_layer(id, 0, -1), "set_layer");
      // A file past the most bytes a layer may have is measured, never read.
      if (!(bytes instanceof Uint8Array) && bytes.size > io.names.mostLayerBytes) {
        if (bytes.close) bytes.close();
        return checked(exports.refuse_layer(id, bytes.size), "refuse_layer");
      }
      checked(io.handOver(bytes, (at, length) => exports.set_layer(id, at, length)), "set_layer");
    });
    return (name, layers, options = {}) => io.guarded(() => {
      if (layers !== undefined) setLayers(layers);
      const kept = options.level ? null : keptLevel();
      current.sink = options.level ? { write: options.level, read: () => 0 } : kept;
      let endingNumber;
      try {
        endingNumber = io.withText(name, (at, length) => checked(exports.convert(at, length, kept ? 1 : 0), "convert"));
      } finally {
        current.sink = null;
      }
      const ending = io.names.endings[endingNumber];
      const run = { ending: ending, message: io.textResult(R.message), line: io.textResult(R.line),
                    nextStep: io.textResult(R.nextStep),
                    levelParts: null, meta: null, cells: null, entry: null };
      if (kept && (ending === "converted" || ending === "not drawn")) {
        run.levelParts = kept.parts;
        let whole = null;
        Object.defineProperty(run, "level", { get: () => whole || (whole = joined(kept.parts)) });
      }
      if (ending === "converted" && kept) {
        run.meta = JSON.parse(io.textResult(R.pageData));
        run.cells = io.textResult(R.pageCells);
        run.entry = JSON.parse(io.textResult(R.entry)).maps[0];
      }
      return run;
    });
  }

  // The rules and lines the module keeps for every front-end.
  function rules(io, host) {
    const { exports, checked } = io;
    host.naturalLess = (a, b) => io.guarded(() => io.withText(a, (atA, lengthA) =>
      io.withText(b, (atB, lengthB) => checked(exports.natural_less(atA, lengthA, atB, lengthB), "natural_less") === 1)));
    host.naturalOrder = (a, b) => host.naturalLess(a, b) ? -1 : host.naturalLess(b, a) ? 1 : 0;
    // Whether a folder of files named `fileNames` is a map: { layerFiles, holdsLayer, reason },
    // each layer's file an index into the names, or null.
    host.readFolderNames = (fileNames, anyCase) => io.guarded(() => {
      const joined = fileNames.map(name => name + "\0").join("");
      return io.withText(joined, (at, length) => {
        checked(exports.read_folder_names(at, length, anyCase ? 1 : 0), "read_folder_names");
        return JSON.parse(io.textResult(io.R.text));
      });
    });
    // The line a run prints when leveldata.txt did not take its place:
    // `step` "read-only", or the step that failed ("making" ... "renaming")
    // the partial file `partial`, for the system's `reason`.
    host.levelFileMessage = (step, partial = "", reason = "") => io.guarded(() => {
      const stepNumber = step === "read-only" ? -1 : io.names.steps.indexOf(step);
      return io.withText(partial, (atP, lengthP) => io.withText(reason, (atR, lengthR) => {
        checked(exports.level_file_message(stepNumber, atP, lengthP, atR, lengthR), "level_file_message");
        return io.textResult(io.R.text);
      }));
    });
  }

  // The lines and names the module words for every front-end.
  function messages(io, host) {
    const { exports, checked } = io;
    // The line of a level file that could not be written into a map's
    // folder, `shown` naming it, for the browser's `reason`.
    host.levelNotWritten = (shown, reason) => io.guarded(() => io.withText(shown, (atS, lengthS) =>
      io.withText(reason, (atR, lengthR) => {
        checked(exports.level_not_written(atS, lengthS, atR, lengthR), "level_not_written");
        return io.textResult(io.R.text);
      })));
    // The line of a layer of `size` bytes, past the most a layer may have.
    host.layerPastTheBound = (name, size) => io.guarded(() => io.withText(name, (at, length) => {
      checked(exports.layer_past_the_bound(at, length, size), "layer_past_the_bound");
      return io.textResult(io.R.text);
    }));
    // What to do about a layer the front-end could not take: `why`
    // "unreadable", "past the bound" or "refused" (a zip holds it and does not give it).
    host.refusedLayerStep = (name, why) => io.guarded(() => io.withText(name, (at, length) => {
      const number = ["unreadable", "past the bound", "refused"].indexOf(why);
      checked(exports.refused_layer_step(at, length, number), "refused_layer_step");
      return io.textResult(io.R.text);
    }));
    // A name for a level file's partial file, from 32 random bits.
    host.partialName = random => io.guarded(() => {
      checked(exports.partial_name(random), "partial_name");
      return io.textResult(io.R.text);
    });
    // "3 of 4 maps converted; 7 cells in 2 maps need a look".
    host.listSummary = (converted, maps, looks, mapsWithLooks) => io.guarded(() => {
      checked(exports.list_summary(converted, maps, looks, mapsWithLooks), "list_summary");
      return io.textResult(io.R.text);
    });
  }

  // A zip of `files` ({ name, bytes, time, packed }, time a Date, local, or
  // none, packed the raw deflate stream of bytes, or none) as { bytes,
  // names }, each file under the name it has in the zip, or null when it
  // would be too large.
  function zipping(io) {
    const { exports, checked } = io;
    const timeOf = t => t instanceof Date
      ? [t.getFullYear(), t.getMonth() + 1, t.getDate(), t.getHours(), t.getMinutes(), t.getSeconds()]
      : [0, 0, 0, 0, 0, 0];
    return files => io.guarded(() => {
      checked(exports.zip_begin(), "zip_begin");
      for (const file of files) {
        io.withText(file.name, (atName, nameLength) => io.withBytes(file.bytes, (at, length) => !file.packed
          ? checked(exports.zip_add(atName, nameLength, at, length, ...timeOf(file.time)), "zip_add")
          : io.withBytes(file.packed, (atPacked, packedLength) => checked(exports.zip_add_packed(atName,
            nameLength, at, length, atPacked, packedLength, ...timeOf(file.time)), "zip_add_packed"))));
      }
      if (checked(exports.zip_finish(), "zip_finish") !== 1) return null;
      return { bytes: io.resultView(io.R.zip).slice(), names: JSON.parse(io.textResult(io.R.text)) };
    });
  }

  // A zip read as the core rules: `zipEnd(tail, size)` where its directory
  // lies ({ archive, start, size }), `zipPlan(archive, directory)` its
  // entries and the plan of its maps, `zipDataStart(archive, index, header)`
  // where an entry's packed bytes start, `zipCheck(archive, index, bytes,
  // more)` whether it unpacked to its own; each { problem } when not, in the
  // words of the native program's lines. `zipForget()` as a drop starts.
  function zipReading(io, host) {
    const { exports, checked } = io;
    const answer = (result, parse) => result === 1 ? parse(io.textResult(io.R.text))
      : { problem: io.textResult(io.R.text) };
    host.zipEnd = (tail, size) => io.guarded(() => io.withBytes(tail, (at, length) =>
      answer(checked(exports.zip_end(at, length, size), "zip_end"), JSON.parse)));
    host.zipPlan = (archive, directory) => io.guarded(() => io.withBytes(directory, (at, length) =>
      answer(checked(exports.zip_plan(archive, at, length), "zip_plan"), JSON.parse)));
    host.zipDataStart = (archive, index, header) => io.guarded(() => io.withBytes(header, (at, length) =>
      answer(checked(exports.zip_data_start(archive, index, at, length), "zip_data_start"),
        text => ({ start: Number(text) }))));
    host.zipCheck = (archive, index, bytes, more) => io.guarded(() => io.withBytes(bytes, (at, length) =>
      answer(checked(exports.zip_check(archive, index, at, length, more ? 1 : 0), "zip_check"), () => ({}))));
    host.zipForget = () => io.guarded(() => checked(exports.zip_forget(), "zip_forget"));
  }

  // One conversion of a made-up map, drawn, its level thrown away, so that
  // the engine has optimised the conversion's code before a map maker's
  // first one: an engine swaps optimised code in at a function's next call,
  // never in mid-call, and a large map's run is one long call. Its
  // narration goes nowhere, or with `narrated` to the host's writer, for a
  // page to warm its own keeping of it up. With `options` it converts as
  // convert does with them: a front-end that never draws warms up the code
  // it runs, no more. The layers are absent again afterwards; the run is
  // returned, for a page to rehearse its drawing with.
  function warmingUp(io, host, current) {
    return (narrated, options) => {
      current.muted = !narrated;
      try {
        io.guarded(exports => io.checked(exports.warm_up(), "warm_up"));
        const run = host.convert("warm-up", undefined, options);
        io.guarded(exports => io.names.layers.forEach((name, id) => exports.set_layer(id, 0, -1)));
        return run;
      } finally {
        current.muted = false;
      }
    };
  }

  // `current`: what the module's calls out go to, the run under way's.
  function hostOf(exports, current) {
    const io = callsOf(exports);
    const host = { exports: exports, layers: io.names.layers, messages: io.names.messages,
                   mostLayerBytes: io.names.mostLayerBytes, zipTailBytes: io.names.zipTailBytes };
    // Broken once any call trapped; a front-end may also mark it so, to have it made anew.
    Object.defineProperty(host, "broken", { get: () => io.broken, set: value => { io.broken = value; } });
    host.convert = conversion(io, current);
    host.warmUp = warmingUp(io, host, current);
    rules(io, host);
    messages(io, host);
    host.zip = zipping(io);
    zipReading(io, host);
    host.memoryBytes = () => exports.memory.buffer.byteLength;
    return host;
  }

  // The module's calls out: WASI's few, and the level file's way out and
  // back in, to the sink of the run under way (none outside a run); the
  // narration goes nowhere while the host warms up.
  function imports(write, memory, current) {
    const bytesAt = (at, length) => new Uint8Array(memory().buffer, at >>> 0, length);
    return {
      wasi_snapshot_preview1: wasiStubs(memory, view => { if (!current.muted) write(view); }),
      map2leveldata: {
        level_write: (at, length) => { if (current.sink) current.sink.write(bytesAt(at, length)); },
        level_read: (at, room) => current.sink ? current.sink.read(bytesAt(at, room)) : 0
      }
    };
  }

  function nothingCurrent() {
    return { sink: null, muted: false };
  }

  // A host over a fresh instance of the compiled module; what the module
  // narrates goes to `write(bytes)`.
  async function open(compiled, write) {
    let exports = null;
    const current = nothingCurrent();
    const instance = await WebAssembly.instantiate(compiled, imports(write, () => exports.memory, current));
    exports = instance.exports;
    return hostOf(exports, current);
  }

  // The same at once, where the engine allows it (node).
  function openNow(compiled, write) {
    let exports = null;
    const current = nothingCurrent();
    exports = new WebAssembly.Instance(compiled, imports(write, () => exports.memory, current)).exports;
    return hostOf(exports, current);
  }

  return { open: open, openNow: openNow, ModuleTrap: ModuleTrap };
})();
