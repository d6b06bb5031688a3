// The node runner where it waits and where it names its files, each case
// beside the native program where both run: the first partial name it
// draws already taken, and a word a while coming, with the console in a
// terminal's place or on the null device.
//
// Usage: node --test runner_test.mjs   (MAP2LEVELDATA_WASM_DIR: the wasm
// build; MAP2LEVELDATA_PROGRAM: the native program; MAP2LEVELDATA_SAMPLE: a map)
import { test } from "node:test";
import assert from "node:assert/strict";
import { spawn } from "node:child_process";
import crypto from "node:crypto";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";

const wasmDir = process.env.MAP2LEVELDATA_WASM_DIR, sample = process.env.MAP2LEVELDATA_SAMPLE;
const runnerPath = path.join(wasmDir, "map2leveldata.mjs");
const runner = await import(pathToFileURL(runnerPath).href);
const work = fs.mkdtempSync(path.join(os.tmpdir(), "map2leveldata-runner-"));

function mapFolder(name) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  for (const file of fs.readdirSync(sample)) fs.copyFileSync(path.join(sample, file), path.join(folder, file));
  return folder;
}

test("the first partial name drawn is taken: the next is drawn, and the file there is left as it was", () => {
  const folder = mapFolder("taken");
  const taken = path.join(folder, "leveldata.txt.00000001.partial");
  fs.writeFileSync(taken, "another run's");
  const draws = [Buffer.from([0, 0, 0, 1]), Buffer.from([0, 0, 0, 2])];
  const randomBytes = crypto.randomBytes;
  crypto.randomBytes = size => draws.length > 0 ? draws.shift() : randomBytes(size);
  try {
    const out = { gone: false, write: () => {} };
    assert.equal(runner.runIn(folder, runner.openHost(runner.compiledModule(), out), out, () => {}), null);
  } finally {
    crypto.randomBytes = randomBytes;
  }
  assert.equal(draws.length, 0, "no second name was drawn");
  assert.equal(fs.readFileSync(taken, "utf8"), "another run's");
  assert.ok(fs.statSync(path.join(folder, "leveldata.txt")).size > 0);
  assert.deepEqual(fs.readdirSync(folder).filter(name => name.endsWith(".partial")), ["leveldata.txt.00000001.partial"]);
});

// Started in `folder` with its input a pipe held open and its output
// `output` ("pipe" or a descriptor); resolves once it has ended.
function started(command, folder, output) {
  const child = spawn(command[0], command.slice(1), { cwd: folder, stdio: ["pipe", output, "ignore"] });
  if (output === "pipe") child.stdout.resume();
  child.ended = new Promise(resolve => child.on("exit", (code, signal) => resolve({ code, signal })));
  return child;
}
const stillRunningAfter = (child, ms) =>
  Promise.race([child.ended.then(() => false), new Promise(resolve => setTimeout(() => resolve(true), ms))]);

const programs = [["the native program", [process.env.MAP2LEVELDATA_PROGRAM]],
                  ["the runner", [process.execPath, runnerPath]]];
const outputs = [["a console", () => "pipe"], ["the null device, for writing", () => fs.openSync("/dev/null", "w")]];
for (const [program, command] of programs) {
  for (const [where, output] of outputs) {
    test(program + " on " + where + " waits past a blank line for its word, and ends once it comes", async () => {
      const child = started(command, mapFolder(program.replace(/ /g, "-") + "-" + where.replace(/[ ,]/g, "-")),
                            output());
      child.stdin.write("\n");
      assert.equal(await stillRunningAfter(child, 1500), true, "it did not wait for the word");
      child.stdin.write("x\n");
      const ended = await Promise.race([child.ended, new Promise(resolve => setTimeout(() => resolve(null), 60000))]);
      assert.deepEqual(ended, { code: 0, signal: null }, "it did not end once the word came");
    });
  }
}
