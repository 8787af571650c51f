"""What the browser tests share: the web build, a little web server per origin, one headless
Chromium with touch emulation and its background requests off, and a page driven through the
DevTools protocol with real input (touches, keys), stepped frame by frame where a play must be
exact.

Nothing here leaves 127.0.0.1: every host but that one resolves to nothing."""
import base64
import gzip
import http.server
import io
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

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
SITE_TOOL = os.path.join(ROOT, "platform", "web", "site.py")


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
    # Niced and on half the processors (or what SNOWBUS_JOBS allows): the other tests run beside
    # this build, some of them timed against a real window.
    jobs = str(max(1, int(os.environ.get("SNOWBUS_JOBS") or os.cpu_count() or 2) // 2))
    quiet(["nice", "-n", "15", "cmake", "--build", WEB_BUILD, "-j", jobs], env)
    return os.path.join(WEB_BUILD, "site")


class Site:
    """A static web server for one folder on 127.0.0.1: one origin. It can stop (the network
    gone), start again on the same port, and serve another folder (a new build deployed)."""

    class Handler(http.server.SimpleHTTPRequestHandler):
        extensions_map = dict(http.server.SimpleHTTPRequestHandler.extensions_map,
                              **{".wasm": "application/wasm", ".webmanifest": "application/manifest+json"})

        def __init__(self, request, client, server):
            super().__init__(request, client, server, directory=server.folder)

        def translate_path(self, path):
            # The folder of the moment: a browser connects ahead of its requests, and a request
            # that comes after a new build was put up is the new build's.
            self.directory = self.server.folder
            return super().translate_path(path)

        def log_message(self, *args):
            pass

        def end_headers(self):
            self.send_header("Cache-Control", "no-cache")
            super().end_headers()

        def send_head(self):
            # A server that packs what it sends (as most do): gzip where the browser takes it.
            if not self.server.gzip or "gzip" not in self.headers.get("Accept-Encoding", ""):
                return super().send_head()
            path = self.translate_path(self.path)
            if os.path.isdir(path):
                path = os.path.join(path, "index.html")
            try:
                with open(path, "rb") as f:
                    data = gzip.compress(f.read(), 6)
            except OSError:
                return super().send_head()
            self.send_response(200)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            return io.BytesIO(data)

    def __init__(self, folder, gzip=False):
        self.folder = folder
        self.gzip = gzip
        self.port = 0
        self.server = None
        self.start()

    def start(self):
        http.server.ThreadingHTTPServer.allow_reuse_address = True
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), Site.Handler)
        self.server.folder = self.folder
        self.server.gzip = self.gzip
        self.server.daemon_threads = True
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def stop(self):
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def serve(self, folder):
        self.folder = folder
        if self.server:
            self.server.folder = folder

    @property
    def base(self):
        return "http://127.0.0.1:%d/" % self.port


class Browser:
    """One headless Chromium for every test: software GL, touch emulation, sound muted but
    played (the default autoplay rule, so sound waits for a gesture), background requests off,
    every address but 127.0.0.1 unresolvable. Frames are not held to 60 a second, so a page on
    the fixed clock plays faster than real time."""

    def __init__(self, tmp, paced=False):
        """`paced`: frames come at the display's rate, as on a device (a bench), rather than as
        fast as the browser can make them."""
        flags = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--remote-debugging-port=0", "--remote-allow-origins=*",
                 "--user-data-dir=" + os.path.join(tmp, "profile"), "--no-first-run", "--no-default-browser-check",
                 "--disable-background-networking", "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
                 "--mute-audio", "about:blank"]
        if not paced:
            flags[-2:-2] = ["--disable-frame-rate-limit", "--disable-gpu-vsync"]
        if os.geteuid() == 0:
            flags.insert(0, "--no-sandbox")  # Chromium refuses to run its sandbox as root
        self.process = subprocess.Popen([CHROMIUM] + flags, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(tmp, "profile", "DevToolsActivePort")
        end = time.time() + 30
        while not os.path.exists(port_file) and time.time() < end:
            time.sleep(0.1)
        time.sleep(0.2)
        with open(port_file) as f:
            self.port = int(f.readline())
        pages = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % self.port))
        self.first = next(p for p in pages if p.get("type") == "page")["id"]
        self.browser = DevTools(json.load(urllib.request.urlopen(
            "http://127.0.0.1:%d/json/version" % self.port))["webSocketDebuggerUrl"])

    def page(self, target=None):
        """A page of its own (a new tab, or the first one)."""
        if target is None:
            # A window of its own: a tab behind another is hidden, and its frames stop.
            target = self.browser.call("Target.createTarget", url="about:blank", newWindow=True)["targetId"]
        return Page(self, target)

    def close(self):
        self.browser.close()
        self.process.terminate()
        self.process.wait(timeout=20)


class DevTools:
    """The least of the DevTools protocol: commands on one target, answered in order; events kept."""

    def __init__(self, url):
        self.ws = websocket.create_connection(url, timeout=120, suppress_origin=True)
        self.next_id = 0
        self.events = []
        # The browser's own connection serves tests on several threads: one call at a time.
        self.lock = threading.Lock()

    def call(self, method, **params):
        with self.lock:
            self.next_id += 1
            self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
            while True:
                msg = json.loads(self.ws.recv())
                if msg.get("id") == self.next_id:
                    if "error" in msg:
                        raise AssertionError("%s: %s" % (method, msg["error"]))
                    return msg.get("result", {})
                if "method" in msg:
                    self.events.append(msg)

    def eval(self, expression, wait=False):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=wait)
        if "exceptionDetails" in r:
            raise AssertionError("%s: %s" % (expression, r["exceptionDetails"]))
        return r["result"].get("value")

    def wait_for(self, expression, timeout=30.0, what=None):
        end = time.time() + timeout
        while time.time() < end:
            value = self.eval(expression, wait=True)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("timed out waiting for %s" % (what or expression))

    def close(self):
        self.ws.close()


# Steps the page frame by frame: hold at frame n and resolve once it is there.
RUN_TO = """window.snowbusRunTo = function(n, draw) {
  return new Promise(function(done) {
    snowbus.hold(n, draw);
    var check = function() { if (snowbus.frame() >= n) done(snowbus.frame()); else requestAnimationFrame(check); };
    check();
  });
};"""


class Page(DevTools):
    def __init__(self, browser, target):
        super().__init__("ws://127.0.0.1:%d/devtools/page/%s" % (browser.port, target))
        self.browser = browser
        self.target = target
        self.size = (1024, 768)
        self.call("Page.enable")
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.runs = 0

    def close_tab(self):
        self.close()
        self.browser.browser.call("Target.closeTarget", targetId=self.target)

    def metrics(self, size, scale=1, mobile=True):
        self.size = size
        self.call("Emulation.setDeviceMetricsOverride", width=size[0], height=size[1], deviceScaleFactor=scale,
                  mobile=mobile)

    def open(self, base, query="", test=True, size=None, scale=1, ready=True, streamed=True):
        """Opens the page at `size` (CSS pixels) and `scale` (device pixels each); `query` holds
        the developer parameters, which count with #test only. Once it is ready, waits for every
        piece of the game's files to come down too (`streamed`), unless they come only when asked
        for (pieces=ask): a play by script cannot wait for one."""
        if size:
            self.metrics(size, scale)
        self.runs += 1  # a new address each time, so it is a new load and not a jump in the page
        url = base + "?run=%d%s%s" % (self.runs, "&" + query if query else "", "#test" if test else "")
        self.call("Page.navigate", url=url)
        if ready:
            self.wait_for("window.snowbus && snowbus.ready", 60, "the page")
            if streamed and not (test and "pieces=ask" in query):
                self.wait_for("snowbus.pieces.allArrived()", 60, "every piece of the game's files")

    def point(self, x, y):
        """A design point (y up, as in the game's scripts) on the page, in CSS pixels."""
        w, h = self.size
        return x * w / 1024.0, h - y * h / 768.0

    def touches(self, kind, points):
        """One touch event with the given fingers: [(id, design x, design y)]."""
        pts = []
        for finger, x, y in points:
            px, py = self.point(x, y)
            pts.append({"x": px, "y": py, "id": finger})
        self.call("Input.dispatchTouchEvent", type=kind, touchPoints=pts)

    def tap(self, x, y, finger=1):
        self.touches("touchStart", [(finger, x, y)])
        time.sleep(0.05)
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def key(self, key="Escape", code=27):
        for kind in ("keyDown", "keyUp"):
            self.call("Input.dispatchKeyEvent", type=kind, key=key, code=key, windowsVirtualKeyCode=code)

    def wait_game(self, seconds, stall=20.0):
        """Until the game's own clock has run `seconds` further. A loaded machine may draw only a
        few frames a second, so the wait lasts as long as frames keep coming; it fails once none
        has come for `stall` seconds, saying what the page was doing."""
        until = self.eval("snowbus.time()") + seconds
        frame, moved = self.eval("snowbus.frame()"), time.time()
        while True:
            now, at = self.eval("[snowbus.time(), snowbus.frame()]")
            if now >= until:
                return
            if at != frame:
                frame, moved = at, time.time()
            elif time.time() - moved > stall:
                state = self.eval("JSON.stringify({hidden: document.hidden, ended: !!snowbus.ended, "
                                  "logs: snowbus.events('log').slice(-3).map(function(e) { return e.text; })})")
                raise AssertionError("timed out waiting for %g s of game time: no frame for %g s at game "
                                     "time %.2f (frame %d), %s" % (seconds, stall, now, at, state))
            time.sleep(0.05)

    def scenes(self):
        return [e["name"] for e in self.eval("snowbus.events('scene')")]

    def nodes(self):
        """The scene graph now, by node name."""
        before = self.eval("snowbus.trace.length")
        self.eval("snowbus.dump()")
        dumped = self.eval("snowbus.trace.slice(%d).filter(function(e) { return e.ev === 'node'; })" % before)
        return {n["name"]: n for n in dumped if n.get("name")}

    def visibility(self, hidden):
        """The page hidden (another app in front, the screen off) or shown again."""
        self.eval("Object.defineProperty(document, 'hidden', {configurable: true, get: function() { return %s; }});"
                  "Object.defineProperty(document, 'visibilityState', {configurable: true, get: function() { return '%s'; }});"
                  "document.dispatchEvent(new Event('visibilitychange'))"
                  % ("true" if hidden else "false", "hidden" if hidden else "visible"))

    def draw_held(self):
        """The frame the game holds at, drawn (a stepping test draws nothing on its way)."""
        self.eval("snowbusRunTo(snowbus.frame(), true).then(function() { return new Promise(function(r) {"
                  " requestAnimationFrame(function() { requestAnimationFrame(r); }); }); })", wait=True)

    def shot(self, path, scale=1.0):
        """A PNG of the page as it shows now, `scale` of its CSS size (the held game's note left out)."""
        self.eval("document.getElementById('testnote').style.visibility = 'hidden'")
        w, h = self.size
        data = self.call("Page.captureScreenshot", format="png",
                         clip={"x": 0, "y": 0, "width": w, "height": h, "scale": scale})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        return read_png(path)

    # ---- stepping: real touches, each in the frame a headless script gives it -----------------

    def start_stepping(self):
        """The page was opened with script=1 (no frame of its own): from here it runs only the
        frames asked for."""
        self.eval(RUN_TO)
        self.frame = None

    def run_frames(self, n, draw=False):
        """n frames further, and held there; drawn only if asked (a picture costs a lot more)."""
        if self.frame is None:
            self.frame = self.eval("snowbus.frame()")
        self.frame += n
        got = self.eval("snowbusRunTo(%d, %s)" % (self.frame, "true" if draw else "false"), wait=True)
        if got != self.frame:
            raise AssertionError("ran to frame %s, not %d" % (got, self.frame))

    def play(self, script, on_wait=None):
        """Plays an e2e script with real touch and key events: every touch goes in while the game
        holds between two frames, so it lands in the frame the desktop's script driver gives it.
        `on_wait(page)` is called before each wait, while the game holds."""
        for step in steps(script):
            kind = step[0]
            if kind == "run":
                self.run_frames(step[1])
            elif kind == "wait":
                # In short stretches, so nothing of a few seconds passes unseen by on_wait.
                left = step[1]
                while left > 0:
                    if on_wait:
                        on_wait(self)
                    self.run_frames(min(left, 30))
                    left -= 30
            elif kind == "dump":
                self.eval("snowbus.dump()")
            elif kind == "key":
                self.key()
            elif kind == "end":
                self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
            else:
                self.touches(kind, [(1, step[1], step[2])])


def frames_for(seconds):
    return int(math.ceil(seconds * 60 - 1e-6))


def steps(script):
    """An e2e script (the desktop's script language) as touch events and frames, in the order and
    frames the desktop's script driver gives them."""
    out = []
    last = None

    def finger(kind, x, y):
        nonlocal last
        if kind == "end":
            # A lift lands where the finger last was; one that lifts elsewhere moves there first.
            if last != (x, y):
                out.append(("touchMove", x, y))
            out.append(("end",))
            last = None
        else:
            out.append((kind, x, y))
            last = (x, y)
        out.append(("run", 1))

    for n, raw in enumerate(script.splitlines(), 1):
        words = raw.split("#")[0].split()
        if not words:
            continue
        name, args = words[0], [float(w) for w in words[1:]] if words[0] != "key" else []
        if name == "wait":
            out.append(("wait", frames_for(args[0])))
        elif name == "frames":
            out.append(("wait", int(args[0])))
        elif name == "down":
            finger("touchStart", *args)
        elif name == "move":
            finger("touchMove", *args)
        elif name == "up":
            finger("end", *args)
        elif name == "tap":
            finger("touchStart", *args)
            finger("end", *args)
        elif name == "drag":
            x1, y1, x2, y2, s = args
            finger("touchStart", x1, y1)
            k = frames_for(s)
            for i in range(1, k + 1):
                t = i / float(k)
                finger("touchMove", x1 + (x2 - x1) * t, y1 + (y2 - y1) * t)
            finger("end", x2, y2)
        elif name == "dump":
            out.append(("dump",))
        elif name == "key":
            out.append(("key",))
            out.append(("run", 1))
        else:
            raise AssertionError("script line %d: %r is not played with touches" % (n, raw))
    return out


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


def same(x, y):
    if isinstance(x, dict) and isinstance(y, dict):
        return x.keys() == y.keys() and all(same(x[k], y[k]) for k in x)
    if isinstance(x, list) and isinstance(y, list):
        return len(x) == len(y) and all(same(p, q) for p, q in zip(x, y))
    if isinstance(x, (int, float)) and isinstance(y, (int, float)) and not isinstance(x, bool):
        return abs(x - y) <= 1e-3
    return x == y


def tempdir():
    return tempfile.mkdtemp(prefix="snowbus-web-")
