// Screenshots at phone size, portrait and landscape (npm run screens): the
// title, play, the autoplayer's frames through a level (locks among them)
// and the result, in build/web/screens/.
import path from "node:path";
import * as h from "./harness.mjs";

await h.start();
try {
  for (const [name, viewport] of [["portrait", { width: 390, height: 844 }],
                                  ["landscape", { width: 844, height: 390 }]]) {
    const { context, page } = await h.newPhone({ viewport });
    await h.openGame(page, "?lang=en");
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(h.shots, `title-${name}.png`) });
    await h.playLevelOne(page);
    await page.waitForTimeout(1500);
    await page.screenshot({ path: path.join(h.shots, `play-${name}.png`) });

    await h.openGame(page, "?autoplay=1&level=3&seed=11&lang=en", "gameFirstFrameMs");
    for (let i = 0; !page.lines.some((l) => /^(escaped|failed) level/.test(l)) && i < 200; ++i) {
      await page.screenshot({ path: path.join(h.shots, `autoplay-${name}-${String(i).padStart(3, "0")}.png`) });
      await page.waitForTimeout(100);
    }
    // The result card follows the escape.
    await h.waitFor("the result", () => h.rectOf(page, "ResultMenu"), 60000).catch(() => null);
    await page.waitForTimeout(2500);
    await page.screenshot({ path: path.join(h.shots, `result-${name}.png`) });
    await context.close();
  }
} finally {
  await h.stop();
}
