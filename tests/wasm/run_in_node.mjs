// Runs the node runner in many map folders in one node process, the module
// compiled once, as compare_with_native.sh would start it in each: for each
// folder F in the list file, F.console gets the console, F.errors what the
// program would print on standard error, and F.status its exit status. The
// word at the prompt is read from the test's word, "x".
//
// Usage: node run_in_node.mjs RUNNER LIST
import fs from "node:fs";
import path from "node:path";
import { pathToFileURL } from "node:url";

const [runnerPath, list] = process.argv.slice(2);
const runner = await import(pathToFileURL(path.resolve(runnerPath)).href);
const compiled = runner.compiledModule();
let host = null, parts = [];
const out = { gone: false, write: bytes => parts.push(Buffer.from(bytes)) };
for (const folder of fs.readFileSync(list, "utf8").split("\n").filter(line => line !== "")) {
  parts = [];
  if (host === null || host.broken) host = runner.openHost(compiled, out);
  const failure = runner.runIn(folder, host, out, () => {});
  fs.writeFileSync(folder + ".console", Buffer.concat(parts));
  fs.writeFileSync(folder + ".errors", failure === null ? "" : runner.failureLine(failure));
  fs.writeFileSync(folder + ".status", failure === null ? "0\n" : "1\n");
}
