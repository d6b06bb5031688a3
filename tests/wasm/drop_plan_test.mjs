// The plan of a drop, as the converter page makes it, without a page: a
// drop's tree from a chooser's files (plain objects with a name and a
// path), and which of its folders are maps, in which order and under which
// names, by the module's own rule.
//
// Usage: node --test drop_plan_test.mjs   (MAP2LEVELDATA_WASM_DIR: the wasm build)
import { test } from "node:test";
import assert from "node:assert/strict";
import { compiledModule, loadScripts } from "./module_kit.mjs";

const { ModuleHost, DropTree, DropPlan } = loadScripts(["browser_reason.js", "drop_tree.js", "drop_plan.js"]);
const host = ModuleHost.openNow(compiledModule(process.env.MAP2LEVELDATA_WASM_DIR), () => {});

// A chooser's files: "Camp/Level2/Surf.map" is in Level2 of the chosen folder Camp.
const chosen = paths => paths.map(p => ({ name: p.split("/").pop(), webkitRelativePath: p.includes("/") ? p : "" }));
const noLayer = "none of these files is a layer of a map; its layers are named " +
  "Surf.map, Dugg.map, Cror.map, High.map, Erod.map, Fall.map";
const noMapHere = "no map here: it holds no Surf.map, and no folder in it does";

// Each row: the files chosen, and the plan: its title, whether it is one
// map, and each map's name, kind and line when it is none.
const rows = [
  { what: "loose layer files", files: ["Surf.map", "Dugg.map"],
    title: null, single: true, maps: [["", "map"]] },
  { what: "loose files of no layer", files: ["notes.txt"],
    title: null, single: true, maps: [["", "no map", noLayer]] },
  { what: "layers in any case", files: ["Cave/surf.MAP", "Cave/DUGG.map"],
    title: null, single: true, maps: [["Cave", "map"]] },
  { what: "a campaign, its maps in a person's order", files: ["Camp/Level10/Surf.map", "Camp/Level2/Surf.map",
    "Camp/Level2/Dugg.map", "Camp/Notes/readme.txt"],
    title: "Camp", single: false, maps: [["Level2", "map"], ["Level10", "map"]] },
  { what: "a campaign folder with Dugg.map alone", files: ["Camp/Level1/Surf.map", "Camp/Level3/Dugg.map"],
    title: "Camp", single: false,
    maps: [["Level1", "map"], ["Level3", "no map", "no Surf.map here (it holds Dugg.map, but a map needs Surf.map too)"]] },
  { what: "a folder of no map", files: ["Empty/notes.txt"],
    title: null, single: true, maps: [["Empty", "no map", noMapHere]] },
  { what: "a map and loose files", files: ["Surf.map", "Cave/Surf.map"],
    title: null, single: false, maps: [["", "map"], ["Cave", "map"]] }
];

for (const row of rows) {
  test(row.what, () => {
    const plan = DropPlan.planOf(DropTree.treeOfFiles(chosen(row.files)), host);
    assert.equal(plan.title, row.title);
    assert.equal(plan.single, row.single);
    assert.deepEqual(plan.maps.map(m => m.kind === "map" ? [m.name, m.kind] : [m.name, m.kind, m.message]), row.maps);
  });
}

test("a map's layers are its files by the rule, in the layers' order", () => {
  const plan = DropPlan.planOf(DropTree.treeOfFiles(chosen(["Cave/fall.map", "Cave/Surf.map", "Cave/x.txt"])), host);
  const folder = plan.maps[0].folder;
  assert.deepEqual(host.layers.map((_, id) => (DropPlan.layerFile(folder, id, host) || { name: null }).name),
    ["Surf.map", null, null, null, null, "fall.map"]);
});
