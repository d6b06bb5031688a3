// The drawing script every page shares, at the scales the converter page
// never reaches: cells under 3 pixels and grids drawn one cell in a stride,
// on a preview page that the native leveldata-preview writes. The canvas's
// own pixels are read at known cells and held against colours worked out by
// hand from the page's rules: a cell of `size` pixels, its marks in corners
// of size / 3 (at least 1): crystals at the top right, ore at the bottom
// right, lava spread at the bottom left, a landslide a frame round it all.
//
// Settings come from the environment: MAP2LEVELDATA_PREVIEW (the native
// leveldata-preview), CHROMIUM (the browser).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { launch, scratch } from "./page_kit.mjs";

const GROUND = "200,164,110", ROCK = "43,43,43", CRYSTALS = "124,252,0", ORE = "255,153,0",
      LAVA_SPREAD = "255,0,255", LANDSLIDE = "255,0,0", NONE = "0,0,0,0";

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// A level of `rows`, each an array of tile codes, with crystals, ore, and
// landslide and lava-spread entries at cells given as [column, row].
function levelText({ rows, crystals = [], ore = [], landslides = [], lava = [] }) {
  const grid = value => rows.map((row, r) => row.map((_, c) => value(c, r)).join(",") + ",").join("\n");
  const at = list => (c, r) => list.some(([x, y]) => x === c && y === r) ? 1 : 0;
  const entries = list => list.map(([x, y]) => x + "," + y + "/").join("");
  return "tiles{\n" + rows.map(row => row.join(",") + ",").join("\n") + "\n}\n" +
    "resources{\ncrystals:\n" + grid(at(crystals)) + "\nore:\n" + grid(at(ore)) + "\n}\n" +
    "landslidefrequency{\n20:" + entries(landslides) + "\n}\n" +
    "lavaspread{\n60:" + entries(lava) + "\n}\n";
}

// The page of `level` opened, and the canvas's pixel at (x, y) as "r,g,b"
// ("0,0,0,0" where nothing is drawn).
async function drawn(level) {
  const folder = scratch();
  fs.writeFileSync(path.join(folder, "leveldata.txt"), level);
  execFileSync(process.env.MAP2LEVELDATA_PREVIEW, ["leveldata.txt"], { cwd: folder });
  const page = await browser.newPage();
  await page.goto(pathToFileURL(path.join(folder, "leveldata.html")).href);
  await page.waitForSelector("#map[data-cell-size]");
  const canvas = await page.$eval("#map", c => ({ size: Number(c.dataset.cellSize), stride: Number(c.dataset.stride),
                                                  width: c.width, height: c.height }));
  canvas.pixel = (x, y) => page.evaluate(([x, y]) => {
    const p = document.getElementById("map").getContext("2d").getImageData(x, y, 1, 1).data;
    return p[3] === 0 ? "0,0,0,0" : p[0] + "," + p[1] + "," + p[2];
  }, [x, y]);
  canvas.close = () => page.close();
  return canvas;
}

async function expectPixels(canvas, pixels) {
  for (const [x, y, colour, what] of pixels) assert.equal(await canvas.pixel(x, y), colour, what + " at " + x + "," + y);
}

describe("the drawing at every scale", () => {
  // 300 columns: 768 / 300 gives cells of 2 pixels, whose corners are 1
  // pixel; row 1 holds 150 cells, a run of rows of its own.
  test("cells of 2 pixels: every mark in its corner, and a short row ends where it ends", async () => {
    const rows = [Array(300).fill(1), Array(150).fill(1), Array(300).fill(1)];
    rows[0][4] = 38;
    const canvas = await drawn(levelText({ rows, crystals: [[10, 0]], ore: [[20, 1]], lava: [[30, 2]],
                                           landslides: [[40, 0]] }));
    assert.deepEqual([canvas.size, canvas.stride, canvas.width, canvas.height], [2, 1, 600, 6]);
    await expectPixels(canvas, [
      [0, 0, GROUND, "ground"], [8, 0, ROCK, "solid rock"], [9, 1, ROCK, "solid rock"],
      [21, 0, CRYSTALS, "crystals at the top right"], [20, 0, GROUND, "crystals leave the top left"],
      [21, 1, GROUND, "crystals leave the bottom right"],
      [41, 3, ORE, "ore at the bottom right"], [41, 2, GROUND, "ore leaves the top right"],
      [60, 5, LAVA_SPREAD, "lava spread at the bottom left"], [61, 5, GROUND, "lava spread leaves the bottom right"],
      [80, 0, LANDSLIDE, "a landslide's frame"], [81, 1, LANDSLIDE, "a landslide's frame"],
      [298, 2, GROUND, "the short row's last cell"], [300, 2, NONE, "past the short row"],
      [599, 4, GROUND, "the last row's last cell"]]);
    await canvas.close();
  });

  // Rows of 4, 4 and 2 cells: cells of 24 pixels (768 / 4, at most 24), and
  // the last row's two cells, ground then solid rock, as the file holds them.
  test("a last row shorter than the others is drawn as the file holds it, and no further", async () => {
    const canvas = await drawn(levelText({ rows: [[1, 1, 1, 1], [38, 1, 1, 38], [1, 38]] }));
    assert.deepEqual([canvas.size, canvas.stride, canvas.width, canvas.height], [24, 1, 96, 72]);
    await expectPixels(canvas, [
      [12, 36, ROCK, "row 1, column 0"], [84, 36, ROCK, "row 1, column 3"],
      [12, 60, GROUND, "row 2, column 0"], [36, 60, ROCK, "row 2, column 1"],
      [60, 60, NONE, "row 2, past its last cell"], [95, 71, NONE, "the corner past row 2"]]);
    await canvas.close();
  });

  // 10,000 columns: drawn one cell in 2 across and down, a pixel each; the
  // marks of a 1-pixel cell cover it, the later over the earlier.
  test("a grid drawn at a stride: only every second cell, each one pixel", async () => {
    const rows = [Array(10000).fill(1), Array(10000).fill(1), Array(10000).fill(1)];
    rows[0][4] = 38;
    rows[0][5] = 38;
    rows[2][6] = 38;
    const canvas = await drawn(levelText({ rows, crystals: [[8, 0], [9, 0]], ore: [[10, 0]], lava: [[12, 0]],
                                           landslides: [[14, 2]] }));
    assert.deepEqual([canvas.size, canvas.stride, canvas.width, canvas.height], [1, 2, 5000, 2]);
    await expectPixels(canvas, [
      [0, 0, GROUND, "column 0"], [2, 0, ROCK, "column 4"], [3, 0, GROUND, "column 6 (column 5 is not drawn)"],
      [4, 0, CRYSTALS, "crystals at column 8"], [5, 0, ORE, "ore at column 10"],
      [6, 0, LAVA_SPREAD, "lava spread at column 12"], [3, 1, ROCK, "row 2, column 6 (row 1 is not drawn)"],
      [7, 1, LANDSLIDE, "a landslide at row 2, column 14"], [4999, 1, GROUND, "the last drawn cell"]]);
    await canvas.close();
  });
});
