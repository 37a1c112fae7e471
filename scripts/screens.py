#!/usr/bin/env python3
"""Screenshots of every screen as a player reaches it, at the phone, tall
phone, landscape and tablet sizes, in English and Japanese.

    python3 scripts/screens.py OUT [SIZE ...] [--lang en|ja] [--only NAME,...]

NAME is one of title, select, settings, free, play, pause, hint, stars,
timeout, played, boot. Each screen is reached by taps on the buttons the run
before it drew (found by path in --dump-scene), so the taps fit every size and
language; "played" follows the autoplayer through level 3 from the title and
stops in its first lock view, in the first item it takes (opened by a tap of
our own) and on the result screen once it escaped. Writes OUT/NAME-SIZE-LANG.png with the scene dump beside it. The
game is build/release/src/app/escape-room, or build/test/..., or $GAME; runs
go under Xvfb with the software renderer, two at a time."""

import json
import os
import re
import shutil
import sqlite3
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SIZES = ["360x640", "720x1280", "1080x2340", "1280x720", "2340x1080", "1024x768"]
SCREENS = ["title", "select", "settings", "free", "play", "pause", "hint", "stars", "timeout",
           "played", "boot"]
SEED = 5


def game():
    if os.environ.get("GAME"):
        return os.environ["GAME"]
    for build in ("release", "test"):
        path = os.path.join(ROOT, "build", build, "src", "app", "escape-room")
        if os.path.exists(path):
            return path
    sys.exit("screens.py: no escape-room built under build/release or build/test (or set GAME)")


def run(out, name, size, lang, script, frames, extra=(), cfg=None):
    """One run of `frames` frames; the scene dump of its last frame."""
    png, dump, sc = (os.path.join(out, name + ext) for ext in (".png", ".json", ".script"))
    with open(sc, "w") as f:
        f.write("\n".join(script) + "\n")
    cfg = cfg or os.path.join(out, "config", name)
    os.makedirs(cfg, exist_ok=True)
    env = dict(os.environ, XDG_CONFIG_HOME=cfg, LIBGL_ALWAYS_SOFTWARE="1",
               ASAN_OPTIONS="detect_leaks=0")
    w, h = (int(v) for v in size.split("x"))
    cmd = ["xvfb-run", "-a", "-s", "-screen 0 %dx%dx24" % (w + 16, h + 16), game(),
           "--frames", str(frames), "--size", size, "--lang", lang, "--seed", str(SEED), "--mute",
           "--script", sc, "--screenshot", png, "--dump-scene", dump] + list(extra)
    r = subprocess.run(cmd, env=env, capture_output=True, text=True)
    if not os.path.exists(dump):
        print("%s: the run failed (%d): %s" % (name, r.returncode, (r.stdout + r.stderr)[-400:]))
        return None
    with open(dump) as f:
        return json.load(f)


def tap(dump, suffix):
    """A tap on the middle of the shown object whose path ends with suffix."""
    for o in (dump or {}).get("objects", []):
        if o["active"] and o.get("screen") and o["path"].endswith(suffix):
            x, y, w, h = o["screen"]
            return "tap %d %d" % (x + w / 2, y + h / 2)
    raise LookupError("nothing shown at .../%s" % suffix)


def stored_level_run(out, name, size, lang, change):
    """Level 1 left after a moment, its stored record changed, then resumed
    from the title: the first frames after the resume."""
    cfg = os.path.join(out, "config", name)
    shutil.rmtree(cfg, ignore_errors=True)
    load = run(out, name + "-left", size, lang, [], 400, ["--level", "1"], cfg=cfg)
    run(out, name + "-left", size, lang, ["@400 " + tap(load, "/Start")], 460, ["--level", "1"], cfg=cfg)
    db = sqlite3.connect(os.path.join(cfg, "escape-room", "settings.db"))
    (value,) = db.execute("select value from settings where key = 'Resume'").fetchone()
    record = json.loads(value)
    change(record)
    db.execute("update settings set value = ? where key = 'Resume'", (json.dumps(record),))
    db.commit()
    db.close()
    resume = tap(run(out, name + "-title", size, lang, [], 240, cfg=cfg), "TitleMenu/Resume")
    # Looking at the loading screen stores the record again: keep a copy.
    shutil.copytree(cfg, cfg + "-kept")
    start = tap(run(out, name + "-load", size, lang, ["@240 " + resume], 640, cfg=cfg), "/Start")
    shutil.rmtree(cfg)
    shutil.move(cfg + "-kept", cfg)
    run(out, name, size, lang, ["@240 " + resume, "@640 " + start], 1200, cfg=cfg)


def played(out, p, size, lang):
    """Level 3 as the autoplayer plays it from the title: its traced taps
    (frame, point, what was hit) say when it is in a lock view, takes an item
    and escapes; the same run, cut at those frames, shows them."""
    level = ["--autoplay", "--from-title", "--level", "3"]
    env = dict(os.environ, KESTO_AUTOPLAY_TRACE="1", ASAN_OPTIONS="detect_leaks=0")
    trace = subprocess.run([game(), "--headless", "--size", size, "--lang", lang, "--seed",
                            str(SEED), "--mute"] + level, env=env, capture_output=True, text=True)
    # Taps as (frame, x, y, what was hit, the view the camera was in).
    taps, view = [], ""
    for line in trace.stderr.splitlines():
        m = re.match(r"autoplay\[(\d+)\]: (?:target .* focus (\S*)|tap (\d+) (\d+) on (.*))$", line)
        if m and m.group(3):
            taps.append((int(m.group(1)), m.group(3), m.group(4), m.group(5), view))
        elif m:
            view = m.group(2).split("/")[0]
    first = lambda test: next((t for t in taps if test(t)), None)
    lock = first(lambda t: re.search("Lock|Safe", t[4]) and t[3].startswith("_button"))
    item = first(lambda t: t[3].startswith("ItemFrame"))
    exit_ = first(lambda t: "(the exit)" in t[3])
    if trace.returncode != 0 or not (lock and item and exit_):
        print("%s: the autoplayer did not play level 3 through (%d)" % (p("played"), trace.returncode))
        return
    run(out, p("lock"), size, lang, [], lock[0], level)
    # The autoplayer's tap selects the item; a second one views it, before
    # the autoplayer looks again.
    f, x, y = item[:3]
    run(out, p("item"), size, lang, ["@%d tap %s %s 0" % (f + 4, x, y)], f + 14, level)
    run(out, p("result"), size, lang, [], exit_[0] + 100, level)


def sweep(out, size, lang, only):
    p = lambda n: "%s-%s-%s" % (n, size, lang)
    want = lambda n: not only or n in only
    title = run(out, p("title"), size, lang, [], 240)
    for name, button in (("select", "TitleMenu/Levels"), ("settings", "TitleMenu/Settings")):
        if want(name):
            run(out, p(name), size, lang, ["@240 " + tap(title, button)], 330)
    if want("free"):
        free = "@240 " + tap(title, "TitleMenu/FreePlay")
        load = run(out, p("free-loading"), size, lang, [free], 600)
        run(out, p("free"), size, lang, [free, "@600 " + tap(load, "/Start")], 720)
    if want("play") or want("pause") or want("hint"):
        for level in (1, 3, 60) if want("play") else (3,):
            lv = ["--level", str(level)]
            start = ["@400 " + tap(run(out, p("loading%d" % level), size, lang, [], 400, lv), "/Start")]
            hud = run(out, p("play%d" % level), size, lang, start, 520, lv)
            if level != 3:
                continue
            if want("pause"):
                run(out, p("pause"), size, lang, start + ["@530 " + tap(hud, "GameMenu/Top/Pause")], 620, lv)
            if want("hint"):
                hint = tap(hud, "GameMenu/Top/Hint")
                run(out, p("hint"), size, lang, start + ["@530 " + hint], 640, lv)
                # Three hints, then the offer of more.
                taps = ["@%d %s" % (530 + 120 * i, hint) for i in range(4)]
                run(out, p("no-hints"), size, lang, start + taps, 1000, lv)
    if want("stars"):
        cfg = os.path.join(out, "config", p("stars"))
        shutil.rmtree(cfg, ignore_errors=True)
        run(out, p("stars-first"), size, lang, [], 30, cfg=cfg)
        db = sqlite3.connect(os.path.join(cfg, "escape-room", "settings.db"))
        db.execute("insert or replace into settings (key, value) values ('Clear', '3213121')")
        db.commit()
        db.close()
        first = run(out, p("stars-title"), size, lang, [], 240, cfg=cfg)
        run(out, p("stars"), size, lang, ["@240 " + tap(first, "TitleMenu/Levels")], 330, cfg=cfg)
    if want("timeout"):
        def keep(items):
            def change(record):
                record["Time"] = 2.0
                record["TimeItem"] = items
            return change
        stored_level_run(out, p("continue"), size, lang, keep(3))
        # Without a time item: an advertisement, then the end of the level.
        stored_level_run(out, p("over"), size, lang, keep(0))
    if want("played"):
        played(out, p, size, lang)
    if want("boot"):
        for screen in ("ResultMenu", "ContinueMenu", "OverMenu"):
            run(out, p("boot-" + screen), size, lang, [], 200, ["--boot-screen", "Menu/" + screen])


def main(args):
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    out = args.pop(0)
    langs, only = ["en", "ja"], set()
    while "--lang" in args or "--only" in args:
        i = args.index("--lang") if "--lang" in args else args.index("--only")
        if args[i] == "--lang":
            langs = [args[i + 1]]
        else:
            only = set(args[i + 1].split(","))
            unknown = only - set(SCREENS)
            if unknown:
                sys.exit("screens.py: unknown screens " + ", ".join(sorted(unknown)))
        del args[i:i + 2]
    os.makedirs(out, exist_ok=True)
    with ThreadPoolExecutor(max_workers=2) as pool:
        jobs = [pool.submit(sweep, out, size, lang, only) for size in args or SIZES for lang in langs]
        for job in jobs:
            job.result()


if __name__ == "__main__":
    main(sys.argv[1:])
