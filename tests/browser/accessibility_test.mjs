// The three pages as a person who uses the keyboard alone, or a screen
// reader, meets them: axe-core (pinned in the lock file, run inside the
// page, fetching nothing) finds no violation of the WCAG 2 A and AA rules on
// the converter page before a conversion, after one and after a failed one,
// on a map's preview page, on a campaign's levels.html and on the user
// guide's page; a failure's link opens the guide at its section from
// file://; and a walk with the keyboard alone gets from opening the
// converter page to a saved leveldata.txt.
//
// Settings come from the environment, as page_kit.mjs reads them, and
// MAP2LEVELDATA_PREVIEW (the native leveldata-preview) and
// MAP2LEVELDATA_GUIDE_PAGE (user_guide.html, made from docs/user_guide.md).
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";
import { LAYERS, launch, layersOf, nativeRun, openPage, scratch, settings, settled, stageMap } from "./page_kit.mjs";

const axeSource = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");

let browser;
before(async () => { browser = await launch(); });
after(async () => { await browser.close(); });

// The violations axe finds on the page as it stands, one line each.
async function violations(page) {
  await page.addScriptTag({ content: axeSource });
  const found = await page.evaluate(async () => {
    const result = await window.axe.run(document, { runOnly: { type: "tag", values: ["wcag2a", "wcag2aa"] } });
    return result.violations.map(v => v.id + ": " + v.nodes.map(n => n.target.join(" ")).join(", "));
  });
  return found;
}

describe("axe-core finds no WCAG 2 A or AA violation", () => {
  test("on the converter page before, after and without a conversion", async () => {
    const opened = await openPage(browser);
    try {
      const page = opened.page;
      assert.deepEqual(await violations(page), [], "before a conversion");
      await page.setInputFiles("#folder", stageMap(path.join(scratch(), "Cave"), layersOf(settings.sample)));
      await settled(page);
      assert.deepEqual(await violations(page), [], "after a conversion");
      const broken = stageMap(path.join(scratch(), "Broken"), layersOf(settings.sample, (name, bytes) => name === "Dugg.map" ? null : bytes));
      await page.setInputFiles("#folder", broken);
      await settled(page);
      assert.equal(await page.getAttribute("#map-entry", "data-status"), "load failed");
      assert.deepEqual(await violations(page), [], "after a failed conversion");
    } finally {
      await opened.context.close();
    }
  });

  test("on a preview page and on a campaign's levels.html", async () => {
    const campaign = path.join(scratch(), "Campaign");
    stageMap(path.join(campaign, "Cave"), layersOf(settings.sample));
    stageMap(path.join(campaign, "Pattern"), layersOf(settings.pattern));
    execFileSync(settings.program, ["--no-wait", campaign], { stdio: "ignore" });
    for (const file of [path.join(campaign, "Cave", "leveldata.html"), path.join(campaign, "levels.html")]) {
      const url = pathToFileURL(file).href;
      const context = await browser.newContext();
      try {
        const page = await context.newPage();
        await page.goto(url);
        assert.deepEqual(await violations(page), [], path.basename(file));
      } finally {
        await context.close();
      }
    }
  });
});

test("a failure's link opens the guide beside the page at its section, whole offline", async () => {
  // As the zip and the install lay them out.
  const folder = scratch();
  fs.copyFileSync(settings.page, path.join(folder, "map2leveldata.html"));
  fs.copyFileSync(settings.guide, path.join(folder, "user_guide.html"));
  const opened = await openPage(browser, pathToFileURL(path.join(folder, "map2leveldata.html")).href);
  let href;
  try {
    const broken = stageMap(path.join(scratch(), "Broken"), layersOf(settings.sample, (name, bytes) => name === "Dugg.map" ? null : bytes));
    await opened.page.setInputFiles("#folder", broken);
    await settled(opened.page);
    href = await opened.page.$eval("#map-next-step a", a => a.href);
  } finally {
    await opened.context.close();
  }
  // On a phone's screen, where nothing may need scrolling sideways.
  const phone = { viewport: { width: 320, height: 640 } };
  const guide = await openPage(browser, href.replace(/#.*/, ""), null, phone, "main");
  try {
    const page = guide.page;
    await page.goto(href);
    const target = await page.evaluate(() => {
      const heading = document.getElementById(location.hash.slice(1));
      return heading && { text: heading.textContent, top: Math.abs(Math.round(heading.getBoundingClientRect().top)) };
    });
    assert.deepEqual(target, { text: "Console messages", top: 0 });
    // Every link within the guide has its anchor, and every picture is inside the page.
    const dead = await page.$$eval("a[href^='#']", links => links.map(a => a.getAttribute("href"))
      .filter(h => !document.getElementById(h.slice(1))));
    assert.deepEqual(dead, []);
    const pictures = await page.$$eval("img", images => images.map(i => i.complete && i.naturalWidth > 0));
    assert.ok(pictures.length >= 3 && pictures.every(Boolean), "a picture is missing");
    assert.ok(await page.evaluate(() => document.documentElement.scrollWidth <= innerWidth), "the guide is wider than a phone");
    assert.deepEqual(guide.requests, []);
    assert.deepEqual(await violations(page), [], "user_guide.html");
  } finally {
    await guide.context.close();
  }
});

test("the keyboard alone gets from the page opened to a saved leveldata.txt", async () => {
  const opened = await openPage(browser);
  try {
    const page = opened.page;
    const folder = stageMap(path.join(scratch(), "Cave"), layersOf(settings.sample));
    // Once the page has warmed up, as a person's first key comes later. The
    // drop box is the first control, a button that opens the chooser.
    await page.waitForSelector("body[data-warm=true]");
    await page.keyboard.press("Tab");
    assert.equal(await page.evaluate(() => document.activeElement.id), "drop");
    // The chooser is waited for before the key goes down: taking it over is a
    // round trip to the browser, which a key pressed at once can overtake.
    const choosing = page.waitForEvent("filechooser");
    await page.evaluate(() => document.activeElement.id);
    await page.keyboard.press("Enter");
    const chooser = await choosing;
    await chooser.setFiles(LAYERS.map(name => path.join(folder, name)));
    await settled(page);
    assert.equal(await page.getAttribute("#map-entry", "data-status"), "converted");
    // Focus moves on to the result; the save button is the next stop.
    let steps = 0;
    while (await page.evaluate(() => document.activeElement.id) !== "save-level" && steps++ < 20) {
      await page.keyboard.press("Tab");
    }
    assert.equal(await page.evaluate(() => document.activeElement.id), "save-level");
    const outline = await page.evaluate(() => getComputedStyle(document.activeElement).outlineStyle);
    assert.notEqual(outline, "none", "the focus is not visible");
    const [download] = await Promise.all([page.waitForEvent("download"), page.keyboard.press("Enter")]);
    const saved = fs.readFileSync(await download.path());
    assert.ok(saved.equals(nativeRun(layersOf(settings.sample)).level), "the saved leveldata.txt is not the native one");
    assert.match(await page.$eval("#state", e => e.textContent), /is in your downloads/);
  } finally {
    await opened.context.close();
  }
});
