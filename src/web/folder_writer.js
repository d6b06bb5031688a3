"use strict";
// Writing the maps' level files back into their folders, where the browser
// lets a page do that: each map's folder found again under the folder the
// user grants, checked to hold the very layers converted, and leveldata.txt
// put in place only complete. Every line it says of a map goes to `say`.
const FolderWriter = (function () {
  // The folder a map's top folder is on this computer: the one dropped, when
  // the browser tells, or one the user picks, asked for by `ask(text)`.
  async function folderHandleFor(top, ask) {
    if (top.handle && top.handle.kind === "directory") {
      const asked = await top.handle.requestPermission({ mode: "readwrite" });
      if (asked === "granted") return top.handle;
    }
    ask("Choose the folder " + (top.name === null ? "that holds these layers" : top.name) +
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
  async function layerDifference(folder, map, host) {
    const files = [];
    for await (const [name, handle] of folder.entries()) if (handle.kind === "file") files.push({ name, handle });
    const verdict = host.readFolderNames(files.map(f => f.name), true);
    for (let id = 0; id < host.layers.length; id++) {
      const used = map.run.layers[id];
      const at = verdict.layerFiles[id];
      if (used === null && at === null) continue;
      if (used === null) return "it holds " + files[at].name + ", which the map converted had not";
      if (at === null) return "it holds no " + host.layers[id] + ", which the map converted had";
      const bytes = new Uint8Array(await (await files[at].handle.getFile()).arrayBuffer());
      if (bytes.length !== used.length || bytes.some((b, i) => b !== used[i])) {
        return "its " + files[at].name + " is not the one converted";
      }
    }
    return "";
  }

  // A name for the level file on its way, that no other file has.
  const partialName = host => host.partialName(crypto.getRandomValues(new Uint32Array(1))[0]);

  // The partial files the page is writing, removed should the page be
  // closed on the way; their names are remembered past the visit, so that a
  // later one removes a file of the page's own it finds left, and never one
  // another program may be writing.
  const writing = new Set();
  const REMEMBERED = "map2leveldata partial files";
  function remembered() {
    try {
      return JSON.parse(localStorage.getItem(REMEMBERED) || "[]");
    } catch (error) {
      return [];  // storage the browser does not give a page opened so
    }
  }
  function remember(names) {
    try { localStorage.setItem(REMEMBERED, JSON.stringify(names)); } catch (error) {}
  }
  function startWriting(folder, name) {
    const entry = { folder: folder, name: name };
    writing.add(entry);
    remember(remembered().concat(name));
    return entry;
  }
  function doneWriting(entry) {
    writing.delete(entry);
    remember(remembered().filter(name => name !== entry.name));
  }
  window.addEventListener("pagehide", () => {
    for (const entry of writing) entry.folder.removeEntry(entry.name).catch(() => {});
  });
  async function removeLeftOnes(folder) {
    for (const name of remembered()) {
      const gone = await folder.removeEntry(name).then(() => true, error => error.name === "NotFoundError");
      if (gone) remember(remembered().filter(other => other !== name));
    }
  }

  const fileIn = (folder, name) => folder.getFileHandle(name).catch(error => {
    if (error.name !== "NotFoundError") throw error;
    return null;
  });

  // The bytes written, then the folder looked at again as late as the
  // browser allows: the layers must still be the ones converted, and a
  // leveldata.txt that appeared meanwhile is kept. Returns how it went: {}
  // when it is in place, else why not ({ changed } or { appeared }).
  async function writeThenPut(folder, map, host, put) {
    await put.writable.write(put.bytes);
    const changed = await layerDifference(folder, map, host);
    if (changed !== "") {
      await put.writable.abort();
      return { changed: changed };
    }
    await put.writable.close();
    if (!put.moves) return {};
    if (await fileIn(folder, put.level) !== null) return { appeared: true };
    await put.handle.move(put.level);
    return {};
  }

  // leveldata.txt put in place only complete. An older one is written
  // through the browser's own swap file, which takes its place only when it
  // is closed complete. Where there was none, the level is written under a
  // name of its own and moved into place once it is whole, so that a page
  // closed on the way leaves no leveldata.txt half made. Returns {} or why
  // it is not in place, as writeThenPut, or { undone } when the layers
  // changed as it took its place and it was taken out again, or { after }
  // when an older one was replaced and cannot be put back.
  async function putLevelFile(folder, bytes, host, map) {
    const level = host.messages.levelFile;
    await removeLeftOnes(folder);
    const existing = await fileIn(folder, level);
    // A browser that cannot move a file writes the level under its own name.
    const moves = existing === null && typeof FileSystemFileHandle.prototype.move === "function";
    const name = moves ? partialName(host) : level;
    const handle = existing || await folder.getFileHandle(name, { create: true });
    const entry = existing === null ? startWriting(folder, name) : null;
    const writable = await handle.createWritable();
    let how;
    try {
      how = await writeThenPut(folder, map, host, { writable, bytes, moves, handle, level });
      if (existing === null && (how.changed || how.appeared)) await folder.removeEntry(name).catch(() => {});
    } catch (error) {
      await writable.abort().catch(() => {});
      if (existing === null) await folder.removeEntry(name).catch(() => {});
      throw error;
    } finally {
      if (entry !== null) doneWriting(entry);
    }
    if (how.changed || how.appeared) return how;
    const after = await layerDifference(folder, map, host);
    if (after === "") return {};
    if (existing !== null) return { after: after };
    await folder.removeEntry(level).catch(() => {});
    return { undone: after };
  }

  // The line of a level put as putLevelFile says.
  function lineOf(shown, level, how) {
    if (how.changed) {
      return shown + ": the folder changed while the page wrote (" + how.changed + "), so nothing " +
        "was written there and any " + level + " in it is kept as it was";
    }
    if (how.appeared) {
      return shown + ": a " + level + " appeared in the folder while the page wrote, so it is kept " +
        "as it was and the new level was not put there";
    }
    if (how.undone) {
      return shown + ": the folder changed as the level took its place (" + how.undone + "), so the " +
        "new level was taken out again";
    }
    if (how.after) {
      return shown + " written, but the folder changed as it took its place (" + how.after + "): " +
        "convert the map again and write it anew";
    }
    return shown + " written";
  }

  // One map's level into its folder under `topHandle`: the line that says how it went.
  async function writeMap(topHandle, map, io) {
    const host = io.host(), level = host.messages.levelFile;
    const shown = map.name === "" ? level : map.name + "/" + level;
    const couldNot = error => host.levelNotWritten(shown, BrowserReason.of(error));
    let folder;
    try {
      folder = await folderOfMap(topHandle, map);
    } catch (error) {
      if (error.name !== "NotFoundError" && error.name !== "TypeMismatchError") return couldNot(error);
      return map.name + ": the folder chosen holds no folder " + map.inTop.join("/") + ", so nothing was written there";
    }
    try {
      const differs = await layerDifference(folder, map, host);
      if (differs !== "") {
        return shown + ": the folder chosen is not this map's folder (" + differs +
          "), so nothing was written there and any " + level + " in it is kept as it was";
      }
      return lineOf(shown, level, await putLevelFile(folder, io.levelOf(map.run), host, map));
    } catch (error) {
      return couldNot(error);
    }
  }

  // Every map's level into its folder, a line each to `io.say(text)`: `io`
  // also gives the module's host, `levelOf(run)` and `ask(text)`.
  async function writeAll(maps, io) {
    const tops = [...new Set(maps.map(map => map.top))];
    for (const top of tops) {
      let handle;
      try {
        handle = await folderHandleFor(top, io.ask);
      } catch (error) {
        io.say(error.name === "AbortError" ? "No folder was chosen, so nothing was written."
          : "The folder could not be opened for writing: " + BrowserReason.of(error) + ".");
        continue;
      }
      for (const map of maps.filter(m => m.top === top)) io.say(await writeMap(handle, map, io));
    }
  }

  return { writeAll: writeAll };
})();
