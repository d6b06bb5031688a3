// The converter page when things go wrong, driven in a real headless
// Chromium: bad input as the native message with nothing to download, a
// module that traps or cannot read back, hostile names as text, writes into
// the map's folder that fail or are cut short, and a campaign's narration
// within its budget; and the page asks the network for nothing.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  LAYERS, PROMPT, browserForTests, downloadOf, layersOf, nativeLines, nativeRun,
  narrationOf, sampleCampaign, scratch, settings, settled, stageMap, text, zipEntries
} from "./page_kit.mjs";

const { withPage, browser } = browserForTests();

const sample = () => layersOf(settings.sample);
const without = name => layersOf(settings.sample, (n, bytes) => n === name ? null : bytes);
// Each with its next step under the line, as the guide's table gives it.
const mismatchStep = "What to do: the layers come from different maps, or one is damaged: export them " +
  "again from the old editor, all from the same map (a damaged Surf.map is often much smaller than the others).";
const badInput = [
    { name: "a missing Dugg.map", layers: without("Dugg.map"), status: "load failed",
      step: "What to do: copy the map's Dugg.map into the folder, beside its Surf.map: a map needs both." },
    { name: "a size mismatch", status: "load failed", step: mismatchStep,
      layers: layersOf(settings.sample, (n, bytes) => n === "High.map" ? bytes.subarray(1) : bytes) },
    { name: "a refused header", status: "refused",
      step: "What to do: take Surf.map from the map again: export it anew from the old editor, or copy " +
        "it from where the map came from, beside the map's other layers.",
      layers: layersOf(settings.sample, (n, bytes) => { const b = Buffer.from(bytes); b[8] = 0; return b; }) },
    { name: "an empty Surf.map", status: "load failed", step: mismatchStep,
      layers: layersOf(settings.sample, (n, bytes) => n === "Surf.map" ? Buffer.alloc(0) : bytes) }
];

describe("bad input", () => {
  for (const c of badInput) {
    test(c.name + " gives the native message and nothing to save", () => withPage(async (page, opened) => {
      const native = nativeRun(c.layers);
      assert.equal(native.level, null);
      const folder = stageMap(path.join(scratch(), "Map"), c.layers);
      await page.setInputFiles("#folder", folder);
      await settled(page);
      assert.equal(await page.getAttribute("#map-entry", "data-status"), c.status);
      const lastLine = native.console.split("\n").pop();
      assert.equal(await text(page, "#map-line"), lastLine);
      assert.equal(await text(page, "#map-next-step span"), c.step);
      assert.equal(await page.getAttribute("#map-next-step a", "href"), "user_guide.html#console-messages");
      assert.equal(await narrationOf(page), native.console);
      assert.equal(await page.isVisible("#save-level"), false);
      assert.equal(await page.isVisible("#level-view"), false);
      assert.equal(opened.downloads.length, 0);
    }));
  }
});

// The module's first instance with one call changed, as `window.changeCall`
// names it: "trap NAME [N]" makes NAME trap after N calls, as running out
// of memory ends a call; "not drawn" makes convert end as a run whose level cannot be read
// back. Later instances are as built.
function changeFirstModule() {
  const instantiate = WebAssembly.instantiate;
  let changed = false;
  WebAssembly.instantiate = async function (...args) {
    const change = changed ? undefined : window.changeCall;
    // The level file comes back empty, so that the module cannot draw it.
    if (change === "not drawn") {
      args[1] = Object.assign({}, args[1], { map2leveldata: Object.assign({}, args[1].map2leveldata,
                                                                          { level_read: () => 0 }) });
    }
    const instance = await instantiate.apply(this, args);
    if (!change) return instance;
    changed = true;
    const exports = Object.assign({}, instance.exports);
    const [how, name, spared = "0"] = change.split(" ");
    if (how === "trap") {
      let calls = 0;
      exports[name] = (...call) => {
        if (calls++ < Number(spared)) return instance.exports[name](...call);
        throw new WebAssembly.RuntimeError("memory access out of bounds");
      };
    }
    return { exports: exports };
  };
}
// The page's own warm-up at its start converts three times; the map dropped then traps.
const trapOnce = () => { window.changeCall = "trap convert 3"; };

describe("input the page will not convert", () => {
  test("a folder with no layers, and a layer too large to read", () => withPage(async (page, opened) => {
    const empty = path.join(scratch(), "Empty");
    fs.mkdirSync(empty);
    fs.writeFileSync(path.join(empty, "notes.txt"), "no map here");
    await page.setInputFiles("#folder", empty);
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "no map");
    assert.equal(await text(page, "#map-line"), "no map here: it holds no Surf.map, and no folder in it does");

    const huge = stageMap(path.join(scratch(), "Huge"), sample());
    fs.truncateSync(path.join(huge, "Surf.map"), 3 * 1024 * 1024 * 1024);  // sparse: nothing is written
    await page.setInputFiles("#folder", huge);
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "too large");
    // In the words of every front-end.
    assert.equal(await text(page, "#map-line"), "Surf.map is 3.0 GiB, more than the 16 MiB a layer may " +
      "have, so it was not read; a map's layers are a few kilobytes each.");
    assert.equal(await text(page, "#map-next-step span"), "What to do: check that Surf.map really is the map's " +
      "layer: export it again from the old editor.");
    assert.equal(opened.downloads.length, 0);
  }));

  // The layers are read all at once; the line gives the first reason in their order.
  test("a layer the browser cannot read, before one too large: the first is said", () =>
    withPage(async (page, opened) => {
      const folder = stageMap(path.join(scratch(), "Unread"), sample());
      fs.truncateSync(path.join(folder, "High.map"), 3 * 1024 * 1024 * 1024);
      await page.evaluate(() => {
        const read = Blob.prototype.arrayBuffer;
        Blob.prototype.arrayBuffer = function () {
          return this.name === "Dugg.map" ? Promise.reject(new DOMException("gone", "NotReadableError"))
            : read.call(this);
        };
      });
      await page.setInputFiles("#folder", folder);
      await settled(page);
      assert.equal(await page.getAttribute("#map-entry", "data-status"), "unreadable");
      assert.equal(await text(page, "#map-line"), "Dugg.map cannot be read: the browser could not read " +
        "it; it may have changed or moved since it was chosen");
      assert.equal(await text(page, "#map-next-step span"), "What to do: Dugg.map is there but may not be read: " +
        "give yourself leave to read it (on Windows, the Security tab of its Properties; elsewhere, chmod " +
        "u+r Dugg.map), or close the program that holds it open, then start again.");
      assert.equal(opened.downloads.length, 0);
    }));

});

describe("a module that traps or cannot read back", () => {
  test("a module that runs out of memory while it converts", () => withPage(async page => {
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), sample()));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "too large");
    assert.equal(await text(page, "#map-line"),
      "This map is too large to convert in this browser: its memory ran out.");
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), sample()));
    await settled(page);
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(nativeRun(sample()).level));
  }, `(${changeFirstModule})(); (${trapOnce})();`));

  test("a module that traps while it zips: no zip, and the next Save all is whole", () => withPage(async (page, opened) => {
    const campaign = sampleCampaign(path.join(scratch(), "Campaign"), { Level1: sample(), Level2: layersOf(settings.pattern) });
    nativeLines(campaign);
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    await page.click("#save-all");
    await page.waitForFunction(() => document.getElementById("state").dataset.problem === "true");
    assert.equal(await text(page, "#state"),
      "The zip could not be made in this browser: its memory ran out.");
    assert.equal(opened.downloads.length, 0);
    const zip = zipEntries((await downloadOf(page, "#save-all")).bytes);
    assert.deepEqual(zip.map(e => e.name), ["Level1/leveldata.txt", "Level2/leveldata.txt"]);
  }, `(${changeFirstModule})(); window.changeCall = "trap zip_finish";`));

  test("a level the module cannot read back is still saved", () => withPage(async page => {
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), sample()));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "not drawn");
    assert.equal(await text(page, "#map-line"), "converted, but this page could not read its level back " +
      "to draw it; leveldata.txt can still be saved");
    assert.equal(await page.isVisible("#level-view"), false);
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(nativeRun(sample()).level));
  }, `(${changeFirstModule})(); window.changeCall = "not drawn";`));
});

describe("names", () => {
  const names = ["<img src=x onerror=window.__pwned=1>", "Level\u2028Two", "<svg onload=window.__pwned=2>",
                 "&amp; \"quoted\" 'single'"];
  test("folder names are shown as text, and no script of theirs runs", () => withPage(async page => {
    const campaign = path.join(scratch(), "<b>Campaign");
    for (const name of names) stageMap(path.join(campaign, name), layersOf(settings.pattern));
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    assert.equal(await text(page, "#list-title"), "<b>Campaign");
    const shown = await page.$$eval("#maps .map", cards => cards.map(c => [c.dataset.map, c.querySelector("h2").textContent]));
    assert.deepEqual(shown.map(s => s[0]).sort(), [...names].sort());
    for (const [name, heading] of shown) assert.equal(heading, name);
    await page.click('#maps .map:first-child h2 a');
    assert.equal(await text(page, "#map-name"), shown[0][0]);
    assert.equal(await page.evaluate(() => window.__pwned), undefined);
    await page.click("#back");
    const zip = zipEntries((await downloadOf(page, "#save-all")).bytes);
    const inZip = ["_img src=x onerror=window.__pwned=1_", "Level\u2028Two", "_svg onload=window.__pwned=2_",
                   "&amp; _quoted_ 'single'"];
    assert.deepEqual(zip.map(e => e.name).sort(), inZip.map(n => n + "/leveldata.txt").sort());
    assert.match(await text(page, "#state"), /^<b>Campaign leveldata\.zip is in your downloads: .* Names that not every system can unpack are changed in it: /);
    assert.equal(await page.$$eval("#maps img, #maps script, #maps b, #list-title *, #map-name *", e => e.length), 0);
    assert.equal(await page.$$eval("script", e => e.length), 4, "only the page's own scripts");
  }));
});

// Folder names that a Windows extractor would misplace, merge or refuse,
// each with the name its level file has in the zip, worked out by hand. The
// three cases of Level1 come in the native order: LEVEL1, Level1, level1.
// (A "\\" in a folder's name does not reach the page: Chromium hands it over
// as "/". The core's table test covers it.)
const unsafeNames = [
  ["LEVEL1", "LEVEL1"], ["Level1", "Level1 (2)"],
  ["level1", "level1 (3)"], ["Level1 ", "Level1_"], ["Level1.", "Level1_ (2)"], ["a:b", "a_b"],
  ["CON", "_CON"], ["nul.txt", "_nul.txt"], ["tab\there", "tab_here"]
];

describe("the zip's names", () => {
  test("every name unpacks where it is meant to, on any system, and the page says which changed", () =>
    withPage(async page => {
      const campaign = path.join(scratch(), "Campaign");
      unsafeNames.forEach(([name], i) => stageMap(path.join(campaign, name), i % 2 ? sample() : layersOf(settings.pattern)));
      nativeLines(campaign);
      await page.setInputFiles("#folder", campaign);
      await settled(page);
      const zip = zipEntries((await downloadOf(page, "#save-all")).bytes);
      assert.deepEqual(zip.map(e => e.name).sort(), unsafeNames.map(([, safe]) => safe + "/leveldata.txt").sort());
      for (const [name, safe] of unsafeNames) {
        const entry = zip.find(e => e.name === safe + "/leveldata.txt");
        assert.ok(entry.bytes.equals(fs.readFileSync(path.join(campaign, name, "leveldata.txt"))), name);
      }
      const said = await text(page, "#state");
      for (const [name, safe] of unsafeNames.filter(([name, safe]) => name !== safe)) {
        assert.ok(said.includes(name + "/leveldata.txt as " + safe + "/leveldata.txt"), name);
      }
      assert.ok(!said.includes("LEVEL1/leveldata.txt as"), "a safe name is not said to change");
      const again = zipEntries((await downloadOf(page, "#save-all")).bytes);
      assert.deepEqual(again.map(e => e.name), zip.map(e => e.name), "a second Save all holds only its own files");
    }));
});

// The origin's private file system, for the tests of writing into a folder:
// the picker hands back the folder named by `window.pick` in it.
const pickFromPrivateFiles = () => {
  window.showDirectoryPicker = async () => {
    let folder = await navigator.storage.getDirectory();
    for (const name of window.pick.split("/")) folder = await folder.getDirectoryHandle(name);
    return folder;
  };
};
// Files into the private file system: `files` maps each path to its bytes,
// or to null for a folder.
const stagePrivate = (page, files) => page.evaluate(async files => {
  for (const [where, bytes] of files) {
    let folder = await navigator.storage.getDirectory();
    const names = where.split("/");
    const last = names.pop();
    for (const name of names) folder = await folder.getDirectoryHandle(name, { create: true });
    if (bytes === null) { await folder.getDirectoryHandle(last, { create: true }); continue; }
    const writable = await (await folder.getFileHandle(last, { create: true })).createWritable();
    await writable.write(new Uint8Array(bytes));
    await writable.close();
  }
}, Object.entries(files).map(([where, bytes]) => [where, bytes === null ? null : Array.from(bytes)]));
const privateFile = (page, where) => page.evaluate(async where => {
  let folder = await navigator.storage.getDirectory();
  const names = where.split("/");
  const last = names.pop();
  for (const name of names) folder = await folder.getDirectoryHandle(name);
  const file = await folder.getFileHandle(last).then(h => h.getFile(), () => null);
  return file === null ? null : Array.from(new Uint8Array(await file.arrayBuffer()));
}, where);
const privateNames = (page, where) => page.evaluate(async where => {
  let folder = await navigator.storage.getDirectory();
  for (const name of where.split("/")) folder = await folder.getDirectoryHandle(name);
  const names = [];
  for await (const name of folder.keys()) names.push(name);
  return names.sort();
}, where);
const mapFiles = (folder, layers) =>
  Object.fromEntries(Object.entries(layers).map(([name, bytes]) => [folder + "/" + name, bytes]));
const reportOf = (page, list) => page.$$eval(list + " li", items => items.map(li => li.textContent));

// The map of `layers` dropped as the folder Cave, converted, then written
// into the private folder Cave: the report's lines.
async function convertThenWrite(page, layers) {
  await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layers));
  await settled(page);
  await page.evaluate(() => { window.pick = "Cave"; });
  await page.click("#write-level");
  await page.waitForFunction(() => document.querySelectorAll("#map-report li").length > 0);
  return reportOf(page, "#map-report");
}

// "Write into the folder", where a page may write: Chromium lets it only
// from a secure origin, so these pages come from a server on this machine
// that serves nothing but the page. The folder picker cannot be answered
// headless; it hands back a folder of the origin's private file system,
// where the very same file handles write.
async function servePage() {
  const http = await import("node:http");
  const server = http.createServer((request, response) => {
    if (request.url !== "/map2leveldata.html") return response.writeHead(404).end();
    response.writeHead(200, { "content-type": "text/html" }).end(fs.readFileSync(settings.page));
  });
  await new Promise(resolve => server.listen(0, "127.0.0.1", resolve));
  return server;
}

// One server for every test that writes into a folder.
let server, url;
before(async () => {
  server = await servePage();
  url = "http://127.0.0.1:" + server.address().port + "/map2leveldata.html";
});
after(() => server.close());

describe("write into the folder", () => {
  test("one map: into its folder, and not into another or onto a folder", () => withPage(async page => {
    const layers = layersOf(settings.sample);
    // Another map of the same size, as the maps of a campaign mostly are.
    const edited = { ...layers, "Cror.map": Buffer.from(layers["Cror.map"]).fill(3, 16, 20) };
    const grown = { ...layers, "Dugg.map": Buffer.concat([layers["Dugg.map"], Buffer.from([0, 0])]) };
    const own = Buffer.from("the user's own level\r\n");
    await stagePrivate(page, { ...mapFiles("Cave", layers), "Cave/leveldata.txt": Buffer.from("old\r\n"),
                               "Other/notes.txt": Buffer.from("x"), ...mapFiles("Odd", layers),
                               "Odd/leveldata.txt": null, ...mapFiles("Edited", edited),
                               "Edited/leveldata.txt": own, ...mapFiles("Grown", grown) });
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layers));
    await settled(page);
    const notThere = why => "Cave/leveldata.txt: the folder chosen is not this map's folder (" + why +
      "), so nothing was written there and any leveldata.txt in it is kept as it was";
    const writes = [["Cave", "Cave/leveldata.txt written"],
      ["Other", notThere("it holds no Surf.map, which the map converted had")],
      ["Edited", notThere("its Cror.map is not the one converted")],
      ["Grown", notThere("its Dugg.map is not the one converted")],
      ["Odd", "Couldn't write Cave/leveldata.txt: a folder or another file is in the way. Any older " +
              "leveldata.txt is kept as it was."]];
    for (const [folder, line] of writes) {
      await page.evaluate(folder => { window.pick = folder; }, folder);
      await page.click("#write-level");
      await page.waitForFunction(() => document.querySelectorAll("#map-report li").length > 0);
      const report = await reportOf(page, "#map-report");
      assert.equal(report.length, 1);
      if (typeof line === "string") assert.equal(report[0], line); else assert.match(report[0], line);
    }
    assert.deepEqual(await privateFile(page, "Cave/leveldata.txt"), Array.from(nativeRun(layers).level));
    assert.equal(await privateFile(page, "Other/leveldata.txt"), null);
    assert.deepEqual(await privateFile(page, "Edited/leveldata.txt"), Array.from(own));
    assert.deepEqual(await privateNames(page, "Edited"), [...LAYERS, "leveldata.txt"].sort());
  }, pickFromPrivateFiles, url));

});

// The folder changed behind the page's back at each moment of a write:
// `when` names the call after which Cave/Surf.map is made another map's, or
// a leveldata.txt of someone else's appears.
const changeFolder = (when, what) => {
  const calls = { write: FileSystemWritableFileStream.prototype, close: FileSystemWritableFileStream.prototype,
                  move: FileSystemFileHandle.prototype };
  const original = calls[when][when];
  let busy = false;
  calls[when][when] = async function (...args) {
    const result = await original.apply(this, args);
    if (busy || (when !== "move" && !this.mine)) return result;
    busy = true;
    const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle("Cave");
    const file = await folder.getFileHandle(what === "level" ? "leveldata.txt" : "Surf.map", { create: true });
    const writable = await file.createWritable({ keepExistingData: what !== "level" });
    await writable.write(what === "level" ? "theirs\r\n" : { type: "write", position: 16, data: new Uint8Array([9]) });
    await writable.close();
    busy = false;
    return result;
  };
  // Only the page's own writes: the change's own writes are not marked.
  const create = FileSystemFileHandle.prototype.createWritable;
  FileSystemFileHandle.prototype.createWritable = async function (...args) {
    const writable = await create.apply(this, args);
    if (!busy) writable.mine = true;
    return writable;
  };
};

describe("write into a folder that changes on the way", () => {
  const changedWhile = "Cave/leveldata.txt: the folder changed while the page wrote (its Surf.map is not " +
    "the one converted), so nothing was written there and any leveldata.txt in it is kept as it was";
  const rows = [
    { what: "Surf.map changed once the level is written, no older level", when: "write", change: "surf",
      old: null, line: changedWhile, level: null },
    { what: "Surf.map changed once the level is written, over an older level", when: "write", change: "surf",
      old: "old\r\n", line: changedWhile, level: "old\r\n" },
    { what: "a leveldata.txt appeared before the move", when: "close", change: "level", old: null,
      line: "Cave/leveldata.txt: a leveldata.txt appeared in the folder while the page wrote, so it is " +
            "kept as it was and the new level was not put there", level: "theirs\r\n" },
    { what: "Surf.map changed as the level took its place", when: "move", change: "surf", old: null,
      line: "Cave/leveldata.txt: the folder changed as the level took its place (its Surf.map is not the " +
            "one converted), so the new level was taken out again", level: null }
  ];
  for (const row of rows) {
    test(row.what, () => withPage(async page => {
      const layers = layersOf(settings.sample);
      await stagePrivate(page, { ...mapFiles("Cave", layers),
                                 ...(row.old === null ? {} : { "Cave/leveldata.txt": Buffer.from(row.old) }) });
      await page.evaluate(([when, change]) => window.changeFolder(when, change), [row.when, row.change]);
      assert.deepEqual(await convertThenWrite(page, layers), [row.line]);
      const level = await privateFile(page, "Cave/leveldata.txt");
      assert.deepEqual(level, row.level === null ? null : Array.from(Buffer.from(row.level)));
      assert.deepEqual(await privateNames(page, "Cave"),
                       [...LAYERS, ...(row.level === null ? [] : ["leveldata.txt"])].sort(), "no partial file is left");
    }, `(${pickFromPrivateFiles})(); window.changeFolder = ${changeFolder};`, url));
  }
});

describe("write into a campaign's folders", () => {
  test("a campaign: each map's leveldata.txt beside its layers", () => withPage(async page => {
    const maps = { Level1: layersOf(settings.sample), Level2: layersOf(settings.pattern) };
    const campaign = sampleCampaign(path.join(scratch(), "Campaign"), maps);
    nativeLines(campaign);
    await stagePrivate(page, { ...mapFiles("Campaign/Level1", maps.Level1), ...mapFiles("Campaign/Level2", maps.Level2) });
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    await page.evaluate(() => { window.pick = "Campaign"; });
    await page.click("#write-all");
    await page.waitForFunction(() => document.querySelectorAll("#list-report li").length === 2);
    assert.deepEqual(await reportOf(page, "#list-report"), ["Level1/leveldata.txt written", "Level2/leveldata.txt written"]);
    for (const map of Object.keys(maps)) {
      assert.deepEqual(await privateFile(page, "Campaign/" + map + "/leveldata.txt"),
                       Array.from(fs.readFileSync(path.join(campaign, map, "leveldata.txt"))));
      assert.deepEqual(await privateNames(page, "Campaign/" + map), [...LAYERS, "leveldata.txt"].sort(),
                       "nothing but the level file is left beside the layers");
    }
    await stagePrivate(page, { ...mapFiles("Half/Level1", maps.Level1) });
    await page.evaluate(() => { window.pick = "Half"; });
    await page.click("#write-all");
    await page.waitForFunction(() => document.querySelectorAll("#list-report li").length === 2 &&
                                     document.getElementById("state").textContent === "Done.");
    assert.deepEqual(await reportOf(page, "#list-report"), ["Level1/leveldata.txt written",
      "Level2: the folder chosen holds no folder Level2, so nothing was written there"]);
  }, pickFromPrivateFiles, url));

});

describe("write into a folder that is not quite the map's", () => {
  // Converted without High.map: a folder that holds one is another map's.
  test("a map converted without High.map, into a folder that has one: nothing written", () => withPage(async page => {
    const layers = layersOf(settings.sample);
    const withoutHigh = Object.fromEntries(Object.entries(layers).filter(([name]) => name !== "High.map"));
    await stagePrivate(page, mapFiles("Cave", layers));
    assert.deepEqual(await convertThenWrite(page, withoutHigh), ["Cave/leveldata.txt: the folder chosen is not this " +
      "map's folder (it holds High.map, which the map converted had not), so nothing was written there and " +
      "any leveldata.txt in it is kept as it was"]);
    assert.deepEqual(await privateNames(page, "Cave"), [...LAYERS].sort());
  }, pickFromPrivateFiles, url));

  // The first write into a folder that has no leveldata.txt fails: the
  // folder holds its layers alone afterwards.
  test("a failed first write leaves the folder its layers alone", () => withPage(async page => {
    const layers = layersOf(settings.sample);
    await stagePrivate(page, mapFiles("Cave", layers));
    await page.evaluate(() => {
      FileSystemWritableFileStream.prototype.write = () =>
        Promise.reject(new DOMException("The disk is full.", "QuotaExceededError"));
    });
    assert.deepEqual(await convertThenWrite(page, layers), ["Couldn't write Cave/leveldata.txt: there is " +
      "no room left on the disk. Any older leveldata.txt is kept as it was."]);
    assert.deepEqual(await privateNames(page, "Cave"), [...LAYERS].sort());
  }, pickFromPrivateFiles, url));
});

describe("write into the folder, and fail", () => {
  // A write that fails over an older leveldata.txt: the older one stays.
  test("a write that fails keeps the older leveldata.txt", () => withPage(async page => {
    const layers = layersOf(settings.sample);
    const own = Buffer.from("the user's own level\r\n");
    await stagePrivate(page, { ...mapFiles("Cave", layers), "Cave/leveldata.txt": own });
    await page.evaluate(() => {
      FileSystemWritableFileStream.prototype.write = () =>
        Promise.reject(new DOMException("The disk is full.", "QuotaExceededError"));
    });
    assert.deepEqual(await convertThenWrite(page, layers), ["Couldn't write Cave/leveldata.txt: there is " +
      "no room left on the disk. Any older leveldata.txt is kept as it was."]);
    assert.deepEqual(await privateFile(page, "Cave/leveldata.txt"), Array.from(own));
    assert.deepEqual(await privateNames(page, "Cave"), [...LAYERS, "leveldata.txt"].sort());
  }, pickFromPrivateFiles, url));

});

describe("a page closed while it writes into the folder", () => {
  // The page closed while the browser still writes: where there was no
  // leveldata.txt, none is left, whole or in part.
  test("a page closed while it writes leaves no leveldata.txt half made", async () => {
    const context = await browser().newContext();
    const page = await context.newPage();
    await page.addInitScript(pickFromPrivateFiles);
    await page.goto(url);
    await page.waitForSelector("body[data-ready=true]");
    const layers = layersOf(settings.sample);
    await stagePrivate(page, mapFiles("Cave", layers));
    await page.evaluate(() => {
      FileSystemWritableFileStream.prototype.write = () => new Promise(() => {});  // never done
    });
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layers));
    await settled(page);
    await page.evaluate(() => { window.pick = "Cave"; });
    await page.click("#write-level");
    await page.waitForFunction(async () => {
      const folder = await (await navigator.storage.getDirectory()).getDirectoryHandle("Cave");
      let names = 0;
      for await (const name of folder.keys()) names += name.endsWith(".map") ? 0 : 1;
      return names > 0;  // the write has begun
    });
    await page.close();
    const later = await context.newPage();
    await later.addInitScript(pickFromPrivateFiles);
    await later.goto(url);
    await later.waitForSelector("body[data-ready=true]");
    const names = await privateNames(later, "Cave");
    assert.ok(!names.includes("leveldata.txt"), "a leveldata.txt was left: " + names.join(", "));
    // The closed page's unfinished write is the browser's to end: its swap
    // file, and its hold on the partial file, go once the browser has let
    // the page go, which a loaded machine may take a moment to do.
    for (let tries = 0; tries < 100 && (await privateNames(later, "Cave")).some(n => n.endsWith(".crswap")); tries++) {
      await new Promise(resolve => setTimeout(resolve, 100));
    }
    // Written again: no partial file of the page's own is left, whether the
    // closed page took it away or this one did; another program's is kept.
    const others = "leveldata.txt.00000000.partial";
    await stagePrivate(later, { ["Cave/" + others]: Buffer.from("another program's") });
    await later.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layers));
    await settled(later);
    await later.evaluate(() => { window.pick = "Cave"; });
    await later.click("#write-level");
    await later.waitForFunction(() => document.querySelectorAll("#map-report li").length > 0);
    assert.deepEqual(await reportOf(later, "#map-report"), ["Cave/leveldata.txt written"]);
    assert.deepEqual(await privateNames(later, "Cave"), [...LAYERS, "leveldata.txt", others].sort());
    await context.close();
  });
});

describe("memory", () => {
  // A 127 x 127 map of varied cells narrates about 3.5 MB.
  function bigMap(seed) {
    const layers = {};
    LAYERS.forEach((name, id) => {
      const bytes = Buffer.alloc(16 + 127 * 127 * 2);
      bytes[8] = 127;
      bytes[12] = 127;
      for (let i = 16; i < bytes.length; i += 2) bytes[i] = (i * 7 + id * 13 + seed) % 5;
      layers[name] = bytes;
    });
    return layers;
  }
  test("a campaign keeps at most 64 MiB of narration in all", () => withPage(async page => {
    const maps = {};
    for (let i = 1; i <= 24; i++) maps["Level" + i] = bigMap(i);
    const campaign = sampleCampaign(path.join(scratch(), "Big"), maps);
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    const cut = /\n\u2026 and [0-9,]+ more bytes of narration, not shown here\.$/;
    await page.click('#maps .map[data-map="Level1"] h2 a');
    const first = await narrationOf(page);
    assert.doesNotMatch(first, cut);
    assert.equal(first, nativeRun(maps.Level1).console.slice(0, -PROMPT.length));
    await page.click("#back");
    await page.click('#maps .map[data-map="Level24"] h2 a');
    assert.match(await narrationOf(page), cut);
  }));
});
