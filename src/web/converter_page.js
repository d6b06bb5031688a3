"use strict";
// The page that converts in the browser: the WebAssembly module embedded
// above runs the same conversion as the native program, on the layers a
// user drops or chooses. One map shows its line, its level drawn and its
// narration, and hands back leveldata.txt; a campaign lists its maps in the
// native order and hands back a zip of their level files, or writes each
// into its folder where the browser lets a page do that. Nothing is sent
// anywhere: every byte stays in this page. This script is the view and the
// queue of drops; the tree of a drop (drop_tree.js), its plan
// (drop_plan.js), reading layers (layer_reading.js) and zips
// (zip_reading.js), the module's life
// (converter.js), the narration (narration.js) and writing back
// (folder_writer.js) are each a script of their own.
(function () {
  const byId = id => document.getElementById(id);
  const host = () => Converter.host();
  const levelName = () => host().messages.levelFile;

  // ---- Reading a map's layers and converting it.

  async function runMap(map) {
    if (map.kind !== "map") return { status: "no map", message: map.message, line: map.message, narration: Narration.none };
    const read = await LayerReading.readLayers(map.folder, host());
    if (!read.layers) {
      return { status: read.status, message: read.message, line: read.message, nextStep: read.nextStep,
               narration: Narration.none };
    }
    const run = await Converter.convert(map.folder.name === null ? "map" : map.folder.name, read.layers);
    run.layers = read.layers;  // to find its folder again by them
    return run;
  }

  // ---- Handing files back: a download or a zip.

  function download(bytes, name, type) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  // The raw deflate stream of `bytes`, by the browser's own CompressionStream.
  async function deflated(bytes) {
    const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream("deflate-raw"));
    return new Uint8Array(await new Response(stream).arrayBuffer());
  }

  // The zip of the maps' level files, each deflated, or null when it would
  // be too large; `renamed` says which maps' names the zip could not carry
  // as they are.
  async function zipOf(maps) {
    const names = maps.map(map => map.path.concat(levelName()).join("/"));
    const files = [];
    for (let i = 0; i < maps.length; i++) {
      const bytes = new Uint8Array(await Converter.levelOf(maps[i].run).arrayBuffer());
      files.push({ name: names[i], bytes: bytes, packed: await deflated(bytes), time: maps[i].run.when });
    }
    const zip = host().zip(files);
    if (zip === null) return null;
    zip.renamed = names.map((name, i) => [name, zip.names[i]]).filter(([from, to]) => from !== to);
    return zip;
  }

  const canWrite = () => typeof window.showDirectoryPicker === "function";

  async function writeAll(maps, report) {
    report.replaceChildren();
    await FolderWriter.writeAll(maps, { host: host, levelOf: Converter.levelOf, ask: text => setState(text),
                                        say: text => addLine(report, text) });
    setState("Done.");
  }

  // "Save all": one zip of every level file made, named so that any system unpacks it safely.
  async function saveAll(plan) {
    const name = (plan.title === null ? "Dropped maps" : plan.title) + " leveldata.zip";
    let zip;
    try {
      zip = await zipOf(plan.maps.filter(hasLevel));
    } catch (error) {
      setState("The zip could not be made in this browser: " + Converter.reason(error) + ".", true);
      await Converter.fresh();
      return;
    }
    if (zip === null) return setState("The zip of these level files would be too large.", true);
    download(zip.bytes, name, "application/zip");
    const renamed = zip.renamed.map(([from, to]) => from + " as " + to);
    setState(name + " is in your downloads: unpack it into the folder that holds the map folders, so " +
      "that each map's folder gets its " + levelName() + ", then open them in the level editor." +
      (renamed.length === 0 ? "" : " Names that not every system can unpack are changed in it: " +
      renamed.join("; ") + "."));
  }

  // Each run's level as one Blob, once the page has moved past the runs.
  function makeLevels(plan) {
    if (plan !== null) for (const map of plan.maps) if (map.run) Converter.levelOf(map.run);
  }

  // ---- Showing the results.

  // The map's view, shown for the warm-up's drawing only and invisibly: its
  // first layout and canvas are much of a first drop's time. It is one task,
  // so nothing else on the page runs, or sees it, in between.
  function rehearseView(run) {
    const one = byId("one"), view = byId("level-view");
    one.style.visibility = "hidden";
    one.hidden = view.hidden = false;
    try {
      LevelView.rehearse(run.meta, run.cells);
    } finally {
      one.hidden = view.hidden = true;
      one.style.visibility = "";
    }
  }

  // Whether the map's level was made, to be saved or written.
  const hasLevel = map => Converter.hasLevel(map.run);

  function addLine(list, text) {
    const li = document.createElement("li");
    li.textContent = text;
    list.appendChild(li);
  }

  function setState(text, problem) {
    byId("state").textContent = text;
    byId("state").dataset.problem = problem ? "true" : "false";
  }

  // One map in its own view: its line, its level, its file to save, its narration.
  function showMap(map, fromList) {
    const run = map.run, converted = run.status === "converted";
    const saved = hasLevel(map);
    byId("list").hidden = true;
    byId("one").hidden = false;
    byId("back").hidden = !fromList;
    const entry = byId("map-entry");
    entry.dataset.map = map.name;
    entry.dataset.status = run.status;
    entry.dataset.convertMs = run.ms === undefined ? "" : run.ms.toFixed(2);
    entry.dataset.moduleBytes = run.moduleBytes === undefined ? "" : run.moduleBytes;
    entry.dataset.looks = run.entry ? run.entry.looks : 0;
    // Loose layer files come with no folder's name: the browser gives none.
    byId("map-name").textContent = map.name === "" ? "Your map" : map.name;
    byId("map-line").textContent = run.line;
    byId("map-next-step").hidden = !run.nextStep;
    byId("map-next-step").firstElementChild.textContent = run.nextStep || "";
    byId("level-view").hidden = !converted;
    byId("level-actions").hidden = !saved;
    byId("write-level").hidden = !canWrite();
    byId("map-report").replaceChildren();
    byId("narration").open = false;
    byId("narration").hidden = run.narration.total === 0;
    byId("narration-text").textContent = "";
    if (converted) LevelView.showLevel(run.meta, run.cells);
    shown.map = map;
  }

  function cardOf(map) {
    const run = map.run;
    const m = run.status === "converted" ? Object.assign({}, run.entry)
      : { status: run.status, message: hasLevel(map) ? run.line : run.message, nextStep: run.nextStep };
    m.name = map.name;
    // The word a list of maps says, as levels.html says it; the card keeps the run's ending.
    m.status = hasLevel(map) ? host().messages.converted : host().messages.failed;
    m.line = run.line;
    delete m.page;
    const card = MapCards.mapCard(m, () => showMap(map, true));
    card.dataset.status = run.status;
    return card;
  }

  function showList(plan) {
    byId("one").hidden = true;
    byId("list").hidden = false;
    byId("list-title").textContent = plan.title === null ? "What was dropped" : plan.title;
    const converted = plan.maps.filter(hasLevel);
    MapCards.showSummary(byId("list-summary"), summaryOf(plan), plan.maps.map(looksOf));
    byId("save-all").disabled = converted.length === 0;
    byId("write-all").hidden = !canWrite() || converted.length === 0;
    byId("list-report").replaceChildren();
    // A zip's entries that no folder may hold, each with its line, as the native run says them.
    for (const note of plan.notes) addLine(byId("list-report"), note);
    byId("maps").replaceChildren(...plan.maps.map(cardOf));
    shown.plan = plan;
  }

  // ---- One drop or choice at a time: a later one waits for its turn.

  const shown = { plan: null, map: null };
  // Drops wait for the module, then for each other: one converts at a time.
  let queue = null, waiting = 0;

  function converting(plan, i) {
    const map = plan.maps[i];
    setState("Converting " + (map.name || "your map") + (plan.maps.length > 1 ? " (" + (i + 1) +
      " of " + plan.maps.length + ")" : "") + "\u2026" + (waiting > 0 ? " Another drop waits its turn." : ""));
  }

  // For the benchmark: how long the last drop took from its files to its view.
  async function convertPlan(plan) {
    const started = performance.now();
    Narration.newDrop();
    makeLevels(shown.plan);
    let shownAt = 0;
    for (let i = 0; i < plan.maps.length; i++) {
      if (i > 0) Converter.levelOf(plan.maps[i - 1].run);
      if (performance.now() - shownAt > 100) {  // let the line show now and then
        converting(plan, i);
        await new Promise(resolve => setTimeout(resolve, 0));
        shownAt = performance.now();
      }
      plan.maps[i].run = await runMap(plan.maps[i]);
    }
    showPlan(plan);
    document.body.dataset.lastMs = (performance.now() - started).toFixed(1);
    setState(doneLine(plan), plan.maps.some(m => !hasLevel(m)));
    // Once the view is drawn; a page out of sight draws nothing, and makes
    // them when they are saved or the next drop comes.
    requestAnimationFrame(() => setTimeout(() => makeLevels(plan), 0));
  }

  // A drop's maps in place of the last drop's, whose narration no view can
  // show again: its buffers are given back, once, as each drop is shown once.
  function showPlan(plan) {
    if (shown.plan !== null) for (const map of shown.plan.maps) Narration.giveBack(map.run.narration);
    shown.plan = plan;
    if (plan.single) showMap(plan.maps[0], false); else showList(plan);
  }

  const looksOf = map => map.run.entry ? map.run.entry.looks : 0;
  // "3 of 4 maps converted; 7 cells in 2 maps need a look", as the core words it.
  function summaryOf(plan) {
    const looks = plan.maps.map(looksOf);
    return host().listSummary(plan.maps.filter(hasLevel).length, plan.maps.length,
                              looks.reduce((sum, n) => sum + n, 0), looks.filter(n => n > 0).length);
  }

  function doneLine(plan) {
    if (plan.single) {
      return hasLevel(plan.maps[0]) ? "Done: the button above the drawing saves " + levelName() + "."
        : "Not converted.";
    }
    // Save all is not offered when there is nothing to save.
    const saved = plan.maps.some(hasLevel) ? " Save all gives their level files in one zip." : "";
    return "Done: " + summaryOf(plan) + "." + saved;
  }

  // Whether the last drop or choice was made by keyboard: its result then
  // takes the focus, which would else be three Tabs back on the drop box.
  let byKeyboard = false;
  window.addEventListener("keydown", () => { byKeyboard = true; }, true);
  window.addEventListener("pointerdown", () => { byKeyboard = false; }, true);
  function focusResult(plan) {
    const target = plan.single ? (hasLevel(plan.maps[0]) ? byId("save-level") : byId("map-name"))
      : document.querySelector("#maps .map a") || byId("save-all");
    if (!target.hasAttribute("tabindex") && target.tagName === "H2") target.tabIndex = -1;
    target.focus();
  }

  // The plan of a drop: its folders and layer files as DropPlan plans them,
  // then each zip among its loose files as the module plans it, a zip alone
  // named for itself, as its new zip is.
  async function planOfDrop(tree) {
    const zips = tree.files.filter(f => ZipReading.isZip(f.name) && f.file instanceof Blob);
    if (zips.length > 0) host().zipForget();
    tree.files = tree.files.filter(f => !zips.includes(f));
    const others = tree.files.length > 0 || tree.folders.size > 0;
    const plan = others ? DropPlan.planOf(tree, host()) : { maps: [], title: null, single: false };
    plan.notes = [];
    let zipPlan = null;
    for (const zip of zips) {
      zipPlan = await ZipReading.planOf(zip.file, host());
      const maps = zipPlan.problem === undefined ? zipPlan.maps : [{ kind: "no map", name: zip.name, path: [],
        message: host().messages.zipCannotBeRead + zipPlan.problem }];
      plan.maps.push(...maps);
      plan.notes.push(...(zipPlan.notes || []).map(note => zip.name + "/" + note));
    }
    if (zips.length > 0) {
      const alone = zips.length === 1 && !others;
      plan.title = alone && zipPlan.problem === undefined ? zipPlan.title : null;
      plan.single = alone && (zipPlan.problem !== undefined || zipPlan.single);
    }
    return plan;
  }

  function enqueue(makeTree) {
    const keyed = byKeyboard;
    if (document.body.dataset.busy === "true") setState(byId("state").textContent + " Another drop waits its turn.");
    waiting += 1;
    document.body.dataset.busy = "true";
    queue = queue.then(async () => {
      waiting -= 1;
      const plan = await planOfDrop(await makeTree());
      await convertPlan(plan);
      if (keyed) focusResult(plan);
    }).catch(async error => {
      setState("Something went wrong: " + BrowserReason.withoutStop(error.message) + ".", true);
      await Converter.fresh();
    }).finally(() => { document.body.dataset.busy = waiting > 0 ? "true" : "false"; });
  }

  function listenForInput() {
    for (const id of ["files", "folder"]) {
      byId(id).addEventListener("change", event => {
        const files = Array.from(event.target.files);
        event.target.value = "";
        if (files.length > 0) enqueue(() => DropTree.treeOfFiles(files));
      });
    }
    const drop = byId("drop");
    // The drop box is a button too: Enter or Space, or a click on it, opens the layer files' chooser.
    const choose = () => byId("files").click();
    drop.addEventListener("keydown", event => {
      if (event.key !== "Enter" && event.key !== " ") return;
      event.preventDefault();
      choose();
    });
    drop.addEventListener("click", event => { if (event.target === drop) choose(); });
    window.addEventListener("dragover", event => { event.preventDefault(); drop.classList.add("over"); });
    window.addEventListener("dragleave", () => drop.classList.remove("over"));
    window.addEventListener("drop", event => {
      event.preventDefault();  // a file dropped beside the zone must not open in place of the page
      drop.classList.remove("over");
      const items = DropTree.itemsOfDrop(event.dataTransfer);
      if (items.length > 0) enqueue(() => DropTree.treeOfDrop(items));
    });
  }

  function listenForActions() {
    byId("narration").addEventListener("toggle", () => {
      const text = byId("narration-text");
      if (byId("narration").open && text.textContent === "") text.textContent = Narration.text(shown.map.run.narration);
    });
    byId("back").addEventListener("click", () => showList(shown.plan));
    byId("save-level").addEventListener("click", () => {
      download(Converter.levelOf(shown.map.run), levelName(), "text/plain");
      setState(levelName() + " is in your downloads: move it into the map's folder (the one with " +
        host().layers[0] + "), then open it in the level editor.");
    });
    // The maps shown when it was pressed, though a drop before it in the queue shows others.
    byId("save-all").addEventListener("click", () => {
      const plan = shown.plan;
      queue = queue.then(() => saveAll(plan));
    });
    byId("write-level").addEventListener("click", () => writeAll([shown.map], byId("map-report")));
    byId("write-all").addEventListener("click", () =>
      writeAll(shown.plan.maps.filter(hasLevel), byId("list-report")));
  }

  listenForInput();
  listenForActions();
  queue = Converter.load(byId("module").textContent.trim()).then(() => {
    setState("Ready: drop a map folder, or choose its layer files.");
    document.body.dataset.readyMs = performance.now().toFixed(1);
    document.body.dataset.ready = "true";
  }).then(() => Converter.warmUp(rehearseView)).then(() => { document.body.dataset.warm = "true"; });
  queue.catch(error => setState("This browser cannot run the converter: " +
    BrowserReason.withoutStop(error.message) + ".", true));
})();
