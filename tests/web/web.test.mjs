// The web build in a real browser: Debian's Chromium, headless, as a phone
// (390x844 CSS pixels, scale 3, touch). Needs bash scripts/web.sh --build-only.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import path from "node:path";
import * as h from "./harness.mjs";

before(h.start);
after(h.stop);

const orange = ([r, g, b]) => r > 150 && r > b + 60 && g > 80;

test("the title shows its buttons where the layout puts them", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?lang=en");
  const levels = await h.waitFor("the title", () => h.rectOf(page, "TitleMenu/Levels"));
  await page.waitForTimeout(1500);  // the title's tweens settle
  const png = await page.screenshot({ path: path.join(h.shots, "title-portrait.png") });
  const lv = await h.rectOf(page, "TitleMenu/Levels");
  const free = await h.rectOf(page, "TitleMenu/FreePlay");
  const shot = await h.inspect(page, png, [lv, { x: 4, y: 4 }]);
  assert.equal(shot.width, 390 * 3);
  assert.ok(shot.colours > 50, `a blank-looking title (${shot.colours} colours)`);
  // The first button is orange and centred, inside the screen, above free play.
  assert.ok(orange(shot.at[0]), `Play levels is not drawn at its place: ${shot.at[0]}`);
  assert.ok(!orange(shot.at[1]));
  assert.ok(Math.abs(lv.x - 195) < 10 && lv.left > 0 && lv.right < 390, JSON.stringify(lv));
  assert.ok(lv.bottom <= free.top + 1 && lv.top > 0 && free.bottom < 844, JSON.stringify([lv, free]));
  assert.equal(await h.textOf(page, "TitleMenu/Levels"), "PLAY LEVELS");
  assert.ok(levels);
  await context.close();
});

test("touches on Play levels, the grid, level 1 and Start reach play", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?lang=en");
  await h.playLevelOne(page);
  await page.waitForTimeout(1500);
  await page.screenshot({ path: path.join(h.shots, "play-portrait.png") });
  await context.close();
});

test("the autoplayer escapes level 3 through the page's touch input to the result", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?autoplay=1&level=3&seed=11&lang=en&hold=result", "gameFirstFrameMs");
  const line = await h.waitFor("the autoplayer's line",
    () => page.lines.find((l) => /^(escaped|failed) level/.test(l)), 600000);
  assert.match(line, /^escaped level 3 seed 11 /);
  // The page goes on to the result screen, where it holds.
  await h.waitFor("the result screen",
                  () => page.lines.some((l) => l.startsWith("held at result")), 120000);
  assert.equal(await h.textOf(page, "ResultMenu/Card/Result"), "LEVEL 3 CLEARED");
  const png = await page.screenshot({ path: path.join(h.shots, "result-portrait.png") });
  const next = await h.rectOf(page, "ResultMenu/Card/Next");
  const shot = await h.inspect(page, png, [next]);
  assert.ok(shot.colours > 50, `a blank-looking result (${shot.colours} colours)`);
  assert.ok(orange(shot.at[0]), `Next level is not drawn at its place: ${shot.at[0]}`);
  await context.close();
});

// Keeps the loudest sample the game's mixer has handed to the browser's
// audio output (its script node, as SDL feeds it) and whether that node
// leads to the speakers.
function listenToSound() {
  window.soundPeak = 0;
  window.soundToSpeakers = false;
  const create = AudioContext.prototype.createScriptProcessor;
  const handler = Object.getOwnPropertyDescriptor(ScriptProcessorNode.prototype, "onaudioprocess");
  AudioContext.prototype.createScriptProcessor = function (...args) {
    const node = create.apply(this, args);
    Object.defineProperty(node, "onaudioprocess", {
      get() { return handler.get.call(node); },
      set(feed) {
        handler.set.call(node, (e) => {
          feed(e);
          for (let c = 0; c < e.outputBuffer.numberOfChannels; ++c) {
            for (const v of e.outputBuffer.getChannelData(c)) {
              window.soundPeak = Math.max(window.soundPeak, Math.abs(v));
            }
          }
        });
      },
    });
    return node;
  };
  const connect = AudioNode.prototype.connect;
  AudioNode.prototype.connect = function (target, ...rest) {
    if (this instanceof ScriptProcessorNode && target instanceof AudioDestinationNode) {
      window.soundToSpeakers = true;
    }
    return connect.call(this, target, ...rest);
  };
}

test("sound starts with the first touch", async () => {
  const { context, page } = await h.newPhone();
  await page.addInitScript(listenToSound);
  const look = await h.gestureFreeEvaluate(page);
  await page.goto(h.base + "?lang=en");
  await h.waitFor("the title", () => look(() => window.gameTitleMs !== undefined), 90000);
  await page.waitForTimeout(1500);  // the title's tweens settle
  const sound = () => look(() => ({ state: Module.SDL2?.audioContext?.state,
                                    peak: window.soundPeak, speakers: window.soundToSpeakers }));
  assert.deepEqual(await sound(), { state: "suspended", peak: 0, speakers: true },
                   "sound before any touch");
  const levels = await h.rectOf(page, "TitleMenu/Levels", look);
  await page.touchscreen.tap(levels.x, levels.y);
  // The touches' clicks reach the output.
  await h.touchUntil(page, "TitleMenu/Levels", "Content/1");
  const heard = await h.waitFor("sound at the output", async () => {
    const s = await sound();
    return s.state === "running" && s.peak > 0.01 && s;
  }, 20000).catch(sound);
  assert.equal(heard.state, "running");
  assert.ok(heard.peak > 0.01, `silence at the output (loudest sample ${heard.peak})`);
  await context.close();
});

// What the page reads back from IndexedDB after a reload.
const saved = (page) => page.evaluate(() => {
  try { return JSON.parse(FS.readFile("/save/settings.json", { encoding: "utf8" })); } catch { return {}; }
});
const savesSoFar = (page) => page.evaluate(() => window.gameSaves || 0);

test("the clear record and the settings survive a reload", async () => {
  const { context, page } = await h.newPhone();
  // Level 1 escaped by the autoplayer, saving to the player's own store.
  await h.openGame(page, "?autoplay=1&keep=1&level=1&seed=5&lang=en", "gameFirstFrameMs");
  const line = await h.waitFor("the autoplayer's line",
    () => page.lines.find((l) => /^(escaped|failed) level/.test(l)), 300000);
  assert.match(line, /^escaped level 1 /);
  await h.waitFor("the clear record saved", async () => (await saved(page)).Clear);
  await h.waitFor("the copy into IndexedDB", () => page.evaluate(
    () => window.gameSaves > 0 && !Module.webSyncing));

  // A setting changed by touch on the settings screen.
  await h.openGame(page, "?lang=en");
  assert.match((await saved(page)).Clear, /^[1-9]/, "the clear record is gone after a reload");
  await h.touchUntil(page, "TitleMenu/Settings", "Sound/Button");
  const before = await h.textOf(page, "Sound/Button");
  assert.ok(before, "the settings screen shows no sound setting");
  const saves = await savesSoFar(page);
  // The settings card may still be sliding in: touch again until it takes it.
  for (let i = 0; i < 5 && (await h.textOf(page, "Sound/Button")) === before; ++i) {
    await h.touch(page, "Sound/Button");
    await h.waitFor("the sound setting changed",
      async () => (await h.textOf(page, "Sound/Button")) !== before, 4000).catch(() => null);
  }
  const after = await h.textOf(page, "Sound/Button");
  await h.waitFor("the setting saved", async () => (await savesSoFar(page)) > saves &&
    page.evaluate(() => !Module.webSyncing));

  await page.reload();
  await page.waitForFunction(() => window.gameTitleMs !== undefined, null, { timeout: 90000 });
  await h.touchUntil(page, "TitleMenu/Settings", "Sound/Button");
  assert.equal(await h.textOf(page, "Sound/Button"), after);
  assert.notEqual(after, before);
  assert.match((await saved(page)).Clear, /^[1-9]/);
  await context.close();
});

test("with the network cut after the first visit, a reload still starts and plays", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?lang=en");
  await page.evaluate(() => navigator.serviceWorker.ready);
  await h.waitFor("the build cached", () => page.evaluate(async () => {
    const names = await caches.keys();
    if (names.length !== 1) return false;
    const cache = await caches.open(names[0]);
    return (await cache.keys()).length >= 8;
  }), 60000);
  await context.setOffline(true);
  await page.reload();
  await page.waitForFunction(() => window.gameTitleMs !== undefined, null, { timeout: 90000 });
  await h.playLevelOne(page);
  await context.close();
});

test("turning the phone to landscape refits the layout", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?lang=en");
  await h.waitFor("the title", () => h.rectOf(page, "TitleMenu/Levels"));
  await page.setViewportSize({ width: 844, height: 390 });
  await h.waitFor("the canvas refitted", () => page.evaluate(
    () => Module.canvas.width === 844 * 3 && Module.canvas.height === 390 * 3), 20000);
  await page.waitForTimeout(1500);
  const png = await page.screenshot({ path: path.join(h.shots, "title-landscape.png") });
  const lv = await h.rectOf(page, "TitleMenu/Levels");
  assert.ok(lv.left >= 0 && lv.right <= 844 && lv.top >= 0 && lv.bottom <= 390, JSON.stringify(lv));
  const shot = await h.inspect(page, png, [lv]);
  assert.equal(shot.width, 844 * 3);
  assert.ok(orange(shot.at[0]), `Play levels is not drawn at its place: ${shot.at[0]}`);
  // And back: the page never scrolls.
  await page.setViewportSize({ width: 390, height: 844 });
  await h.waitFor("the canvas refitted", () => page.evaluate(() => Module.canvas.width === 390 * 3));
  assert.deepEqual(await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
  await context.close();
});

test("a Japanese browser gets the game in Japanese", async () => {
  const { context, page } = await h.newPhone({ locale: "ja-JP" });
  await h.openGame(page, "");
  await h.waitFor("the title", () => h.rectOf(page, "TitleMenu/Levels"));
  await page.waitForTimeout(1500);
  const label = await h.textOf(page, "TitleMenu/Levels");
  assert.match(label, /[\u3040-\u30ff\u4e00-\u9fff]/, `not Japanese: ${label}`);
  await page.screenshot({ path: path.join(h.shots, "title-japanese.png") });
  // ?lang=en overrides the browser's language.
  await h.openGame(page, "?lang=en");
  await h.waitFor("the title", () => h.rectOf(page, "TitleMenu/Levels"));
  assert.equal(await h.textOf(page, "TitleMenu/Levels"), "PLAY LEVELS");
  await context.close();
});
