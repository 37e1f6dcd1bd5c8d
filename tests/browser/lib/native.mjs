// Runs the native headless driver on a script and reads its trace: the reference that the page
// in the browser is held to. Screenshots come from its offscreen GL renderer (Mesa).
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { dumpNames, scriptText } from "./script.mjs";

// Plays `steps` in `dataDir` (kept between calls, so a second call resumes the first's game).
// Returns { trace, dumps: {name: engine}, pictures: {name: file} }.
export function playNative({ executable, content, dataDir, work, seed, frameSize, steps, label }) {
  fs.mkdirSync(dataDir, { recursive: true });
  const pictures = {};
  const pictureFile = (name) => (pictures[name] = path.join(work, `native-${name}.png`));
  const scriptFile = path.join(work, `${label}.script`);
  const traceFile = path.join(work, `${label}.trace.jsonl`);
  fs.writeFileSync(scriptFile, scriptText(steps, pictureFile));
  const args = ["--headless", "--seed", String(seed), "--frame-size", frameSize, "--data-dir", dataDir,
                "--resources", content, "--script", scriptFile, "--trace", traceFile];
  const run = spawnSync(executable, args, {
    env: { ...process.env, SDL_VIDEODRIVER: "offscreen", SDL_AUDIODRIVER: "dummy" },
    encoding: "utf8",
    timeout: 120_000,
  });
  if (run.status !== 0)
    throw new Error(`${executable} ${args.join(" ")} ended with ${run.status ?? run.signal}:\n${run.stderr.slice(-2000)}`);
  const trace = fs.readFileSync(traceFile, "utf8").split("\n").filter(Boolean).map((line) => JSON.parse(line));
  const names = dumpNames(steps);
  const found = trace.filter((line) => line.type === "dump");
  if (found.length !== names.length)
    throw new Error(`the native run wrote ${found.length} dumps, the script asks for ${names.length}`);
  const dumps = Object.fromEntries(names.map((name, i) => [name, found[i].engine]));
  for (const [name, file] of Object.entries(pictures)) {
    if (!fs.existsSync(file)) throw new Error(`the native run drew no screenshot ${name} (no GL ES context from Mesa?)`);
  }
  return { trace, dumps, pictures };
}
