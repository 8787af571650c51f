"""The web build in headless Chromium: it builds with emscripten, is served from 127.0.0.1, and is
driven with real touch events through the DevTools protocol from the title screen to the map,
into the body shop and through it to the well-done note and back to the map, home and out; and the e2e tests'
play-throughs of every destination, played in the page on the fixed clock, give the desktop's
trace event for event. The page's trace tells which scenes ran and what the scene graph holds; the
title screen's picture is compared with the desktop renderer's shot of the same frame.

Skipped, saying why, where emscripten, Chromium or python3-websocket are missing. The emscripten
build lives in the build tree (<build>/web), so only the first run pays for it."""
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
from e2e import read_png  # noqa: E402

try:
    import websocket  # python3-websocket
except ImportError:  # pragma: no cover - reported as a skip
    websocket = None

CHROMIUM = shutil.which("chromium") or shutil.which("chromium-browser") or shutil.which("google-chrome")
EMCMAKE = shutil.which("emcmake")
WHY_NOT = None
if not EMCMAKE:
    WHY_NOT = "emscripten (emcmake) is not installed: apt-get install emscripten"
elif not CHROMIUM:
    WHY_NOT = "Chromium is not installed: apt-get install chromium"
elif websocket is None:
    WHY_NOT = "python3-websocket is not installed for %s: apt-get install python3-websocket" % sys.executable

BUILD = os.environ.get("SNOWBUS_BUILD", os.path.join(ROOT, "build", "test"))
WEB_BUILD = os.path.join(BUILD, "web")
SEED = 7
HOLD = 120  # the title screen's frame that is compared (two seconds in)
W, H = 1024, 768


def quiet(command, env):
    """Runs a build step; its output is shown only when it fails."""
    r = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if r.returncode != 0:
        sys.stdout.write(r.stdout.decode(errors="replace"))
        raise AssertionError("%s failed (%d)" % (" ".join(command), r.returncode))


def build_web():
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    for k in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
        env.pop(k, None)
    if not os.path.exists(os.path.join(WEB_BUILD, "CMakeCache.txt")):
        quiet([EMCMAKE, "cmake", "-S", os.path.join(ROOT, "platform", "web"), "-B", WEB_BUILD,
               "-DCMAKE_BUILD_TYPE=Release", "-DSNOWBUS_ASSETS=" + os.path.join(BUILD, "assets")], env)
    # Niced and on half the processors: the other tests run beside this build, some of them timed
    # against a real window.
    jobs = str(max(1, (os.cpu_count() or 2) // 2))
    quiet(["nice", "-n", "15", "cmake", "--build", WEB_BUILD, "-j", jobs], env)
    return os.path.join(WEB_BUILD, "site")


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map, **{".wasm": "application/wasm"})

    def log_message(self, *args):
        pass


class DevTools:
    """The least of the DevTools protocol: commands on one page, answered in order."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self.next_id = 0

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            msg = json.loads(self.ws.recv())
            if msg.get("id") == self.next_id:
                if "error" in msg:
                    raise AssertionError("%s: %s" % (method, msg["error"]))
                return msg.get("result", {})

    def eval(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in r:
            raise AssertionError("%s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30.0, what=None):
        end = time.time() + timeout
        while time.time() < end:
            value = self.eval(expression)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % (what or expression))

    def wait_game(self, seconds):
        """Until the game's own clock has run `seconds` further (it runs on real time)."""
        until = self.eval("snowbus.time()") + seconds
        self.wait_for("snowbus.time() >= %f" % until, 10 + 4 * seconds, "%g s of game time" % seconds)

    def touch(self, x, y):
        """A tap of one finger at design point (x, y): y up, as in the game's scripts."""
        point = [{"x": x * W / 1024.0, "y": H - y * H / 768.0, "id": 1}]
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=point)
        time.sleep(0.05)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def close(self):
        self.ws.close()


def desktop_shot(path):
    script = "frames %d\nshot %s\n" % (HOLD, path)
    subprocess.run([os.environ["SNOWBUS_BIN"], "--headless", "--seed", str(SEED), "--size", "%dx%d" % (W, H),
                    "--assets", os.environ["SNOWBUS_ASSETS"], "--script", "-"],
                   input=script.encode(), check=True, stdout=subprocess.DEVNULL)


def compare(a, b):
    """(mean difference per channel, share of pixels off by more than 24 in some channel)."""
    (wa, ha, ra), (wb, hb, rb) = a, b
    if (wa, ha) != (wb, hb):
        raise AssertionError("sizes differ: %dx%d and %dx%d" % (wa, ha, wb, hb))
    total = far = n = 0
    for y in range(0, ha, 2):
        for x in range(0, wa, 2):
            pa, pb = ra[y][x], rb[y][x]
            d = (abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2]))
            total += sum(d)
            far += max(d) > 24
            n += 1
    return total / (3.0 * n), far / float(n)


@unittest.skipIf(WHY_NOT, WHY_NOT or "")
class WebGameTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.mkdtemp(prefix="snowbus-web-")
        out = build_web()
        handler = functools.partial(QuietHandler, directory=out)
        cls.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        threading.Thread(target=cls.server.serve_forever, daemon=True).start()
        cls.base = "http://127.0.0.1:%d/" % cls.server.server_address[1]

        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--autoplay-policy=no-user-gesture-required", "--remote-debugging-port=0",
                 "--remote-allow-origins=*", "--user-data-dir=" + os.path.join(cls.tmp, "profile"),
                 "--window-size=%d,%d" % (W, H), "--no-first-run", "--no-default-browser-check",
                 "--mute-audio", "--disable-background-networking",
                 "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1", "about:blank"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium refuses to run its sandbox as root
        cls.browser = subprocess.Popen([CHROMIUM] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(cls.tmp, "profile", "DevToolsActivePort")
        end = time.time() + 30
        while not os.path.exists(port_file) and time.time() < end:
            time.sleep(0.1)
        with open(port_file) as f:
            port = int(f.readline())
        import urllib.request
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
        page = next(p for p in pages if p.get("type") == "page")
        cls.dt = DevTools(page["webSocketDebuggerUrl"])
        cls.dt.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        cls.dt.call("Page.enable")

    @classmethod
    def tearDownClass(cls):
        if getattr(cls, "dt", None):
            cls.dt.close()
        if getattr(cls, "browser", None):
            cls.browser.terminate()
            cls.browser.wait(timeout=20)
        if getattr(cls, "server", None):
            cls.server.shutdown()
        shutil.rmtree(cls.tmp, ignore_errors=True)

    def open_page(self, query, size=(W, H)):
        self.dt.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=1,
                     mobile=False)
        self.dt.call("Page.navigate", url=self.base + "?" + query)
        self.dt.wait_for("window.snowbus && snowbus.ready", 60, "the page")

    def scenes(self):
        return [e["name"] for e in self.dt.eval("snowbus.events('scene')")]

    def nodes(self):
        """The scene graph now, by node name."""
        before = self.dt.eval("snowbus.trace.length")
        self.dt.eval("snowbus.dump()")
        dumped = self.dt.eval("snowbus.trace.slice(%d).filter(function(e) { return e.ev === 'node'; })" % before)
        return {n["name"]: n for n in dumped if n.get("name")}

    def type_the_sum(self):
        """Presses More Games and types the gate's sum with touches; the gate's nodes."""
        dt = self.dt
        before = dt.eval("snowbus.trace.length")
        dt.touch(125, 40)
        ask = dt.wait_for("snowbus.trace.slice(%d).filter(function(e) { return e.ev === 'log' && "
                          "/^grown-up gate: \\d+ \\+/.test(e.text); }).map(function(e) { return e.text; })[0]"
                          % before, 10, "the grown-up gate")
        m = re.match(r"grown-up gate: (\d+) \+ (\d+), answer (\d+)$", ask)
        self.assertIsNotNone(m, ask)
        answer = int(m.group(3))
        self.assertEqual(int(m.group(1)) + int(m.group(2)), answer)
        dt.wait_game(0.5)
        gate = self.nodes()
        for digit in (answer // 10, answer % 10):
            dt.touch(*centre(gate["gatePad[%d]" % digit]["box"]))
            dt.wait_game(0.3)
        return gate

    def visible_links(self):
        """The links a finger could follow on the page now, as [href, rectangle]."""
        return self.dt.eval("Array.prototype.filter.call(document.querySelectorAll('a'), function(a) {"
                            "  var r = a.getBoundingClientRect(); return r.width > 0 && r.height > 0; })"
                            ".map(function(a) { var r = a.getBoundingClientRect();"
                            "  return [a.getAttribute('href'), [r.left, r.top, r.right, r.bottom]]; })")

    def test_title_to_map_to_body_shop_and_its_finish_with_touch(self):
        dt = self.dt
        self.open_page("seed=%d&fixed=1&hold=%d" % (SEED, HOLD))
        dt.wait_for("snowbus.frame() >= %d" % HOLD, 60, "the title screen")

        # The held title frame against the desktop renderer's shot of the same frame.
        shot = os.path.join(self.tmp, "web.png")
        with open(shot, "wb") as f:
            import base64
            f.write(base64.b64decode(dt.call("Page.captureScreenshot", format="png")["data"]))
        desk = os.path.join(self.tmp, "desktop.png")
        desktop_shot(desk)
        mean, far = compare(read_png(shot), read_png(desk))
        print("title frame %d: mean difference %.2f, %.2f%% of pixels far off" % (HOLD, mean, 100 * far))
        self.assertLess(mean, 0.25, "the browser's title screen differs from the desktop's (%s, %s)" % (shot, desk))
        self.assertLess(far, 0.003)

        self.assertEqual(self.scenes(), ["HelloWorld"])
        title = self.nodes()
        self.assertIn("playButton", title)
        self.assertEqual(title["background"]["image"], "bg_home.png")
        self.assertAlmostEqual(title["background"]["x"], 512, delta=0.01)
        self.assertEqual(dt.eval("snowbus.events('host').map(function(e) { return e.call; })"), ["hideAd"])

        # From here on real time, as a child plays it.
        dt.eval("snowbus.release(false)")
        dt.wait_for("snowbus.time() >= 5.6", 30, "the end of the title's intro")
        dt.touch(560, 224)  # Play
        dt.wait_for("snowbus.events('scene').length >= 2", 20, "the map")
        self.assertEqual(self.scenes()[1], "SelectionScene")
        # The map's buttons are in once its fade and slide-ins are over.
        dt.wait_game(4.5)

        # A hidden page is the game in the background: its clock stops and nothing happens until
        # the page is shown again, when it goes on where it was.
        def visibility(hidden):
            dt.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: function() { return %s; }});"
                    "Object.defineProperty(document, 'visibilityState', {configurable: true, get: function() { return '%s'; }});"
                    "document.dispatchEvent(new Event('visibilitychange'))" % ("true" if hidden else "false",
                                                                               "hidden" if hidden else "visible"))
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
        self.assertNotIn("GrownUpGate", self.nodes())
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
        dt.touch(60, 400)
        dt.wait_for("snowbus.events('log').slice(-1)[0].text === 'grown-up gate: closed'", 10, "the gate to close")
        self.assertEqual(self.visible_links(), [])
        self.assertEqual(len(dt.eval("opened")), 2)
        dt.wait_game(0.5)

        # The Back key and the browser's back gesture both open the exit popup; Not now closes it.
        for opener in ("Escape", "history"):
            if opener == "Escape":
                for kind in ("keyDown", "keyUp"):
                    dt.call("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape",
                            windowsVirtualKeyCode=27)
            else:
                dt.eval("history.back()")
            dt.wait_game(0.5)
            box = self.nodes()["exitBox"]
            self.assertAlmostEqual(box["y"], 384, delta=1, msg="%s did not open the popup" % opener)
            dt.touch(609.5, 316)  # Not now
            dt.wait_game(0.5)
            self.assertGreater(self.nodes()["exitBox"]["y"], 768, "Not now left the popup open")

        dt.touch(165, 372)  # the body shop
        dt.wait_for("snowbus.events('scene').length >= 4", 30, "the ride and the body shop")
        self.assertEqual(self.scenes(), ["HelloWorld", "SelectionScene", "BusScene", "BodyPartsScene"])
        calls = dt.eval("snowbus.events('host').map(function(e) { return e.call; })")
        self.assertEqual(calls[-1], "showAd")
        start = (dt.eval("snowbus.frame()"), time.time())
        dt.wait_game(2.5)  # the shop's fade and its category column
        # Reported, not asserted: the speed of a shared machine is no test result.
        frames = (dt.eval("snowbus.frame()") - start[0]) / (time.time() - start[1])
        print("body shop: about %.0f frames a second, %d draw calls and %.1f ms of the game's own work a frame"
              % (frames, dt.eval("snowbus.drawCalls()"), dt.eval("snowbus.frameMs()")))
        shop = self.nodes()
        self.assertIn("homeButton", shop)
        self.assertEqual(shop["exitBox"]["image"], "box.png")

        # Every part fitted with touches, the tick, the well-done note with its fireworks, OK.
        buttons = {"back": (92, 535), "front": (92, 425), "tyre": (92, 315), "window": (92, 205)}
        slots = [(241, 550), (241, 458), (241, 366), (241, 274), (241, 180)]
        parts = {"back": ("backPart", "part_%d.png"), "front": ("frontPart", "frontpart_%d.png"),
                 "tyre": ("tyres", "tire_%d.png"), "window": ("windows", "window_%d.png")}
        choices = [("back", 1), ("front", 2), ("tyre", 3), ("window", 4)]
        for category, k in choices:
            dt.touch(*buttons[category])
            dt.wait_game(0.3)
            dt.touch(*slots[k])
            dt.wait_game(1.0)  # the lock after a fit and the re-arm
        fitted = self.nodes()
        for category, k in choices:
            name, image = parts[category]
            self.assertEqual(fitted[name]["image"], image % k, category)
        dt.touch(950, 570)  # the tick
        dt.wait_game(3.0)
        done = self.nodes()
        self.assertAlmostEqual(done["wellDoneNote"]["x"], 512, delta=1)
        self.assertAlmostEqual(done["wellDoneNote"]["y"], 384, delta=1)
        self.assertEqual(done["fireworks[0]"]["type"], "particles")
        self.assertIn("well_done.mp3", [e["file"] for e in dt.eval("snowbus.events('effect')")])
        dt.touch(512, 285)  # OK
        dt.wait_for("snowbus.events('scene').length >= 5", 10, "the map after OK")
        self.assertEqual(self.scenes()[-1], "SelectionScene")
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
            dt.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape", windowsVirtualKeyCode=27)
            dt.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape", windowsVirtualKeyCode=27)
            dt.wait_game(0.5)
            dt.touch(414.5, 316)  # Exit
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
        dt = self.dt
        self.open_page("seed=%d&fixed=1&script=1" % SEED)
        pages = lambda: len([t for t in dt.call("Target.getTargets")["targetInfos"] if t["type"] == "page"])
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
            gate = self.nodes()
            for digit in (answer // 10, answer % 10):
                script("tap %g %g\n" % centre(gate["gatePad[%d]" % digit]["box"]))
            self.assertEqual(logs()[-2:], ["grown-up gate: right answer", "grown-up gate: store link offered"])
            return self.nodes()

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
                    self.dt.touch((left + right) / 2, H - (top + bottom) / 2)
                    dt.wait_for("window.followed === 1", 10, "the click on the link")
                    dt.wait_for("snowbus.events('log').slice(-1)[0].text === 'grown-up gate: store link followed'",
                                10, "the gate to close")
                    # The link took the touch: the game under it got none.
                    self.assertEqual(len([l for l in dt.eval("snowbus.events('log')")
                                          if l["text"].startswith("onTouchBegan")]), touches)
                self.assertEqual(self.visible_links(), [])
                self.assertIsNone(dt.eval("document.getElementById('storeLink').getAttribute('href')"))
                self.assertNotIn("GrownUpGate", self.nodes())
                script("wait 0.5\n")
        self.assertEqual(pages(), tabs)

    def test_every_destinations_play_through_gives_the_desktops_trace(self):
        """The end-to-end play-throughs of every destination, from the title to OK on its
        well-done note, played in the page on the same 1/60 s clock with the same seed: the trace
        (scenes, effects, music, host calls, dumps of the scene graph) is the desktop's, frame for
        frame. The scripts are the e2e tests' own, taken from them as they run, and one of them
        again with a second finger down on top of the first."""
        import bodyshop_test
        import busstop_test
        import checkout_test
        import fingers_test
        import service_repairs_test

        plays = []

        def recorded(module, call):
            real = module.run

            def run(script, size=(1024, 768), seed=1, args=(), **kw):
                tr = real(script, size=size, seed=seed, args=args, **kw)
                plays.append((module.__name__, script, size, seed, args, tr))
                return tr
            module.run = run
            try:
                call()
            finally:
                module.run = real
            return plays[-1]

        runs = [
            recorded(bodyshop_test, lambda: bodyshop_test.BodyShopTest("test_full_visit").full_visit((W, H))),
            recorded(busstop_test, busstop_test.FullVisitTest.setUpClass),
            recorded(service_repairs_test,
                     lambda: service_repairs_test.Drive("test_drive_timeline_to_the_note_and_ok").drive((W, H))),
            recorded(checkout_test,
                     lambda: checkout_test.CheckoutTest("test_scan_and_pay_at_1024x768").test_scan_and_pay_at_1024x768()),
            # Scripts that name fingers: a second one, always ignored, on top of the first.
            fingers_test.fingered("body shop"),
        ]
        for name, script, size, seed, args, desktop in runs:
            with self.subTest(play=name):
                self.assertEqual(tuple(args), (), "a play-through with options the page does not take")
                self.open_page("seed=%d&fixed=1&script=1" % seed, size)
                before = self.dt.eval("snowbus.trace.length")
                self.assertTrue(self.dt.eval("snowbus.script(%s)" % json.dumps(script)),
                                self.dt.eval("snowbus.events('log').map(function(e) { return e.text; }).slice(-3)"))
                web = self.dt.eval("JSON.stringify(snowbus.trace)")
                web = json.loads(web)
                self.assertEqual(before, len([e for e in web if e["f"] == 0]), "the page ran frames of its own")
                self.assert_same_trace(desktop.events, web, name)

    def assert_same_trace(self, desktop, web, name):
        """Event for event, numbers to within a thousandth; log lines aside (hosts log their own)."""
        a = [e for e in desktop if e.get("ev") != "log"]
        b = [e for e in web if e.get("ev") != "log"]
        for i, (x, y) in enumerate(zip(a, b)):
            if not same(x, y):
                self.fail("%s: event %d differs\n desktop: %s\n browser: %s" % (name, i, x, y))
        self.assertEqual(len(a), len(b), "%s: %d events on the desktop, %d in the browser" % (name, len(a), len(b)))
        print("%s: %d events alike, scenes %s" % (name, len(b), " ".join(e["name"] for e in b if e["ev"] == "scene")))
        scenes = [e["name"] for e in b if e["ev"] == "scene"]
        self.assertEqual(scenes[-1], "SelectionScene", "%s did not end on the map: %s" % (name, scenes))


def centre(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def same(x, y):
    if isinstance(x, dict) and isinstance(y, dict):
        return x.keys() == y.keys() and all(same(x[k], y[k]) for k in x)
    if isinstance(x, list) and isinstance(y, list):
        return len(x) == len(y) and all(same(p, q) for p, q in zip(x, y))
    if isinstance(x, (int, float)) and isinstance(y, (int, float)) and not isinstance(x, bool):
        return abs(x - y) <= 1e-3
    return x == y


if __name__ == "__main__":
    unittest.main()
