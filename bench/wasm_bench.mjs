// Times the WebAssembly module against the native conversion in memory, on
// one map, side by side in one run: the module's convert call in node and in
// headless Chromium (the first call, and the median after warm-up), the
// converter page from its files to its view (its first drop on ten fresh
// pages, then again and again on one), and the page from opening to ready;
// then, to show where a cold call's time goes, the same calls in
// Chromium with baseline code only and with optimised code only. Reports
// the module's and the page's sizes, raw and gzipped, against their bounds.
//
// Usage: node bench/wasm_bench.mjs WASM_DIR MAP_FOLDER CONVERT_IN_MEMORY [runs] [warmup]
// (playwright-core from tests/browser drives /usr/bin/chromium, or $CHROMIUM).
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import zlib from "node:zlib";
import { fileURLToPath, pathToFileURL } from "node:url";
import { loadScripts } from "../tests/wasm/module_kit.mjs";

const [wasmDir, mapFolder, nativeTimer, runsText = "50", warmupText = "20"] = process.argv.slice(2);
const runs = Number(runsText), warmup = Number(warmupText);
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(pathToFileURL(
  path.join(here, "..", "tests", "browser", "node_modules", "playwright-core", "index.mjs")).href);
const { ModuleHost } = loadScripts();
const wasmBytes = fs.readFileSync(path.join(wasmDir, "map2leveldata.wasm"));
const LAYERS = ModuleHost.openNow(new WebAssembly.Module(wasmBytes), () => {}).layers;
const layers = LAYERS.map(name => Array.from(fs.readFileSync(path.join(mapFolder, name))));
const page = path.join(wasmDir, "map2leveldata.html");
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The loop both engines run: the layers set once, then `runs + warmup`
// conversions, each timed alone. Kept as text, to run it in either.
async function timeConvert(wasmBytes, ModuleHost, layers, runs, warmup) {
  const host = await ModuleHost.open(await WebAssembly.compile(new Uint8Array(wasmBytes)), () => {});
  host.convert("map", layers.map(bytes => new Uint8Array(bytes)));
  const times = [];
  for (let i = 0; i < runs + warmup; i++) {
    const started = performance.now();
    host.convert("map");
    times.push(performance.now() - started);
  }
  return { first: times[0], warm: times.slice(warmup) };
}

function nativeMedian() {
  const out = execFileSync(nativeTimer, [mapFolder, String(runs), String(warmup)], { encoding: "utf8" });
  return Number(/median_ms (\S+)/.exec(out)[1]);
}

async function inNode() {
  const result = await timeConvert(wasmBytes, ModuleHost, layers, runs, warmup);
  return { first: result.first, median: median(result.warm) };
}

// The module's calls in a page of its own engine: the one embedded in the page.
async function inChromium(flags) {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                          args: ["--no-sandbox"].concat(flags) });
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector("body[data-ready=true]");
  const result = await tab.evaluate(async ({ source, layers, runs, warmup }) => {
    const time = new Function("return " + source)();
    const packed = LevelPaint.decodeBase64(document.getElementById("module").textContent.trim());
    const unpacked = new Blob([packed]).stream().pipeThrough(new DecompressionStream("gzip"));
    const bytes = new Uint8Array(await new Response(unpacked).arrayBuffer());
    return time(bytes, ModuleHost, layers, runs, warmup);
  }, { source: timeConvert.toString(), layers: layers, runs: runs, warmup: warmup });
  await browser.close();
  return { first: result.first, median: median(result.warm) };
}

// The six files chosen on a page, and the page's own times for it: its
// conversion call, and the drop from files to view.
async function dropOn(tab, files) {
  await tab.setInputFiles("#files", files);
  await tab.waitForFunction(() => document.body.dataset.busy === "false");
  return { convert: Number(await tab.getAttribute("#map-entry", "data-convert-ms")),
           drop: Number(await tab.getAttribute("body", "data-last-ms")) };
}

// The page as a map maker uses it: opened, and its first drop, on ten fresh
// pages (one page's first drop is one sample of a noisy figure); then the
// six files chosen again and again on one page.
async function thePage() {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                          args: ["--no-sandbox"] });
  const files = LAYERS.map(name => path.join(mapFolder, name));
  const ready = [], first = [];
  for (let i = 0; i < 10; i++) {
    const tab = await browser.newPage();
    await tab.goto(pathToFileURL(page).href);
    await tab.waitForSelector("body[data-ready=true]");
    ready.push(Number(await tab.getAttribute("body", "data-ready-ms")));
    // The page warms its module up once it is ready; a person's first drop comes later.
    await tab.waitForSelector("body[data-warm=true]");
    first.push(await dropOn(tab, files));
    await tab.close();
  }
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector("body[data-warm=true]");
  const convert = [], drop = [];
  for (let i = 0; i < Math.min(runs + warmup, 40); i++) {
    const times = await dropOn(tab, files);
    convert.push(times.convert);
    drop.push(times.drop);
  }
  await browser.close();
  const later = Math.min(warmup, 20);
  const firstDrops = first.map(times => times.drop);
  return { ready: median(ready), firstConvert: median(first.map(times => times.convert)),
           firstDrop: median(firstDrops), worstFirstDrop: Math.max(...firstDrops),
           convert: median(convert.slice(later)), drop: median(drop.slice(later)) };
}

function sizes(file) {
  const bytes = fs.readFileSync(file);
  return { raw: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length };
}

const ms = value => value.toFixed(1) + " ms";
const kb = value => (value / 1000).toFixed(0) + " KB";
const native = nativeMedian();
const node = await inNode();
const browser = await inChromium([]);
const baseline = await inChromium(["--js-flags=--liftoff-only"]);
const optimised = await inChromium(["--js-flags=--no-liftoff"]);
const pageTimes = await thePage();
console.log("\n| conversion of one map, " + runs + " runs after " + warmup + " | first call | median | ratio to native |");
console.log("|---|---|---|---|");
console.log("| native, in memory | | " + ms(native) + " | 1.00 |");
for (const [name, t] of [["module in node", node], ["module in Chromium", browser],
                         ["module in Chromium, baseline code only", baseline],
                         ["module in Chromium, optimised code only", optimised]]) {
  console.log("| " + name + " | " + ms(t.first) + " | " + ms(t.median) + " | " + (t.median / native).toFixed(2) + " |");
}
console.log("| the page's conversion call | " + ms(pageTimes.firstConvert) + " | " + ms(pageTimes.convert) +
            " | " + (pageTimes.convert / native).toFixed(2) + " |");
console.log("| the page, files to view | " + ms(pageTimes.firstDrop) + " | " + ms(pageTimes.drop) + " | |");
console.log("\nThe page is ready " + ms(pageTimes.ready) + " after it starts to load; its first drop takes " +
            ms(pageTimes.firstDrop) + ", at most " + ms(pageTimes.worstFirstDrop) + " (ten fresh pages; " +
            "the first call and the first drop above are their medians).");
const module = sizes(path.join(wasmDir, "map2leveldata.wasm")), whole = sizes(page);
console.log("\n| file | raw | gzipped | bound |\n|---|---|---|---|");
console.log("| map2leveldata.wasm | " + kb(module.raw) + " | " + kb(module.gzip) + " | |");
console.log("| map2leveldata.html | " + kb(whole.raw) + " | " + kb(whole.gzip) + " | 150 KB gzipped |");
const ratio = browser.median / native;
console.log("\nBound: the module in Chromium at most 3x native after warm-up: " + ratio.toFixed(2) +
            (ratio <= 3 ? " (met)" : " (NOT met)") + "; the page at most 150 KB gzipped: " +
            kb(whole.gzip) + (whole.gzip <= 150000 ? " (met)" : " (NOT met)") +
            "; files to view at most 100 ms warm: " + ms(pageTimes.drop) + (pageTimes.drop <= 100 ? " (met)" : " (NOT met)") +
            ", the first drop at most 150 ms: at most " + ms(pageTimes.worstFirstDrop) +
            (pageTimes.worstFirstDrop <= 150 ? " (met)" : " (NOT met)") + " on ten fresh pages");
