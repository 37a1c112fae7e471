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

test("the autoplayer escapes level 3 through the page's touch input", async () => {
  const { context, page } = await h.newPhone();
  await h.openGame(page, "?autoplay=1&level=3&seed=11&lang=en", "gameFirstFrameMs");
  const line = await h.waitFor("the autoplayer's line",
    () => page.lines.find((l) => /^(escaped|failed) level/.test(l)), 600000);
  assert.match(line, /^escaped level 3 seed 11 /);
  await context.close();
});
