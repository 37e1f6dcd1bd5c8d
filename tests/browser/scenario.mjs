#!/usr/bin/env node
// The web page played in headless Chromium against the native headless driver playing the same
// input: a first launch shows the tutorial, the lessons and a drag place pieces and score, a
// reload resumes the saved game from IndexedDB, the screens look as the native offscreen renderer
// draws them, and the sound calls are the native trace's.
//
//   node scenario.mjs --page DIR --native VANTREL --content DIR --out DIR
//
// Exit 0: passed; 1: failed; 77: skipped (no chromium, node_modules, page or native build), unless
// VANTREL_REQUIRE_BROWSER=1 makes that a failure, as scripts/test does.
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { parseArgs } from "node:util";

const HERE = path.dirname(fileURLToPath(import.meta.url));
const SKIP = 77;
const required = process.env.VANTREL_REQUIRE_BROWSER === "1";

function skip(why) {
  console.log(`browser.scenario: ${required ? "cannot run" : "skipped"}: ${why}`);
  process.exit(required ? 1 : SKIP);
}

const { values: options } = parseArgs({
  options: {
    page: { type: "string" },
    native: { type: "string" },
    content: { type: "string" },
    out: { type: "string" },
  },
});
for (const name of ["page", "native", "content", "out"]) {
  if (!options[name]) {
    console.error(`browser.scenario: --${name} is missing`);
    process.exit(2);
  }
}
if (!fs.existsSync(path.join(HERE, "node_modules", "puppeteer-core")))
  skip(`no ${path.join(HERE, "node_modules")} (scripts/setup --web runs npm ci there)`);
const { findChromium, launchChromium } = await import("./lib/chromium.mjs");
const { GamePage, storedFile } = await import("./lib/page.mjs");
const { playNative } = await import("./lib/native.mjs");
const { comparePictures } = await import("./lib/pictures.mjs");
const { decodePng, encodePng } = await import("./lib/png.mjs");
const { serveFolder } = await import("./lib/server.mjs");

const chromium = findChromium();
if (!chromium) skip("no chromium on PATH (scripts/setup --web installs Debian's chromium)");
if (!fs.existsSync(path.join(options.page, "index.html"))) skip(`no page at ${options.page} (build the web preset)`);
if (!fs.existsSync(options.native)) skip(`no native build at ${options.native} (build the default preset)`);

const SEED = 7;
const FRAME = { width: 640, height: 1136 };
// 360 x 568 CSS pixels at a device pixel ratio of 2: a canvas of 720 x 1136 pixels, in which the
// 640 x 1136 frame is drawn at its own size between bars of 40 pixels. A design point (x, y) is
// then at CSS pixel ((40 + x) / 2, (1136 - y) / 2).
const VIEWPORT = { width: 360, height: 568, deviceScaleFactor: 2, hasTouch: true };
const BAR = 40;
const toCss = (x, y) => ({ x: (BAR + x) / VIEWPORT.deviceScaleFactor, y: (FRAME.height - y) / VIEWPORT.deviceScaleFactor });
// Where the page keeps its saves (web/README.md).
const MOUNT = "/data", DATA = "vantrel";
const PICTURE_ON_PAGE = { x: BAR / VIEWPORT.deviceScaleFactor, y: 0, width: FRAME.width / VIEWPORT.deviceScaleFactor,
                          height: FRAME.height / VIEWPORT.deviceScaleFactor };
const PICTURE = { channelTolerance: 12, maxDifferingShare: 0.001 };

// A first launch: the loading screen, then the four lessons as a player plays them on a touch
// screen, then a piece of the first deal dragged onto the board with the mouse. Even design
// coordinates: the page sees whole CSS pixels, two design units each.
const FIRST_VISIT = [
  { frames: 160 },
  { dump: "tutorial" },
  { screenshot: "tutorial" },
  { drag: [320, 190, 282, 442, 20], touch: true }, { frames: 90 },
  { drag: [320, 190, 318, 442, 20], touch: true }, { frames: 90 },
  { drag: [320, 190, 356, 366, 20], touch: true }, { frames: 90 },
  { drag: [58, 758, 430, 702, 20], touch: true }, { frames: 90 },
  { dump: "dealt" },
  { drag: [120, 190, 120, 560, 20] }, { frames: 60 },
  { dump: "placed" },
  { screenshot: "play" },
];
// The page opened again: the loading screen, then the saved game.
const SECOND_VISIT = [{ frames: 200 }, { dump: "resumed" }, { screenshot: "resumed" }];
const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
  return condition;
}

const board = (engine) => engine.cells.map(({ row, column, color }) => ({ row, column, color }));
const tray = (engine) => engine.tray.map(({ slot, shape, color }) => ({ slot, shape, color }));
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);
// What a player sees of a game: the screen, the state, the scores, the board and the tray.
function game(engine) {
  return { scene: engine.scene, state: engine.state, isNew: engine.isNew, score: engine.score,
           scoreBest: engine.scoreBest, power: engine.power, board: board(engine), tray: tray(engine) };
}
function checkSameGame(name, browser, native) {
  const b = game(browser), n = game(native);
  check(same(b, n), `${name}: the page's game differs from the native one:\n  native ${JSON.stringify(n)}\n  page   ${JSON.stringify(b)}`);
}

// The sound calls as the trace writes them, frame by frame.
const SOUND_TYPES = new Set(["sound", "music", "stop_effects"]);
function soundLines(lines) {
  return lines.filter((line) => SOUND_TYPES.has(line.type))
    .map(({ frame, type, file, loop, op }) => JSON.stringify({ frame, type, file, loop, op }));
}
function checkSameSounds(name, browser, native) {
  const b = soundLines(browser), n = soundLines(native);
  if (check(b.length > 0, `${name}: the page made no sound call`) === false) return;
  const differing = b.findIndex((line, i) => line !== n[i]);
  const at = differing < 0 ? Math.min(b.length, n.length) : differing;
  check(differing < 0 && b.length === n.length,
        `${name}: the sound calls differ from the native trace from call ${at} on (native ${n.length}, page ${b.length}):\n` +
        `  native ${n.slice(at, at + 3).join(" ")}\n  page   ${b.slice(at, at + 3).join(" ")}`);
}

function comparedWithNative(name, browserPng, nativeFile) {
  const result = comparePictures(decodePng(fs.readFileSync(nativeFile)), decodePng(browserPng), PICTURE);
  console.log(`browser.scenario: screenshot ${name}: ${result.reason}`);
  return result;
}

// On a difference both pictures and the difference are kept beside the test's output.
function checkPicture(name, browserPng, nativeFile) {
  const result = comparedWithNative(name, browserPng, nativeFile);
  if (check(result.matches, `screenshot ${name} differs from the native one: ${result.reason}`)) return;
  const keep = (suffix, bytes) => {
    const file = path.join(options.out, `${name}-${suffix}.png`);
    fs.writeFileSync(file, bytes);
    return file;
  };
  const files = [keep("native", fs.readFileSync(nativeFile)), keep("page", browserPng)];
  if (result.diff) files.push(keep("diff", encodePng(result.diff)));
  failures.push(`  kept: ${files.join(" ")}`);
}

// The tolerance tells screens apart: the play screen does not pass for the tutorial's.
function checkOtherScreen(name, browserPng, nativeFile) {
  const result = comparedWithNative(name, browserPng, nativeFile);
  check(!result.matches, `screenshot ${name}: two different screens pass for the same: ${result.reason}`);
}

fs.rmSync(options.out, { recursive: true, force: true });
fs.mkdirSync(options.out, { recursive: true });
const work = fs.mkdtempSync(path.join(options.out, "work-"));
const started = Date.now();

// The reference: the same steps, seed and frame size in the native driver, on a fresh data folder.
const nativeData = path.join(work, "native-data");
const common = { executable: options.native, content: options.content, dataDir: nativeData, work, seed: SEED,
                 frameSize: `${FRAME.width}x${FRAME.height}` };
const nativeFirst = playNative({ ...common, steps: FIRST_VISIT, label: "first" });
const nativeSecond = playNative({ ...common, steps: SECOND_VISIT, label: "second" });
check(nativeFirst.dumps.placed.score > nativeFirst.dumps.dealt.score,
      "the native game scored nothing for the drag: the steps no longer fit the game");

const server = await serveFolder(options.page);
const chrome = await launchChromium(chromium);
let page;
try {
  const tab = await chrome.browser.newPage();
  await tab.setViewport(VIEWPORT);
  page = new GamePage(tab, { toCss, picture: PICTURE_ON_PAGE });

  // First visit, on a profile that has never seen the page.
  await page.open(`${server.url}index.html?test=1&seed=${SEED}`);
  const first = await page.play(FIRST_VISIT);
  const tutorial = first.dumps.tutorial;
  check(tutorial.scene === "PlayScene" && tutorial.state === 1 && tutorial.isNew === true,
        `a first launch shows the first lesson: scene ${tutorial.scene}, state ${tutorial.state}, isNew ${tutorial.isNew}`);
  for (const name of ["tutorial", "dealt", "placed"]) checkSameGame(name, first.dumps[name], nativeFirst.dumps[name]);
  const { dealt, placed } = first.dumps;
  check(placed.score > dealt.score && placed.cells.length > dealt.cells.length,
        `the drag placed a piece and scored: score ${dealt.score} -> ${placed.score}, cells ${dealt.cells.length} -> ${placed.cells.length}`);
  checkPicture("tutorial", first.pictures.tutorial, nativeFirst.pictures.tutorial);
  checkPicture("play", first.pictures.play, nativeFirst.pictures.play);
  checkOtherScreen("play against the tutorial", first.pictures.play, nativeFirst.pictures.tutorial);
  checkSameSounds("first visit", await page.soundCalls(), nativeFirst.trace);

  // Reloaded once the page says its saves are in IndexedDB, which the test reads there itself:
  // the page starts again from what is stored, not from what it held in memory.
  const deadline = Date.now() + 5_000;
  while (!(await page.savesKept()) && Date.now() < deadline) await new Promise((resolve) => setTimeout(resolve, 50));
  check(await page.savesKept(), "the page's saves were kept in IndexedDB within 5 s");
  const saved = await page.readData("game.json");
  check(saved !== null && JSON.parse(saved).game?._score === placed.score, `the page saved the placed piece: ${saved}`);
  const stored = await storedFile(tab, MOUNT, `${DATA}/game.json`);
  check(saved !== null && stored === saved, `IndexedDB holds the saved game:\n  saved  ${saved}\n  stored ${stored}`);
  await page.open(null);
  const second = await page.play(SECOND_VISIT);
  const resumed = second.dumps.resumed;
  check(same(board(resumed), board(placed)) && resumed.score === placed.score && same(tray(resumed), tray(placed)),
        `a reload resumes the saved game:\n  before ${JSON.stringify(game(placed))}\n  after  ${JSON.stringify(game(resumed))}`);
  checkSameGame("resumed", resumed, nativeSecond.dumps.resumed);
  checkPicture("resumed", second.pictures.resumed, nativeSecond.pictures.resumed);
  checkSameSounds("second visit", await page.soundCalls(), nativeSecond.trace);
} catch (error) {
  failures.push(`the browser run broke off: ${error.stack ?? error}`);
} finally {
  await chrome.close();
  await server.close();
}

const seconds = ((Date.now() - started) / 1000).toFixed(1);
if (failures.length) {
  console.log(`browser.scenario: FAILED after ${seconds} s`);
  for (const failure of failures) console.log(failure);
  if (page?.logs.length) console.log("the page's console:\n  " + page.logs.slice(-40).join("\n  "));
  process.exit(1);
}
fs.rmSync(work, { recursive: true, force: true });
console.log(`browser.scenario: passed in ${seconds} s`);
