// What the converter page's tests share: the native program's own output for
// the same layers, map folders staged in fresh temporary folders, and the
// page opened in Debian's Chromium through playwright-core, with every
// request it makes and every download it offers recorded.
//
// Settings come from the environment: MAP2LEVELDATA_PROGRAM (the native
// map2leveldata), MAP2LEVELDATA_PAGE (map2leveldata.html), CHROMIUM (the
// browser), MAP2LEVELDATA_SAMPLE and MAP2LEVELDATA_PATTERN (two map folders).
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before } from "node:test";
import assert from "node:assert/strict";
import { chromium } from "playwright-core";

export const LAYERS = ["Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map", "Fall.map"];
export const PROMPT = "Press any letter then ENTER to exit\n";
export const settings = {
  program: process.env.MAP2LEVELDATA_PROGRAM,
  page: process.env.MAP2LEVELDATA_PAGE,
  chromium: process.env.CHROMIUM || "/usr/bin/chromium",
  sample: process.env.MAP2LEVELDATA_SAMPLE,
  pattern: process.env.MAP2LEVELDATA_PATTERN,
  guide: process.env.MAP2LEVELDATA_GUIDE_PAGE
};
export const pageUrl = pathToFileURL(settings.page).href;

export function scratch() {
  return fs.mkdtempSync(path.join(os.tmpdir(), "converter-page-"));
}

// The layers of a map folder, by name, changed as `change(name, bytes)` says
// (null drops the layer).
export function layersOf(folder, change = (name, bytes) => bytes) {
  const layers = {};
  for (const name of LAYERS) {
    const bytes = change(name, fs.readFileSync(path.join(folder, name)));
    if (bytes !== null) layers[name] = bytes;
  }
  return layers;
}

export function stageMap(folder, layers) {
  fs.mkdirSync(folder, { recursive: true });
  for (const [name, bytes] of Object.entries(layers)) fs.writeFileSync(path.join(folder, name), bytes);
  return folder;
}

// The native program run with no argument in a copy of the layers: its
// console and its leveldata.txt (null when it wrote none).
export function nativeRun(layers) {
  const folder = stageMap(path.join(scratch(), "map"), layers);
  // A run that ends early reads no word: its input may meet a closed pipe.
  const run = spawnSync(settings.program, [], { cwd: folder, input: "x\n", maxBuffer: 1 << 30 });
  if (run.status !== 0) throw new Error("the native run ended with " + run.status);
  const console = run.stdout;
  const level = path.join(folder, "leveldata.txt");
  return { console: console.toString("utf8"), level: fs.existsSync(level) ? fs.readFileSync(level) : null };
}

// The native campaign run's line of each map, by map folder name; it leaves
// each map's leveldata.txt in its folder.
export function nativeLines(campaign) {
  const copy = campaign;
  let out;
  try {
    out = execFileSync(settings.program, ["--no-wait", "--no-preview", copy], { encoding: "utf8" });
  } catch (error) {
    out = error.stdout;  // a campaign with a failed map ends with status 1
  }
  // Each map is named from the campaign's own name; a long line goes on in
  // indented lines, and a failure's next step follows it, indented too.
  const lines = {};
  const prefix = path.basename(copy) + "/";
  let map = null, inStep = false;
  for (const line of out.split("\n")) {
    if (line.startsWith("  ")) {
      inStep = inStep || line.startsWith("  What to do: ");
      if (map !== null && !inStep) lines[map] += " " + line.trimStart();
      continue;
    }
    map = null;
    inStep = false;
    if (!line.startsWith(prefix)) continue;
    const rest = line.slice(prefix.length);
    const colon = rest.indexOf(": ");
    map = rest.slice(0, colon);
    lines[map] = rest.slice(colon + 2);
  }
  return lines;
}

export async function launch() {
  return chromium.launch({ executablePath: settings.chromium, args: ["--no-sandbox"] });
}

// The page, opened and ready: `requests` holds every URL it asked for that is
// not its own file or a blob: or data: URL, and each is refused; `downloads`
// every download it offered. `ready` is what shows the page is ready.
export async function openPage(browser, url = pageUrl, init = null, screen = {}, ready = "body[data-ready=true]") {
  const context = await browser.newContext({ acceptDownloads: true, ...screen });
  const page = await context.newPage();
  const opened = { page: page, context: context, requests: [], downloads: [], errors: [] };
  await context.route("**/*", route => {
    const u = route.request().url();
    if (u === url || u.startsWith("blob:") || u.startsWith("data:")) return route.continue();
    opened.requests.push(u);
    return route.abort();
  });
  page.on("request", request => {
    const u = request.url();
    if (u !== url && !u.startsWith("blob:") && !u.startsWith("data:")) opened.requests.push(u);
  });
  page.on("download", download => opened.downloads.push(download));
  page.on("pageerror", error => opened.errors.push(error.message));
  if (init) await page.addInitScript(init);
  await page.goto(url);
  await page.waitForSelector(ready);
  return opened;
}

// Waits until every drop and choice given so far is converted.
export async function settled(page) {
  await page.waitForFunction(() => document.body.dataset.busy === "false");
}

export async function downloadOf(page, selector) {
  const [download] = await Promise.all([page.waitForEvent("download"), page.click(selector)]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

// Drops files onto the drop zone as a drag from the desktop would carry them:
// each of `drops` maps each name to its bytes; all are dropped in one go.
// Returns the page's state line just after the last drop.
export async function dropFiles(page, ...drops) {
  const payload = drops.map(files => Object.entries(files).map(([name, bytes]) => [name, Array.from(bytes)]));
  return page.evaluate(payload => {
    const zone = document.getElementById("drop");
    for (const files of payload) {
      const transfer = new DataTransfer();
      for (const [name, bytes] of files) transfer.items.add(new File([new Uint8Array(bytes)], name));
      const carrying = { dataTransfer: transfer, bubbles: true, cancelable: true };
      zone.dispatchEvent(new DragEvent("dragover", carrying));
      zone.dispatchEvent(new DragEvent("drop", carrying));
    }
    return document.getElementById("state").textContent;
  }, payload);
}

// The entries of a zip and each one's bytes, as unzip reads them.
export function zipEntries(bytes) {
  const file = path.join(scratch(), "levels.zip");
  fs.writeFileSync(file, bytes);
  execFileSync("unzip", ["-tq", file]);
  const names = execFileSync("unzip", ["-Z1", file], { encoding: "utf8" }).split("\n").filter(n => n);
  // Each entry's time as zipinfo reads it, local: yyyymmdd.hhmmss.
  const timeOf = name => {
    const [, y, mo, d, h, mi, se] = /(\d{4})(\d\d)(\d\d)\.(\d\d)(\d\d)(\d\d)/.exec(
      execFileSync("unzip", ["-ZT", file, name], { encoding: "utf8" }));
    return new Date(Number(y), Number(mo) - 1, Number(d), Number(h), Number(mi), Number(se));
  };
  return names.map(name => ({ name: name, bytes: execFileSync("unzip", ["-p", file, name]), time: timeOf(name) }));
}

// A file's browser, launched before its tests and closed after them
// (`browser()` gives it), and withPage, which runs a test on a page of its
// own: it ends with no request made, no script error, and only the downloads
// the test asked for.
export function browserForTests() {
  let browser;
  before(async () => { browser = await launch(); });
  after(async () => { await browser.close(); });
  const withPage = async (run, init = null, url = undefined, screen = {}) => {
    const opened = await openPage(browser, url, init, screen);
    try {
      await run(opened.page, opened);
      assert.deepEqual(opened.requests, [], "the page asked the network for something");
      assert.deepEqual(opened.errors, [], "a script of the page failed");
    } finally {
      await opened.context.close();
    }
  };
  return { withPage, browser: () => browser };
}

export const text = (page, selector) => page.$eval(selector, e => e.textContent);

// The narration, as it reads once its closed <details> is opened.
export async function narrationOf(page) {
  assert.equal(await page.$eval("#narration", e => e.open), false, "the narration starts closed");
  await page.click("#narration summary");
  // The text is filled in when the details' toggle event comes, after the click.
  await page.waitForFunction(() => document.getElementById("narration-text").textContent !== "");
  return text(page, "#narration-text");
}

// One map's view against the native run of the same layers.
export async function expectNativeMap(page, native, nativeLine) {
  assert.equal(await page.getAttribute("#map-entry", "data-status"), "converted");
  assert.equal(await text(page, "#map-line"), nativeLine);
  assert.ok(native.console.endsWith(PROMPT));
  assert.equal(await narrationOf(page), native.console.slice(0, -PROMPT.length));
  assert.equal(await page.$eval("#map", e => e.dataset.cellSize > 0), true, "the level is drawn");
  const saved = await downloadOf(page, "#save-level");
  assert.equal(saved.name, "leveldata.txt");
  assert.ok(saved.bytes.equals(native.level), "the saved leveldata.txt is not the native one");
}

// A campaign folder of the maps given, by name.
export function sampleCampaign(folder, maps) {
  for (const [name, layers] of Object.entries(maps)) stageMap(path.join(folder, name), layers);
  return folder;
}
