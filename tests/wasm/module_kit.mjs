// The page's own scripts, loaded into node as the page loads them (plain
// scripts, one after the other in one scope), for the tests and benchmarks
// that drive the module's host or the page's scripts that know no page.
//
// loadScripts(["drop_tree.js", "drop_plan.js"]) returns { ModuleHost,
// wasiStubs, DropTree, DropPlan }: the host and its WASI stubs always, and
// each script's own object, named for its file; scripts are read from
// src/web (or `web`).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const source = path.join(path.dirname(fileURLToPath(import.meta.url)), "..", "..", "src", "web");

const objectOf = file => path.basename(file, ".js").split("_")
  .map(word => word[0].toUpperCase() + word.slice(1)).join("");

export function loadScripts(files = [], web = source) {
  const all = ["wasi_stubs.js", "module_host.js"].concat(files);
  const text = all.map(file => fs.readFileSync(path.join(web, file), "utf8")).join("\n");
  const named = ["ModuleHost", "wasiStubs"].concat(files.map(objectOf));
  return new Function(text + "; return { " + named.join(", ") + " };")();
}

// The module of a wasm build's folder, compiled.
export function compiledModule(wasmDir) {
  return new WebAssembly.Module(fs.readFileSync(path.join(wasmDir, "map2leveldata.wasm")));
}
