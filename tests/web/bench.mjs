// Benchmarks of the web build in the page (npm run bench): a level-100 room
// frame against a blank frame in the same page, the time from page load to
// the title's first frame, and what a first visit transfers.
import * as h from "./harness.mjs";

const frames = Number(process.env.KESTO_BENCH_FRAMES || 300);
await h.start();
try {
  // A first visit: nothing cached yet.
  {
    const { context, page } = await h.newPhone();
    await h.openGame(page, "?lang=en");
    await page.waitForTimeout(1000);
    const r = await page.evaluate(() => {
      const entries = [...performance.getEntriesByType("navigation"),
                       ...performance.getEntriesByType("resource")];
      return { title: window.gameTitleMs, first: window.gameFirstFrameMs,
               bytes: entries.reduce((n, e) => n + (e.transferSize || 0), 0),
               files: entries.map((e) => `${e.name.split("/").pop() || "/"} ${e.transferSize}`) };
    });
    console.log(`page load to the title's first frame: ${r.title.toFixed(0)} ms ` +
                `(first frame of any kind: ${r.first.toFixed(0)} ms)`);
    console.log(`transferred on a first visit: ${(r.bytes / 1e6).toFixed(2)} MB compressed ` +
                `(budget 8 MB): ${r.files.join(", ")}`);
    await context.close();
  }
  {
    const { context, page } = await h.newPhone();
    await h.openGame(page, "?level=100&seed=1&lang=en");
    await h.waitFor("level 100 built", () => h.textOf(page, "LoadingMenu/Status")
      .then((t) => /READY/.test(t)), 300000);
    for (let i = 0; i < 5 && (await h.playState(page)) !== 1; ++i) {
      await h.touch(page, "LoadingMenu/Start").catch(() => null);
      await h.waitFor("play", async () => (await h.playState(page)) === 1, 5000).catch(() => null);
    }
    await page.waitForTimeout(2000);
    await page.evaluate((n) => Module.ccall("WebBench", null, ["number"], [n]), frames);
    const line = await h.waitFor("the bench line", () => page.lines.find((l) => /^bench:/.test(l)),
                                 600000);
    console.log(`level-100 room frame against a blank frame, 390x844 at scale 3: ${line}`);
    await context.close();
  }
} finally {
  await h.stop();
}
