"use strict";
// What was dropped or chosen, as a tree of folders and files: loose files,
// a chooser's files with their paths, or a drop's folders read two levels
// deep. No page here: node tests it with plain objects for files.
const DropTree = (function () {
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
      folder.unreadable = BrowserReason.of(error);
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

  return { newFolder: newFolder, folderAt: folderAt, treeOfFiles: treeOfFiles, itemsOfDrop: itemsOfDrop,
           treeOfDrop: treeOfDrop };
})();
