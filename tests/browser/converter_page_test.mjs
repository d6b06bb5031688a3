// The page that converts in the browser, driven in a real headless Chromium,
// as a map maker uses it: layers chosen, dropped or given as a folder come
// back as the very bytes the native program writes for them, a campaign as a
// zip in the native order, on any screen; and the page asks the network for
// nothing. converter_page_failures_test.mjs holds what goes wrong.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import {
  LAYERS, PROMPT, browserForTests, downloadOf, dropFiles, expectNativeMap, layersOf, narrationOf,
  nativeLines, nativeRun, sampleCampaign, scratch, settings, settled, stageMap, text, zipEntries
} from "./page_kit.mjs";
import { largeLayer } from "../wasm/large_layers.mjs";

const { withPage } = browserForTests();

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
    // The status, which a screen reader says, tells where the button truly is.
    assert.equal(await text(page, "#state"), "Done: the button above the drawing saves leveldata.txt.");
    const top = selector => page.$eval(selector, e => e.getBoundingClientRect().top);
    assert.ok(await top("#save-level") < await top("#map"), "the Save button is not above the drawing");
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

  // Chosen by keyboard, from the drop box: the Save button takes the focus.
  test("layer files chosen by keyboard: the focus goes to the Save button", () => withPage(async page => {
    // The chooser is waited for before the key goes down: taking it over is a
    // round trip to the browser, which a key pressed at once can overtake.
    const choosing = page.waitForEvent("filechooser");
    await page.focus("#drop");
    await page.keyboard.press("Enter");
    const chooser = await choosing;
    await chooser.setFiles(Object.keys(layers).map(name => path.join(settings.sample, name)));
    await settled(page);
    assert.equal(await page.evaluate(() => document.activeElement.id), "save-level");
  }));

  // Every change of data-busy, and the map shown at each: busy from the
  // first drop until the last drop's map is shown, and not between.
  test("three drops in a row: the page stays busy until the last one's map is shown", () => withPage(async page => {
    await page.evaluate(() => {
      window.busyLog = [];
      new MutationObserver(() => window.busyLog.push([document.body.dataset.busy,
        document.getElementById("map-entry").dataset.map || ""])).observe(document.body,
        { attributes: true, attributeFilter: ["data-busy"] });
    });
    const pattern = layersOf(settings.pattern);
    await dropFiles(page, layers, pattern, layers);
    await settled(page);
    const log = await page.evaluate(() => window.busyLog);
    assert.deepEqual(log.map(([busy]) => busy).filter((busy, i, all) => i === 0 || busy !== all[i - 1]),
                     ["true", "false"], JSON.stringify(log));
    const saved = await downloadOf(page, "#save-level");
    assert.ok(saved.bytes.equals(nativeRun(layers).level), "the last drop's level is not the one shown");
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
      // In reading order, each cell with its kinds.
      listed: [[0, 0, "tile"], [0, 0, "resource"], [0, 0, "outside"], [1, 0, "wall"], [1, 0, "crystals25"],
               [2, 0, "slug"], [0, 1, "dugg"], [0, 1, "outside"], [1, 1, "erosion"]]
    });
    // Each kind's row says how to fix it, in the guide's words.
    assert.equal(await page.$eval("#needs-look-kinds tr .fix", td => td.textContent),
      "Paint the terrain you meant in the old editor and convert again, or set the tile in the new game's editor.");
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
    // Its frame: a black pixel, then white, seen on any tile's colour.
    assert.equal(await pixelAt(page, 1 * size, 1 * size + 12), "0,0,0");
    assert.equal(await pixelAt(page, 1 * size + 1, 1 * size + 12), "255,255,255");
    assert.equal(await pixelAt(page, 1 * size + 2, 1 * size + 12), "255,255,255");
    assert.notEqual(await pixelAt(page, 1 * size + 3, 1 * size + 12), "255,255,255");
    assert.equal(await pixelAt(page, 0, 12), await pixelAt(page, 0, 12 + 0));
    assert.notEqual(await pixelAt(page, 2 * size + 1, 1 * size + 12), "255,255,255");
    assert.match(await page.$eval("#cell", e => e.innerText), /^column 1, row 1[^]*needs a look: Unknown erosion value: became the tile without erosion$/);
  }));

  test("a map no cell of which needs a look: no switch, no empty table, no list", () => withPage(async page => {
    await dropFiles(page, { "Surf.map": mapLayer(3, 2, [0, 1, 2, 3, 8, 10]), "Dugg.map": mapLayer(3, 2, [0, 0, 0, 0, 0, 0]) });
    await settled(page);
    assert.equal(await text(page, "#needs-look-summary"), "No cell needs a look: the port carried every cell over by a rule.");
    for (const id of ["#layer-looks-label", "#needs-look-kinds", "#needs-look-list"]) {
      assert.equal(await page.isVisible(id), false, id + " is shown");
    }
  }));

  // Cells 1 and 3 of a 3 x 2 map are column 1, row 0 and column 0, row 1:
  // each the other's mirror, so a readout that swapped them is caught.
  test("two cells chosen in turn: the second alone pressed, framed and read out", () => withPage(async page => {
    await dropFiles(page, { "Surf.map": mapLayer(3, 2, [0, 7, 0, 7, 0, 0]), "Dugg.map": mapLayer(3, 2, [0, 0, 0, 0, 0, 0]) });
    await settled(page);
    assert.deepEqual((await panelOf(page)).listed, [[1, 0, "tile"], [0, 1, "tile"]]);
    const size = Number(await page.getAttribute("#map", "data-cell-size"));
    const framed = async (c, r) => await pixelAt(page, c * size, r * size + 12) === "0,0,0" &&
      await pixelAt(page, c * size + 1, r * size + 12) === "255,255,255";
    const pressed = () => page.$$eval("#needs-look-cells button", buttons =>
      buttons.map(b => [b.dataset.x + "," + b.dataset.y, b.getAttribute("aria-pressed")]));
    await page.click('#needs-look-cells button[data-x="1"][data-y="0"]');
    assert.match(await page.$eval("#cell", e => e.innerText), /^column 1, row 0\ntile /);
    assert.deepEqual([await framed(1, 0), await framed(0, 1)], [true, false]);
    await page.click('#needs-look-cells button[data-x="0"][data-y="1"]');
    assert.match(await page.$eval("#cell", e => e.innerText), /^column 0, row 1\ntile /);
    assert.deepEqual([await framed(1, 0), await framed(0, 1)], [false, true]);
    assert.deepEqual(await pressed(), [["1,0", "false"], ["0,1", "true"]]);
    // The readout is said as it changes, and a row's whole width chooses its cell.
    assert.equal(await page.getAttribute("#cell", "aria-live"), "polite");
    const widths = await page.$eval("#needs-look-cells li", li => [li.clientWidth, li.querySelector("button").offsetWidth]);
    assert.equal(widths[1], widths[0], "the button does not take its row's width");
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
    // The status says the same summary, in the same words.
    assert.equal(await text(page, "#state"), "Done: 3 of 3 maps converted; 9 cells in 2 maps need a look. " +
      "Save all gives their level files in one zip.");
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
    const read = await page.evaluate(table => table.map(([text]) => Array.from(LevelPaint.decodeBase64(text))), table);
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
        said: (c.querySelector(".status") || { textContent: "" }).textContent,
        saysConverted: c.textContent.split("converted").length - 1,
        thumbnail: c.querySelector("canvas") !== null
      })));
      assert.deepEqual(cards.map(c => c.name), order);
      for (const card of cards) {
        assert.equal(card.line, lines[card.name], card.name);
        assert.equal(card.thumbnail, card.status === "converted", card.name);
        // Said once, by the line, as levels.html says it once.
        if (card.status === "converted") assert.equal(card.saysConverted, 1, card.name);
        // The status in levels.html's words, whatever the run's ending.
        assert.equal(card.said, card.status === "converted" ? "" : "failed", card.name);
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

  test("Save all pressed as another drop comes in saves the maps shown when it was pressed", () =>
    withPage(async page => {
      await page.setInputFiles("#folder", campaign);
      await settled(page);
      const single = Object.entries(maps.Level2).map(([name, bytes]) => [name, Array.from(bytes)]);
      const [download] = await Promise.all([page.waitForEvent("download"), page.evaluate(files => {
        const transfer = new DataTransfer();
        for (const [name, bytes] of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
        const carrying = { dataTransfer: transfer, bubbles: true, cancelable: true };
        document.getElementById("drop").dispatchEvent(new DragEvent("drop", carrying));
        document.getElementById("save-all").click();  // queued behind the drop
      }, single)]);
      assert.equal(download.suggestedFilename(), "Campaign leveldata.zip");
      const zip = zipEntries(fs.readFileSync(await download.path()));
      assert.deepEqual(zip.map(e => e.name), order.slice(1).map(n => n + "/leveldata.txt"));
      await settled(page);
    }));

  // The page writes a run's narration into the buffers of runs no longer
  // shown: each map shown must still tell its own, drop after drop.
  test("drop after drop, each map shown narrates its own", () => withPage(async page => {
    const sample = nativeRun(maps.Level1), pattern = nativeRun(maps.Level2);
    const narrated = run => run.console.slice(0, -PROMPT.length);
    await page.setInputFiles("#files", LAYERS.map(name => path.join(campaign, "Level1", name)));
    await settled(page);
    assert.equal(await narrationOf(page), narrated(sample));
    await page.setInputFiles("#folder", campaign);
    await settled(page);
    for (const [name, run] of [["Level2", pattern], ["Level1", sample], ["Level2", pattern]]) {
      await page.click('#maps .map[data-map="' + name + '"] h2 a');
      assert.equal(await narrationOf(page), narrated(run), name);
      await page.click("#back");
    }
    await page.setInputFiles("#files", LAYERS.map(name => path.join(campaign, "Level2", name)));
    await settled(page);
    assert.equal(await narrationOf(page), narrated(pattern));
  }));
});

// Bad input, each with the line the native run ends with (or the page's own
// where no native run compares), and nothing to download.
