"use strict";
// The page's module and its life: unpacked from the page and compiled once,
// warmed up while the page waits for a first drop, made anew after a trap
// or once it grew large; and one conversion with it, whose results the
// page shows and hands back.
const Converter = (function () {
  // A module that grew past this is made anew after its run, to give the memory back.
  const MEMORY_KEPT = 256 * 1024 * 1024;
  const life = { compiled: null, host: null };

  const reason = error => error instanceof ModuleHost.ModuleTrap ? "its memory ran out"
    : error.noRoom ? error.message : BrowserReason.withoutStop(error.message);

  async function instantiate() {
    life.host = await ModuleHost.open(life.compiled, Narration.keep);
  }

  // The module is embedded gzipped, in base64; the browser unpacks it.
  async function load(embedded) {
    const packed = LevelPaint.decodeBase64(embedded);
    if (typeof DecompressionStream !== "function") {
      throw new Error("it is older than the page needs (it cannot unpack what the page holds); " +
        "a browser from 2023 or later converts");
    }
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    life.compiled = await WebAssembly.compile(await new Response(unpacked).arrayBuffer());
    await instantiate();
  }

  // The conversion's code optimised, and the drawing's (`rehearse(run)`),
  // before the first drop, while the page waits for one; a drop meanwhile
  // waits the few hundred milliseconds it takes. The engine optimises a
  // function only once it has run hot, off the page's thread: one round
  // leaves much of the first drop to code not yet optimised, so there are
  // three, with a pause after each for the optimiser. A module that traps
  // on it is made anew.
  const WARM_UP_ROUNDS = 3;
  async function warmUp(rehearse) {
    for (let round = 0; round < WARM_UP_ROUNDS && !life.host.broken; round++) {
      try {
        Narration.startWarmUp();
        const run = life.host.warmUp(true);
        Narration.giveBack(Narration.ofRun());
        if (run.ending === "converted") rehearse(run);
      } catch (error) {
        life.host.broken = true;
      }
      await new Promise(resolve => setTimeout(resolve, 20));
    }
    Narration.makeSpareParts();
    await fresh();
  }

  // A module that trapped, or grew large, is made anew before the next call.
  async function fresh() {
    if (life.host.broken || life.host.memoryBytes() > MEMORY_KEPT) await instantiate();
  }

  // Converts six layers (each bytes, or null where it is absent) of the map `name`.
  function convertLayers(name, layers) {
    Narration.startRun();
    const made = life.host.convert(name, layers);
    // The level file's time, as a zip of it dates it.
    const run = { status: made.ending, message: made.message, line: made.line, nextStep: made.nextStep,
                  when: new Date() };
    if (made.levelParts !== null) run.levelParts = made.levelParts;
    if (made.ending === "converted") {
      run.meta = made.meta;
      run.cells = made.cells;
      run.entry = made.entry;
    }
    run.narration = Narration.endRun();
    return run;
  }

  // A run that traps (most likely out of memory) or finds no room leaves the
  // module to be made anew, and the page goes on.
  async function convert(name, layers) {
    let run;
    const started = performance.now();
    try {
      run = convertLayers(name, layers);
      run.ms = performance.now() - started;
      run.moduleBytes = life.host.memoryBytes();
    } catch (error) {
      run = { status: "too large", message: "This map is too large to convert in this browser: " +
        reason(error) + ".", narration: Narration.ofRun() };
      run.line = run.message;
      if (!(error instanceof ModuleHost.ModuleTrap)) life.host.broken = true;
    }
    await fresh();
    return run;
  }

  // A run's level file as one Blob, held by the browser as one file, not in
  // the page's memory. Made once the page has moved past the run: made at
  // once, a large level's Blob held its map's view back, and a moment
  // later it took a fraction of that.
  function levelOf(run) {
    if (run.levelParts) {
      run.level = new Blob(run.levelParts, { type: "text/plain" });
      run.levelParts = null;
    }
    return run.level;
  }
  // Whether the run's level was made, to be saved or written.
  const hasLevel = run => run.level !== undefined || Boolean(run.levelParts);

  return { load: load, warmUp: warmUp, fresh: fresh, convert: convert, levelOf: levelOf,
           hasLevel: hasLevel, reason: reason, host: () => life.host };
})();
