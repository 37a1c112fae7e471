// Shared set-up of the browser tests: the page served from build/web/site,
// Debian's Chromium headless, a phone's emulation, and ways to find and
// touch the game's elements.
import { spawn, execFileSync } from "node:child_process";
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { chromium } from "playwright-core";

const here = path.dirname(fileURLToPath(import.meta.url));
export const root = path.resolve(here, "../..");
export const site = process.env.KESTO_WEB_SITE || path.join(root, "build/web/site");
export const shots = path.join(root, "build/web/screens");
export const phone = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3,
                       hasTouch: true, isMobile: true };

let server;
let browser;
export let base;

export async function start() {
  if (!fs.existsSync(path.join(site, "game.wasm"))) {
    throw new Error(`no web build in ${site}: run bash scripts/web.sh --build-only`);
  }
  fs.mkdirSync(shots, { recursive: true });
  server = spawn("python3", [path.join(root, "scripts/web_serve.py"), site, "0"],
                 { stdio: ["ignore", "pipe", "inherit"] });
  base = await new Promise((resolve, reject) => {
    server.on("exit", (code) => reject(new Error(`web_serve.py stopped (${code})`)));
    server.stdout.on("data", (d) => {
      const m = /(http:\/\/\S+)/.exec(String(d));
      if (m) resolve(m[1]);
    });
  });
  const executablePath = execFileSync("sh", ["-c", "command -v chromium"]).toString().trim();
  browser = await chromium.launch({ executablePath,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--ignore-gpu-blocklist"] });
}

export async function stop() {
  await browser?.close();
  server?.kill();
}

// A new phone (its own storage) with one page, whose console lines are kept.
export async function newPhone(options = {}) {
  const context = await browser.newContext({ ...phone, ...options });
  const page = await context.newPage();
  page.lines = [];
  page.on("console", (m) => page.lines.push(m.text()));
  page.on("pageerror", (e) => page.lines.push("pageerror: " + e.message + "\n" + e.stack));
  return { context, page };
}

export async function openGame(page, query = "", hook = "gameTitleMs") {
  await page.goto(base + query);
  await page.waitForFunction((h) => window[h] !== undefined, hook, { timeout: 90000 });
}

// Playwright's page.evaluate runs as a user gesture, which lets a page start
// sound; what this returns evaluates `fn(arg)` in the page without one, as
// a phone's page sees it before the first touch.
export async function gestureFreeEvaluate(page) {
  const cdp = await page.context().newCDPSession(page);
  return async (fn, arg) => {
    const r = await cdp.send("Runtime.evaluate", { expression: `(${fn})(${JSON.stringify(arg)})`,
                                                   returnByValue: true, awaitPromise: true });
    if (r.exceptionDetails) throw new Error(r.exceptionDetails.exception?.description);
    return r.result.value;
  };
}

// The element's rectangle in CSS pixels of the page, or null while it is not shown.
export async function rectOf(page, elementPath, evaluate = (fn, arg) => page.evaluate(fn, arg)) {
  return evaluate((p) => {
    const text = Module.ccall("WebElementRect", "string", ["string"], [p]);
    if (!text) return null;
    const [x0, y0, x1, y1] = text.split(" ").map(Number);
    const canvas = Module.canvas;
    const r = canvas.getBoundingClientRect();
    const sx = r.width / canvas.width;
    const sy = r.height / canvas.height;
    return { left: r.left + x0 * sx, right: r.left + x1 * sx,
             top: r.top + (canvas.height - y1) * sy, bottom: r.top + (canvas.height - y0) * sy,
             x: r.left + (x0 + x1) / 2 * sx, y: r.top + (canvas.height - (y0 + y1) / 2) * sy };
  }, elementPath);
}

export async function textOf(page, elementPath) {
  return page.evaluate((p) => Module.ccall("WebElementText", "string", ["string"], [p]), elementPath);
}

export async function waitFor(what, fn, timeout = 30000) {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 200));
  }
}

// Waits for the element, lets its screen settle, and touches its centre.
export async function touch(page, elementPath, timeout = 30000) {
  await waitFor(elementPath, () => rectOf(page, elementPath), timeout);
  let before = await rectOf(page, elementPath);
  for (let i = 0; i < 20; ++i) {
    await page.waitForTimeout(150);
    const now = await rectOf(page, elementPath);
    if (now && before && Math.abs(now.x - before.x) < 0.5 && Math.abs(now.y - before.y) < 0.5) break;
    before = now;
  }
  const r = await rectOf(page, elementPath);
  await page.touchscreen.tap(r.x, r.y);
  return r;
}

export async function playState(page) {
  return page.evaluate(() => Module.ccall("WebPlayState", "number", [], []));
}

// Reads a screenshot back through the page's own 2D canvas: how many
// distinct colours a coarse grid of samples holds, and the colours at the
// given points (CSS pixels).
export async function inspect(page, png, points = []) {
  return page.evaluate(async ({ b64, points, scale }) => {
    const img = new Image();
    img.src = "data:image/png;base64," + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext("2d");
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, img.width, img.height).data;
    const at = (x, y) => {
      const i = (Math.min(img.height - 1, Math.round(y)) * img.width +
                 Math.min(img.width - 1, Math.round(x))) * 4;
      return [d[i], d[i + 1], d[i + 2]];
    };
    const seen = new Set();
    for (let y = 0; y < img.height; y += 16) {
      for (let x = 0; x < img.width; x += 16) seen.add(at(x, y).join(","));
    }
    return { width: img.width, height: img.height, colours: seen.size,
             at: points.map((p) => at(p.x * scale, p.y * scale)) };
  }, { b64: png.toString("base64"), points, scale: phone.deviceScaleFactor });
}

// Touches the element until the next one shows (a screen in transition
// does not take touches yet).
export async function touchUntil(page, elementPath, next, timeout = 60000) {
  const until = Date.now() + timeout;
  await waitFor(elementPath, () => rectOf(page, elementPath), timeout);
  for (;;) {
    if (await rectOf(page, elementPath)) await touch(page, elementPath);
    const shown = await waitFor(next, () => rectOf(page, next), 8000).catch(() => null);
    if (shown) return shown;
    if (Date.now() > until) throw new Error(`touching ${elementPath} does not lead to ${next}`);
  }
}

// Touches through the title, the grid and the loading screen into level 1.
export async function playLevelOne(page) {
  await touchUntil(page, "TitleMenu/Levels", "Content/1");
  await touchUntil(page, "Content/1", "LoadingMenu/Start");
  await waitFor("the level built", () => textOf(page, "LoadingMenu/Status")
    .then((t) => /READY|準備完了/i.test(t)), 120000);
  for (let i = 0; i < 5 && (await playState(page)) !== 1; ++i) {
    await touch(page, "LoadingMenu/Start").catch(() => null);
    await waitFor("play", async () => (await playState(page)) === 1, 5000).catch(() => null);
  }
  assert.equal(await playState(page), 1, "touching Start does not start the level");
}
