// The browser test's own pieces, which need no browser: its PNG reader and writer, the picture
// comparison and the static server.
import assert from "node:assert/strict";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import test from "node:test";
import { fileURLToPath } from "node:url";
import zlib from "node:zlib";
import { comparePictures } from "./lib/pictures.mjs";
import { decodePng, encodePng } from "./lib/png.mjs";
import { serveFolder } from "./lib/server.mjs";

const REPO = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "..", "..");

function picture(width, height, pixel) {
  const data = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y)
    for (let x = 0; x < width; ++x) data.set(pixel(x, y), (y * width + x) * 4);
  return { width, height, data };
}
const gradient = (x, y) => [(x * 37) & 255, (y * 11) & 255, (x * y) & 255, 255];

test("a written PNG reads back to the same pixels", () => {
  const original = picture(33, 17, gradient);
  const read = decodePng(encodePng(original));
  assert.equal(read.width, 33);
  assert.equal(read.height, 17);
  assert.deepEqual(read.data, original.data);
});

test("every PNG line filter is undone", () => {
  // RGB lines, each with its own filter, against pixels whose neighbours all differ.
  const width = 5, height = 5, rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < rgb.length; ++i) rgb[i] = (i * 97 + 13) & 255;
  const paeth = (a, b, c) => {
    const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
  };
  const stride = width * 3, raw = [];
  for (let y = 0; y < height; ++y) {
    raw.push(y);
    for (let x = 0; x < stride; ++x) {
      const v = rgb[y * stride + x], a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y ? rgb[(y - 1) * stride + x] : 0, c = y && x >= 3 ? rgb[(y - 1) * stride + x - 3] : 0;
      const predicted = [0, a, b, (a + b) >> 1, paeth(a, b, c)][y];
      raw.push((v - predicted) & 255);
    }
  }
  const expected = picture(width, height, (x, y) => [...rgb.subarray((y * width + x) * 3, (y * width + x) * 3 + 3), 255]);
  // Reuse the writer's chunk framing by swapping its pixel data for these filtered lines.
  const png = encodePng(expected);
  const idat = png.indexOf("IDAT", 0, "latin1") - 4;
  const length = png.readUInt32BE(idat);
  const body = zlib.deflateSync(Buffer.from(raw));
  const head = Buffer.alloc(8);
  head.writeUInt32BE(body.length, 0);
  head.write("IDAT", 4, "latin1");
  const rebuilt = Buffer.concat([png.subarray(0, idat), head, body, Buffer.alloc(4), png.subarray(idat + 12 + length)]);
  // The 0x02 colour type: RGB.
  rebuilt[8 + 8 + 9] = 2;
  assert.deepEqual(decodePng(rebuilt).data, expected.data);
});

test("the game's own screenshot reads", () => {
  const shot = decodePng(fs.readFileSync(path.join(REPO, "docs", "screenshots", "play.png")));
  assert.deepEqual([shot.width, shot.height], [640, 1136]);
  assert.ok(shot.data.some((v, i) => i % 4 !== 3 && v > 0), "not all black");
  assert.deepEqual(decodePng(encodePng(shot)).data, shot.data);
});

test("pictures match within the tolerance and not beyond it", () => {
  const base = picture(100, 100, gradient);
  const tolerance = { channelTolerance: 8, maxDifferingShare: 0.01 };
  const shifted = (by, count) => {
    const copy = { ...base, data: Buffer.from(base.data) };
    for (let i = 0; i < count; ++i) copy.data[i * 4 + 1] = Math.min(255, copy.data[i * 4 + 1] + by);
    return copy;
  };
  const cases = [
    { name: "the same picture", got: base, matches: true, differing: 0 },
    { name: "every pixel off by the tolerance", got: shifted(8, 10000), matches: true, differing: 0 },
    { name: "1 % off by more", got: shifted(9, 100), matches: true, differing: 100 },
    { name: "just over 1 % off by more", got: shifted(9, 101), matches: false, differing: 101 },
    { name: "another picture", got: picture(100, 100, (x, y) => [255 - ((x * 37) & 255), 0, 0, 255]), matches: false },
  ];
  for (const { name, got, matches, differing } of cases) {
    const result = comparePictures(base, got, tolerance);
    assert.equal(result.matches, matches, name);
    if (differing !== undefined) assert.equal(result.differing, differing, name);
  }
  const smaller = comparePictures(base, picture(100, 99, gradient), tolerance);
  assert.equal(smaller.matches, false);
  assert.match(smaller.reason, /sizes differ/);
});

function get(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => resolve({ status: response.statusCode, type: response.headers["content-type"], body: Buffer.concat(parts) }));
    }).on("error", reject);
  });
}

test("the server serves the folder with the types a page needs, and nothing outside it", async () => {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), "vantrel-serve-"));
  fs.mkdirSync(path.join(root, "page"));
  fs.writeFileSync(path.join(root, "page", "index.html"), "<p>page</p>");
  fs.writeFileSync(path.join(root, "page", "game.wasm"), Buffer.from([0, 0x61, 0x73, 0x6d]));
  fs.writeFileSync(path.join(root, "secret.txt"), "outside");
  const server = await serveFolder(path.join(root, "page"));
  try {
    assert.match(server.url, /^http:\/\/127\.0\.0\.1:\d+\/$/);
    const index = await get(server.url);
    assert.equal(index.status, 200);
    assert.match(index.type, /^text\/html/);
    const wasm = await get(server.url + "game.wasm?v=1");
    assert.equal(wasm.status, 200);
    assert.equal(wasm.type, "application/wasm");
    assert.equal(wasm.body.length, 4);
    assert.equal((await get(server.url + "missing.js")).status, 404);
    for (const escape of ["..%2fsecret.txt", "%2e%2e/secret.txt", "page/..%2f..%2fsecret.txt"]) {
      const answer = await get(server.url + escape);
      assert.notEqual(answer.status, 200, escape);
      assert.ok(!answer.body.toString().includes("outside"), escape);
    }
  } finally {
    await server.close();
    fs.rmSync(root, { recursive: true, force: true });
  }
});
