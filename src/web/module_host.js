// The one host of the WebAssembly module (src/wasm/module.cpp), shared by
// the converter page, the node runner and the benchmark: each is a thin
// front-end over it. It copies bytes in and results out, and reads the
// module's results, endings and layer names by the names the module itself
// gives (its describe call), never by bare number. Every call is guarded: a
// trap (most likely a memory that cannot grow) marks the host broken and
// throws a ModuleTrap; its front-end then makes a fresh host. A call the
// module refuses as breaking its rules is a fault of this host, and throws.
// Plain script, no imports: the page and the runner include it as text,
// after wasi_stubs.js.
const ModuleHost = (() => {
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  const STEPS = ["making", "writing", "flushing", "closing", "renaming"];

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
    // A call into the module; one that traps leaves the module unusable.
    io.guarded = action => {
      if (io.broken) throw new ModuleTrap("the module trapped before");
      try {
        return action(exports);
      } catch (error) {
        if (error instanceof RangeError && error.noRoom) throw error;
        io.broken = true;
        throw new ModuleTrap(error);
      }
    };
    // Addresses past 2 GiB come back as negative numbers: read them unsigned.
    io.resultView = which => new Uint8Array(exports.memory.buffer, exports.result_data(which) >>> 0,
                                            exports.result_size(which));
    io.textResult = which => decoder.decode(io.resultView(which));
    exports._initialize();
    io.names = JSON.parse(io.textResult(exports.describe()));
    io.R = io.names.results;
    io.checked = (result, call) => {
      if (result === io.names.badCall) throw new Error("the module refused " + call + ": a fault of its host");
      return result;
    };
    // Bytes into a block of the module's own, handed to `use(at, length)`, then released.
    io.withBytes = (bytes, use) => {
      const at = exports.allocate(bytes.length) >>> 0;
      if (at === 0) {
        const error = new RangeError("no memory left for " + bytes.length.toLocaleString("en-US") + " bytes");
        error.noRoom = true;
        throw error;
      }
      try {
        new Uint8Array(exports.memory.buffer, at, bytes.length).set(bytes);
        return use(at, bytes.length);
      } finally {
        exports.release(at);
      }
    };
    io.withText = (text, use) => io.withBytes(encoder.encode(text), use);
    return io;
  }

  // Six layers (each bytes, or null where it is absent) of the map `name`,
  // converted; with no layers, the ones set before, as the benchmark runs them.
  function conversion(io) {
    const { exports, R, checked } = io;
    const setLayers = layers => layers.forEach((bytes, id) => {
      if (bytes === null) return checked(exports.set_layer(id, 0, -1), "set_layer");
      io.withBytes(bytes, (at, length) => checked(exports.set_layer(id, at, length), "set_layer"));
    });
    return (name, layers) => io.guarded(() => {
      if (layers !== undefined) setLayers(layers);
      const ending = io.names.endings[io.withText(name, (at, length) => checked(exports.convert(at, length), "convert"))];
      const run = { ending: ending, message: io.textResult(R.message), line: io.textResult(R.line),
                    level: null, meta: null, cells: null, entry: null };
      if (ending === "converted" || ending === "not drawn") run.level = io.resultView(R.level).slice();
      if (ending === "converted") {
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
    host.lookAtNames = (fileNames, anyCase) => io.guarded(() => {
      const joined = fileNames.map(name => name + "\0").join("");
      return io.withText(joined, (at, length) => {
        checked(exports.look_at_names(at, length, anyCase ? 1 : 0), "look_at_names");
        return JSON.parse(io.textResult(io.R.text));
      });
    });
    // The line a run prints when leveldata.txt did not take its place:
    // `step` "read-only", or the step that failed ("making" ... "renaming")
    // the partial file `partial`, for the system's `reason`.
    host.levelFileMessage = (step, partial = "", reason = "") => io.guarded(() => {
      const stepNumber = step === "read-only" ? -1 : STEPS.indexOf(step);
      return io.withText(partial, (atP, lengthP) => io.withText(reason, (atR, lengthR) => {
        checked(exports.level_file_message(stepNumber, atP, lengthP, atR, lengthR), "level_file_message");
        return io.textResult(io.R.text);
      }));
    });
  }

  // A zip of `files` ({ name, bytes }) as { bytes, names }, each file under
  // the name it has in the zip, or null when it would be too large.
  function zipping(io) {
    const { exports, checked } = io;
    return files => io.guarded(() => {
      checked(exports.zip_begin(), "zip_begin");
      for (const file of files) {
        io.withText(file.name, (atName, nameLength) => io.withBytes(file.bytes, (at, length) =>
          checked(exports.zip_add(atName, nameLength, at, length), "zip_add")));
      }
      if (checked(exports.zip_finish(), "zip_finish") !== 1) return null;
      return { bytes: io.resultView(io.R.zip).slice(), names: JSON.parse(io.textResult(io.R.text)) };
    });
  }

  function hostOf(exports) {
    const io = callsOf(exports);
    const host = { exports: exports, layers: io.names.layers, messages: io.names.messages };
    // Broken once any call trapped; a front-end may also mark it so, to have it made anew.
    Object.defineProperty(host, "broken", { get: () => io.broken, set: value => { io.broken = value; } });
    host.convert = conversion(io);
    rules(io, host);
    host.zip = zipping(io);
    host.memoryBytes = () => exports.memory.buffer.byteLength;
    return host;
  }

  function imports(write, memory) {
    return { wasi_snapshot_preview1: wasiStubs(memory, write) };
  }

  // A host over a fresh instance of the compiled module; what the module
  // narrates goes to `write(bytes)`.
  async function open(compiled, write) {
    let exports = null;
    const instance = await WebAssembly.instantiate(compiled, imports(write, () => exports.memory));
    exports = instance.exports;
    return hostOf(exports);
  }

  // The same at once, where the engine allows it (node).
  function openNow(compiled, write) {
    let exports = null;
    exports = new WebAssembly.Instance(compiled, imports(write, () => exports.memory)).exports;
    return hostOf(exports);
  }

  return { open: open, openNow: openNow, ModuleTrap: ModuleTrap };
})();
