"use strict";
// The page that converts in the browser: the WebAssembly module embedded
// above runs the same conversion as the native program, on the layers a
// user drops or chooses. One map shows its line, its level drawn and its
// narration, and hands back leveldata.txt; a campaign lists its maps in the
// native order and hands back a zip of their level files, or writes each
// into its folder where the browser lets a page do that. Nothing is sent
// anywhere: every byte stays in this page.
(function () {
  const LAYERS = ["Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map", "Fall.map"];
  const LEVEL = "leveldata.txt";
  // A map's layers are a few kilobytes (127 x 127 cells is 32 KiB); a
  // larger file is no layer of a map, and is not read.
  const LAYER_LIMIT = 16 * 1024 * 1024;
  // The narration kept to be shown, for one map and for all the maps of a
  // drop: a crafted map, or a campaign of many, can narrate far more than a
  // page should hold.
  const NARRATION_KEPT = 4 * 1024 * 1024, NARRATION_BUDGET = 64 * 1024 * 1024;
  // A module that grew past this is made anew after its run, to give the memory back.
  const MEMORY_KEPT = 256 * 1024 * 1024;
  const ENDINGS = ["converted", "refused", "load failed", "stopped"];
  const encoder = new TextEncoder(), decoder = new TextDecoder();
  const byId = id => document.getElementById(id);

  // ---- The module, and one conversion with it.

  const module = { compiled: null, exports: null, narration: [], kept: 0, total: 0, room: 0,
                   budget: NARRATION_BUDGET };

  function keepNarration(bytes) {
    module.total += bytes.length;
    if (module.kept >= module.room) return;
    const part = bytes.subarray(0, module.room - module.kept);
    module.narration.push(part);
    module.kept += part.length;
  }

  // A run's narration as it was written, to be read as text only when it is
  // shown: most runs' narration is never opened.
  function narrationOfRun() {
    return { parts: module.narration, kept: module.kept, total: module.total };
  }
  const noNarration = { parts: [], kept: 0, total: 0 };

  function narrationText(narration) {
    const reader = new TextDecoder();
    let text = narration.parts.map(part => reader.decode(part, { stream: true })).join("") + reader.decode();
    if (narration.total > narration.kept) {
      text += "\n\u2026 and " + (narration.total - narration.kept).toLocaleString("en-US") +
        " more bytes of narration, not shown here.";
    }
    return text;
  }

  async function instantiate() {
    let exports = null;
    const stubs = wasiStubs(() => exports.memory, keepNarration);
    const instance = await WebAssembly.instantiate(module.compiled, { wasi_snapshot_preview1: stubs });
    exports = instance.exports;
    exports._initialize();
    module.exports = exports;
  }

  async function loadModule() {
    const bytes = LevelDrawing.decodeBase64(byId("module").textContent.trim());
    module.compiled = await WebAssembly.compile(bytes);
    await instantiate();
  }

  function copyIn(bytes) {
    const at = module.exports.allocate(bytes.length);
    if (at === 0) throw new RangeError("no memory left for " + bytes.length + " bytes");
    new Uint8Array(module.exports.memory.buffer, at, bytes.length).set(bytes);
    return at;
  }
  // A result in the module's memory, which its next call reuses: copy what is kept.
  function resultView(which) {
    const e = module.exports;
    return new Uint8Array(e.memory.buffer, e.result_data(which), e.result_size(which));
  }
  const result = which => resultView(which).slice();
  const textResult = which => decoder.decode(resultView(which));

  function naturalLess(a, b) {
    const x = encoder.encode(a), y = encoder.encode(b);
    const atX = copyIn(x), atY = copyIn(y);
    const less = module.exports.natural_less(atX, x.length, atY, y.length) === 1;
    module.exports.release(atX);
    module.exports.release(atY);
    return less;
  }
  const naturalOrder = (a, b) => naturalLess(a.name, b.name) ? -1 : naturalLess(b.name, a.name) ? 1 : 0;

  // Converts six layers (each bytes, or null where it is absent) of the map `name`.
  function convertLayers(name, layers) {
    const e = module.exports;
    module.narration = [];
    module.kept = module.total = 0;
    module.room = Math.min(NARRATION_KEPT, module.budget);
    layers.forEach((bytes, id) => {
      if (bytes === null) return e.set_layer(id, 0, -1);
      const at = copyIn(bytes);
      e.set_layer(id, at, bytes.length);
      e.release(at);
    });
    const nameBytes = encoder.encode(name);
    const at = copyIn(nameBytes);
    const ending = e.convert(at, nameBytes.length);
    e.release(at);
    const run = { status: ENDINGS[ending] || "failed", message: textResult(1), line: textResult(2) };
    if (ending === 0) {
      run.level = result(0);
      run.meta = JSON.parse(textResult(3));
      run.cells = textResult(4);
      run.entry = JSON.parse(textResult(5)).maps[0];
    }
    run.narration = narrationOfRun();
    module.budget -= module.kept;
    return run;
  }

  // A run that traps (most likely out of memory) leaves the module unusable:
  // it is made anew, and the page goes on.
  async function convertSafely(name, layers) {
    let run;
    const started = performance.now();
    try {
      run = convertLayers(name, layers);
      run.ms = performance.now() - started;
    } catch (error) {
      run = { status: "too large", message: "This map is too large to convert in this browser (" +
        error.message + ").", narration: narrationOfRun() };
      run.line = run.message;
      await instantiate();
    }
    if (module.exports.memory.buffer.byteLength > MEMORY_KEPT) await instantiate();
    return run;
  }

  // ---- What was dropped or chosen: folders of files, as a tree.

  function newFolder(name) {
    return { name: name, files: [], folders: new Map(), handle: null, unreadable: null };
  }
  function folderAt(root, parts) {
    let folder = root;
    for (const part of parts) {
      if (!folder.folders.has(part)) folder.folders.set(part, newFolder(part));
      folder = folder.folders.get(part);
    }
    return folder;
  }

  // Files from a chooser: loose, or with their place under the chosen folder.
  function treeOfFiles(files) {
    const root = newFolder(null);
    for (const file of files) {
      const parts = (file.webkitRelativePath || file.name).split("/");
      const name = parts.pop();
      folderAt(root, parts).files.push({ name: name, file: file });
    }
    return root;
  }

  // Everything a drop carries must be taken while its event lasts.
  function itemsOfDrop(transfer) {
    const items = [];
    for (const item of Array.from(transfer.items || [])) {
      if (item.kind !== "file") continue;
      const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
      const handle = item.getAsFileSystemHandle ? item.getAsFileSystemHandle().catch(() => null) : null;
      items.push({ entry: entry, file: item.getAsFile(), handle: handle });
    }
    if (items.length === 0) {
      for (const file of Array.from(transfer.files || [])) items.push({ entry: null, file: file, handle: null });
    }
    return items;
  }

  const entriesOf = reader => new Promise((resolve, reject) => reader.readEntries(resolve, reject));
  const fileOf = entry => new Promise((resolve, reject) => entry.file(resolve, reject));

  // A dropped folder, read two levels deep: a campaign's map folders are one
  // level down, and nothing deeper is a map. One that cannot be listed says why.
  async function readFolder(entry, folder, depth) {
    const reader = entry.createReader();
    const next = () => entriesOf(reader).catch(error => {
      folder.unreadable = error.message;
      return [];
    });
    for (let batch = await next(); batch.length > 0; batch = await next()) {
      for (const child of batch) {
        if (child.isFile) {
          folder.files.push({ name: child.name, file: await fileOf(child).catch(error => error) });
        } else if (child.isDirectory && depth < 1) {
          await readFolder(child, folderAt(folder, [child.name]), depth + 1);
        }
      }
    }
  }

  async function treeOfDrop(items) {
    const root = newFolder(null);
    for (const item of items) {
      if (item.entry && item.entry.isDirectory) {
        const folder = folderAt(root, [item.entry.name]);
        folder.handle = await item.handle;
        await readFolder(item.entry, folder, 0);
      } else if (item.file) {
        root.files.push({ name: item.file.name, file: item.file });
      }
    }
    return root;
  }

  // ---- Which folders are maps, as the native run finds them.

  const lowerAscii = name => name.replace(/[A-Z]/g, c => c.toLowerCase());
  const layerIndex = name => LAYERS.findIndex(layer => lowerAscii(layer) === lowerAscii(name));
  const holdsLayers = folder => folder.files.some(f => layerIndex(f.name) >= 0);
  const holdsSurf = folder => folder.files.some(f => layerIndex(f.name) === 0);

  // The file a folder holds for a layer: its own name first, then any case of it.
  function layerFile(folder, id) {
    return folder.files.find(f => f.name === LAYERS[id]) ||
      folder.files.find(f => layerIndex(f.name) === id) || null;
  }

  // As the native run says it: the first layer it holds in layer order.
  function noSurfReason(folder) {
    const other = LAYERS.map((layer, id) => layerFile(folder, id)).find((f, id) => id > 0 && f !== null);
    return "no Surf.map here (it holds " + other.name + ", but a map needs Surf.map too)";
  }

  // A map to convert, or a folder that is none, with the line that says why:
  // `top` the folder dropped or chosen that holds it, `inTop` the names of
  // the folders from there down to it.
  const mapOf = (top, inTop, folder) => ({ kind: "map", top: top, inTop: inTop, folder: folder });
  const noMapOf = (top, inTop, message) => ({ kind: "no map", top: top, inTop: inTop, message: message });

  // What a folder dropped or chosen holds: itself as a map, when it holds a
  // layer; else a campaign, its folders that hold one; else no map at all.
  function contentsOf(top) {
    if (top.unreadable !== null) {
      return { campaign: false, maps: [noMapOf(top, [], "it cannot be read: " + top.unreadable)] };
    }
    if (holdsLayers(top)) return { campaign: false, maps: [mapOf(top, [], top)] };
    const inner = Array.from(top.folders.values()).filter(f => f.unreadable !== null || holdsLayers(f))
      .sort(naturalOrder);
    if (inner.length === 0) {
      return { campaign: false,
               maps: [noMapOf(top, [], "no map here: it holds no Surf.map, and no folder in it does")] };
    }
    return { campaign: true, maps: inner.map(f => mapOrWhyNot(top, f)) };
  }

  // A campaign's folder as its line reports it, as the native run does.
  function mapOrWhyNot(top, folder) {
    if (folder.unreadable !== null) return noMapOf(top, [folder.name], "it cannot be read: " + folder.unreadable);
    return holdsSurf(folder) ? mapOf(top, [folder.name], folder) : noMapOf(top, [folder.name], noSurfReason(folder));
  }

  // What to convert: `maps`, each with its `path`, the names that lead to it
  // from what was dropped, as the zip holds it and the page names it. One
  // campaign is named by its folder, and its maps by theirs.
  function planOf(root) {
    const plan = { maps: [], title: null };
    const tops = Array.from(root.folders.values()).sort(naturalOrder);
    if (root.files.length > 0) {
      const none = "none of these files is a layer of a map; its layers are named " + LAYERS.join(", ");
      plan.maps.push(holdsLayers(root) ? mapOf(root, [], root) : noMapOf(root, [], none));
    }
    for (const top of tops) {
      const contents = contentsOf(top);
      const alone = root.files.length === 0 && tops.length === 1;
      if (alone && contents.campaign) plan.title = top.name;
      for (const map of contents.maps) map.path = alone && contents.campaign ? map.inTop : [top.name].concat(map.inTop);
      plan.maps.push(...contents.maps);
    }
    for (const map of plan.maps) {
      if (!map.path) map.path = [];
      map.name = map.path.join("/");
    }
    plan.single = plan.maps.length === 1 && plan.title === null;
    return plan;
  }

  // ---- Reading a map's layers and converting it.

  function sizeText(bytes) {
    if (bytes >= 1024 * 1024 * 1024) return (bytes / (1024 * 1024 * 1024)).toFixed(1) + " GiB";
    if (bytes >= 1024 * 1024) return (bytes / (1024 * 1024)).toFixed(1) + " MiB";
    return bytes.toLocaleString("en-US") + " bytes";
  }

  // The six layers' bytes, or why they could not be read.
  async function readLayers(folder) {
    const layers = [null, null, null, null, null, null], used = [];
    for (let id = 0; id < LAYERS.length; id++) {
      const found = layerFile(folder, id);
      if (found === null) continue;
      if (!(found.file instanceof Blob)) {
        return { status: "unreadable", message: found.name + " cannot be read: " + found.file.message };
      }
      if (found.file.size > LAYER_LIMIT) {
        return { status: "too large", message: found.name + " is " + sizeText(found.file.size) +
          ", more than the 16 MiB a layer may have on this page, so it was not read; a map's " +
          "layers are a few kilobytes each" };
      }
      try {
        layers[id] = new Uint8Array(await found.file.arrayBuffer());
      } catch (error) {
        return { status: "unreadable", message: found.name + " cannot be read: " + error.message };
      }
      used.push({ name: found.name, size: found.file.size });
    }
    return { layers: layers, used: used };
  }

  async function runMap(map) {
    if (map.kind !== "map") return { status: "no map", message: map.message, line: map.message, narration: noNarration };
    const read = await readLayers(map.folder);
    if (!read.layers) return { status: read.status, message: read.message, line: read.message, narration: noNarration };
    const run = await convertSafely(map.folder.name === null ? "map" : map.folder.name, read.layers);
    run.used = read.used;
    return run;
  }

  // ---- Handing files back: a download, a zip, or the folder itself.

  function download(bytes, name, type) {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  function zipOf(maps) {
    const e = module.exports;
    for (const map of maps) {
      const name = encoder.encode(map.path.concat(LEVEL).join("/"));
      const atName = copyIn(name), atLevel = copyIn(map.run.level);
      e.zip_add(atName, name.length, atLevel, map.run.level.length);
      e.release(atName);
      e.release(atLevel);
    }
    return e.zip_finish() === 1 ? result(6) : null;
  }

  const canWrite = () => typeof window.showDirectoryPicker === "function";

  // The folder a map's top folder is on this computer: the one dropped, when
  // the browser tells, or one the user picks.
  async function folderHandleFor(top) {
    if (top.handle && top.handle.kind === "directory") {
      const asked = await top.handle.requestPermission({ mode: "readwrite" });
      if (asked === "granted") return top.handle;
    }
    setState("Choose the folder " + (top.name === null ? "that holds these layers" : top.name) +
      " to write into.");
    return window.showDirectoryPicker({ mode: "readwrite" });
  }

  async function folderOfMap(topHandle, map) {
    let folder = topHandle;
    for (const name of map.inTop) folder = await folder.getDirectoryHandle(name);
    return folder;
  }

  // Whether `folder` holds the very layers converted: each by its name and size.
  async function holdsLayersOf(folder, map) {
    for (const layer of map.run.used) {
      try {
        const file = await (await folder.getFileHandle(layer.name)).getFile();
        if (file.size !== layer.size) return false;
      } catch {
        return false;
      }
    }
    return true;
  }

  // leveldata.txt put in place as a whole: the browser writes a swap file
  // and puts it in place of the old one only when it is closed complete.
  async function putLevelFile(folder, bytes) {
    let existed = true;
    await folder.getFileHandle(LEVEL).catch(error => {
      if (error.name !== "NotFoundError") throw error;
      existed = false;
    });
    const writable = await (await folder.getFileHandle(LEVEL, { create: true })).createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
    } catch (error) {
      await writable.abort().catch(() => {});
      if (!existed) await folder.removeEntry(LEVEL).catch(() => {});
      throw error;
    }
  }

  async function writeMap(topHandle, map) {
    const shown = map.name === "" ? LEVEL : map.name + "/" + LEVEL;
    try {
      const folder = await folderOfMap(topHandle, map);
      if (!(await holdsLayersOf(folder, map))) {
        return shown + ": the folder chosen does not hold this map's layers, so nothing was written there";
      }
      await putLevelFile(folder, map.run.level);
      return shown + " written";
    } catch (error) {
      return "Couldn't write " + shown + "! Writing failed: " + error.message + ". Any older " +
        LEVEL + " is kept as it was.";
    }
  }

  async function writeAll(maps, report) {
    report.replaceChildren();
    const tops = [...new Set(maps.map(map => map.top))];
    for (const top of tops) {
      let handle;
      try {
        handle = await folderHandleFor(top);
      } catch (error) {
        addLine(report, error.name === "AbortError" ? "No folder was chosen, so nothing was written."
          : "The folder could not be opened for writing: " + error.message);
        continue;
      }
      for (const map of maps.filter(m => m.top === top)) addLine(report, await writeMap(handle, map));
    }
    setState("Done.");
  }

  // ---- Showing the results.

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
    byId("list").hidden = true;
    byId("one").hidden = false;
    byId("back").hidden = !fromList;
    const entry = byId("map-entry");
    entry.dataset.map = map.name;
    entry.dataset.status = run.status;
    entry.dataset.convertMs = run.ms === undefined ? "" : run.ms.toFixed(2);
    byId("map-name").textContent = map.name === "" ? "These layers" : map.name;
    byId("map-line").textContent = run.line;
    byId("level-view").hidden = !converted;
    byId("level-actions").hidden = !converted;
    byId("write-level").hidden = !canWrite();
    byId("map-report").replaceChildren();
    byId("narration").open = false;
    byId("narration").hidden = run.narration.total === 0;
    byId("narration-text").textContent = "";
    if (converted) LevelDrawing.showLevel(run.meta, run.cells);
    shown.map = map;
  }

  function cardOf(map) {
    const run = map.run;
    const m = run.status === "converted" ? Object.assign({}, run.entry)
      : { status: run.status, message: run.message };
    m.name = map.name;
    m.status = run.status;
    m.line = run.line;
    delete m.page;
    const card = LevelDrawing.mapCard(m, () => showMap(map, true));
    card.dataset.status = run.status;
    return card;
  }

  function showList(plan) {
    byId("one").hidden = true;
    byId("list").hidden = false;
    byId("list-title").textContent = plan.title === null ? "What was dropped" : plan.title;
    const converted = plan.maps.filter(m => m.run.status === "converted");
    byId("list-summary").textContent = converted.length + " of " +
      LevelDrawing.counted(plan.maps.length, "map", "maps") + " converted";
    byId("save-all").disabled = converted.length === 0;
    byId("write-all").hidden = !canWrite() || converted.length === 0;
    byId("list-report").replaceChildren();
    byId("maps").replaceChildren(...plan.maps.map(cardOf));
    shown.plan = plan;
  }

  // ---- One drop or choice at a time: a later one waits for its turn.

  const shown = { plan: null, map: null };
  // Drops wait for the module, then for each other: one converts at a time.
  let queue = null, waiting = 0;

  function converting(plan, i) {
    const map = plan.maps[i];
    setState("Converting " + (map.name || "the layers") + (plan.maps.length > 1 ? " (" + (i + 1) +
      " of " + plan.maps.length + ")" : "") + "\u2026" + (waiting > 0 ? " Another drop waits its turn." : ""));
  }

  // For the benchmark: how long the last drop took from its files to its view.
  async function convertPlan(plan) {
    const started = performance.now();
    module.budget = NARRATION_BUDGET;
    let shownAt = 0;
    for (let i = 0; i < plan.maps.length; i++) {
      if (performance.now() - shownAt > 100) {  // let the line show now and then
        converting(plan, i);
        await new Promise(resolve => setTimeout(resolve, 0));
        shownAt = performance.now();
      }
      plan.maps[i].run = await runMap(plan.maps[i]);
    }
    if (plan.single) showMap(plan.maps[0], false); else showList(plan);
    document.body.dataset.lastMs = (performance.now() - started).toFixed(1);
    setState(doneLine(plan), plan.maps.some(m => m.run.status !== "converted"));
  }

  function doneLine(plan) {
    const converted = plan.maps.filter(m => m.run.status === "converted").length;
    if (plan.single) {
      return converted === 1 ? "Done: the button under the drawing saves leveldata.txt." : "Not converted.";
    }
    return "Done: " + converted + " of " + LevelDrawing.counted(plan.maps.length, "map", "maps") +
      " converted; Save all gives their level files in one zip.";
  }

  function enqueue(makeTree) {
    if (document.body.dataset.busy === "true") setState(byId("state").textContent + " Another drop waits its turn.");
    waiting += 1;
    document.body.dataset.busy = "true";
    queue = queue.then(async () => {
      waiting -= 1;
      await convertPlan(planOf(await makeTree()));
    }).catch(error => setState("Something went wrong: " + error.message, true))
      .finally(() => { document.body.dataset.busy = waiting > 0 ? "true" : "false"; });
  }

  function listenForInput() {
    for (const id of ["files", "folder"]) {
      byId(id).addEventListener("change", event => {
        const files = Array.from(event.target.files);
        event.target.value = "";
        if (files.length > 0) enqueue(() => treeOfFiles(files));
      });
    }
    const drop = byId("drop");
    window.addEventListener("dragover", event => { event.preventDefault(); drop.classList.add("over"); });
    window.addEventListener("dragleave", () => drop.classList.remove("over"));
    window.addEventListener("drop", event => {
      event.preventDefault();  // a file dropped beside the zone must not open in place of the page
      drop.classList.remove("over");
      const items = itemsOfDrop(event.dataTransfer);
      if (items.length > 0) enqueue(() => treeOfDrop(items));
    });
  }

  function listenForActions() {
    byId("narration").addEventListener("toggle", () => {
      const text = byId("narration-text");
      if (byId("narration").open && text.textContent === "") text.textContent = narrationText(shown.map.run.narration);
    });
    byId("back").addEventListener("click", () => showList(shown.plan));
    byId("save-level").addEventListener("click", () => download(shown.map.run.level, LEVEL, "text/plain"));
    byId("save-all").addEventListener("click", () => {
      const maps = shown.plan.maps.filter(m => m.run.status === "converted");
      const zip = zipOf(maps);
      if (zip === null) return setState("The zip of these level files would be too large.", true);
      download(zip, (shown.plan.title === null ? "levels" : shown.plan.title) + " leveldata.zip",
               "application/zip");
    });
    byId("write-level").addEventListener("click", () => writeAll([shown.map], byId("map-report")));
    byId("write-all").addEventListener("click", () =>
      writeAll(shown.plan.maps.filter(m => m.run.status === "converted"), byId("list-report")));
  }

  listenForInput();
  listenForActions();
  queue = loadModule().then(() => {
    setState("Ready: drop a map folder, or choose its layer files.");
    document.body.dataset.readyMs = performance.now().toFixed(1);
    document.body.dataset.ready = "true";
  });
  queue.catch(error => setState("This browser cannot run the converter: " + error.message, true));
})();
