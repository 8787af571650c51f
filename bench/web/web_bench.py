#!/usr/bin/env python3
"""The web build's bench in headless Chromium (not a test: it asserts nothing, it reports).

  /usr/bin/python3 bench/web/web_bench.py [--site build/test/web/site] [--skip-first] [--skip-route]
                                          [--dump PREFIX]

From a server that gzips what it sends, as most do:
- a first visit with no cache at 1.5 Mbit/s and 150 ms of latency (DevTools network emulation):
  the bytes before the title and in all (from the DevTools network events, as sent) and the time
  to the title (the game drawing its first frame) and to the last piece of the files;
- a visit of every scene played by touch in real time, once at 1x and once at 2x (device pixels a
  CSS pixel): the game's own work (its update and draw calls) in the frame that builds each place
  and in the frames entering it, and frames a second in each scene with the resolution it settled
  on; every frame over 8 ms is listed with where its work went.
On the software rasteriser of a shared machine the frame rates are the machine's as much as the
game's; the game's own work is the figure to compare."""
import argparse
import json
import os
import sys
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
import webpage  # noqa: E402

SIZE = (1024, 768)
# Title -> Play -> map -> a place, its first moments, Home; for every place (design points).
PLACES = [("gift shop", (520, 225), "GiftLayer1"), ("bus stop", (885, 377), "CleaningLayer"),
          ("service centre", (615, 580), "RepairingScene"), ("body shop", (165, 372), "BodyPartsScene")]
# Every piece of the files is in (a build that streams none has them all with the page).
ALL_IN = "!snowbus.pieces || snowbus.pieces.allArrived()"
# Records each frame's game work, the scene it is in and where the work went (snowbus_frame_part),
# as the page draws. A build without the parts (an older one) gives none.
PARTS = ["check", "input", "timers", "actions", "particles", "uploads", "draw list", "finish", "render", "after",
         "upload calls", "pixels up", "textures made", "decoded here", "taking ms"]
RECORD = """window.benchFrames = []; (function tick() {
  var scenes = snowbus.events('scene'), parts = [];
  if (Module._snowbus_frame_part) for (var i = 0; i < %d; i++) parts.push(Module._snowbus_frame_part(i));
  benchFrames.push([snowbus.frame(), performance.now(), Module._snowbus_last_work_ms(),
                    scenes.length ? scenes[scenes.length - 1].name : '', Module._snowbus_resolution(), parts,
                    scenes.length ? scenes[scenes.length - 1].f : 0]);
  requestAnimationFrame(tick); })();""" % len(PARTS)


def wait_game(page, seconds):
    """`seconds` of game time: on a loaded machine the game's clock runs well behind the wall's."""
    until = page.eval("snowbus.time()") + seconds
    page.wait_for("snowbus.time() >= %f" % until, 30 + 20 * seconds, "%g s of game time" % seconds)


def first_visit(browser, site):
    page = browser.page()
    page.call("Network.enable")
    page.call("Network.setCacheDisabled", cacheDisabled=True)
    page.call("Network.emulateNetworkConditions", offline=False, latency=150, downloadThroughput=187500,
              uploadThroughput=187500)
    page.metrics(SIZE)
    start = time.time()
    page.call("Page.navigate", url=site.base + "?bench=1")
    page.wait_for("window.snowbus && snowbus.ready && snowbus.frame() > 0", 300, "the title")
    title = time.time() - start
    before = sum(e["params"]["encodedDataLength"] for e in page.events if e["method"] == "Network.loadingFinished")
    page.wait_for(ALL_IN, 600, "every piece")
    everything = time.time() - start
    page.eval("1")
    total = sum(e["params"]["encodedDataLength"] for e in page.events if e["method"] == "Network.loadingFinished")
    files = len([e for e in page.events if e["method"] == "Network.loadingFinished"])
    print("first visit at 1.5 Mbit/s, 150 ms: the title after %.1f s and %.2f MB; every piece after %.1f s, "
          "%.2f MB in all (%d requests, as sent, gzipped)" % (title, before / 1e6, everything, total / 1e6, files))
    page.close_tab()


def route(browser, site, scale, dump=None):
    page = browser.page()
    page.open(site.base, "seed=4", size=SIZE, scale=scale, streamed=False)
    page.wait_for(ALL_IN, 120, "every piece")
    page.eval(RECORD)
    wait_game(page, 5.5)
    entries = []
    for name, point, scene in PLACES:
        page.tap(560, 224)  # Play
        wait_game(page, 4.5)
        page.tap(*point)
        page.wait_for("snowbus.events('scene').some(function(e) { return e.name === '%s'; })" % scene, 60, scene)
        wait_game(page, 6.0)
        entries.append((name, scene))
        page.tap(950, 720)  # Home
        wait_game(page, 6.0)
    frames = page.eval("benchFrames")
    page.close_tab()
    if dump:
        with open("%s.%dx.json" % (dump, scale), "w") as f:
            json.dump({"parts": PARTS, "frames": frames}, f)
    print("\nat %dx (%dx%d CSS pixels):" % (scale, SIZE[0], SIZE[1]))
    scenes = {}
    last = None
    for f, at, work, scene, res, parts, built in frames:
        if f != last:  # a browser frame the game ran
            scenes.setdefault(scene, []).append((f, at, work, res, parts, built))
        last = f
    for scene, rows in scenes.items():
        if len(rows) < 20:
            continue
        # The steady part: from a second after the scene came in.
        steady = [r for r in rows if r[1] - rows[0][1] > 1000] or rows
        seconds = (steady[-1][1] - steady[0][1]) / 1000.0
        fps = (steady[-1][0] - steady[0][0]) / seconds if seconds > 0 else 0
        print("  %-16s %5.1f frames a second, game work %4.1f ms a frame (median), resolution %s" % (
            scene, fps, sorted(r[2] for r in steady)[len(steady) // 2],
            "%.2f" % steady[-1][3] if steady[-1][3] else "the screen's"))
    # The game's own work is timed by the wall clock, so on a shared machine a frame the game
    # thread lost its core in counts long too: each place's first 1.5 s against its steady part.
    def spread(works):
        works = sorted(works)
        return "median %4.1f, 95%% %5.1f, max %6.1f ms, %d of %d frames over 8 ms" % (
            works[len(works) // 2], works[int(len(works) * 0.95)], works[-1], sum(1 for w in works if w > 8), len(works))
    def parts(row):
        named = ["%s %.1f" % (n, v) for n, v in list(zip(PARTS, row[4]))[:10] + list(zip(PARTS, row[4]))[14:] if v >= 0.5]
        counts = ["%s %d" % (n, v) for n, v in zip(PARTS[10:14], row[4][10:14]) if v]
        return ", ".join(named + counts) or "no part over 0.5 ms"
    for name, scene in entries:
        rows = scenes.get(scene, [])
        if not rows:
            continue
        # The frame that built the scene (its trace event's frame) apart from the rest.
        built = [r for r in rows if r[0] == r[5]]
        others = [r for r in rows if r[0] != r[5]]
        entering = [r[2] for r in others if r[1] - rows[0][1] < 1500]
        steady = [r[2] for r in others if r[1] - rows[0][1] >= 1500]
        for r in built:
            print("  building the %-14s %5.1f ms (%s)" % (name, r[2], parts(r)))
        if entering:
            print("  entering the %-14s game work %s" % (name, spread(entering)))
        if steady:
            print("    %-26s then %s" % ("", spread(steady)))
        for r in others:
            if r[2] > 8:
                print("    %-26s frame %d, %.1f s in: %.1f ms (%s)" % (
                    "", r[0], (r[1] - rows[0][1]) / 1000.0, r[2], parts(r)))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--site", default=os.path.join(ROOT, "build", "test", "web", "site"))
    ap.add_argument("--skip-route", action="store_true")
    ap.add_argument("--skip-first", action="store_true")
    ap.add_argument("--dump", metavar="PREFIX", help="every frame recorded, into PREFIX.1x.json and PREFIX.2x.json")
    a = ap.parse_args()
    if webpage.WHY_NOT:
        print("cannot run: " + webpage.WHY_NOT)
        return 1
    tmp = webpage.tempdir()
    site = webpage.Site(a.site, gzip=True)
    # Frames at the display's rate, as on a tablet: a browser drawing as fast as it can queues
    # frames for the GPU, and the one call that must wait for them would measure the queue.
    browser = webpage.Browser(tmp, paced=True)
    try:
        if not a.skip_first:
            first_visit(browser, site)
        if not a.skip_route:
            for scale in (1, 2):
                route(browser, site, scale, a.dump)
    finally:
        browser.close()
        site.stop()
    return 0


if __name__ == "__main__":
    sys.exit(main())
