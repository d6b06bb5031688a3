// Photographs the converter page with a map chosen, for the user guide:
// node docs/converter_screenshot.mjs PAGE MAP_FOLDER PICTURE [KIND]
// (playwright-core from tests/browser drives /usr/bin/chromium). With KIND
// (a kind of cell that needs a look, as "wall"), the first listed cell of that
// kind is chosen in the "Needs a look" panel, as a user clicks it.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const [page, folder, picture, kind] = process.argv.slice(2);
const here = path.dirname(fileURLToPath(import.meta.url));
const { chromium } = await import(pathToFileURL(
  path.join(here, "..", "tests", "browser", "node_modules", "playwright-core", "index.mjs")).href);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
                                        args: ["--no-sandbox"] });
const tab = await browser.newPage({ viewport: { width: 1240, height: 900 } });
await tab.goto(pathToFileURL(page).href);
await tab.waitForSelector("body[data-ready=true]");
await tab.setInputFiles("#folder", folder);
await tab.waitForFunction(() => document.body.dataset.busy === "false");
if (kind) {
  await tab.click(`#needs-look [data-kind="${kind}"]`);
} else {
  const canvas = await tab.$("#map");
  const box = await canvas.boundingBox();
  await tab.mouse.move(box.x + box.width * 0.4, box.y + box.height * 0.3);  // a cell's values, as a user points
}
fs.writeFileSync(picture, await tab.screenshot({ fullPage: true }));
await browser.close();
