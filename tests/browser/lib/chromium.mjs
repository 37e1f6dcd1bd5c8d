// Starts Debian's chromium headless for one test, with a profile of its own and nothing that
// reaches past the loopback address: no updates, no sync, no background requests.
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

// VANTREL_CHROMIUM, else the first chromium on PATH; null when there is none.
export function findChromium() {
  const chosen = process.env.VANTREL_CHROMIUM;
  if (chosen) return fs.existsSync(chosen) ? chosen : null;
  for (const dir of (process.env.PATH ?? "").split(path.delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  return null;
}

export function chromiumFlags(userDataDir) {
  const flags = [
    "--headless=new",
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--no-first-run",
    "--disable-quic",
    `--user-data-dir=${userDataDir}`,
  ];
  // Chromium refuses to run as root with its sandbox on; only then is it turned off.
  if (process.getuid?.() === 0) flags.push("--no-sandbox");
  return flags;
}

// Returns { browser, profile, close }; the profile folder goes with close().
export async function launchChromium(executablePath) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "vantrel-chromium-"));
  const browser = await puppeteer.launch({
    executablePath,
    headless: true,
    // Only our flags: puppeteer's own list would add a second profile and turn features on.
    ignoreDefaultArgs: true,
    args: chromiumFlags(profile),
    protocolTimeout: 60_000,
    defaultViewport: null,
  });
  return {
    browser,
    profile,
    close: async () => {
      await browser.close().catch(() => {});
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}
