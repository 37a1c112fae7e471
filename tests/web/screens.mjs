// Screenshots at phone size, portrait and landscape (npm run screens): the
// title, play, a lock and the result, in build/web/screens/. The lock and
// the result come from autoplayed runs the page holds there (hold=...), so
// each shot shows one exact state.
import path from "node:path";
import * as h from "./harness.mjs";

const level = process.env.KESTO_SCREENS_LEVEL || 3;
const seed = process.env.KESTO_SCREENS_SEED || 11;
const lang = process.env.KESTO_SCREENS_LANG || "en";

await h.start();
try {
  for (const [name, viewport] of [["portrait", { width: 390, height: 844 }],
                                  ["landscape", { width: 844, height: 390 }]]) {
    const { context, page } = await h.newPhone({ viewport });
    const shot = (what) => page.screenshot({ path: path.join(h.shots, `${what}-${name}.png`) });
    await h.openGame(page, `?lang=${lang}`);
    await page.waitForTimeout(1500);  // the title's tweens settle
    await shot("title");
    await h.playLevelOne(page);
    await page.waitForTimeout(1500);  // the camera's first glide
    await shot("play");
    for (const hold of ["lock", "result"]) {
      const since = page.lines.length;
      await h.openGame(page, `?autoplay=1&level=${level}&seed=${seed}&lang=${lang}&hold=${hold}`,
                       "gameFirstFrameMs");
      const line = await h.waitFor(`the run held at the ${hold}`, () => page.lines.slice(since)
        .find((l) => /^held at|^failed level/.test(l)), 600000);
      if (!line.startsWith("held at")) throw new Error(line);
      console.log(`${name}: ${line}`);
      await shot(hold);
    }
    await context.close();
  }
} finally {
  await h.stop();
}
