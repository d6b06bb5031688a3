// The page that converts in the browser, driven in a real headless Chromium:
// layers chosen, dropped or given as a folder come back as the very bytes the
// native program writes for them, a campaign as a zip in the native order,
// bad input as the native message with nothing to download, hostile names as
// text; and the page asks the network for nothing.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  LAYERS, PROMPT, dropFiles, downloadOf, launch, layersOf, nativeLines, nativeRun, openPage,
  scratch, settings, settled, stageMap, zipEntries
} from "./page_kit.mjs";
import { largeLayer } from "../wasm/large_layers.mjs";

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// Every test's page: it ends with no request made, no script error, and only
// the downloads the test asked for.
async function withPage(run, init = null, url = undefined, screen = {}) {
  const opened = await openPage(browser, url, init, screen);
  try {
    await run(opened.page, opened);
    assert.deepEqual(opened.requests, [], "the page asked the network for something");
    assert.deepEqual(opened.errors, [], "a script of the page failed");
  } finally {
    await opened.context.close();
  }
}

const text = (page, selector) => page.$eval(selector, e => e.textContent);

// The narration, as it reads once its closed <details> is opened.
async function narrationOf(page) {
  assert.equal(await page.$eval("#narration", e => e.open), false, "the narration starts closed");
  await page.click("#narration summary");
  // The text is filled in when the details' toggle event comes, after the click.
  await page.waitForFunction(() => document.getElementById("narration-text").textContent !== "");
  return text(page, "#narration-text");
}

// One map's view against the native run of the same layers.
async function expectNativeMap(page, native, nativeLine) {
  assert.equal(await page.getAttribute("#map-entry", "data-status"), "converted");
  assert.equal(await text(page, "#map-line"), nativeLine);
  assert.ok(native.console.endsWith(PROMPT));
  assert.equal(await narrationOf(page), native.console.slice(0, -PROMPT.length));
  assert.equal(await page.$eval("#map", e => e.dataset.cellSize > 0), true, "the level is drawn");
  const saved = await downloadOf(page, "#save-level");
  assert.equal(saved.name, "leveldata.txt");
  assert.ok(saved.bytes.equals(native.level), "the saved leveldata.txt is not the native one");
}

function sampleCampaign(folder, maps) {
  for (const [name, layers] of Object.entries(maps)) stageMap(path.join(folder, name), layers);
  return folder;
}

describe("one map", () => {
  const layers = layersOf(settings.sample);
  const native = nativeRun(layers);
  const campaign = sampleCampaign(path.join(scratch(), "Maps"), { Cave: layers });
  const line = nativeLines(campaign).Cave;

  test("six layer files chosen", () => withPage(async page => {
    const folder = stageMap(path.join(scratch(), "Cave"), layers);
    await page.setInputFiles("#files", LAYERS.map(name => path.join(folder, name)));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-map"), "");
    assert.equal(await text(page, "#map-name"), "Your map");
    await expectNativeMap(page, native, line);
  }));

  test("a map folder chosen", () => withPage(async page => {
    await page.setInputFiles("#folder", path.join(campaign, "Cave"));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-map"), "Cave");
    await expectNativeMap(page, native, line);
  }));

  test("layer files dropped, their names in any case", () => withPage(async page => {
    const shouted = {};
    for (const [name, bytes] of Object.entries(layers)) shouted[name.toUpperCase()] = bytes;
    shouted["notes.txt"] = Buffer.from("not a layer");
    await dropFiles(page, shouted);
    await settled(page);
    await expectNativeMap(page, native, line);
  }));

  test("a layer's name in two cases, with other bytes: its own name is taken", () => withPage(async page => {
    const pattern = layersOf(settings.pattern);
    await dropFiles(page, { ...layers, "SURF.MAP": pattern["Surf.map"], "dugg.map": pattern["Dugg.map"] });
    await settled(page);
    await expectNativeMap(page, native, line);
  }));

  test("a second drop while the first converts waits its turn", () => withPage(async page => {
    const pattern = layersOf(settings.pattern);
    assert.match(await dropFiles(page, layers, pattern), /Another drop waits its turn/);
    await settled(page);
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(nativeRun(pattern).level), "the second drop's level is not its own");
  }));
});

describe("the first screen", () => {
  const screens = [
    { name: "a laptop", viewport: { width: 1280, height: 900 } },
    { name: "a phone", viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true }
  ];
  for (const screen of screens) {
    test("on " + screen.name + ", Save leveldata.txt is the first action there, and says where the file went",
      () => withPage(async page => {
        await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layersOf(settings.sample)));
        await settled(page);
        const buttons = await page.$$eval("#one button", all => all.filter(b => b.offsetParent !== null)
          .map(b => { const r = b.getBoundingClientRect(); return { id: b.id, bottom: r.bottom, area: r.width * r.height }; }));
        const save = buttons.find(b => b.id === "save-level");
        assert.ok(save.bottom <= screen.viewport.height, "the button ends at " + save.bottom + " px");
        for (const other of buttons.filter(b => b !== save)) {
          assert.ok(save.area > other.area, "#" + other.id + " is as large as the button");
        }
        await downloadOf(page, "#save-level");
        assert.equal(await text(page, "#state"), "leveldata.txt is in your downloads: move it into the " +
          "map's folder (the one with Surf.map), then open it in the level editor.");
      }, null, undefined, screen));
  }
});

describe("a narrow screen", () => {
  for (const width of [320, 390]) {
    test(width + " px wide: nothing scrolls sideways, the drawing fits, and a tap reads a cell",
      () => withPage(async page => {
        await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layersOf(settings.sample)));
        await settled(page);
        const sizes = await page.evaluate(() => ({
          page: document.documentElement.scrollWidth, window: document.documentElement.clientWidth,
          map: document.getElementById("map").getBoundingClientRect().right
        }));
        assert.ok(sizes.page <= sizes.window, "the page is " + sizes.page + " px wide in " + sizes.window);
        assert.ok(sizes.map <= sizes.window, "the drawing ends at " + sizes.map + " px");
        // The bottom right cell, shown smaller than drawn: its column and row
        // are the drawing's last.
        const shown = await page.$eval("#map", e => ({ cells: e.width / Number(e.dataset.cellSize),
                                                      width: e.clientWidth, height: e.clientHeight }));
        await page.tap("#map", { position: { x: shown.width - 1, y: shown.height - 1 } });
        const last = shown.cells - 1;
        assert.match(await text(page, "#cell"), new RegExp("^column " + last + ", row " + last + "(?!\\d)"));
      }, null, undefined, { viewport: { width: width, height: 700 }, hasTouch: true, isMobile: true }));
  }
});

describe("a dark colour scheme", () => {
  test("changes the page's background, text and panels, and keeps the tiles' colours", async () => {
    const looks = {};
    for (const scheme of ["light", "dark"]) {
      await withPage(async page => {
        await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layersOf(settings.sample)));
        await settled(page);
        looks[scheme] = await page.evaluate(() => {
          const style = id => getComputedStyle(id === "body" ? document.body : document.getElementById(id));
          return { background: style("body").backgroundColor, text: style("body").color,
                   panel: style("cell").backgroundColor, drop: style("drop").backgroundColor,
                   picture: document.getElementById("map").toDataURL() };
        });
      }, null, undefined, { colorScheme: scheme });
    }
    for (const key of ["background", "text", "panel", "drop"]) {
      assert.notEqual(looks.dark[key], looks.light[key], key + " is the same in both schemes");
    }
    assert.equal(looks.dark.picture, looks.light.picture, "the tiles are drawn in other colours");
  });
});

describe("a large map", () => {
  // A 40 x 40 header over 1 MiB layers, cells past the grid repeating a few
  // values: its level file, 23 MB, is many times the module's first memory.
  const layers = Object.fromEntries(LAYERS.map(name => [name, largeLayer(name)]));
  const native = nativeRun(layers);

  test("comes out whole, through a module no larger than its layers and a little", () => withPage(async page => {
    const folder = stageMap(path.join(scratch(), "Large"), layers);
    await page.setInputFiles("#files", LAYERS.map(name => path.join(folder, name)));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "converted");
    assert.equal(await page.$eval("#map", e => e.dataset.cellSize > 0), true, "the level is drawn");
    const moduleBytes = Number(await page.getAttribute("#map-entry", "data-module-bytes"));
    assert.ok(moduleBytes <= 6 * (1 << 20) + 8 * (1 << 20), moduleBytes + " bytes of module memory");
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(native.level), "the saved leveldata.txt is not the native one");
  }));
});

// Maps whose cells need a look, worked out by hand: a 3 x 2 map with every
// kind at once, several on a cell, and a 127 x 127 map of unknown tiles,
// more than the panel lists. Cells of the small map, row by row: 0 an unknown
// tile (Surf 7), a resource code (30) and a landslide at the edge; 1 a lava
// wall and 25 crystals (17); 2 a water slug hole (Dugg 4); 3 ground with
// Dugg 6 and a landslide at the edge; 4 dirt with Erod 5; 5 nothing.
function mapLayer(width, height, cells) {
  const bytes = Buffer.alloc(16 + 2 * cells.length);
  bytes[8] = width;
  bytes[12] = height;
  cells.forEach((value, i) => bytes.writeUInt16LE(value, 16 + 2 * i));
  return bytes;
}
const everyKind = {
  "Surf.map": mapLayer(3, 2, [7, 6, 9, 0, 4, 1]), "Dugg.map": mapLayer(3, 2, [0, 0, 4, 6, 1, 0]),
  "Erod.map": mapLayer(3, 2, [0, 0, 0, 0, 5, 0]), "Cror.map": mapLayer(3, 2, [30, 17, 0, 0, 0, 0]),
  "Fall.map": mapLayer(3, 2, [1, 0, 0, 3, 0, 0])
};

describe("cells that need a look", () => {
  // The panel's hooks, and what a pixel of the drawing holds.
  const panelOf = page => page.$eval("#needs-look", panel => ({
    hidden: panel.hidden, count: Number(panel.dataset.count), kinds: JSON.parse(panel.dataset.kinds),
    listed: [...panel.querySelectorAll("[data-kind]")].map(e => [Number(e.dataset.x), Number(e.dataset.y), e.dataset.kind]),
    more: panel.querySelector("#needs-look-more").textContent
  }));
  const pixelAt = (page, x, y) => page.$eval("#map", (canvas, [x, y]) =>
    Array.from(canvas.getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)).join(","), [x, y]);

  test("every kind at once: counted, listed, marked, and one cell chosen", () => withPage(async page => {
    await dropFiles(page, everyKind);
    await settled(page);
    assert.match(await text(page, "#map-line"), /, 5 cells need a look \(1 unknown tile, 1 unknown Dugg value, 1 slug hole in lava or water, 1 lava or water wall, 1 unknown erosion value, 1 resource code, 1 code of 25 crystals, 2 edge marks\)$/);
    assert.deepEqual(await panelOf(page), {
      hidden: false, count: 5, more: "",
      kinds: { tile: 1, dugg: 1, slug: 1, wall: 1, erosion: 1, resource: 1, crystals25: 1, outside: 2 },
      listed: [[0, 0, "tile"], [1, 0, "wall"], [2, 0, "slug"], [0, 1, "dugg"], [1, 1, "erosion"],
               [0, 0, "resource"], [1, 0, "crystals25"], [0, 0, "outside"], [0, 1, "outside"]]
    });
    // An 8 x 8 grid at 24 pixels a cell: a yellow square in the middle of each
    // cell that needs a look, none in cell 5 or the margin.
    const size = Number(await page.getAttribute("#map", "data-cell-size"));
    assert.equal(size, 24);
    const middle = (c, r) => pixelAt(page, c * size + 12, r * size + 12);
    for (const [c, r] of [[0, 0], [1, 0], [2, 0], [0, 1], [1, 1]]) assert.equal(await middle(c, r), "255,221,0", c + "," + r);
    assert.notEqual(await middle(2, 1), "255,221,0");
    assert.notEqual(await middle(5, 5), "255,221,0");
    // The layer switch takes the marks off, and puts them back.
    await page.uncheck("#layer-looks");
    assert.notEqual(await middle(0, 1), "255,221,0");
    await page.check("#layer-looks");
    assert.equal(await middle(0, 1), "255,221,0");
    // A listed cell chosen: framed in blue on the drawing, and described.
    await page.click('#needs-look [data-kind="erosion"]');
    assert.equal(await pixelAt(page, 1 * size, 1 * size + 12), "0,190,255");
    assert.equal(await pixelAt(page, 0, 12), await pixelAt(page, 0, 12 + 0));
    assert.notEqual(await pixelAt(page, 2 * size, 1 * size + 12), "0,190,255");
    assert.match(await page.$eval("#cell", e => e.innerText), /^column 1, row 1[^]*needs a look: Unknown erosion value: became the tile without erosion$/);
  }));

  test("a campaign's cards and summary count them", () => withPage(async page => {
    const campaign = sampleCampaign(path.join(scratch(), "Looks"), {
      Every: everyKind, Clean: { "Surf.map": mapLayer(3, 2, [0, 1, 2, 3, 8, 10]), "Dugg.map": mapLayer(3, 2, [0, 0, 0, 0, 0, 0]) },
      Tiles: { "Surf.map": mapLayer(3, 2, [7, 12, 255, 257, 1, 11]), "Dugg.map": mapLayer(3, 2, [0, 0, 0, 0, 0, 0]) }
    });
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    const cards = await page.$$eval("#maps .map", cards => Object.fromEntries(cards.map(c => [c.dataset.map, c.dataset.looks])));
    assert.deepEqual(cards, { Clean: "0", Every: "5", Tiles: "4" });
    assert.equal(await page.getAttribute("#list-summary", "data-looks"), "9");
    assert.equal(await text(page, "#list-summary"), "3 of 3 maps converted; 9 cells in 2 maps need a look");
    await page.click('#maps .map[data-map="Tiles"] h2 a');
    const panel = await panelOf(page);
    assert.deepEqual([panel.count, panel.kinds.tile, panel.listed],
                     [4, 4, [[0, 0, "tile"], [1, 0, "tile"], [2, 0, "tile"], [0, 1, "tile"]]]);
  }));

  test("a map of 16,129 unknown tiles: counted whole, the first 500 listed", () => withPage(async page => {
    await dropFiles(page, { "Surf.map": mapLayer(127, 127, new Array(127 * 127).fill(7)),
                            "Dugg.map": mapLayer(127, 127, new Array(127 * 127).fill(0)) });
    await settled(page);
    assert.match(await text(page, "#map-line"), /, 16,129 cells need a look \(16,129 unknown tiles\)$/);
    const panel = await panelOf(page);
    assert.equal(panel.count, 16129);
    assert.equal(panel.kinds.tile, 16129);
    assert.equal(panel.listed.length, 500);
    assert.deepEqual(panel.listed[499], [118, 3, "tile"]);  // 499 = 3 rows of 127 and 118
    assert.equal(panel.more, "and 15,629 more; the drawing marks every one.");
    // The last cell, far past those listed, is marked too: 6 pixels a cell,
    // its square the middle two.
    assert.equal(await page.getAttribute("#map", "data-cell-size"), "6");
    assert.equal(await pixelAt(page, 126 * 6 + 2, 126 * 6 + 3), "255,221,0");
    const card = await page.getAttribute("#map-entry", "data-looks");
    assert.equal(card, "16129");
  }));
});

describe("the drawing script", () => {
  test("the page's base64 reads back every length modulo 3", () => withPage(async page => {
    const table = [["", []], ["AA==", [0]], ["AAE=", [0, 1]], ["AAEC", [0, 1, 2]],
                   ["AAECAw==", [0, 1, 2, 3]], ["AAECAwQ=", [0, 1, 2, 3, 4]], ["/+8=", [255, 239]],
                   ["/+++", [255, 239, 190]]];
    const read = await page.evaluate(table => table.map(([text]) => Array.from(LevelDrawing.decodeBase64(text))), table);
    assert.deepEqual(read, table.map(([, bytes]) => bytes));
  }));
});

describe("a campaign", () => {
  const maps = {
    Level10: layersOf(settings.sample, (name, bytes) => name === "Cror.map" ? null : bytes),
    Level2: layersOf(settings.pattern),
    Level1: layersOf(settings.sample),
    Broken: layersOf(settings.sample, (name, bytes) => name === "Surf.map" ? null : bytes)
  };
  const campaign = sampleCampaign(path.join(scratch(), "Campaign"), maps);
  const lines = nativeLines(campaign);
  const order = ["Broken", "Level1", "Level2", "Level10"];

  test("lists its maps in the native order with their lines, and saves them all as one zip", () =>
    withPage(async page => {
      // Whole seconds, even ones: a zip keeps a file's time in steps of two.
      const before = Math.floor(Date.now() / 2000) * 2000;
      await page.setInputFiles("#folder", campaign);
      await settled(page);
      const after = Date.now();
      assert.equal(await text(page, "#list-title"), "Campaign");
      const cards = await page.$$eval("#maps .map", cards => cards.map(c => ({
        name: c.dataset.map, status: c.dataset.status, line: c.querySelector(".facts, .message").textContent,
        saysConverted: c.textContent.split("converted").length - 1,
        thumbnail: c.querySelector("canvas") !== null
      })));
      assert.deepEqual(cards.map(c => c.name), order);
      for (const card of cards) {
        assert.equal(card.line, lines[card.name], card.name);
        assert.equal(card.thumbnail, card.status === "converted", card.name);
        // Said once, by the line, as levels.html says it once.
        if (card.status === "converted") assert.equal(card.saysConverted, 1, card.name);
      }
      assert.equal(cards[0].status, "no map");
      const saved = await downloadOf(page, "#save-all");
      assert.equal(saved.name, "Campaign leveldata.zip", "named after the campaign");
      const zip = zipEntries(saved.bytes);
      assert.deepEqual(zip.map(e => e.name), order.slice(1).map(n => n + "/leveldata.txt"));
      for (const entry of zip) {
        const native = fs.readFileSync(path.join(campaign, entry.name));
        assert.ok(entry.bytes.equals(native), entry.name);
        // Dated when it was converted, not 1980-01-01.
        assert.ok(entry.time.getTime() >= before && entry.time.getTime() <= after,
          entry.name + " is dated " + entry.time.toString());
      }
    }));

  // A header of 8 x 8 over 240 cells: 30 rows of 8 and the margin, a level
  // 16 wide and 38 tall. The page draws the map's own grid of it, 16 x 16,
  // at 10 pixels a cell: ground in the first 8 columns of every row, rock in
  // the margin's 8; the 22 rows past the grid are not drawn.
  test("a tall map's thumbnail is its grid, cell by cell", () => withPage(async page => {
    const layer = value => {
      const bytes = Buffer.alloc(16 + 240 * 2);
      bytes[8] = 8;
      bytes[12] = 8;
      for (let i = 16; i < bytes.length; i += 2) bytes[i] = value;
      return bytes;
    };
    const tall = sampleCampaign(path.join(scratch(), "Tall"), {
      Tall: { "Surf.map": layer(0), "Dugg.map": layer(1) }, Level1: layersOf(settings.pattern) });
    await page.setInputFiles("#folder", tall);
    await settled(page);
    const thumbnail = await page.$eval('#maps .map[data-map="Tall"] canvas', canvas => {
      const pixel = (x, y) => Array.from(canvas.getContext("2d").getImageData(x, y, 1, 1).data.slice(0, 3)).join(",");
      return { width: canvas.width, height: canvas.height, ground: pixel(2, 2), lastGround: pixel(79, 159),
               rightOfIt: pixel(81, 2), corner: pixel(159, 159) };
    });
    assert.deepEqual(thumbnail, { width: 160, height: 160, ground: "200,164,110", lastGround: "200,164,110",
                                  rightOfIt: "43,43,43", corner: "43,43,43" });
  }));

  test("opens each map in its own view and goes back to the list", () => withPage(async page => {
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    await page.click('#maps .map[data-map="Level2"] h2 a');
    assert.equal(await page.getAttribute("#map-entry", "data-map"), "Level2");
    assert.equal(await text(page, "#map-line"), lines.Level2);
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(fs.readFileSync(path.join(campaign, "Level2", "leveldata.txt"))));
    await page.click("#back");
    assert.equal(await page.isVisible("#maps"), true);
    assert.equal(await page.isVisible("#one"), false);
  }));
});

// Bad input, each with the line the native run ends with (or the page's own
// where no native run compares), and nothing to download.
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
      step: "What to do: Surf.map's header is damaged: take Surf.map from the original map again.",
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
      assert.equal(await page.getAttribute("#map-next-step a", "href"), "docs/user_guide.md#console-messages");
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
    const instance = await instantiate.apply(this, args);
    if (changed || !window.changeCall) return instance;
    changed = true;
    const exports = Object.assign({}, instance.exports);
    const [how, name, spared = "0"] = window.changeCall.split(" ");
    if (how === "trap") {
      let calls = 0;
      exports[name] = (...call) => {
        if (calls++ < Number(spared)) return instance.exports[name](...call);
        throw new WebAssembly.RuntimeError("memory access out of bounds");
      };
    } else {
      exports.convert = (...call) => instance.exports.convert(...call) === 0 ? 4 : -1;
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
    assert.equal(await text(page, "#map-line"), "Surf.map is 3.0 GiB, more than the 16 MiB a layer may " +
      "have on this page, so it was not read; a map's layers are a few kilobytes each");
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

describe("write into the folder, and fail", () => {
  // A write that fails over an older leveldata.txt: the older one stays.
  test("a write that fails keeps the older leveldata.txt", () => withPage(async page => {
    const layers = layersOf(settings.sample);
    const own = Buffer.from("the user's own level\r\n");
    await stagePrivate(page, { ...mapFiles("Cave", layers), "Cave/leveldata.txt": own });
    await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layers));
    await settled(page);
    await page.evaluate(() => {
      window.pick = "Cave";
      FileSystemWritableFileStream.prototype.write = () =>
        Promise.reject(new DOMException("The disk is full.", "QuotaExceededError"));
    });
    await page.click("#write-level");
    await page.waitForFunction(() => document.querySelectorAll("#map-report li").length > 0);
    assert.deepEqual(await reportOf(page, "#map-report"), ["Couldn't write Cave/leveldata.txt: there is " +
      "no room left on the disk. Any older leveldata.txt is kept as it was."]);
    assert.deepEqual(await privateFile(page, "Cave/leveldata.txt"), Array.from(own));
    assert.deepEqual(await privateNames(page, "Cave"), [...LAYERS, "leveldata.txt"].sort());
  }, pickFromPrivateFiles, url));

});

describe("a page closed while it writes into the folder", () => {
  // The page closed while the browser still writes: where there was no
  // leveldata.txt, none is left, whole or in part.
  test("a page closed while it writes leaves no leveldata.txt half made", async () => {
    const context = await browser.newContext();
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
    await later.goto(url);
    const names = await privateNames(later, "Cave");
    assert.ok(!names.includes("leveldata.txt"), "a leveldata.txt was left: " + names.join(", "));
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
