// The largest map the page takes, six 16 MiB layers (a 127 x 127 header
// over 8,388,600 cells a layer), through every front-end side by side in one
// run: the native program and the node runner as whole processes, console
// discarded, each timed `runs` times (median) with its peak resident memory;
// then the converter page in headless Chromium, from the files chosen to the
// map drawn, and on to its download given, with the module's memory. Checks
// that all three make the same leveldata.txt, and reports each bound.
//
// Usage: node bench/large_map_bench.mjs NATIVE RUNNER_DIR PAGE MAP_FOLDER WORK [runs]
// (playwright-core from tests/browser drives /usr/bin/chromium, or $CHROMIUM).
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [native, runnerDir, page, mapFolder, work, runsText = "3"] = process.argv.slice(2);
const runs = Number(runsText);
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(pathToFileURL(
  path.join(here, "..", "tests", "browser", "node_modules", "playwright-core", "index.mjs")).href);
const LAYERS = ["Surf.map", "Dugg.map", "Cror.map", "High.map", "Erod.map", "Fall.map"];
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const MiB = 1024 * 1024;

function folderFor(name) {
  const folder = path.join(work, name);
  fs.rmSync(folder, { recursive: true, force: true });
  fs.mkdirSync(folder, { recursive: true });
  for (const layer of LAYERS) fs.copyFileSync(path.join(mapFolder, layer), path.join(folder, layer));
  return folder;
}

// One whole process in `folder`, its console to the null device; seconds and peak KiB.
function timed(folder, command, args) {
  const run = spawnSync("/usr/bin/time", ["-f", "%e %M", command, ...args],
    { cwd: folder, stdio: ["ignore", "ignore", "pipe"] });
  if (run.status !== 0) throw new Error(command + " ended with " + run.status + ": " + run.stderr);
  const [seconds, kib] = run.stderr.toString().trim().split("\n").pop().split(" ").map(Number);
  return { seconds: seconds, kib: kib };
}

function series(name, command, args) {
  const folder = folderFor(name);
  const all = [];
  for (let i = 0; i < runs; i++) all.push(timed(folder, command, args));
  return { folder: folder, seconds: median(all.map(r => r.seconds)), kib: Math.max(...all.map(r => r.kib)) };
}

async function thePage(expected) {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                          args: ["--no-sandbox"] });
  const context = await browser.newContext({ acceptDownloads: true });
  const tab = await context.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector("body[data-ready=true]");
  const started = performance.now();
  await tab.setInputFiles("#files", LAYERS.map(name => path.join(mapFolder, name)));
  await tab.waitForFunction(() => document.body.dataset.busy === "false" &&
    document.getElementById("map-entry").dataset.status !== undefined, null, { timeout: 0, polling: 20 });
  const shown = (performance.now() - started) / 1000;
  const status = await tab.getAttribute("#map-entry", "data-status");
  const moduleBytes = Number(await tab.getAttribute("#map-entry", "data-module-bytes"));
  const convertMs = Number(await tab.getAttribute("#map-entry", "data-convert-ms"));
  const [download] = await Promise.all([tab.waitForEvent("download"), tab.click("#save-level")]);
  // The Blob of the level is made once the map is shown: this counts it too.
  const downloaded = (performance.now() - started) / 1000;
  const saved = path.join(work, "page-leveldata.txt");
  await download.saveAs(saved);
  await browser.close();
  const same = spawnSync("cmp", ["-s", saved, expected]).status === 0;
  return { shown: shown, downloaded: downloaded, status: status, moduleBytes: moduleBytes, convertMs: convertMs, same: same };
}

const nativeRun = series("native", native, []);
const runnerRun = series("runner", process.execPath, [path.join(runnerDir, "map2leveldata.mjs")]);
const expected = path.join(nativeRun.folder, "leveldata.txt");
execFileSync("cmp", [expected, path.join(runnerRun.folder, "leveldata.txt")]);
const pageRun = await thePage(expected);
const level = fs.statSync(expected).size;

const s = value => value.toFixed(2) + " s";
const ratio = (a, b) => (a / b).toFixed(2);
const met = ok => ok ? "met" : "NOT met";
console.log("\nSix 16 MiB layers; leveldata.txt " + level.toLocaleString("en-US") + " bytes, the same from all three (cmp)");
console.log("\n| run | time | ratio to native | peak memory |\n|---|---|---|---|");
console.log("| native | " + s(nativeRun.seconds) + " | 1.00 | " + Math.round(nativeRun.kib / 1024) + " MiB |");
console.log("| node runner | " + s(runnerRun.seconds) + " | " + ratio(runnerRun.seconds, nativeRun.seconds) +
            " | " + Math.round(runnerRun.kib / 1024) + " MiB |");
console.log("| page, files chosen to map shown | " + s(pageRun.shown) + " | " + ratio(pageRun.shown, nativeRun.seconds) +
            " | " + Math.round(pageRun.moduleBytes / MiB) + " MiB (the module) |");
console.log("| page, files chosen to the download given (Save pressed once shown) | " + s(pageRun.downloaded) + " | " +
            ratio(pageRun.downloaded, nativeRun.seconds) + " | |");
console.log("\nThe page's conversion call: " + (pageRun.convertMs / 1000).toFixed(2) + " s; its status " + pageRun.status + ".");
console.log("Bounds: the runner at most 1.5x native (" + met(runnerRun.seconds <= 1.5 * nativeRun.seconds) +
            ") and 256 MiB (" + met(runnerRun.kib <= 256 * 1024) + "); the page at most 3x native (" +
            met(pageRun.shown <= 3 * nativeRun.seconds) + "), its module at most 256 MiB (" +
            met(pageRun.moduleBytes <= 256 * MiB) + "); the page's download the native file (" + met(pageRun.same) + ").");
