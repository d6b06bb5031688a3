// The converter page's Save all, unpacked as Windows unpacks it: a
// campaign whose folders only case or composition tell apart, saved as a
// zip in Chromium, each of the zip's folders then made by Windows' own
// folder call (cmd's mkdir, CreateDirectoryW) under Wine: every folder is
// made, none is taken for another, so no map's level replaces another's.
//
// Usage: node --test zip_names_wine_test.mjs   (as the page's browser tests,
// and WINE64 and WINEPREFIX: the Wine to run cmd in)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { browserForTests, downloadOf, layersOf, sampleCampaign, scratch, settings, settled,
         zipEntries } from "./page_kit.mjs";

const { withPage } = browserForTests();

// Pairs one Windows folder holds as one, each with the other of its pair.
const twins = ["\u0490\u0440\u043e\u0442", "\u0491\u0440\u043e\u0442", "H\u1ea1 Long", "H\u1ea0 Long",
               "\u038c\u03c1\u03bf\u03c2", "\u03cc\u03c1\u03bf\u03c2", "\uff2c\uff45\uff56\uff45\uff4c",
               "\uff2c\uff25\uff36\uff25\uff2c", "\u0531\u0562", "\u0561\u0562", "Level", "LEVEL"];

test("every folder of Save all's zip is a folder of its own on Windows", () => withPage(async page => {
  const campaign = sampleCampaign(path.join(scratch(), "Twins"),
    Object.fromEntries(twins.map(name => [name, layersOf(settings.sample)])));
  await page.setInputFiles("#folder", campaign);
  await settled(page);
  const folders = [...new Set(zipEntries((await downloadOf(page, "#save-all")).bytes)
    .map(entry => entry.name.split("/")[0]))];
  assert.equal(folders.length, twins.length, "a map's folder is missing from the zip");
  const unpacked = fs.mkdtempSync(path.join(scratch(), "unpacked-"));
  execFileSync(process.env.WINE64, ["cmd", "/c", "mkdir", ...folders], {
    // No pipe: the programs Wine starts beside cmd live on, and would hold one open.
    cwd: unpacked, env: { ...process.env, WINEDEBUG: "-all" }, stdio: "ignore"
  });
  assert.deepEqual(fs.readdirSync(unpacked).sort(), [...folders].sort(), "Windows took two folders for one");
}));
