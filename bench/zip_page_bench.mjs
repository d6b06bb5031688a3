// Times the converter page on a campaign chosen as a folder and as its zip,
// from the files to the list with "Save all" offered (the page's own
// data-last-ms), each on a fresh page after its warm-up, side by side in one
// run against the bound (the zip at most 1.5 times the folder); then the
// bombs of bench/run_zip_bench.sh, against 1 s, and each one's peak memory
// above a one-map zip's: the page's renderer process's peak resident set
// (VmHWM) in a browser of its own, less the same for the zip given with
// --small, against 64 MiB.
//
// Usage: node bench/zip_page_bench.mjs PAGE CAMPAIGN_FOLDER CAMPAIGN_ZIP [BOMB_ZIP...] [--runs N]
//        [--small ONE_MAP_ZIP]
// (playwright-core from tests/browser drives /usr/bin/chromium, or $CHROMIUM).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const args = process.argv.slice(2);
const runsAt = args.indexOf("--runs");
const runs = runsAt === -1 ? 3 : Number(args.splice(runsAt, 2)[1]);
const smallAt = args.indexOf("--small");
const small = smallAt === -1 ? null : args.splice(smallAt, 2)[1];
const [page, folder, zip, ...bombs] = args;
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(pathToFileURL(
  path.join(here, "..", "tests", "browser", "node_modules", "playwright-core", "index.mjs")).href);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                        args: ["--no-sandbox"] });
const median = values => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One choice on a fresh, warmed page: its time from the files to the view.
async function timed(input, files) {
  const tab = await browser.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector("body[data-warm=true]");
  await tab.setInputFiles(input, files);
  await tab.waitForFunction(() => document.body.dataset.busy === "false", null, { timeout: 600000 });
  const ms = Number(await tab.evaluate(() => document.body.dataset.lastMs));
  const state = await tab.$eval("#state", e => e.textContent);
  await tab.close();
  return { ms: ms, state: state };
}

// The peak resident set, in KiB, of the renderers of a browser of its own
// that opened the page and was given `file`.
async function peakKiB(file) {
  const own = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                      args: ["--no-sandbox"] });
  const tab = await own.newPage();
  await tab.goto(pathToFileURL(page).href);
  await tab.waitForSelector("body[data-warm=true]");
  await tab.setInputFiles("#files", file);
  await tab.waitForFunction(() => document.body.dataset.busy === "false", null, { timeout: 600000 });
  const cdp = await tab.context().browser().newBrowserCDPSession();
  const { processInfo } = await cdp.send("SystemInfo.getProcessInfo");
  let peak = 0;
  for (const info of processInfo.filter(p => p.type === "renderer")) {
    const status = fs.readFileSync("/proc/" + info.id + "/status", "utf8");
    peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]));
  }
  await own.close();
  return peak;
}

const folderTimes = [], zipTimes = [];
for (let i = 0; i < runs; i++) {
  folderTimes.push((await timed("#folder", folder)).ms);
  zipTimes.push((await timed("#files", zip)).ms);
}
const f = median(folderTimes), z = median(zipTimes);
console.log(`campaign   folder ${f.toFixed(0)} ms   zip ${z.toFixed(0)} ms   ratio ${(z / f).toFixed(2)}   bound 1.50`);
for (const bomb of bombs) {
  const run = await timed("#files", bomb);
  console.log(`${path.basename(bomb).padEnd(10)} ${run.ms.toFixed(0)} ms   bound 1000 ms   ${run.state}`);
  if (small !== null) {
    const base = await peakKiB(small), withBomb = await peakKiB(bomb);
    console.log(`${"".padEnd(10)} peak ${withBomb} KiB, a one-map zip's ${base} KiB: ${withBomb - base} KiB above, bound 65536 KiB`);
  }
}
await browser.close();
