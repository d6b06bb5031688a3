// No function in src/ is longer than 50 lines, in C++ or in script: the
// house rule, as a test that fails on the first function over it. C++
// functions are found by Universal Ctags (their first and last lines);
// script functions by acorn, nested ones included, but for the closure that
// wraps a whole script (a function called where it is written, at the top
// of its file), which is the file's scope, not a function of it.
//
// Usage: node --test check_function_lengths.mjs   (MAP2LEVELDATA_SOURCE: the
// source tree; MAP2LEVELDATA_ACORN: the folder whose node_modules holds
// acorn and acorn-walk; CTAGS: the ctags program)
import { test } from "node:test";
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const MOST_LINES = 50;
const tree = process.env.MAP2LEVELDATA_SOURCE;
const modules = path.join(process.env.MAP2LEVELDATA_ACORN, "node_modules");
const acorn = await import(pathToFileURL(path.join(modules, "acorn", "dist", "acorn.mjs")).href);
const walk = await import(pathToFileURL(path.join(modules, "acorn-walk", "dist", "walk.mjs")).href);

// Every function of the C++ files under `folder`: { file, name, line, lines }.
function cppFunctions(folder) {
  const tags = execFileSync(process.env.CTAGS || "ctags", ["-R", "--fields=+ne", "--c++-kinds=f",
    "--languages=C++", "-o", "-", folder], { encoding: "utf8", maxBuffer: 64 * 1024 * 1024 });
  return tags.split("\n").filter(row => row !== "" && !row.startsWith("!_")).map(row => {
    const fields = row.split("\t");
    const field = key => Number((fields.find(f => f.startsWith(key + ":")) || key + ":0").slice(key.length + 1));
    return { file: fields[1], name: fields[0], line: field("line"), lines: field("end") - field("line") + 1 };
  }).filter(f => f.line > 0 && f.lines > 0);
}

// Whether `node` is the closure that wraps a whole script: called where it
// is written, as a statement of the file or a top-level declaration's value.
function wrapsTheFile(node, ancestors) {
  const call = ancestors[ancestors.length - 2], above = ancestors[ancestors.length - 3] || {};
  if (!call || call.type !== "CallExpression" || call.callee !== node) return false;
  const top = ancestors[ancestors.length - 4] || {};
  return (above.type === "ExpressionStatement" && top.type === "Program") ||
    (above.type === "VariableDeclarator" && (ancestors[ancestors.length - 5] || {}).type === "Program");
}

function nameOf(node, parent) {
  if (node.id) return node.id.name;
  if (parent.key) return parent.key.name || parent.key.value;
  if (parent.id) return parent.id.name;
  if (parent.left && parent.left.property) return parent.left.property.name;
  return "(anonymous)";
}

// Every function of one script, nested ones included.
function scriptFunctions(file) {
  const text = fs.readFileSync(file, "utf8");
  const options = { ecmaVersion: "latest", locations: true, allowHashBang: true };
  let program;
  try {
    program = acorn.parse(text, Object.assign({ sourceType: "module" }, options));
  } catch {
    program = acorn.parse(text, Object.assign({ sourceType: "script" }, options));
  }
  const found = [];
  walk.fullAncestor(program, (node, _state, ancestors) => {
    if (!/Function/.test(node.type) || wrapsTheFile(node, ancestors)) return;
    found.push({ file: file, name: nameOf(node, ancestors[ancestors.length - 2] || {}),
                 line: node.loc.start.line, lines: node.loc.end.line - node.loc.start.line + 1 });
  });
  return found;
}

function scriptsUnder(folder) {
  return fs.readdirSync(folder, { recursive: true }).map(name => path.join(folder, name))
    .filter(file => /\.(m?js)$/.test(file) && fs.statSync(file).isFile()).sort();
}

// The functions over the bound under `folder`, as "name (file:line, N lines)".
function tooLong(folder) {
  const all = cppFunctions(folder).concat(...scriptsUnder(folder).map(scriptFunctions));
  return all.filter(f => f.lines > MOST_LINES).map(f => f.name + " (" + path.relative(folder, f.file) + ":" +
    f.line + ", " + f.lines + " lines)");
}

test("no function in src/ is longer than " + MOST_LINES + " lines", () => {
  assert.deepEqual(tooLong(path.join(tree, "src")), []);
});

// A body of `count` lines in all, its first and last lines included.
const cppFunction = (name, count) => "int " + name + "(int x) {\n" + "  x += 1;\n".repeat(count - 3) +
  "  return x;\n}\n";
const scriptFunction = (name, count) => "  function " + name + "(x) {\n" + "    x += 1;\n".repeat(count - 3) +
  "    return x;\n  }\n";

test("a planted function of " + (MOST_LINES + 1) + " lines is caught in each language, one of " +
     MOST_LINES + " is not", () => {
  const planted = fs.mkdtempSync(path.join(os.tmpdir(), "map2leveldata-lengths-"));
  try {
    fs.writeFileSync(path.join(planted, "planted.cpp"), cppFunction("fits", MOST_LINES) +
      cppFunction("overlong", MOST_LINES + 1));
    fs.writeFileSync(path.join(planted, "planted.js"), "\"use strict\";\nconst Planted = (function () {\n" +
      scriptFunction("fitsToo", MOST_LINES) + scriptFunction("overlongToo", MOST_LINES + 1) +
      "  return { fitsToo: fitsToo, overlongToo: overlongToo };\n})();\n");
    fs.writeFileSync(path.join(planted, "arrows.mjs"), "export const run = x => {\n" +
      "  x += 1;\n".repeat(MOST_LINES - 1) + "};\n");
    assert.deepEqual(tooLong(planted), ["overlong (planted.cpp:" + (MOST_LINES + 1) + ", 51 lines)",
      "run (arrows.mjs:1, 51 lines)", "overlongToo (planted.js:" + (3 + MOST_LINES) + ", 51 lines)"]);
  } finally {
    fs.rmSync(planted, { recursive: true, force: true });
  }
});
