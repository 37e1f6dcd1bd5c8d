// The game's page in its test mode, seen from the test: frames stepped by the test, the engine's
// state and the sound calls read through the page's test functions (window.vantrel), and the
// player's input sent as real mouse and touch events through Chromium, so that the page's own
// mapping from CSS pixels to the game is what every drag goes through.

export class GamePage {
  // `toCss(x, y)`: where the test expects the design point (x, y) on the page, in CSS pixels;
  // `picture`: the frame's rectangle on the page in CSS pixels, for screenshots.
  constructor(page, { toCss, picture }) {
    this.page = page;
    this.toCss = toCss;
    this.picture = picture;
    this.logs = [];
    page.on("console", (message) => this.logs.push(`${message.type()}: ${message.text()}`));
    page.on("pageerror", (error) => this.logs.push(`page error: ${error.message}`));
    this.reset();
  }

  reset() {
    this.at = null;
    this.delivered = 0;
  }

  // Opens the page (or reloads it, without `url`), waits for it and starts the game.
  async open(url) {
    this.reset();
    if (url) await this.page.goto(url, { waitUntil: "load", timeout: 60_000 });
    else await this.page.reload({ waitUntil: "load", timeout: 60_000 });
    await this.page.waitForFunction(() => window.vantrel?.ready instanceof Promise, { timeout: 60_000, polling: 50 });
    await this.page.evaluate(() => window.vantrel.ready);
    // Counts the input events the page has been handed, so that a frame waits for the last one.
    await this.page.evaluate(() => {
      window.vantrelTestInput = 0;
      for (const kind of ["mousedown", "mousemove", "mouseup", "touchstart", "touchmove", "touchend"])
        window.addEventListener(kind, () => ++window.vantrelTestInput, { capture: true });
    });
    if (!(await this.page.evaluate(() => window.vantrel.launch()))) throw new Error("the page's game did not launch");
  }

  async frames(count) {
    const ran = await this.page.evaluate((n) => window.vantrel.step(n), count);
    if (ran !== count) throw new Error(`the page ran ${ran} of ${count} frames`);
  }

  // Chromium may hold moves back until its next frame: the game must have them before it steps.
  async delivery() {
    await this.page.waitForFunction((n) => window.vantrelTestInput >= n, { timeout: 10_000, polling: 5 }, this.delivered);
  }

  // One phase of the finger: the mouse's left button, or with `touch` a touch screen's finger.
  async finger(phase, point, touch) {
    const { x, y } = this.toCss(point[0], point[1]);
    if (touch) {
      if (phase === "down") await this.page.touchscreen.touchStart(x, y);
      else if (phase === "move") await this.page.touchscreen.touchMove(x, y);
      else await this.page.touchscreen.touchEnd();
      this.delivered += 1;
      this.at = { x, y };
    } else {
      // A move only where the pointer is not yet: the driver sends none there either.
      if (!this.at || this.at.x !== x || this.at.y !== y) {
        await this.page.mouse.move(x, y);
        this.at = { x, y };
        this.delivered += 1;
      }
      if (phase === "down") await this.page.mouse.down();
      if (phase === "up") await this.page.mouse.up();
      this.delivered += phase === "move" ? 0 : 1;
    }
    await this.delivery();
  }

  // As the headless driver drags: down, then each step a frame and a move, then up.
  async drag([x1, y1, x2, y2, steps], touch) {
    await this.finger("down", [x1, y1], touch);
    const n = Math.max(1, steps);
    for (let i = 1; i <= n; ++i) {
      await this.frames(1);
      const t = i / n;
      await this.finger("move", [x1 + (x2 - x1) * t, y1 + (y2 - y1) * t], touch);
    }
    await this.finger("up", [x2, y2], touch);
  }

  async engine() {
    return (await this.page.evaluate(() => window.vantrel.state())).engine;
  }

  // The effect and music calls since the game started, in the native trace's wording.
  async soundCalls() {
    return this.page.evaluate(() => window.vantrel.sounds());
  }

  async readData(name) {
    return this.page.evaluate((file) => window.vantrel.readData(file), name);
  }

  // True once everything the page wrote into its data folder is in IndexedDB, as it says.
  async savesKept() {
    return this.page.evaluate(() => window.vantrel.savesKept());
  }

  // What the page shows where the frame is drawn, as a PNG at the device's pixels.
  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: "png", clip: this.picture, captureBeyondViewport: false }));
  }

  // Plays the steps; returns { dumps: {name: engine}, pictures: {name: PNG bytes} }.
  async play(steps) {
    const dumps = {}, pictures = {};
    for (const step of steps) {
      if ("frames" in step) await this.frames(step.frames);
      else if ("down" in step) await this.finger("down", step.down, step.touch);
      else if ("move" in step) await this.finger("move", step.move, step.touch);
      else if ("up" in step) await this.finger("up", step.up, step.touch);
      else if ("drag" in step) await this.drag(step.drag, step.touch);
      else if ("dump" in step) dumps[step.dump] = await this.engine();
      else if ("screenshot" in step) pictures[step.screenshot] = await this.screenshot();
    }
    return { dumps, pictures };
  }
}


// A file as the page's store of saves holds it in IndexedDB (emscripten's IDBFS: one database
// named after the mount point, one record a path), or null: read beside the page, not through it,
// so that a save that never left the page's memory is not taken for a stored one.
export async function storedFile(page, mount, file) {
  return page.evaluate(async (database, key) => {
    if (!(await indexedDB.databases()).some((d) => d.name === database)) return null;
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open(database);
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    try {
      if (!db.objectStoreNames.contains("FILE_DATA")) return null;
      const record = await new Promise((resolve, reject) => {
        const request = db.transaction("FILE_DATA", "readonly").objectStore("FILE_DATA").get(key);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      return record?.contents ? new TextDecoder().decode(record.contents) : null;
    } finally {
      db.close();
    }
  }, mount, `${mount}/${file}`);
}
