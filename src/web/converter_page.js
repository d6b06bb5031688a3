"use strict";
// The page that converts in the browser: the WebAssembly module embedded
// above runs the same conversion as the native program, on the layers a
// user drops or chooses. One map shows its line, its level drawn and its
// narration, and hands back leveldata.txt; a campaign lists its maps in the
// native order and hands back a zip of their level files, or writes each
// into its folder where the browser lets a page do that. Nothing is sent
// anywhere: every byte stays in this page.
(function () {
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
  const byId = id => document.getElementById(id);

  // A browser's or a module's reason in words of this page, without a
  // full stop of its own, to stand inside a line.
  const withoutStop = text => String(text).replace(/[.\s]+$/, "");
  const REASONS = { NotAllowedError: "the browser was not given leave to do that",
                    SecurityError: "the browser does not allow that here",
                    NotFoundError: "it is no longer there",
                    NotReadableError: "the browser could not read it; it may have changed or moved since it was chosen",
                    NoModificationAllowedError: "the file may not be changed",
                    InvalidModificationError: "a folder or another file is in the way",
                    TypeMismatchError: "a folder or another file is in the way",
                    QuotaExceededError: "there is no room left on the disk",
                    AbortError: "it was stopped before it ended" };
  const browserReason = error => REASONS[error.name] || "the browser says: " + withoutStop(error.message);
  const moduleReason = error => error instanceof ModuleHost.ModuleTrap ? "its memory ran out"
    : error.noRoom ? error.message : withoutStop(error.message);

  // ---- The module, and one conversion with it.

  const module = { compiled: null, host: null, narration: [], kept: 0, total: 0, room: 0,
                   budget: NARRATION_BUDGET };

  // Into buffers of 256 KiB, each taken when the one before is full: a copy
  // of each block made dozens of small buffers, slow to make in a page's
  // first run, and one buffer of the whole room costs 4 MiB for any map.
  const NARRATION_PART = 256 * 1024;
  // Buffers of narration no longer shown, for the next runs to write into.
  // Memory is slow the first time it is written (a fault a page): fresh
  // buffers took 12 to 19 ms of a 20 ms conversion call, reused ones 0.3 ms.
  // At most one map's room is kept; the warm-up makes them.
  const SPARE_PARTS = NARRATION_KEPT / NARRATION_PART;
  const spareParts = [];
  function makeSpareParts() {
    while (spareParts.length < SPARE_PARTS) spareParts.push(new Uint8Array(NARRATION_PART).fill(0));
  }
  // Once no view can show the narration again.
  function giveBack(narration) {
    for (const part of narration.parts) {
      if (spareParts.length < SPARE_PARTS) spareParts.push(new Uint8Array(part.buffer));
    }
  }
  function keepNarration(bytes) {
    module.total += bytes.length;
    for (let at = 0; at < bytes.length && module.kept < module.room;) {
      const used = module.kept % NARRATION_PART;
      if (used === 0) module.narration.push(spareParts.pop() || new Uint8Array(NARRATION_PART));
      const take = Math.min(bytes.length - at, NARRATION_PART - used, module.room - module.kept);
      module.narration[module.narration.length - 1].set(bytes.subarray(at, at + take), used);
      at += take;
      module.kept += take;
    }
  }

  // A run's narration, of which `room` bytes are kept.
  function startNarration(room) {
    module.narration = [];
    module.kept = module.total = 0;
    module.room = room;
  }

  // A run's narration as it was written, to be read as text only when it is
  // shown: most runs' narration is never opened.
  function narrationOfRun() {
    const last = module.kept - (module.narration.length - 1) * NARRATION_PART;
    const parts = module.narration.map((part, i) => i < module.narration.length - 1 ? part : part.subarray(0, last));
    return { parts: parts, kept: module.kept, total: module.total };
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
    module.host = await ModuleHost.open(module.compiled, keepNarration);
  }

  // The module is embedded gzipped; the browser unpacks it.
  async function loadModule() {
    const packed = LevelDrawing.decodeBase64(byId("module").textContent.trim());
    if (typeof DecompressionStream !== "function") {
      throw new Error("it is older than the page needs (it cannot unpack what the page holds); " +
        "a browser from 2023 or later converts");
    }
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    module.compiled = await WebAssembly.compile(await new Response(unpacked).arrayBuffer());
    await instantiate();
  }

  // The conversion's code optimised, and the drawing's, before the first
  // drop, while the page waits for one; a drop meanwhile waits the few
  // hundred milliseconds it takes. The engine optimises a function only
  // once it has run hot, off the page's thread: one round leaves much of the
  // first drop to code not yet optimised, so there are three, with a pause
  // after each for the optimiser. A module that traps on it is made anew.
  const WARM_UP_ROUNDS = 3;
  async function warmUp() {
    for (let round = 0; round < WARM_UP_ROUNDS && !module.host.broken; round++) {
      try {
        startNarration(NARRATION_KEPT);
        const run = module.host.warmUp(true);
        giveBack(narrationOfRun());
        if (run.ending === "converted") rehearseView(run);
      } catch (error) {
        module.host.broken = true;
      }
      await new Promise(resolve => setTimeout(resolve, 20));
    }
    makeSpareParts();
    await freshModule();
  }

  // The map's view, shown for the warm-up's drawing only and invisibly: its
  // first layout and canvas are much of a first drop's time. It is one task,
  // so nothing else on the page runs, or sees it, in between.
  function rehearseView(run) {
    const one = byId("one"), view = byId("level-view");
    one.style.visibility = "hidden";
    one.hidden = view.hidden = false;
    try {
      LevelDrawing.rehearse(run.meta, run.cells);
    } finally {
      one.hidden = view.hidden = true;
      one.style.visibility = "";
    }
  }

  // A module that trapped, or grew large, is made anew before the next call.
  async function freshModule() {
    if (module.host.broken || module.host.memoryBytes() > MEMORY_KEPT) await instantiate();
  }

  const layerNames = () => module.host.layers;
  const naturalOrder = (a, b) => module.host.naturalOrder(a.name, b.name);

  // Converts six layers (each bytes, or null where it is absent) of the map `name`.
  function convertLayers(name, layers) {
    startNarration(Math.min(NARRATION_KEPT, module.budget));
    const made = module.host.convert(name, layers);
    // The level file's time, as a zip of it dates it.
    const run = { status: made.ending, message: made.message, line: made.line, nextStep: made.nextStep,
                  when: new Date() };
    if (made.levelParts !== null) run.levelParts = made.levelParts;
    if (made.ending === "converted") {
      run.meta = made.meta;
      run.cells = made.cells;
      run.entry = made.entry;
    } else if (made.ending === "not drawn") {
      run.line = "converted, but this page could not read its level back to draw it; " +
        "leveldata.txt can still be saved";
    }
    run.narration = narrationOfRun();
    module.budget -= module.kept;
    return run;
  }

  // A run that traps (most likely out of memory) or finds no room leaves the
  // module to be made anew, and the page goes on.
  async function convertSafely(name, layers) {
    let run;
    const started = performance.now();
    try {
      run = convertLayers(name, layers);
      run.ms = performance.now() - started;
      run.moduleBytes = module.host.memoryBytes();
    } catch (error) {
      run = { status: "too large", message: "This map is too large to convert in this browser: " +
        moduleReason(error) + ".", narration: narrationOfRun() };
      run.line = run.message;
      if (!(error instanceof ModuleHost.ModuleTrap)) module.host.broken = true;
    }
    await freshModule();
    return run;
  }

  // A run's level file as one Blob, held by the browser as one file, not in
  // the page's memory. Made once the page has moved past the run: made at
  // once, the Blob of a 190 MB level took 350 to 560 ms before its map was
  // shown, against 95 ms a moment later.
  function levelOf(run) {
    if (run.levelParts) {
      run.level = new Blob(run.levelParts, { type: "text/plain" });
      run.levelParts = null;
    }
    return run.level;
  }
  function makeLevels(plan) {
    if (plan !== null) for (const map of plan.maps) if (map.run) levelOf(map.run);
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
      folder.unreadable = browserReason(error);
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

  // ---- Which folders are maps, as the native run finds them; a browser's
  // files may come from a disk that keeps no case, so any case is a layer.

  function lookAt(folder) {
    if (!folder.look) folder.look = module.host.lookAtNames(folder.files.map(f => f.name), true);
    return folder.look;
  }
  const holdsLayers = folder => lookAt(folder).holdsLayer;
  const layerFile = (folder, id) => {
    const at = lookAt(folder).layerFiles[id];
    return at === null ? null : folder.files[at];
  };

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
    if (inner.length === 0) return { campaign: false, maps: [noMapOf(top, [], module.host.messages.noMapHere)] };
    return { campaign: true, maps: inner.map(f => mapOrWhyNot(top, f)) };
  }

  // A campaign's folder as its line reports it, as the native run does.
  function mapOrWhyNot(top, folder) {
    if (folder.unreadable !== null) return noMapOf(top, [folder.name], "it cannot be read: " + folder.unreadable);
    const reason = lookAt(folder).reason;
    return reason === "" ? mapOf(top, [folder.name], folder) : noMapOf(top, [folder.name], reason);
  }

  // What to convert: `maps`, each with its `path`, the names that lead to it
  // from what was dropped, as the zip holds it and the page names it. One
  // campaign is named by its folder, and its maps by theirs.
  function planOf(root) {
    const plan = { maps: [], title: null };
    const tops = Array.from(root.folders.values()).sort(naturalOrder);
    if (root.files.length > 0) {
      const none = "none of these files is a layer of a map; its layers are named " + layerNames().join(", ");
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

  const unreadable = (found, why) =>
    ({ status: "unreadable", message: found.name + " cannot be read: " + browserReason(why) });

  // Why a layer's file is not to be read, or null.
  function refusedLayer(found) {
    if (!(found.file instanceof Blob)) return unreadable(found, found.file);
    if (found.file.size <= LAYER_LIMIT) return null;
    return { status: "too large", message: found.name + " is " + sizeText(found.file.size) +
      ", more than the 16 MiB a layer may have on this page, so it was not read; a map's " +
      "layers are a few kilobytes each" };
  }

  const readLayer = found => found.file.arrayBuffer().then(bytes => ({ bytes: new Uint8Array(bytes) }),
    error => unreadable(found, error));

  // The six layers' bytes, or why they could not be read: the first reason
  // in the layers' order. The layers before the first refused are read all
  // at once; one after the other, six small files took 20 to 50 ms.
  async function readLayers(folder) {
    const reads = [];
    let refused = null;
    for (let id = 0; id < layerNames().length && refused === null; id++) {
      const found = layerFile(folder, id);
      refused = found === null ? null : refusedLayer(found);
      reads.push(found === null || refused !== null ? null : readLayer(found));
    }
    const layers = layerNames().map(() => null);
    for (let id = 0; id < reads.length; id++) {
      const read = reads[id] === null ? null : await reads[id];
      if (read !== null && !read.bytes) return read;
      if (read !== null) layers[id] = read.bytes;
    }
    return refused || { layers: layers };
  }

  async function runMap(map) {
    if (map.kind !== "map") return { status: "no map", message: map.message, line: map.message, narration: noNarration };
    const read = await readLayers(map.folder);
    if (!read.layers) return { status: read.status, message: read.message, line: read.message, narration: noNarration };
    const run = await convertSafely(map.folder.name === null ? "map" : map.folder.name, read.layers);
    run.layers = read.layers;  // to find its folder again by them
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

  // The zip of the maps' level files, or null when it would be too large;
  // `renamed` says which maps' names the zip could not carry as they are.
  async function zipOf(maps) {
    const names = maps.map(map => map.path.concat(LEVEL).join("/"));
    const files = [];
    for (let i = 0; i < maps.length; i++) {
      files.push({ name: names[i], bytes: new Uint8Array(await levelOf(maps[i].run).arrayBuffer()),
                   time: maps[i].run.when });
    }
    const zip = module.host.zip(files);
    if (zip === null) return null;
    zip.renamed = names.map((name, i) => [name, zip.names[i]]).filter(([from, to]) => from !== to);
    return zip;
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

  // Why `folder` is not the folder the map was converted from, or "" when
  // it holds the very layers converted, byte for byte, and no other.
  async function layerDifference(folder, map) {
    const files = [];
    for await (const [name, handle] of folder.entries()) if (handle.kind === "file") files.push({ name, handle });
    const look = module.host.lookAtNames(files.map(f => f.name), true);
    for (let id = 0; id < layerNames().length; id++) {
      const used = map.run.layers[id];
      const at = look.layerFiles[id];
      if (used === null && at === null) continue;
      if (used === null) return "it holds " + files[at].name + ", which the map converted had not";
      if (at === null) return "it holds no " + layerNames()[id] + ", which the map converted had";
      const bytes = new Uint8Array(await (await files[at].handle.getFile()).arrayBuffer());
      if (bytes.length !== used.length || bytes.some((b, i) => b !== used[i])) {
        return "its " + files[at].name + " is not the one converted";
      }
    }
    return "";
  }

  // A name for the level file on its way, that no other file has.
  function partialName() {
    const digits = Array.from(crypto.getRandomValues(new Uint8Array(4)), b => b.toString(16).padStart(2, "0"));
    return LEVEL + "." + digits.join("") + ".partial";
  }

  // leveldata.txt put in place only complete. An older one is written
  // through the browser's own swap file, which takes its place only when it
  // is closed complete. Where there was none, the level is written under a
  // name of its own and moved into place once it is whole, so that a page
  // closed on the way leaves no leveldata.txt half made.
  async function putLevelFile(folder, bytes) {
    const existing = await folder.getFileHandle(LEVEL).catch(error => {
      if (error.name !== "NotFoundError") throw error;
      return null;
    });
    // A browser that cannot move a file writes the level under its own name.
    const moves = existing === null && typeof FileSystemFileHandle.prototype.move === "function";
    const name = moves ? partialName() : LEVEL;
    const handle = existing || await folder.getFileHandle(name, { create: true });
    const writable = await handle.createWritable();
    try {
      await writable.write(bytes);
      await writable.close();
      if (moves) await handle.move(LEVEL);
    } catch (error) {
      await writable.abort().catch(() => {});
      if (existing === null) await folder.removeEntry(name).catch(() => {});
      throw error;
    }
  }

  async function writeMap(topHandle, map) {
    const shown = map.name === "" ? LEVEL : map.name + "/" + LEVEL;
    let folder;
    const couldNot = error => "Couldn't write " + shown + ": " + browserReason(error) + ". Any older " +
      LEVEL + " is kept as it was.";
    try {
      folder = await folderOfMap(topHandle, map);
    } catch (error) {
      if (error.name !== "NotFoundError" && error.name !== "TypeMismatchError") return couldNot(error);
      return map.name + ": the folder chosen holds no folder " + map.inTop.join("/") + ", so nothing was written there";
    }
    try {
      const differs = await layerDifference(folder, map);
      if (differs !== "") {
        return shown + ": the folder chosen is not this map's folder (" + differs +
          "), so nothing was written there and any " + LEVEL + " in it is kept as it was";
      }
      await putLevelFile(folder, levelOf(map.run));
      return shown + " written";
    } catch (error) {
      return couldNot(error);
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
          : "The folder could not be opened for writing: " + browserReason(error) + ".");
        continue;
      }
      for (const map of maps.filter(m => m.top === top)) addLine(report, await writeMap(handle, map));
    }
    setState("Done.");
  }

  // "Save all": one zip of every level file made, named so that any system unpacks it safely.
  async function saveAll(plan) {
    const name = (plan.title === null ? "Dropped maps" : plan.title) + " leveldata.zip";
    let zip;
    try {
      zip = await zipOf(plan.maps.filter(hasLevel));
    } catch (error) {
      setState("The zip could not be made in this browser: " + moduleReason(error) + ".", true);
      await freshModule();
      return;
    }
    if (zip === null) return setState("The zip of these level files would be too large.", true);
    download(zip.bytes, name, "application/zip");
    const renamed = zip.renamed.map(([from, to]) => from + " as " + to);
    setState(name + " is in your downloads: unpack it into the folder that holds the map folders, so " +
      "that each map's folder gets its " + LEVEL + ", then open them in the level editor." +
      (renamed.length === 0 ? "" : " Names that not every system can unpack are changed in it: " +
      renamed.join("; ") + "."));
  }

  // ---- Showing the results.

  // Whether the map's level was made, to be saved or written.
  const hasLevel = map => map.run.level !== undefined || Boolean(map.run.levelParts);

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
    if (converted) LevelDrawing.showLevel(run.meta, run.cells);
    shown.map = map;
  }

  function cardOf(map) {
    const run = map.run;
    const m = run.status === "converted" ? Object.assign({}, run.entry)
      : { status: run.status, message: hasLevel(map) ? run.line : run.message, nextStep: run.nextStep };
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
    const converted = plan.maps.filter(hasLevel);
    LevelDrawing.listSummary(byId("list-summary"), converted.length,
                             plan.maps.map(map => map.run.entry ? map.run.entry.looks : 0));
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
    setState("Converting " + (map.name || "your map") + (plan.maps.length > 1 ? " (" + (i + 1) +
      " of " + plan.maps.length + ")" : "") + "\u2026" + (waiting > 0 ? " Another drop waits its turn." : ""));
  }

  // For the benchmark: how long the last drop took from its files to its view.
  async function convertPlan(plan) {
    const started = performance.now();
    module.budget = NARRATION_BUDGET;
    makeLevels(shown.plan);
    let shownAt = 0;
    for (let i = 0; i < plan.maps.length; i++) {
      if (i > 0) levelOf(plan.maps[i - 1].run);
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
    if (shown.plan !== null) for (const map of shown.plan.maps) giveBack(map.run.narration);
    shown.plan = plan;
    if (plan.single) showMap(plan.maps[0], false); else showList(plan);
  }

  function doneLine(plan) {
    const converted = plan.maps.filter(hasLevel).length;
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
    }).catch(async error => {
      setState("Something went wrong: " + withoutStop(error.message) + ".", true);
      await freshModule();
    }).finally(() => { document.body.dataset.busy = waiting > 0 ? "true" : "false"; });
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
    byId("save-level").addEventListener("click", () => {
      download(levelOf(shown.map.run), LEVEL, "text/plain");
      setState(LEVEL + " is in your downloads: move it into the map's folder (the one with " +
        "Surf.map), then open it in the level editor.");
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
  queue = loadModule().then(() => {
    setState("Ready: drop a map folder, or choose its layer files.");
    document.body.dataset.readyMs = performance.now().toFixed(1);
    document.body.dataset.ready = "true";
  }).then(warmUp).then(() => { document.body.dataset.warm = "true"; });
  queue.catch(error => setState("This browser cannot run the converter: " + withoutStop(error.message) + ".", true));
})();
