"use strict";
// The plan of what to convert in a drop's tree: which folders are maps, as
// the native run finds them by the module's own rule, in the native order,
// each named by its path from what was dropped. A browser's files may come
// from a disk that keeps no case, so any case is a layer. No page here:
// node tests it with the module's host.
const DropPlan = (function () {
  function verdictOf(folder, host) {
    if (!folder.verdict) folder.verdict = host.readFolderNames(folder.files.map(f => f.name), true);
    return folder.verdict;
  }
  const holdsLayers = (folder, host) => verdictOf(folder, host).holdsLayer;
  // The file of layer `id` in the folder, or null.
  function layerFile(folder, id, host) {
    const at = verdictOf(folder, host).layerFiles[id];
    return at === null ? null : folder.files[at];
  }

  // A map to convert, or a folder that is none, with the line that says why:
  // `top` the folder dropped or chosen that holds it, `inTop` the names of
  // the folders from there down to it.
  const mapOf = (top, inTop, folder) => ({ kind: "map", top: top, inTop: inTop, folder: folder });
  const noMapOf = (top, inTop, message) => ({ kind: "no map", top: top, inTop: inTop, message: message });

  // What a folder dropped or chosen holds: itself as a map, when it holds a
  // layer; else a campaign, its folders that hold one; else no map at all.
  function contentsOf(top, host) {
    if (top.unreadable !== null) {
      return { campaign: false, maps: [noMapOf(top, [], host.messages.cannotBeRead + top.unreadable)] };
    }
    if (holdsLayers(top, host)) return { campaign: false, maps: [mapOf(top, [], top)] };
    const inner = Array.from(top.folders.values()).filter(f => f.unreadable !== null || holdsLayers(f, host))
      .sort((a, b) => host.naturalOrder(a.name, b.name));
    if (inner.length === 0) return { campaign: false, maps: [noMapOf(top, [], host.messages.noMapHere)] };
    return { campaign: true, maps: inner.map(f => mapOrWhyNot(top, f, host)) };
  }

  // A campaign's folder as its line reports it, as the native run does.
  function mapOrWhyNot(top, folder, host) {
    if (folder.unreadable !== null) return noMapOf(top, [folder.name], host.messages.cannotBeRead + folder.unreadable);
    const reason = verdictOf(folder, host).reason;
    return reason === "" ? mapOf(top, [folder.name], folder) : noMapOf(top, [folder.name], reason);
  }

  // What to convert: `maps`, each with its `path`, the names that lead to it
  // from what was dropped, as the zip holds it and the page names it. One
  // campaign is named by its folder, and its maps by theirs.
  function planOf(root, host) {
    const plan = { maps: [], title: null };
    const tops = Array.from(root.folders.values()).sort((a, b) => host.naturalOrder(a.name, b.name));
    if (root.files.length > 0) {
      const none = "none of these files is a layer of a map; its layers are named " + host.layers.join(", ");
      plan.maps.push(holdsLayers(root, host) ? mapOf(root, [], root) : noMapOf(root, [], none));
    }
    for (const top of tops) {
      const contents = contentsOf(top, host);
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

  return { planOf: planOf, layerFile: layerFile };
})();
