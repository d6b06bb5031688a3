// A map far larger than the module's first memory, made of cells past its
// own grid (a 40 x 40 header over 1 MiB layers): its level file, several
// times that memory, leaves the module block by block, so the module grows
// with the layers alone. The runner's file and the level the page would
// save equal the native program's byte for byte, and what the module keeps
// to draw it is the map's own grid.
//
// Usage: node --test large_map_test.mjs   (MAP2LEVELDATA_WASM_DIR: the wasm
// build; MAP2LEVELDATA_WEB: src/web; MAP2LEVELDATA_PROGRAM: the native program)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { LARGE_LAYER_BYTES, largeLayer } from "./large_layers.mjs";
import { loadScripts } from "./module_kit.mjs";

const wasmDir = process.env.MAP2LEVELDATA_WASM_DIR, web = process.env.MAP2LEVELDATA_WEB;
const { ModuleHost } = loadScripts([], web);
const runner = await import(pathToFileURL(path.join(wasmDir, "map2leveldata.mjs")).href);
const compiled = runner.compiledModule();
const MiB = 1024 * 1024;

const work = fs.mkdtempSync(path.join(os.tmpdir(), "map2leveldata-large-"));
const folder = name => {
  const dir = path.join(work, name);
  fs.mkdirSync(dir);
  return dir;
};
const native = folder("native"), node = folder("node");
const fresh = () => ModuleHost.openNow(compiled, () => {});
const names = fresh().layers;
for (const name of names) {
  const bytes = largeLayer(name);
  fs.writeFileSync(path.join(native, name), bytes);
  fs.writeFileSync(path.join(node, name), bytes);
}
execFileSync(process.env.MAP2LEVELDATA_PROGRAM, { cwd: native, input: "x\n", stdio: ["pipe", "ignore", "inherit"] });
const expected = fs.readFileSync(path.join(native, "leveldata.txt"));
const layersSize = names.length * LARGE_LAYER_BYTES;
// The layers, and room for the run's own blocks and the grid it draws.
const bound = layersSize + 8 * MiB;

test("the runner writes the native level file, its module no larger than its layers and a little", () => {
  const host = fresh();
  const first = host.memoryBytes();
  assert.ok(expected.length > 4 * first, "the level file is not several times the first memory");
  const failure = runner.runIn(node, host, { gone: false, write: () => {} }, () => {});
  assert.equal(failure, null);
  assert.ok(fs.readFileSync(path.join(node, "leveldata.txt")).equals(expected), "the level file differs");
  assert.ok(host.memoryBytes() <= bound, host.memoryBytes() + " bytes of memory, more than " + bound);
});

test("the level the page saves is the native one, and its drawing is the map's own grid", () => {
  const host = fresh();
  const run = host.convert("Large", names.map(name => fs.readFileSync(path.join(node, name))));
  assert.equal(run.ending, "converted");
  assert.ok(Buffer.from(run.level).equals(expected), "the level differs");
  assert.ok(host.memoryBytes() <= bound, host.memoryBytes() + " bytes of memory, more than " + bound);
  // 48 rows of 48 cells drawn, 1 MiB of cells in all: the rest is passed over and said.
  assert.equal(run.meta.rows, 48);
  assert.ok(run.meta.warnings.some(w => w.startsWith("tiles: the picture shows its first 48 rows")), run.meta.warnings.join("\n"));
  assert.ok(run.cells.length <= 48 * 48 * 8, run.cells.length + " characters of cells");
});

test.after(() => fs.rmSync(work, { recursive: true, force: true }));
