// Serves one folder on the loopback address at a free port, as a plain web server would: the page,
// its script, the WebAssembly module (as application/wasm, which streaming compilation requires)
// and the content package. Nothing outside the folder is served.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const TYPES = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".data": "application/octet-stream",
  ".json": "application/json",
  ".png": "image/png",
  ".css": "text/css",
  ".ico": "image/x-icon",
};

export async function serveFolder(root) {
  const base = path.resolve(root);
  const served = [];
  const server = http.createServer((request, response) => {
    let relative;
    try {
      relative = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    } catch {
      response.writeHead(400).end();
      return;
    }
    if (relative.endsWith("/")) relative += "index.html";
    const file = path.resolve(base, "." + relative);
    if (file !== base && !file.startsWith(base + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, body) => {
      if (error) {
        served.push({ path: relative, status: 404 });
        response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
        return;
      }
      served.push({ path: relative, status: 200 });
      response.writeHead(200, {
        "Content-Type": TYPES[path.extname(file).toLowerCase()] ?? "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(body);
    });
  });
  await new Promise((resolve, reject) => {
    server.once("error", reject);
    server.listen(0, "127.0.0.1", resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    served,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
