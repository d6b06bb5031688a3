// A zip chosen or dropped on the converter page, driven in a real headless
// Chromium: its maps are listed in the native order with the native lines,
// "Save all" gives the entries of the native program's new zip (--no-preview)
// byte for byte, deflated, and a zip or layer the page cannot read has the
// native program's line. The zips are made by Info-ZIP's zip (and one
// patched by hand), as map makers' tools make them.
import { describe, test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync, spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import {
  browserForTests, downloadOf, dropFiles, layersOf, nativeLines, sampleCampaign, scratch, settings, settled, text,
  zipEntries
} from "./page_kit.mjs";

const { withPage } = browserForTests();

// `folder`'s campaign zipped by Info-ZIP beside it, as `name`.
function zipped(folder, name, flags = []) {
  const zip = path.join(path.dirname(folder), name);
  execFileSync("zip", ["-qr", ...flags, zip, path.basename(folder)], { cwd: path.dirname(folder) });
  return zip;
}

// The native program's new zip beside `zip`, entry by entry.
function nativeZip(zip) {
  try {
    execFileSync(settings.program, ["--no-wait", "--no-preview", zip], { stdio: "ignore" });
  } catch (error) {
    // A zip with a failed map ends with status 1.
  }
  const ported = zip.replace(/\.zip$/, " leveldata.zip");
  return fs.existsSync(ported) ? zipEntries(fs.readFileSync(ported)) : [];
}

const cardsOf = page => page.$$eval("#maps .map", cards => cards.map(c => ({
  name: c.dataset.map, status: c.dataset.status, line: c.querySelector(".facts, .message").textContent,
  step: (c.querySelector(".next-step") || { textContent: "" }).textContent })));

describe("a campaign zip", () => {
  const campaign = sampleCampaign(path.join(scratch(), "Campaign"), {
    Level1: layersOf(settings.sample), Level10: layersOf(settings.pattern),
    Level2: layersOf(settings.sample, (name, bytes) => name === "Dugg.map" ? null : bytes) });
  const zip = zipped(campaign, "Campaign.zip");
  const lines = nativeLines(zip);
  const ported = nativeZip(zip);

  test("lists its maps with the native lines, and Save all gives the native zip's entries, deflated", () =>
    withPage(async page => {
      await page.setInputFiles("#files", zip);
      await settled(page);
      assert.equal(await text(page, "#list-title"), "Campaign");
      const cards = await cardsOf(page);
      assert.deepEqual(cards.map(c => c.name), ["Level1", "Level2", "Level10"]);
      for (const card of cards) assert.equal(card.line, lines["Campaign/" + card.name], card.name);
      const saved = await downloadOf(page, "#save-all");
      assert.equal(saved.name, "Campaign leveldata.zip");
      const entries = zipEntries(saved.bytes);
      assert.deepEqual(entries.map(e => e.name), ported.map(e => e.name));
      entries.forEach((entry, i) => assert.ok(entry.bytes.equals(ported[i].bytes), entry.name));
      // Method 8 in every local header: deflated, as the native zip's are.
      const zipFile = path.join(scratch(), "saved.zip");
      fs.writeFileSync(zipFile, saved.bytes);
      assert.doesNotMatch(execFileSync("unzip", ["-v", zipFile], { encoding: "utf8" }), /Stored/);
    }));

  // Dropped together: a map's layer files, loose, and the zip.
  test("a zip among other dropped files is planned beside them", () => withPage(async page => {
    const files = Object.assign({}, layersOf(settings.pattern), { "Campaign.zip": fs.readFileSync(zip) });
    await dropFiles(page, files);
    await settled(page);
    const cards = await cardsOf(page);
    assert.deepEqual(cards.map(c => [c.name, c.status]),
      [["", "converted"], ["Level1", "converted"], ["Level2", "load failed"], ["Level10", "converted"]]);
  }));

  // Two zips planned before either's maps convert: each map is read from its own.
  test("two zips dropped together", () => withPage(async page => {
    const other = zipped(sampleCampaign(path.join(scratch(), "Other"), { Cave: layersOf(settings.pattern) }),
      "Other.zip");
    await dropFiles(page, { "Campaign.zip": fs.readFileSync(zip), "Other.zip": fs.readFileSync(other) });
    await settled(page);
    const cards = await cardsOf(page);
    assert.deepEqual(cards.map(c => [c.name, c.status]),
      [["Level1", "converted"], ["Level2", "load failed"], ["Level10", "converted"], ["Cave", "converted"]]);
    assert.equal(cards[3].line, nativeLines(other)["Other/Cave"]);
  }));
});

describe("what a zip cannot give", () => {
  const step = "What to do: pack the map's layers into a zip again with a plain zip tool (not encrypted), " +
    "or unpack the zip and drop the map's folder instead.";
  // Each map's line as the native program's says it, with its next step.
  const rows = [
    { name: "an encrypted zip", zip: "Secret.zip", make: folder => zipped(folder, "Secret.zip", ["-P", "secret"]),
      line: "Surf.map is encrypted, so it was not read" },
    // Surf.map says it holds 36 bytes, and unpacks to far more: a bomb.
    { name: "an entry that unpacks past its size", zip: "Liar.zip", make: folder => {
      const file = zipped(folder, "Liar.zip");
      const bytes = fs.readFileSync(file);
      // Its directory's entry: the name's last place, 46 bytes after the entry's start.
      const at = bytes.lastIndexOf(Buffer.from("C/L1/Surf.map", "latin1")) - 46;
      bytes.writeUInt32LE(36, at + 24);
      fs.writeFileSync(file, bytes);
      return file;
    }, line: "Surf.map: its bytes in the zip are not as many as its entry says: the zip is damaged" }
  ];
  for (const row of rows) {
    test(row.name, () => withPage(async page => {
      const zip = row.make(sampleCampaign(path.join(scratch(), "C"), { L1: layersOf(settings.sample) }));
      assert.equal(nativeLines(zip)["C/L1"], row.line);
      await page.setInputFiles("#files", zip);
      await settled(page);
      assert.deepEqual(await cardsOf(page), [{ name: "L1", status: "unreadable", line: row.line, step: step }]);
      // Nothing to save, and the page says no more than that.
      assert.equal(await page.textContent("#state"), "Done: 0 of 1 map converted.");
      assert.equal(await page.isDisabled("#save-all"), true);
    }));
  }

  // The native run's lines of what it did not read, under the list.
  test("entries no folder may hold are named under the list", () => withPage(async page => {
    const folder = sampleCampaign(path.join(scratch(), "C"), { L1: layersOf(settings.sample) });
    fs.writeFileSync(path.join(folder, "L1", "inner.zip"), "PK");
    const zip = zipped(folder, "Notes.zip");
    const native = spawnSync(settings.program, ["--no-wait", "--no-preview", zip], { encoding: "utf8" }).stdout;
    await page.setInputFiles("#files", zip);
    await settled(page);
    const notes = await page.$$eval("#list-report li", items => items.map(li => li.textContent));
    assert.deepEqual(notes, ["Notes.zip/C/L1/inner.zip: a zip inside the zip is not opened"]);
    assert.ok(native.split("\n").includes(notes[0]), native);
  }));

  test("no zip at all", () => withPage(async page => {
    const file = path.join(scratch(), "Broken.zip");
    fs.writeFileSync(file, "PK\x03\x04 and nothing more");
    const native = spawnSync(settings.program, ["--no-wait", file], { encoding: "utf8" }).stdout;
    await page.setInputFiles("#files", file);
    await settled(page);
    assert.equal(await text(page, "#map-name"), "Broken.zip");
    assert.equal(native.split("\n")[0], file + ": " + await text(page, "#map-line"));
    assert.equal(await text(page, "#map-line"), "this zip cannot be read: it is no zip archive, or its end is cut off");
  }));
});
