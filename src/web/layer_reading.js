"use strict";
// A planned map's layers read from the files the browser gives: each
// layer's file by the plan's rule, all at once, or the first reason one
// could not be read, in the layers' order.
const LayerReading = (function () {
  // A layer a zip holds and does not give has its line in the module's words.
  const unreadable = (found, why, host) => why && why.zipRefusal
    ? { status: "unreadable", message: why.zipRefusal, nextStep: host.refusedLayerStep(found.name, "refused") }
    : { status: "unreadable", message: found.name + " cannot be read: " + BrowserReason.of(why),
        nextStep: host.refusedLayerStep(found.name, "unreadable") };

  // Why a layer's file is not to be read, or null: a file past the most
  // bytes a layer may have is refused in the module's own words.
  function refusedLayer(found, host) {
    if (found.file.zipEntry && found.file.refusal !== "") return unreadable(found, { zipRefusal: found.file.refusal }, host);
    if (!(found.file instanceof Blob) && !found.file.zipEntry) return unreadable(found, found.file, host);
    if (found.file.size <= host.mostLayerBytes) return null;
    return { status: "too large", message: host.layerPastTheBound(found.name, found.file.size),
             nextStep: host.refusedLayerStep(found.name, "past the bound") };
  }

  const readLayer = (found, host) => found.file.arrayBuffer().then(bytes => ({ bytes: new Uint8Array(bytes) }),
    error => unreadable(found, error, host));

  // The six layers' bytes ({ layers }, each null where it is absent), or
  // why they could not be read ({ status, message }). The layers before the
  // first refused are read all at once: one after the other, six small
  // files took several times as long.
  async function readLayers(folder, host) {
    const reads = [];
    let refused = null;
    for (let id = 0; id < host.layers.length && refused === null; id++) {
      const found = DropPlan.layerFile(folder, id, host);
      refused = found === null ? null : refusedLayer(found, host);
      reads.push(found === null || refused !== null ? null : readLayer(found, host));
    }
    const layers = host.layers.map(() => null);
    for (let id = 0; id < reads.length; id++) {
      const read = reads[id] === null ? null : await reads[id];
      if (read !== null && !read.bytes) return read;
      if (read !== null) layers[id] = read.bytes;
    }
    return refused || { layers: layers };
  }

  return { readLayers: readLayers };
})();
