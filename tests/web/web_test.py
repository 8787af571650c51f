"""The web build in headless Chromium, served from 127.0.0.1 and driven with real touch events
through the DevTools protocol, with touch emulation and Chromium's background requests off.

- As an app: Chromium finds nothing missing to install it (manifest, icons, favicon, the tags iOS
  reads, the service worker); after one visit it starts with the network gone and every
  destination is played by touch at an iPad's size (1024x768 at 2x), losing and getting back
  its GL context in every scene with the picture as before; a new build replaces the offline
  copy whole on the next start.
- In the browser's life: sound waits for the first touch on the sky, is silent while the page is
  hidden, and the game holds still upright (a page loaded upright waits); a resting finger never
  blocks another; the first touch asks for full screen once; developer parameters count only
  with #test.
- As the desktop's twin: the title frame is the desktop renderer's; the e2e tests' play-throughs
  of every destination give the desktop's trace event for event, played by the script driver in
  the page, and played with real touches at a phone's size (915x412 at 2.625x); a real-time visit
  of the body shop with the grown-up gate, Back and the end of the game.

Skipped, saying why, where emscripten, Chromium or python3-websocket are missing. The emscripten
build lives in the build tree (<build>/web), so only the first run pays for it."""
import gzip
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import threading
import time
import unittest
import urllib.request

import webpage
from webpage import WHY_NOT, Site, compare, read_png, same

SEED = 7
HOLD = 120  # the title screen's frame that is compared (two seconds in)
W, H = 1024, 768
TABLET = ((1024, 768), 2)
PHONE = ((915, 412), 2.625)

SITE = BROWSER = TMP = PHONE_TOUR = None


class Tour(threading.Thread):
    """The tour of every destination by touch on a page of its own, played beside the other
    tests (it is the longest part, and mostly waits for the browser's frames)."""

    def __init__(self, size, scale):
        super().__init__(daemon=True)
        self.size, self.scale = size, scale
        self.site = Site(SITE)
        self.page = BROWSER.page()
        self.trace = self.desktop = self.error = self.loops = None
        self.seconds = 0

    def run(self):
        try:
            script, seed = tour()
            self.page.open(self.site.base, "seed=%d&fixed=1&script=1&pieces=ask" % seed, size=self.size,
                           scale=self.scale)
            self.canvas = self.page.eval("[Module.canvas.width, Module.canvas.height]")
            self.page.start_stepping()
            self.page.eval(LOOP_WATCH)
            started = time.time()
            self.page.play(script)
            self.seconds = time.time() - started
            self.loops = self.page.eval("Module.snowbusAudio.loopWatch")
            self.trace = json.loads(self.page.eval("JSON.stringify(snowbus.trace)"))
            self.desktop = desktop_trace(script, self.size, seed)
        except BaseException as e:  # reported by the test that looks at this tour
            self.error = e
        finally:
            self.page.close_tab()
            self.site.stop()


# Counts the effects the game asks to loop as they start, and those of them whose source loops.
LOOP_WATCH = """(function(a) {
  var w = a.loopWatch = { asked: 0, looping: 0 };
  if (!a.ctx) return;
  var make = a.ctx.createBufferSource.bind(a.ctx);
  a.ctx.createBufferSource = function() {
    var s = make(), start = s.start;
    s.start = function() {
      var v = a.voices.find(function(x) { return x.src === s; });
      if (v && v.loop) { w.asked++; if (s.loop) w.looping++; }
      return start.apply(s, arguments);
    };
    return s;
  };
})(Module.snowbusAudio)"""


def setUpModule():
    global SITE, BROWSER, TMP, PHONE_TOUR
    if WHY_NOT:
        return
    TMP = webpage.tempdir()
    SITE = webpage.build_web()
    BROWSER = webpage.Browser(TMP)
    tour()  # the size test's scripts, taken once
    PHONE_TOUR = Tour(*PHONE)
    PHONE_TOUR.start()


def tearDownModule():
    if PHONE_TOUR:
        PHONE_TOUR.join(600)
    if BROWSER:
        BROWSER.close()
    if TMP:
        shutil.rmtree(TMP, ignore_errors=True)


def desktop_shot(path):
    script = "frames %d\nshot %s\n" % (HOLD, path)
    subprocess.run([os.environ["SNOWBUS_BIN"], "--headless", "--seed", str(SEED), "--size", "%dx%d" % (W, H),
                    "--assets", os.environ["SNOWBUS_ASSETS"], "--script", "-"],
                   input=script.encode(), check=True, stdout=subprocess.DEVNULL)


_PLAYS = []


def plays():
    """The e2e tests' play-throughs of every destination, from the title to OK on the well-done
    note, as (name, script, seed, desktop trace at 1024x768), taken from the tests as they run."""
    if _PLAYS:
        return _PLAYS
    import bodyshop_test
    import busstop_test
    import checkout_test
    import service_repairs_test

    def recorded(module, call):
        real, got = module.run, []

        def run(script, size=(1024, 768), seed=1, args=(), **kw):
            tr = real(script, size=size, seed=seed, args=args, **kw)
            got.append((module.__name__, script, size, seed, args, tr))
            return tr
        module.run = run
        try:
            call()
        finally:
            module.run = real
        name, script, size, seed, args, tr = got[-1]
        assert tuple(args) == () and tuple(size) == (W, H), "a play-through with options the page does not take"
        return name, script, seed, tr

    _PLAYS.extend([
        recorded(checkout_test,
                 lambda: checkout_test.CheckoutTest("test_scan_and_pay_at_1024x768").test_scan_and_pay_at_1024x768()),
        recorded(busstop_test, busstop_test.FullVisitTest.setUpClass),
        recorded(bodyshop_test, lambda: bodyshop_test.BodyShopTest("test_full_visit").full_visit((W, H))),
        recorded(service_repairs_test,
                 lambda: service_repairs_test.Drive("test_drive_timeline_to_the_note_and_ok").drive((W, H))),
    ])
    return _PLAYS


_TOUR = []


def tour():
    """All four destinations in one visit, (script, seed): the size test's scripts, which finish
    every destination on screens of every shape. The gift shop first (its customer's wish is the
    seed's first draw), then each other one from the map its OK leads back to."""
    if _TOUR:
        return _TOUR[0]
    import sizes_test
    script = sizes_test.gift_shop_script()
    for later in (sizes_test.bus_stop_script, sizes_test.body_shop_script, sizes_test.service_script):
        lines = later().splitlines()
        play = next(i for i, l in enumerate(lines) if l.startswith("tap "))  # the title's Play
        script += "\n".join(lines[play + 1:]) + "\n"
    _TOUR.append((script, sizes_test.GIFT_SEED))
    return _TOUR[0]


def desktop_trace(script, size, seed):
    from e2e import run
    return run(script, size=size, seed=seed).events


def assert_same_trace(test, desktop, web, name):
    """Event for event, numbers to within a thousandth; log lines aside (hosts log their own)."""
    a = [e for e in desktop if e.get("ev") != "log"]
    b = [e for e in web if e.get("ev") != "log"]
    for i, (x, y) in enumerate(zip(a, b)):
        if not same(x, y):
            test.fail("%s: event %d differs\n desktop: %s\n browser: %s" % (name, i, x, y))
    test.assertEqual(len(a), len(b), "%s: %d events on the desktop, %d in the browser" % (name, len(a), len(b)))
    print("%s: %d events alike, scenes %s" % (name, len(b), " ".join(e["name"] for e in b if e["ev"] == "scene")))


def finished_every_destination(test, trace, name):
    """The tour's scenes, with every destination's well-done and a return to the map after each."""
    scenes = [e["name"] for e in trace if e["ev"] == "scene"]
    test.assertEqual(scenes, ["HelloWorld", "SelectionScene", "BusScene", "GiftLayer1", "GiftLayer2", "GiftLayer3",
                              "GiftLayer4", "SelectionScene", "BusScene", "CleaningLayer", "SelectionScene",
                              "BusScene", "BodyPartsScene", "SelectionScene", "BusScene", "RepairingScene",
                              "SelectionScene"], name)
    dones = [e for e in trace if e["ev"] == "effect" and e["file"] == "well_done.mp3"]
    test.assertGreaterEqual(len(dones), 4, "%s: %d well-done notes" % (name, len(dones)))
    test.assertEqual([e for e in trace if e["ev"] == "missing_asset"], [])


def pieces(folder):
    """The pieces the game's files come down in (packs.js)."""
    with open(os.path.join(folder, "packs.js"), encoding="utf-8") as f:
        return json.loads(re.search(r"var snowbusPacks = (\[.*\]);", f.read(), re.S).group(1))


def centre(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def png_size(data):
    test = data[:8] == b"\x89PNG\r\n\x1a\n"
    return struct.unpack(">II", data[16:24]) if test else None


class OnItsOwnOrigin(unittest.TestCase):
    """Tests with a web server (an origin, with its own offline copy) and a tab of their own."""

    @classmethod
    def setUpClass(cls):
        cls.site = Site(SITE)
        cls.page = BROWSER.page()

    def tearDown(self):
        # A game left running draws as fast as the browser lets it, and every page's drawing
        # shares the one software GPU: the next test's page would get few frames.
        self.page.call("Page.navigate", url="about:blank")

    @classmethod
    def tearDownClass(cls):
        cls.page.close()
        cls.site.stop()


@unittest.skipIf(WHY_NOT, WHY_NOT or "")
class AppTest(OnItsOwnOrigin):
    """The steps build on one offline copy, in this order."""

    def get(self, path):
        with urllib.request.urlopen(self.site.base + path) as r:
            return r.status, r.headers.get("Content-Type"), r.read()

    def offline_copy(self, page):
        """{cache name: sorted cached paths} of the page's origin."""
        return page.eval("""caches.keys().then(function(keys) {
          return Promise.all(keys.map(function(k) { return caches.open(k).then(function(c) { return c.keys(); })
            .then(function(reqs) { return [k, reqs.map(function(r) { return new URL(r.url).pathname.slice(1); }).sort()]; }); }));
        }).then(function(pairs) { var o = {}; pairs.forEach(function(p) { o[p[0]] = p[1]; }); return o; })""", wait=True)

    def build_list(self, folder):
        with open(os.path.join(folder, "sw.js"), encoding="utf-8") as f:
            text = f.read()
        version = re.search(r'const VERSION = "([0-9a-f]+)";', text).group(1)
        files = json.loads(re.search(r"const FILES = (\[.*?\]);", text, re.S).group(1))
        return version, sorted(f["url"] for f in files)

    def test_1_installs_as_an_app(self):
        page = self.page
        page.open(self.site.base, test=False, size=(W, H))
        # What Chromium checks before it offers to install: nothing missing.
        page.wait_for("navigator.serviceWorker.controller !== null", 60, "the service worker")
        self.assertEqual(page.call("Page.getInstallabilityErrors")["installabilityErrors"], [])
        got = page.call("Page.getAppManifest")
        self.assertEqual(got.get("errors"), [])
        manifest = json.loads(got["data"])
        self.assertEqual((manifest["name"], manifest["short_name"]), ("Snow Bus", "Snow Bus"))
        self.assertEqual(manifest["display"], "fullscreen")
        self.assertEqual(manifest["display_override"], ["fullscreen", "standalone"])
        self.assertEqual(manifest["orientation"], "landscape")
        # The loader's sky, so the splash, the bars and the loading page are one colour.
        loader = page.eval("getComputedStyle(document.getElementById('loader')).backgroundImage")
        for key in ("theme_color", "background_color"):
            r, g, b = (int(manifest[key][i:i + 2], 16) for i in (1, 3, 5))
            self.assertIn("rgb(%d, %d, %d)" % (r, g, b), loader, key)
        sizes = {}
        for icon in manifest["icons"]:
            status, kind, data = self.get(icon["src"])
            self.assertEqual((status, kind), (200, "image/png"), icon["src"])
            w, h = png_size(data)
            self.assertEqual("%dx%d" % (w, h), icon["sizes"], icon["src"])
            sizes.setdefault(icon["purpose"], []).append(w)
        self.assertEqual(sorted(sizes["any"]), [192, 512])
        self.assertEqual(sizes["maskable"], [512])
        status, _, data = self.get("favicon.ico")
        self.assertEqual((status, data[:4]), (200, b"\x00\x00\x01\x00"))
        self.assertEqual(struct.unpack("<H", data[4:6])[0], 3, "favicon sizes")
        # What iOS reads to put it on the home screen.
        tags = page.eval("""[...document.querySelectorAll('meta[name^=apple], link[rel=apple-touch-icon]')]
                            .map(function(e) { return (e.name || e.rel) + '=' + (e.content || e.getAttribute('href')); })""")
        for tag in ("apple-mobile-web-app-capable=yes", "apple-mobile-web-app-title=Snow Bus",
                    "apple-touch-icon=icons/apple_touch_icon.png"):
            self.assertIn(tag, tags)
        status, _, data = self.get("icons/apple_touch_icon.png")
        self.assertEqual(png_size(data), (180, 180))

        # The offline copy: every file the build lists, in the cache of this build's version.
        version, files = self.build_list(SITE)
        self.assertEqual(sorted(f for f in files if not f.startswith(("icons/", "packs/"))),
                         ["favicon.ico", "index.html", "manifest.webmanifest", "packs.js", "snowbus.html",
                          "snowbus.js", "snowbus.wasm"])
        # Every piece of the game's files, the ones streamed after the title too.
        self.assertEqual(sorted(f for f in files if f.startswith("packs/")),
                         sorted(p["url"] for p in pieces(SITE)))
        page.wait_for("caches.has('snowbus-%s')" % version, 60, "the offline copy")
        self.assertTrue(page.eval("navigator.serviceWorker.ready.then(function() { return true; })", wait=True))
        self.assertEqual(self.offline_copy(page), {"snowbus-" + version: files})


    def test_2_offline_every_destination_by_touch_on_a_tablet(self):
        """The network gone, the page starts from its offline copy and every destination is
        played to its well-done with real touches at an iPad's size; in every scene the GL
        context is lost and given back, and the picture comes back as it was. The touches land
        in the frames the desktop's script driver gives them, so the trace is the desktop's."""
        page = self.page
        self.site.stop()
        try:
            size, scale = TABLET
            # Each piece of the files only when the game asks for it: every scene change waits for
            # its piece (here from the offline copy), and the trace is still the desktop's.
            page.open(self.site.base, "seed=%d&fixed=1&script=1&pieces=ask" % tour()[1], size=size, scale=scale)
            self.assertEqual(page.eval("Module.canvas.width"), size[0] * scale, "not drawn at the screen's density")
            page.start_stepping()
            checked = {}

            def lose_and_restore(p):
                scenes = p.eval("snowbus.events('scene')")
                name, since = scenes[-1]["name"], p.eval("snowbus.frame()") - scenes[-1]["f"]
                if name not in checked and since >= 70:  # its fade is over
                    checked[name] = self.context_comes_back(p, name)

            script, seed = tour()
            started = time.time()
            page.play(script, on_wait=lose_and_restore)
            print("the tour by touch at %dx%d x%g: %.0f s" % (size + (scale, time.time() - started)))
            web = json.loads(page.eval("JSON.stringify(snowbus.trace)"))
        finally:
            self.site.start()
        finished_every_destination(self, web, "tablet")
        self.assertEqual(sorted(checked), sorted(set(e["name"] for e in web if e["ev"] == "scene")))
        for name, (mean, far) in sorted(checked.items()):
            print("%s: the picture after a lost context differs by %.2f (%.2f%% of pixels far off)"
                  % (name, mean, 100 * far))
        assert_same_trace(self, desktop_trace(script, size, seed), web, "the tour by touch on a tablet")

    def context_comes_back(self, page, name):
        """Loses the held game's GL context and gives it back; the pictures before and after."""
        tag = os.path.join(TMP, "context-" + name)
        page.draw_held()
        before = page.shot(tag + "-before.png", 0.25)
        said = lambda text: "snowbus.events('log').filter(function(e) { return e.text === '%s'; }).length" % text
        lost, back = page.eval(said("the WebGL context was lost")), page.eval(said("the WebGL context is back"))
        page.eval("var c = Module.canvas; window.snowbusLoseContext = (c.getContext('webgl2') || c.getContext('webgl'))"
                  ".getExtension('WEBGL_lose_context'); snowbusLoseContext.loseContext()")
        page.wait_for("%s > %d" % (said("the WebGL context was lost"), lost), 10, "the lost context")
        gone = page.shot(tag + "-lost.png", 0.25)
        page.eval("snowbusLoseContext.restoreContext()")
        page.wait_for("%s > %d" % (said("the WebGL context is back"), back), 20, "the context back")
        page.eval("new Promise(function(r) { requestAnimationFrame(function() { requestAnimationFrame(r); }); })", wait=True)
        after = page.shot(tag + "-after.png", 0.25)
        self.assertGreater(compare(before, gone)[0], 10, "%s: the context was never lost" % name)
        mean, far = compare(before, after)
        self.assertLess(mean, 0.5, "%s: the picture after a lost context differs (%s-*.png)" % (name, tag))
        self.assertLess(far, 0.005, name)
        return mean, far

    def old_worker(self, watcher):
        """This origin's first worker, as the browser numbers them."""
        versions = [v["versionId"] for e in watcher.events if e["method"] == "ServiceWorker.workerVersionUpdated"
                    for v in e["params"]["versions"] if v["scriptURL"].startswith(self.site.base)]
        return min(versions, key=int) if versions else None

    def test_3_a_new_build_replaces_the_offline_copy_on_the_next_start(self):
        """A new build on the server installs beside the old one while the old one plays; the next
        start runs the new build, from its own cache alone."""
        page = self.page
        old_version, _ = self.build_list(SITE)
        page.open(self.site.base, size=(W, H), test=False)
        self.assertEqual(list(self.offline_copy(page)), ["snowbus-" + old_version])
        # The new build: another page, listed again by the build's own tool.
        new = os.path.join(TMP, "site-new")
        shutil.copytree(SITE, new)
        with open(os.path.join(new, "index.html"), encoding="utf-8") as f:
            page_text = f.read()
        with open(os.path.join(new, "index.html"), "w", encoding="utf-8") as f:
            f.write(page_text.replace("</body>", "<!-- the next build -->\n</body>"))
        subprocess.run([sys.executable, webpage.SITE_TOOL, "--site", new, "--quiet"], check=True)
        new_version, files = self.build_list(new)
        self.assertNotEqual(new_version, old_version)
        self.site.serve(new)
        try:
            # The open page finds it on its next check and installs it beside the old copy.
            page.eval("navigator.serviceWorker.getRegistration().then(function(r) { return r.update(); })", wait=True)
            page.wait_for("caches.has('snowbus-%s')" % new_version, 60, "the new build's copy")
            page.wait_for("navigator.serviceWorker.getRegistration().then(function(r) { return !!r.waiting; })",
                          30, "the new build waiting")
            self.assertEqual(sorted(self.offline_copy(page)), sorted(["snowbus-" + old_version, "snowbus-" + new_version]))
            self.assertNotIn("the next build", page.eval("document.documentElement.outerHTML"),
                             "the running page changed build")
            # The next start: the old page closed (the new build takes over once no page of the
            # old one is left), a new one opened, the network gone.
            watcher = BROWSER.page(BROWSER.first)
            watcher.call("ServiceWorker.enable")
            page.close_tab()
            self.site.stop()
            end = time.time() + 30
            while not any(v.get("status") == "activated" and v["scriptURL"].startswith(self.site.base)
                          and v["versionId"] != self.old_worker(watcher)
                          for e in watcher.events if e["method"] == "ServiceWorker.workerVersionUpdated"
                          for v in e["params"]["versions"]):
                self.assertLess(time.time(), end, "the new build never took over")
                watcher.eval("1")  # the events that came meanwhile
                time.sleep(0.1)
            watcher.close()
            page = self.__class__.page = BROWSER.page()
            page.open(self.site.base, "seed=3", size=(W, H), test=False)
            page.wait_for("snowbus.time() > 1", 30, "the game running")
            self.assertIn("<!-- the next build -->", page.eval("document.documentElement.outerHTML"))
            self.assertEqual(self.offline_copy(page), {"snowbus-" + new_version: files})
            self.assertEqual(page.eval("snowbus.events('missing_asset').length"), 0)
        finally:
            self.site.serve(SITE)
            if not self.site.server:
                self.site.start()


def music_state(page):
    return page.eval("""(function(a) { return { state: a.ctx.state, time: a.ctx.currentTime,
        music: !!(a.music && a.music.src) }; })(Module.snowbusAudio)""")


@unittest.skipIf(WHY_NOT, WHY_NOT or "")
class LifeTest(OnItsOwnOrigin):
    """The page through a tablet's day."""

    SKY = (90, 720)  # the title's sky: nothing there answers a touch


    def test_sound_starts_with_the_first_touch_and_is_silent_while_hidden(self):
        page = self.page
        page.open(self.site.base, size=(W, H), test=False)
        page.wait_game(1.0)
        # Chromium's own rule: no sound before a gesture. The title's music is asked for already.
        self.assertEqual(music_state(page)["state"], "suspended")
        self.assertEqual([e["file"] for e in page.eval("snowbus.events('music')")], ["mainmusic_1.wav"])
        effects = page.eval("snowbus.events('effect').length")
        page.tap(*self.SKY)
        page.wait_for("Module.snowbusAudio.ctx.state === 'running'", 10, "the music to start")
        heard = music_state(page)
        time.sleep(0.5)
        self.assertTrue(heard["music"] and music_state(page)["time"] > heard["time"], "the music is not playing")
        self.assertEqual(page.eval("snowbus.events('effect').length"), effects, "the sky played a sound")

        # The first touch asked for full screen, once: a grown-up who leaves it is left alone.
        self.assertEqual(page.eval("snowbus.fullScreenAsks"), 1)
        page.wait_for("document.fullscreenElement !== null", 5, "full screen")
        page.eval("document.exitFullscreen()", wait=True)
        page.tap(*self.SKY)
        time.sleep(0.3)
        self.assertEqual(page.eval("snowbus.fullScreenAsks"), 1)
        self.assertIsNone(page.eval("document.fullscreenElement"))

        # Hidden: silent, and the game holds still with its music as it was (its trace says
        # nothing of it); shown again, it is heard and goes on.
        events = page.eval("snowbus.trace.length")
        page.visibility(True)
        page.wait_for("Module.snowbusAudio.ctx.state === 'suspended'", 5, "the sound to stop")
        still, sound = page.eval("snowbus.time()"), music_state(page)["time"]
        time.sleep(0.6)
        self.assertEqual(page.eval("snowbus.time()"), still)
        self.assertAlmostEqual(music_state(page)["time"], sound, delta=0.05, msg="sound went on while hidden")
        page.visibility(False)
        page.wait_for("Module.snowbusAudio.ctx.state === 'running'", 5, "the sound back")
        self.assertEqual(page.eval("snowbus.trace.slice(%d).filter(function(e) { return e.ev !== 'log'; }).length"
                                   % events), 0, "the game noticed its sound being stopped")
        page.wait_game(0.3)

    def test_upright_the_game_holds_still_and_a_page_loaded_upright_waits(self):
        page = self.page
        page.open(self.site.base, size=(W, H), test=False)
        page.wait_game(2.0)
        turn = "getComputedStyle(document.getElementById('turn')).display"
        self.assertEqual(page.eval(turn), "none")
        page.tap(*self.SKY)
        page.wait_for("Module.snowbusAudio.ctx.state === 'running'", 10, "the sound")
        page.metrics((H, W))
        page.wait_for("%s === 'flex'" % turn, 5, "the tablet turning")
        page.wait_for("Module.snowbusAudio.ctx.state === 'suspended'", 5, "silence upright")
        still, events = page.eval("snowbus.time()"), page.eval("snowbus.trace.length")
        page.tap(512, 384)  # a touch upright reaches nothing
        time.sleep(0.6)
        self.assertEqual(page.eval("snowbus.time()"), still, "the game ran upright")
        self.assertEqual(page.eval("snowbus.trace.length"), events)
        page.shot(os.path.join(TMP, "upright.png"))
        page.metrics((W, H))
        page.wait_for("%s === 'none'" % turn, 5, "the game back")
        page.wait_game(0.3)
        self.assertEqual(music_state(page)["state"], "running")

        # Loaded upright: the picture, and the game only once turned, at the turned size.
        page.open(self.site.base, size=(H, W), test=False)
        page.wait_for("%s === 'flex'" % turn, 10, "the tablet turning")
        time.sleep(1.0)
        self.assertFalse(page.eval("snowbus.started()"))
        self.assertEqual(page.scenes(), [])
        page.metrics((W, H))
        page.wait_for("snowbus.started()", 10, "the game to start once turned")
        self.assertEqual(page.eval(turn), "none")
        page.wait_game(0.5)
        self.assertEqual(page.scenes(), ["HelloWorld"])
        title = page.nodes()
        self.assertAlmostEqual(title["background"]["x"], W / 2, delta=0.01)
        self.assertAlmostEqual(title["background"]["y"], H / 2, delta=0.01)

    def test_a_resting_finger_never_blocks_another(self):
        page = self.page
        page.open(self.site.base, size=(W, H), test=False)
        page.wait_game(5.6)  # the title's Play is in
        # Two moving fingers: the first keeps the lead, so Play under the second does nothing.
        page.touches("touchStart", [(1, 60, 600)])
        for k in range(12):
            page.touches("touchMove", [(1, 60 + 10 * k, 600)])
            if k == 2:
                page.touches("touchStart", [(1, 60 + 10 * k, 600), (2, 560, 224)])
            time.sleep(0.05)
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        page.wait_game(2.5)
        self.assertEqual(page.scenes(), ["HelloWorld"], "a second finger took a moving finger's lead")
        # A palm resting on the edge while another finger presses Play: Play.
        page.touches("touchStart", [(1, 20, 300)])
        time.sleep(0.8)
        page.touches("touchStart", [(1, 20, 300), (2, 560, 224)])
        time.sleep(0.05)
        page.touches("touchEnd", [(1, 20, 300)])  # the second finger lifts, the palm stays
        page.wait_for("snowbus.events('scene').length > 1", 10, "the map, after Play")
        self.assertEqual(page.scenes()[-1], "SelectionScene")
        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def test_a_finger_the_game_cannot_follow_is_let_go_of(self):
        """A finger on the shop's door button, then the browser cancels its touch (a system
        gesture took it), or the page is hidden with the finger still down: the game is told, and
        lets go of what it held. The button comes back up, the door stays shut, and the next
        finger presses the button at once. Played in frames stepped one by one, so no real time
        counts."""
        import giftplay
        page = self.page
        page.open(self.site.base, "seed=%d&fixed=1&script=1" % SEED, size=(W, H))
        page.start_stepping()
        page.play(giftplay.TO_SHOP)
        self.assertEqual(page.scenes()[-1], "GiftLayer1")
        clicks = "snowbus.events('effect').filter(function(e) { return e.file === 'door_click.wav'; }).length"

        def door_button():
            """The button's pictures, shown or not, once the button itself shows (its hint blinks
            it in and out of sight; a picture is seen only while it shows)."""
            for _ in range(120):
                before = page.eval("snowbus.trace.length")
                page.eval("snowbus.dump()")
                nodes = page.eval("snowbus.trace.slice(%d).filter(function(e) { return e.ev === 'node'; })" % before)
                if [n for n in nodes if n["name"] == "doorButton"][0]["visible"]:
                    return {n["name"]: n["visible"] for n in nodes if n["parent"] == "doorButton"}
                page.run_frames(1)
            self.fail("the door button never showed")

        def cancel():
            page.call("Input.dispatchTouchEvent", type="touchCancel", touchPoints=[])
            return False  # no finger left on the glass

        def hide():
            page.visibility(True)
            page.visibility(False)
            return True  # the finger is still there

        for finger, (how, lose) in enumerate((("the browser cancels it", cancel), ("the page is hidden", hide)), 1):
            with self.subTest(how=how):
                door_button()
                heard = page.eval(clicks)
                page.touches("touchStart", [(finger,) + giftplay.DOOR])
                down = True
                try:
                    page.run_frames(1)
                    self.assertEqual(door_button(), {"normal": False, "pressed": True}, "the touch did not press the door")
                    down = lose()
                    page.run_frames(1)
                    self.assertEqual(door_button(), {"normal": True, "pressed": False},
                                     "the game still holds the finger down")
                finally:
                    if down:  # lifted at last (a finger left on the tab would press in the next tests)
                        page.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
                page.run_frames(30)
                self.assertEqual(page.eval(clicks), heard, "a finger the game let go of opened the door")
                self.assertEqual(page.scenes()[-1], "GiftLayer1")

    def test_the_music_plays_at_the_volume_the_game_sets(self):
        """The title's music is set to 0.3 of full; the page's music goes through a gain at
        that value, not at full strength."""
        page = self.page
        page.open(self.site.base, "seed=%d&fixed=1&script=1" % SEED, size=(W, H))
        page.start_stepping()
        page.run_frames(2)
        asked = page.eval("snowbus.events('music_volume')")
        self.assertTrue(asked, "the title set no music volume")
        self.assertAlmostEqual(asked[-1]["value"], 0.3)
        self.assertAlmostEqual(page.eval("Module.snowbusAudio.musicGain.gain.value"), asked[-1]["value"], delta=1e-6)

    def test_developer_parameters_count_only_when_testing(self):
        page = self.page
        note = "getComputedStyle(document.getElementById('testnote')).display"
        # A shared or bookmarked address with them: a game that plays.
        page.open(self.site.base, "hold=5&script=1&fixed=1", test=False)
        page.wait_for("snowbus.frame() > 30", 20, "the game to run")
        self.assertEqual(page.eval(note), "none")
        self.assertIn("the address's developer parameters are left alone: they count only with #test at its end",
                      [e["text"] for e in page.eval("snowbus.events('log')")])
        # Opened for testing, they hold the game, and the page says so.
        page.open(self.site.base, "hold=5&fixed=1")
        page.wait_for("snowbus.held()", 20, "the hold")
        self.assertEqual(page.eval("snowbus.frame()"), 5)
        self.assertEqual(page.eval(note), "block")
        self.assertIn("held at frame 5", page.eval("document.getElementById('testnote').textContent"))
        page.eval("snowbus.release(true)")
        page.wait_for("snowbus.frame() > 30", 20, "the game to go on")
        self.assertEqual(page.eval(note), "none")
        page.open(self.site.base, "script=1")
        page.wait_for("snowbus.held()", 20, "the page waiting for scripts")
        self.assertIn("snowbus.script", page.eval("document.getElementById('testnote').textContent"))
        self.assertEqual(page.eval("snowbus.frame()"), 0)


@unittest.skipIf(WHY_NOT, WHY_NOT or "")
class WebGameTest(OnItsOwnOrigin):
    """The page as the desktop's twin."""


    def type_the_sum(self):
        """Presses More Games and types the gate's sum with touches; the gate's nodes."""
        dt = self.page
        before = dt.eval("snowbus.trace.length")
        dt.tap(125, 40)
        ask = dt.wait_for("snowbus.trace.slice(%d).filter(function(e) { return e.ev === 'log' && "
                          "/^grown-up gate: \\d+ \\+/.test(e.text); }).map(function(e) { return e.text; })[0]"
                          % before, 10, "the grown-up gate")
        m = re.match(r"grown-up gate: (\d+) \+ (\d+), answer (\d+)$", ask)
        self.assertIsNotNone(m, ask)
        answer = int(m.group(3))
        self.assertEqual(int(m.group(1)) + int(m.group(2)), answer)
        dt.wait_game(0.5)
        gate = self.page.nodes()
        for digit in (answer // 10, answer % 10):
            dt.tap(*centre(gate["gatePad[%d]" % digit]["box"]))
            dt.wait_game(0.3)
        return gate

    def visible_links(self):
        """The links a finger could follow on the page now, as [href, rectangle]."""
        return self.page.eval("Array.prototype.filter.call(document.querySelectorAll('a'), function(a) {"
                            "  var r = a.getBoundingClientRect(); return r.width > 0 && r.height > 0; })"
                            ".map(function(a) { var r = a.getBoundingClientRect();"
                            "  return [a.getAttribute('href'), [r.left, r.top, r.right, r.bottom]]; })")

    def test_title_to_map_to_body_shop_and_its_finish_with_touch(self):
        dt = self.page
        # The pieces of the game's files come only when the game asks for them, as on a network
        # too slow to stream them ahead: the title comes after the first piece alone. A first
        # visit: the offline copy an earlier test left on this origin would hand every piece over
        # at once, whatever the network.
        dt.call("Storage.clearDataForOrigin", origin=self.site.base.rstrip("/"),
                storageTypes="service_workers,cache_storage")
        dt.call("Network.enable")
        dt.call("Network.setCacheDisabled", cacheDisabled=True)
        dt.open(self.site.base, "seed=%d&fixed=1&hold=%d&pieces=ask" % (SEED, HOLD), size=(W, H))
        dt.wait_for("snowbus.frame() >= %d" % HOLD, 60, "the title screen")
        loaded = [e["params"]["requestId"] for e in dt.events if e["method"] == "Network.loadingFinished"]
        urls = {e["params"]["requestId"]: e["params"]["request"]["url"] for e in dt.events
                if e["method"] == "Network.requestWillBeSent"}
        dt.call("Network.disable")
        sent = [urls[r] for r in loaded if r in urls and urls[r].startswith(self.site.base)]
        packed = 0
        for url in sent:
            path = os.path.join(SITE, url[len(self.site.base):].split("?")[0].split("#")[0] or "index.html")
            with open(path, "rb") as f:
                packed += len(gzip.compress(f.read(), 6))
        print("before the title: %d files, %.2f MB gzipped" % (len(sent), packed / 1e6))
        self.assertLessEqual(packed, 2e6, sent)
        self.assertEqual([p["done"] for p in dt.eval("snowbus.pieces.list")], [True] + [False] * (len(pieces(SITE)) - 1))

        # The held title frame against the desktop renderer's shot of the same frame.
        shot = os.path.join(TMP, "web.png")
        web = dt.shot(shot)
        desk = os.path.join(TMP, "desktop.png")
        desktop_shot(desk)
        mean, far = compare(web, read_png(desk))
        print("title frame %d: mean difference %.2f, %.2f%% of pixels far off" % (HOLD, mean, 100 * far))
        self.assertLess(mean, 0.25, "the browser's title screen differs from the desktop's (%s, %s)" % (shot, desk))
        self.assertLess(far, 0.003)

        self.assertEqual(self.page.scenes(), ["HelloWorld"])
        title = self.page.nodes()
        self.assertIn("playButton", title)
        self.assertEqual(title["background"]["image"], "bg_home.png")
        self.assertAlmostEqual(title["background"]["x"], 512, delta=0.01)
        self.assertEqual(dt.eval("snowbus.events('host').map(function(e) { return e.call; })"), ["hideAd"])

        # From here on real time, as a child plays it.
        dt.eval("snowbus.release(false)")
        dt.wait_for("snowbus.time() >= 5.6", 30, "the end of the title's intro")
        dt.tap(560, 224)  # Play
        dt.wait_for("snowbus.events('scene').length >= 2", 20, "the map")
        self.assertEqual(self.page.scenes()[1], "SelectionScene")
        # The map's buttons are in once its fade and slide-ins are over.
        dt.wait_game(4.5)

        # A hidden page is the game in the background: its clock stops and nothing happens until
        # the page is shown again, when it goes on where it was.
        visibility = dt.visibility
        visibility(True)
        paused_at, events = dt.eval("snowbus.time()"), dt.eval("snowbus.trace.length")
        time.sleep(1.0)
        self.assertEqual(dt.eval("snowbus.time()"), paused_at, "the game ran while the page was hidden")
        self.assertEqual(dt.eval("snowbus.trace.length"), events)
        visibility(False)
        dt.wait_game(0.2)

        # More Games: the game's grown-up gate, the sum typed on its pad, then the store page in a
        # new tab. Asked with "noopener", Chromium answers null even when the tab opens; the
        # stand-in does the same, and gives a tab to a call without it.
        dt.eval("window.opened = []; window.tabs = []; window.open = function(u, t, f) {"
                "  opened.push([u, t || null, f || null]);"
                "  if (/noopener/.test(f || '')) return null;"
                "  var tab = {opener: window}; tabs.push(tab); return tab; }")
        gate = self.type_the_sum()
        url = dt.wait_for("snowbus.events('open_url').map(function(e) { return e.url; })[0]", 10, "the store page")
        self.assertTrue(url.startswith("https://") and "/store/search?q=" in url, url)
        dt.wait_for("opened.length > 0", 5, "a new tab")
        self.assertEqual(dt.eval("opened"), [[url, "_blank", None]])
        self.assertTrue(dt.eval("tabs.length === 1 && tabs[0].opener === null"), "the new tab keeps this page")
        # The tab opened: the gate is gone and no link is left on the page.
        dt.wait_game(0.5)
        self.assertNotIn("GrownUpGate", self.page.nodes())
        self.assertEqual(self.visible_links(), [])

        # Now the tab does not open: the page's link lies in the card, where the pad was. The tap
        # that typed the last digit does not follow it; the next touch takes it away.
        dt.eval("window.open = function(u, t, f) { opened.push([u, t || null, f || null]); return null; }")
        gate = self.type_the_sum()
        dt.wait_for("snowbus.events('log').some(function(e) { return e.text === 'grown-up gate: store link offered'; })",
                    10, "the store link")
        dt.wait_game(0.5)
        links = self.visible_links()
        self.assertEqual([href for href, _ in links], [url])
        x0, y0, x1, y1 = gate["gateCard"]["box"]
        left, top, right, bottom = links[0][1]
        self.assertTrue(x0 <= left < right <= x1 and H - y1 <= top < bottom <= H - y0, (links, x0, y0, x1, y1))
        self.assertNotIn("grown-up gate: store link followed", [e["text"] for e in dt.eval("snowbus.events('log')")])
        dt.tap(60, 400)
        dt.wait_for("snowbus.events('log').slice(-1)[0].text === 'grown-up gate: closed'", 10, "the gate to close")
        self.assertEqual(self.visible_links(), [])
        self.assertEqual(len(dt.eval("opened")), 2)
        dt.wait_game(0.5)

        # The Back key and the browser's back gesture both open the exit popup; Not now closes it.
        for opener in ("Escape", "history"):
            if opener == "Escape":
                dt.key()
            else:
                dt.eval("history.back()")
            dt.wait_game(0.5)
            box = self.page.nodes()["exitBox"]
            self.assertAlmostEqual(box["y"], 384, delta=1, msg="%s did not open the popup" % opener)
            dt.tap(609.5, 316)  # Not now
            dt.wait_game(0.5)
            self.assertGreater(self.page.nodes()["exitBox"]["y"], 768, "Not now left the popup open")

        # Straight to a place whose files are still to come, on a slow network (1.5 Mbit/s,
        # 150 ms): the loading bar over the map, then the ride; the bar over the ride, then the
        # place, with nothing missing.
        dt.call("Network.enable")
        dt.call("Network.setCacheDisabled", cacheDisabled=True)
        dt.call("Network.emulateNetworkConditions", offline=False, latency=150, downloadThroughput=187500,
                uploadThroughput=187500)
        bar = "getComputedStyle(document.getElementById('loader')).display === 'flex' && !!Module._snowbus_waiting()"
        dt.tap(165, 372)  # the body shop
        for waited in ("ride", "bodyshop"):
            dt.wait_for(bar, 60, "the loading bar for the %s" % waited)
            self.assertEqual(dt.eval("snowbus.pieces.bar"), waited)
            # The game holds still while it waits.
            still = dt.eval("snowbus.frame()")
            time.sleep(0.2)
            if dt.eval("!!Module._snowbus_waiting()"):
                self.assertEqual(dt.eval("snowbus.frame()"), still)
            dt.wait_for("!(%s)" % bar, 60, "the %s's files" % waited)
            self.assertTrue(dt.eval("snowbus.pieces.arrived('%s')" % waited))
        dt.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1,
                uploadThroughput=-1)
        dt.call("Network.setCacheDisabled", cacheDisabled=False)
        dt.call("Network.disable")
        # About 7 s of game time; on a busy machine the page draws slowly and its game time runs
        # behind the wall clock, so the bound is generous.
        dt.wait_for("snowbus.events('scene').length >= 4", 120, "the ride and the body shop")
        self.assertEqual(self.page.scenes(), ["HelloWorld", "SelectionScene", "BusScene", "BodyPartsScene"])
        self.assertEqual(dt.eval("snowbus.events('missing_asset').length"), 0)
        calls = dt.eval("snowbus.events('host').map(function(e) { return e.call; })")
        self.assertEqual(calls[-1], "showAd")
        start = (dt.eval("snowbus.frame()"), time.time())
        dt.wait_game(2.5)  # the shop's fade and its category column
        # Reported, not asserted: the speed of a shared machine is no test result.
        frames = (dt.eval("snowbus.frame()") - start[0]) / (time.time() - start[1])
        print("body shop: about %.0f frames a second, %d draw calls and %.1f ms of the game's own work a frame"
              % (frames, dt.eval("snowbus.drawCalls()"), dt.eval("snowbus.frameMs()")))
        shop = self.page.nodes()
        self.assertIn("homeButton", shop)
        self.assertEqual(shop["exitBox"]["image"], "box.png")

        # Every part fitted with touches, the tick, the well-done note with its fireworks, OK.
        buttons = {"back": (92, 535), "front": (92, 425), "tyre": (92, 315), "window": (92, 205)}
        slots = [(241, 550), (241, 458), (241, 366), (241, 274), (241, 180)]
        parts = {"back": ("backPart", "part_%d.png"), "front": ("frontPart", "frontpart_%d.png"),
                 "tyre": ("tyres", "tire_%d.png"), "window": ("windows", "window_%d.png")}
        choices = [("back", 1), ("front", 2), ("tyre", 3), ("window", 4)]
        for category, k in choices:
            dt.tap(*buttons[category])
            dt.wait_game(0.3)
            dt.tap(*slots[k])
            dt.wait_game(1.0)  # the lock after a fit and the re-arm
        fitted = self.page.nodes()
        for category, k in choices:
            name, image = parts[category]
            self.assertEqual(fitted[name]["image"], image % k, category)
        dt.tap(950, 570)  # the tick
        dt.wait_game(3.0)
        done = self.page.nodes()
        self.assertAlmostEqual(done["wellDoneNote"]["x"], 512, delta=1)
        self.assertAlmostEqual(done["wellDoneNote"]["y"], 384, delta=1)
        self.assertEqual(done["fireworks[0]"]["type"], "particles")
        self.assertIn("well_done.mp3", [e["file"] for e in dt.eval("snowbus.events('effect')")])
        dt.tap(512, 285)  # OK
        dt.wait_for("snowbus.events('scene').length >= 5", 60, "the map after OK")
        self.assertEqual(self.page.scenes()[-1], "SelectionScene")
        self.assertEqual(dt.eval("snowbus.events('missing_asset').length"), 0)


        # Sound: the effects the game asked for were decoded and started in Web Audio.
        effects = dt.eval("snowbus.events('effect').length")
        self.assertGreater(effects, 0)
        self.assertEqual(dt.eval("Module.snowbusAudio.ctx.state"), "running")
        self.assertGreater(dt.eval("Module.snowbusAudio.plays"), 0)
        self.assertTrue(dt.eval("Module.snowbusAudio.music && !!Module.snowbusAudio.music.src"),
                        "the title music never started")

        # Exit from the map goes home; Exit at home ends the game, and the page offers to start again.
        for expect in ("HelloWorld", None):
            dt.wait_game(2.0)
            dt.key()
            dt.wait_game(0.5)
            dt.tap(414.5, 316)  # Exit
            if expect:
                dt.wait_for("snowbus.events('scene').slice(-1)[0].name === '%s'" % expect, 10, "home")
        dt.wait_for("snowbus.ended", 10, "the end of the game")
        self.assertEqual(dt.eval("getComputedStyle(document.getElementById('again')).display"), "flex")
        self.assertEqual(dt.eval("snowbus.events('end').length"), 1)
        self.assertFalse(dt.eval("!!Module.snowbusAudio.music || Module.snowbusAudio.voices.length > 0"),
                         "sound went on after the game ended")

    def test_a_blocked_store_tab_gives_a_link_inside_the_card_for_a_while(self):
        """Played by scripts, the pad's touches carry no user gesture, so Chromium's popup blocker
        really keeps the store's tab from opening: the page's link then lies over the gate's card
        in place of the pad, and goes with the next touch, after a few seconds, or once followed
        (a click the test keeps from leaving the page)."""
        dt = self.page
        dt.open(self.site.base, "seed=%d&fixed=1&script=1" % SEED, size=(W, H))
        # Tabs of this test's own origin (the other tests' windows come and go beside it).
        pages = lambda: len([t for t in dt.call("Target.getTargets")["targetInfos"]
                             if t["type"] == "page" and t["url"].startswith(self.site.base)])
        tabs = pages()
        dt.eval("document.getElementById('storeLink').addEventListener('click', function(e) {"
                "  e.preventDefault(); window.followed = (window.followed || 0) + 1; })")

        def script(text):
            self.assertTrue(dt.eval("snowbus.script(%s)" % json.dumps(text)),
                            dt.eval("snowbus.events('log').map(function(e) { return e.text; }).slice(-3)"))

        def logs():
            return [e["text"] for e in dt.eval("snowbus.events('log')") if e["text"].startswith("grown-up gate: ")]

        def offer(first):
            """Opens the gate and types its sum; the gate's nodes then."""
            script(("wait 4.5\n" if first else "") + "tap 125 40\nframes 1\n")
            answer = int(re.search(r"answer (\d+)$", logs()[-1]).group(1))
            gate = self.page.nodes()
            for digit in (answer // 10, answer % 10):
                script("tap %g %g\n" % centre(gate["gatePad[%d]" % digit]["box"]))
            self.assertEqual(logs()[-2:], ["grown-up gate: right answer", "grown-up gate: store link offered"])
            return self.page.nodes()

        for end in ("touch", "time", "followed"):
            with self.subTest(end=end):
                opened = len(dt.eval("snowbus.events('open_url')"))
                nodes = offer(end == "touch")
                self.assertEqual(len(dt.eval("snowbus.events('open_url')")), opened + 1)
                self.assertEqual(pages(), tabs, "a tab opened after all")
                links = self.visible_links()
                self.assertEqual(len(links), 1, links)
                href, (left, top, right, bottom) = links[0]
                self.assertEqual(href, dt.eval("snowbus.events('open_url').slice(-1)[0].url"))
                # Over the game's own picture of it, inside the card (points y up, the page y down).
                def page_box(name):
                    x0, y0, x1, y1 = nodes[name]["box"]
                    return [x0, H - y1, x1, H - y0]
                for a, b in zip([left, top, right, bottom], page_box("gateLink")):
                    self.assertAlmostEqual(a, b, delta=1.0)
                card = page_box("gateCard")
                self.assertTrue(card[0] <= left < right <= card[2] and card[1] <= top < bottom <= card[3],
                                (links[0], card))
                for d in range(10):
                    self.assertFalse(nodes["gatePad[%d]" % d]["visible"])
                if end == "touch":
                    script("tap 60 400\n")  # on the shade, beside the card
                    self.assertEqual(logs()[-1], "grown-up gate: closed")
                elif end == "time":
                    script("wait 7.9\n")
                    self.assertEqual(len(self.visible_links()), 1)
                    script("wait 0.2\n")
                    self.assertEqual(logs()[-1], "grown-up gate: store link timed out")
                else:
                    touches = len([l for l in dt.eval("snowbus.events('log')") if l["text"].startswith("onTouchBegan")])
                    self.page.tap((left + right) / 2, H - (top + bottom) / 2)
                    dt.wait_for("window.followed === 1", 10, "the click on the link")
                    dt.wait_for("snowbus.events('log').slice(-1)[0].text === 'grown-up gate: store link followed'",
                                10, "the gate to close")
                    # The link took the touch: the game under it got none.
                    self.assertEqual(len([l for l in dt.eval("snowbus.events('log')")
                                          if l["text"].startswith("onTouchBegan")]), touches)
                self.assertEqual(self.visible_links(), [])
                self.assertIsNone(dt.eval("document.getElementById('storeLink').getAttribute('href')"))
                self.assertNotIn("GrownUpGate", self.page.nodes())
                script("wait 0.5\n")
        self.assertEqual(pages(), tabs)

    def test_every_destinations_play_through_gives_the_desktops_trace(self):
        """The end-to-end play-throughs of every destination, from the title to OK on its
        well-done note, played in the page on the same 1/60 s clock with the same seed: the trace
        (scenes, effects, music, host calls, dumps of the scene graph) is the desktop's, frame for
        frame. The scripts are the e2e tests' own, taken from them as they run, and one of them
        again with a second finger down on top of the first."""
        import fingers_test
        name, script, size, seed, args, trace = fingers_test.fingered("body shop")
        self.assertEqual((tuple(args), tuple(size)), ((), (W, H)), "a play-through with options the page does not take")
        for name, script, seed, desktop in plays() + [(name, script, seed, trace)]:
            with self.subTest(play=name):
                self.page.open(self.site.base, "seed=%d&fixed=1&script=1" % seed, size=(W, H))
                before = self.page.eval("snowbus.trace.length")
                self.assertTrue(self.page.eval("snowbus.script(%s)" % json.dumps(script)),
                                self.page.eval("snowbus.events('log').map(function(e) { return e.text; }).slice(-3)"))
                web = json.loads(self.page.eval("JSON.stringify(snowbus.trace)"))
                self.assertEqual(before, len([e for e in web if e["f"] == 0]), "the page ran frames of its own")
                assert_same_trace(self, desktop.events, web, name)
                scenes = [e["name"] for e in web if e["ev"] == "scene"]
                self.assertEqual(scenes[-1], "SelectionScene", "%s did not end on the map: %s" % (name, scenes))

    def test_every_destination_by_touch_on_a_phone(self):
        """The tour of every destination with real touches on a phone held sideways (played beside
        the other tests), each touch in the frame the desktop's script driver gives it. A touch
        lands on the screen's pixels (2.625 of them to the page's point here), so it may fall a
        fraction of a point from where the script says: the tour finishes every destination as
        on the desktop at that size, if not every rub on the same frame."""
        size, scale = PHONE
        PHONE_TOUR.join(900)
        self.assertFalse(PHONE_TOUR.is_alive(), "the phone's tour never ended")
        if PHONE_TOUR.error:
            raise PHONE_TOUR.error
        self.assertEqual(PHONE_TOUR.canvas, [round(size[0] * scale), round(size[1] * scale)],
                         "not drawn at the screen's density")
        print("the tour by touch at %dx%d x%g: %.0f s" % (size + (scale, PHONE_TOUR.seconds)))
        # The wipers, the tools, the steps: an effect asked to loop goes on until it is stopped.
        self.assertGreater(PHONE_TOUR.loops["asked"], 0, "no looping effect started on the tour")
        self.assertEqual(PHONE_TOUR.loops["looping"], PHONE_TOUR.loops["asked"], "effects asked to loop played once")
        finished_every_destination(self, PHONE_TOUR.desktop, "the desktop at the phone's size")
        finished_every_destination(self, PHONE_TOUR.trace, "phone")
        for ev in ("scene", "host", "music"):
            self.assertEqual([(e["name"] if ev == "scene" else e.get("call", e.get("file"))) for e in PHONE_TOUR.trace
                              if e["ev"] == ev],
                             [(e["name"] if ev == "scene" else e.get("call", e.get("file"))) for e in PHONE_TOUR.desktop
                              if e["ev"] == ev], ev)


if __name__ == "__main__":
    unittest.main()
