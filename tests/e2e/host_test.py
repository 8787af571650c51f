"""The host calls seen in the trace: the banner state each scene asks for, and the store page
behind the game's grown-up gate, headless and in a window (Xvfb)."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
from urllib.parse import parse_qs, urlsplit

from bodyshop_test import OK, TICK, fit_all, to_bodyshop
from e2e import VirtualDisplay, _assets, _bin, read_png, run, xdotool
from homeplay import BUILDINGS, MORE, PLAY, SOUND, TO_MAP, down, frame_of, tap, up

HOME_BUTTON = (950, 720)


def calls_per_scene(tr):
    """[(scene, [host calls made while building it])]: a scene's calls come just before it."""
    out, pending = [], []
    for e in tr.events:
        if e["ev"] == "host":
            pending.append(e["call"])
        elif e["ev"] == "scene":
            out.append((e["name"], pending))
            pending = []
    if pending:
        out.append((None, pending))
    return out


class BannerTest(unittest.TestCase):
    def test_round_trip_through_the_body_shop(self):
        tr = run(to_bodyshop() + fit_all() + tap(TICK) + "wait 3\n" + tap(OK) + "wait 1.5\n")
        self.assertEqual(calls_per_scene(tr), [
            ("HelloWorld", ["hideAd"]),
            ("SelectionScene", ["hideAd", "loadAdmob"]),
            ("BusScene", []),
            ("BodyPartsScene", ["showAd"]),
            ("SelectionScene", ["hideAd", "loadAdmob"]),
        ])

    def test_home_button_hides_the_banner_again(self):
        tr = run(to_bodyshop() + tap(HOME_BUTTON) + "wait 1\n" + "wait 5.5\n" + tap(PLAY)
                 + "wait 3.5\n")
        self.assertEqual([s for s, _ in calls_per_scene(tr)],
                         ["HelloWorld", "SelectionScene", "BusScene", "BodyPartsScene",
                          "HelloWorld", "SelectionScene"])
        self.assertEqual([c for _, c in calls_per_scene(tr)][3:],
                         [["showAd"], ["hideAd"], ["hideAd", "loadAdmob"]])

    def test_the_ride_leaves_the_banner_alone(self):
        tr = run(TO_MAP + tap(BUILDINGS[2]) + "wait 3\n")
        self.assertEqual(calls_per_scene(tr)[-1], ("BusScene", []))


STORE = "https://play.google.com/store/search?q=pub:Quillmoss+Studio"
TITLE_READY = "wait 4.5\n"  # More Games has slid in on the title screen
OPEN_GATE = TITLE_READY + tap(MORE) + "frames 1\n"
# The gate's keys and buttons, at design points: 1 to 5 above, 6 to 9 and 0 below.
PAD = {d: (240 + 136 * ((d - 1) % 5), 358 if 1 <= d <= 5 else 220) for d in range(1, 10)}
PAD[0] = (784, 220)
CLOSE = (884, 652)
CLOSE_SIZE = 86  # round: scaled evenly, by the smaller of the two scale factors
PAD_NAMES = {"gatePad[%d]" % d for d in range(10)}
GATE_NAMES = {"GrownUpGate", "gateShade", "gateCard", "gateAsk", "gateFirst", "gatePlus",
              "gateSecond", "gateEquals", "gateSlots[0]", "gateSlots[1]", "gateClear",
              "gateClose"} | PAD_NAMES
QUESTION = re.compile(r"grown-up gate: (\d+) \+ (\d+), answer (\d+)$")


def centre(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def type_number(n):
    """Two taps on the pad: the tens, then the units."""
    return tap(PAD[n // 10]) + tap(PAD[n % 10])


def wrong(n):
    """A two-digit number that is not n."""
    return n + 1 if n < 99 else 98


class Gate:
    """The grown-up gate as one dump shows it, read from its pictures; None if it is not open."""

    @classmethod
    def read(cls, tr, i=-1, size=(1024, 768)):
        nodes = tr.nodes(i)
        if "GrownUpGate" not in nodes:
            return None
        g = cls()
        dump = tr.dump(i)
        to_design = lambda p: (p[0] * 1024.0 / size[0], p[1] * 768.0 / size[1])
        g.nodes = nodes
        g.first = cls.number(dump, "gateFirst")
        g.second = cls.number(dump, "gateSecond")
        g.keys = {}
        for d in range(10):
            key = nodes["gatePad[%d]" % d]
            if key["image"] != "gate_key_%d.png" % d:
                raise AssertionError("gatePad[%d] shows %r" % (d, key["image"]))
            g.keys[d] = to_design(centre(key["box"]))
        g.clear = to_design(centre(nodes["gateClear"]["box"]))
        g.close = to_design(centre(nodes["gateClose"]["box"]))
        g.typed = [cls.digit(nodes["gateTyped[%d]" % k]) for k in range(2) if "gateTyped[%d]" % k in nodes]
        return g

    @staticmethod
    def digit(node):
        m = re.fullmatch(r"gate_digit_(\d)\.png", node["image"] or "")
        if not m:
            raise AssertionError("%s shows %r, not a digit" % (node["name"], node["image"]))
        return int(m.group(1))

    @classmethod
    def number(cls, dump, parent):
        digits = sorted((n for n in dump if n["parent"] == parent and n["name"] == "digit"),
                        key=lambda n: n["x"])
        if not digits:
            raise AssertionError("no digits under %s" % parent)
        return int("".join(str(cls.digit(d)) for d in digits))

    def sum(self):
        return self.first + self.second


def scene_nodes(tr, i):
    """The scene's nodes of a dump, without the gate's."""
    out, in_gate = [], False
    for n in tr.dump(i):
        if n["name"] == "overlay" and n["parent"] is None:
            in_gate = True
        if not in_gate:
            out.append(n)
    return out


class StorePageTest(unittest.TestCase):
    def check_address(self, url):
        parts = urlsplit(url)
        self.assertEqual(parts.scheme, "https")
        self.assertTrue(parts.hostname)
        self.assertEqual(parts.path, "/store/search")
        self.assertEqual(parts.query, "q=pub:Quillmoss+Studio")
        self.assertEqual(parse_qs(parts.query), {"q": ["pub:Quillmoss Studio"]})

    def test_one_store_call_per_press_on_the_title_screen(self):
        # Back closes the gate each time, so the next press reaches More Games again.
        tr = run(TITLE_READY + (tap(MORE) + "wait 0.5\nkey back\nwait 0.5\n") * 3)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 3)
        for e in store:
            self.check_address(e["arg"])
        self.assertEqual(len({e["arg"] for e in store}), 1)
        self.assertEqual([e["call"] for e in tr.of("host")], ["hideAd"] + ["showMoreApps"] * 3)
        self.assertEqual(tr.of("open_url"), [])

    def test_one_store_call_per_press_on_the_map(self):
        tr = run(TO_MAP + (tap(MORE) + "wait 0.5\nkey back\n") * 2)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 2)
        for e in store:
            self.check_address(e["arg"])
        self.assertEqual(len([l for l in tr.logs() if QUESTION.match(l)]), 2)


class GateTest(unittest.TestCase):
    """More Games opens the game's own gate, headless: no display, window manager or fonts."""

    def test_the_question_is_drawn_from_the_seed(self):
        sums = set()
        for seed in range(1, 13):
            tr = run(OPEN_GATE + "dump\n", seed=seed)
            g = Gate.read(tr)
            self.assertIsNotNone(g, "no gate after More Games (seed %d)" % seed)
            self.assertLessEqual(GATE_NAMES, set(g.nodes))
            self.assertTrue(10 <= g.sum() <= 99, (g.first, g.second))
            self.assertEqual(g.typed, [])
            # The log says the sum; the pad is the same for every question.
            self.assertIn("grown-up gate: %d + %d, answer %d" % (g.first, g.second, g.sum()), tr.logs())
            for d in range(10):
                self.assertAlmostEqual(g.keys[d][0], PAD[d][0], delta=0.5)
                self.assertAlmostEqual(g.keys[d][1], PAD[d][1], delta=0.5)
            self.assertAlmostEqual(g.close[0], CLOSE[0], delta=0.5)
            self.assertAlmostEqual(g.close[1], CLOSE[1], delta=0.5)
            sums.add(g.sum())
            # Drawn above the whole scene, every part of it on screen.
            names = [n["name"] for n in tr.dump()]
            self.assertLess(names.index("moreButton"), names.index("gateShade"))
            for name in GATE_NAMES - {"GrownUpGate", "gateShade"}:
                x0, y0, x1, y1 = g.nodes[name]["box"]
                self.assertTrue(0 <= x0 < x1 <= 1024 and 0 <= y0 < y1 <= 768, name)
        self.assertGreater(len(sums), 8)
        # The seed fixes the question.
        a, b = (Gate.read(run(OPEN_GATE + "dump\n", seed=5)) for _ in range(2))
        self.assertEqual((a.first, a.second), (b.first, b.second))

    def test_only_the_typed_sum_opens_the_store_and_only_once(self):
        for size in ((1024, 768), (1280, 720)):
            g = Gate.read(run(OPEN_GATE + "dump\n", size=size, seed=7), size=size)
            right, bad = g.sum(), wrong(g.sum())
            # Wrong tens or wrong units, the close button, Back: none opens anything. The clear
            # key takes a wrong digit back, and the sum then typed opens the store.
            cases = {
                "right": (type_number(right), 1),
                "wrong units": (type_number(bad if bad // 10 == right // 10 else right - 1), 0),
                "wrong tens": (type_number((right + 10) % 100 if right < 90 else right - 10), 0),
                "cleared": (tap(PAD[(right // 10 + 1) % 10]) + tap(g.clear) + type_number(right), 1),
                "close": (tap(g.close), 0),
                "close after a digit": (tap(PAD[right // 10]) + tap(g.close), 0),
                "back": ("key back\n", 0),
            }
            for case, (action, opened) in cases.items():
                # First touches on the shade, one of them on the sound button under it.
                tr = run(OPEN_GATE + tap((60, 400)) + tap((900, 40)) + "dump\n" + action
                         + "wait 0.5\ndump\n", size=size, seed=7)
                with self.subTest(size=size, case=case):
                    self.assertIsNotNone(Gate.read(tr, 0, size), "a touch outside closed it")
                    self.assertIsNone(Gate.read(tr, 1, size))
                    self.assertEqual([e["url"] for e in tr.of("open_url")], [STORE] * opened)
                    self.assertEqual(len(tr.of("host", call="showMoreApps")), 1)
                    # Nothing under it heard the touches, nor Back: no sound switch, no popup.
                    self.assertEqual(tr.of("music_stop"), [])
                    self.assertEqual(tr.globals()["MUSIC"], 1)
                    self.assertEqual(tr.nodes(1)["exitBox"]["y"], tr.nodes(0)["exitBox"]["y"])
                    self.assertEqual(len(tr.scenes()), 1)
                    said = [l for l in tr.logs() if l.startswith("grown-up gate: ")][1:]
                    if opened:
                        self.assertEqual(said, ["grown-up gate: right answer"])
                        self.assertEqual(tr.first("open_url")["f"],
                                         frame_of(tr, "log", text="grown-up gate: right answer"))
                    elif case.startswith("wrong"):
                        self.assertEqual(said, ["grown-up gate: wrong answer"])
                    else:
                        self.assertEqual(said, ["grown-up gate: closed"])

    def test_the_typed_digits_show_and_the_clear_key_takes_the_last_back(self):
        g = Gate.read(run(OPEN_GATE + "dump\n", seed=7))
        tens = (g.sum() // 10 + 3) % 10
        tr = run(OPEN_GATE + tap(g.clear) + "dump\n" + tap(PAD[tens]) + "dump\n" + tap(g.clear)
                 + "dump\n" + tap(PAD[g.sum() // 10]) + "dump\n", seed=7)
        self.assertEqual([Gate.read(tr, i).typed for i in range(4)], [[], [tens], [], [g.sum() // 10]])
        # A typed digit stands in the first slot, on the card's question strip.
        nodes = tr.nodes(1)
        self.assertEqual(nodes["gateTyped[0]"]["parent"], "gateSlots[0]")
        self.assertEqual(centre(nodes["gateTyped[0]"]["box"]), centre(nodes["gateSlots[0]"]["box"]))
        # Every key press clicks (the sound is on).
        clicks = [e for e in tr.of("effect", file="click.wav") if e["f"] > frame_of(tr, "host", call="showMoreApps")]
        self.assertEqual(len(clicks), 4)

    def test_the_keys_click_only_with_the_sound_on(self):
        g = Gate.read(run(OPEN_GATE + "dump\n", seed=7))
        tr = run(TITLE_READY + tap(SOUND) + "wait 0.5\n" + tap(MORE) + "frames 1\n" + tap(PAD[3])
                 + tap(g.clear) + tap(g.close) + "wait 0.5\n", seed=7)
        self.assertEqual(tr.logs().count("grown-up gate: closed"), 1)
        silenced = frame_of(tr, "music_stop")
        self.assertEqual([e for e in tr.of("effect") if e["f"] > silenced], [])

    def test_after_a_wrong_answer_more_games_only_presses_for_five_seconds(self):
        g = Gate.read(run(OPEN_GATE + "dump\n", seed=7))
        for after, opens in ((299, False), (300, True)):
            # The wrong answer lands in frame F; the press on More Games runs its handler a frame
            # after the touch (a call-back action), `after` frames after F.
            tr = run(OPEN_GATE + type_number(wrong(g.sum())) + "frames %d\n" % (after - 3) + down(MORE)
                     + "frames 4\ndump\n" + up(MORE) + "wait 0.5\ndump\n", seed=7)
            with self.subTest(after=after):
                wrong_at = frame_of(tr, "log", text="grown-up gate: wrong answer")
                pressed = [e["f"] for e in tr.of("log") if e["text"].startswith("onTouchBegan")][-1]
                self.assertEqual(pressed + 1 - wrong_at, after)
                later = [e for e in tr.events if e["f"] > wrong_at]
                calls = [e for e in later if e["ev"] == "host"]
                clicks = [e for e in later if e["ev"] == "effect" and e["file"] == "click.wav"]
                if opens:
                    self.assertEqual(len(calls), 1)
                    self.assertEqual(calls[0]["f"], pressed + 1)
                    self.assertEqual(len(clicks), 1)
                    self.assertIsNotNone(Gate.read(tr))
                else:
                    # Only the press animation.
                    self.assertLess(tr.nodes(0)["moreButton"]["sx"], tr.nodes(1)["moreButton"]["sx"])
                    self.assertEqual(calls, [])
                    self.assertEqual(clicks, [])
                    self.assertIsNone(Gate.read(tr))
                    self.assertEqual([l for l in tr.logs() if QUESTION.match(l)][1:], [])

    def test_the_scene_holds_still_while_the_gate_is_open(self):
        # Play is touched, then More Games 0.5 s later: the change to the map (2 s after Play)
        # waits while the gate is open (a key is pressed and cleared on it meanwhile) and comes
        # on time after it closes.
        g = Gate.read(run(TITLE_READY + tap(PLAY) + "wait 0.5\n" + tap(MORE) + "frames 1\ndump\n"))
        tr = run(TITLE_READY + tap(PLAY) + "wait 0.5\n" + tap(MORE) + "frames 1\ndump\n"
                 + tap(PAD[4]) + tap(g.clear) + "wait 4\ndump\n" + tap(g.close) + "wait 3\n")
        opened = frame_of(tr, "host", call="showMoreApps")
        closed = frame_of(tr, "log", text="grown-up gate: closed")
        before = [{k: v for k, v in n.items() if k not in ("f", "t")} for n in scene_nodes(tr, 0)]
        after = [{k: v for k, v in n.items() if k not in ("f", "t")} for n in scene_nodes(tr, 1)]
        self.assertEqual(before, after, "the scene moved under the gate")
        # No timer, sound or music call of the scene while it was open: only the keys' clicks.
        during = [e for e in tr.events
                  if opened < e["f"] < closed and e["ev"] not in ("log", "node", "globals")]
        self.assertEqual([(e["ev"], e.get("file")) for e in during], [("effect", "click.wav")] * 2,
                         "the scene went on under the gate")
        # Play's timer: 2 s of scene time. The frames held are those between the frame the gate
        # opened in (its timers had run) and the frame it closed in (they run after the touch).
        play = frame_of(tr, "effect", file="start.mp3")
        self.assertEqual(frame_of(tr, "scene", name="SelectionScene") - play,
                         120 + (closed - opened - 1))

    def test_the_gate_on_the_map(self):
        g = Gate.read(run(TO_MAP + tap(MORE) + "frames 1\ndump\n"))
        self.assertIsNotNone(g)
        tr = run(TO_MAP + tap(MORE) + "frames 1\n" + type_number(g.sum()) + "wait 1\n"
                 + tap(BUILDINGS[4]) + "wait 1\n")
        self.assertEqual([e["url"] for e in tr.of("open_url")], [STORE])
        self.assertEqual(tr.scenes()[-1][0], "BusScene")  # the map takes touches again

    def test_the_gate_covers_the_same_share_of_every_screen(self):
        """Each picture stretched with the screen, each axis by itself; the round close button
        by the smaller of the two, on its own design point. The keys are big touch targets that
        never overlap."""
        def shares(size):
            tr = run(OPEN_GATE + "dump\n", size=size, seed=3)
            w, h = size
            nodes = tr.nodes()
            self.assertEqual(nodes["gateShade"]["box"], [0, 0, w, h])
            return {name: [v / (w if k % 2 == 0 else h) for k, v in enumerate(nodes[name]["box"])]
                    for name in GATE_NAMES - {"GrownUpGate", "gateShade"}}

        base = shares((1024, 768))
        for name in PAD_NAMES | {"gateClear"}:
            x0, y0, x1, y1 = base[name]
            self.assertGreaterEqual(min((x1 - x0) * 1024, (y1 - y0) * 768), 100, name)
        for size in ((915, 412), (2048, 1536), (1280, 720), (768, 1024)):
            got = shares(size)
            w, h = size
            even = min(w / 1024.0, h / 768.0)
            for name, box in got.items():
                with self.subTest(size=size, node=name):
                    if name == "gateClose":
                        cx, cy = centre(box)
                        self.assertAlmostEqual(cx, CLOSE[0] / 1024.0, delta=1e-3)
                        self.assertAlmostEqual(cy, CLOSE[1] / 768.0, delta=1e-3)
                        self.assertAlmostEqual((box[2] - box[0]) * w, CLOSE_SIZE * even, delta=0.5)
                        self.assertAlmostEqual((box[3] - box[1]) * h, CLOSE_SIZE * even, delta=0.5)
                    else:
                        for a, b in zip(box, base[name]):
                            self.assertAlmostEqual(a, b, delta=1e-3)
            # No touch target lies over another.
            targets = sorted(PAD_NAMES | {"gateClear", "gateClose"})
            for i, a in enumerate(targets):
                for b in targets[i + 1:]:
                    A, B = got[a], got[b]
                    apart = A[2] <= B[0] or B[2] <= A[0] or A[3] <= B[1] or B[3] <= A[1]
                    self.assertTrue(apart, "%s and %s overlap at %dx%d" % (a, b, w, h))


HAVE_X = all(shutil.which(t) for t in ("Xvfb", "xdotool", "import"))


@unittest.skipUnless(HAVE_X, "needs Xvfb, xdotool and ImageMagick's import")
class WindowGateTest(unittest.TestCase):
    """More Games in a window, with a real click: the gate is drawn in the window, and the
    browser (a stand-in xdg-open) opens once after the right answer."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="snowbus-gate-")
        self.opened = os.path.join(self.tmp, "opened.txt")
        self.bin = os.path.join(self.tmp, "bin")
        os.mkdir(self.bin)
        stub = os.path.join(self.bin, "xdg-open")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> %s\n' % self.opened)
        os.chmod(stub, 0o755)
        self.xvfb = VirtualDisplay()
        self.env = dict(os.environ, DISPLAY=self.xvfb.name, SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=0")  # X libraries keep their own
        self.log = open(os.path.join(self.tmp, "stderr.txt"), "w+")
        self.game = None

    def start(self, path):
        """Starts the game with `path` as its PATH, where the browser is looked for."""
        self.game = subprocess.Popen([_bin(), "--assets", _assets(), "--mute"],
                                     env=dict(self.env, PATH=path),
                                     stdout=subprocess.DEVNULL, stderr=self.log)
        self.window = xdotool(self.env, "search", "--sync", "--onlyvisible", "--name",
                              "^Snow Bus$").split()[0]
        time.sleep(4.5)  # More Games slides in on the title screen

    def tearDown(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.log.close()
        self.xvfb.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def logged(self):
        self.log.seek(0)
        return self.log.read()

    def wait_for_log(self, pattern, count):
        """The count-th match of pattern in the game's log, waiting for it."""
        for _ in range(100):
            found = re.findall(pattern, self.logged())
            if len(found) >= count:
                return found[count - 1]
            time.sleep(0.1)
        self.fail("the game never logged %r (%d)" % (pattern, count))

    def click(self, p):
        """A real click at a design point of the 1024 x 768 window."""
        xdotool(self.env, "mousemove", "--window", self.window, str(int(p[0])), str(int(768 - p[1])))
        xdotool(self.env, "mousedown", "1")
        time.sleep(0.1)
        xdotool(self.env, "mouseup", "1")

    def open_gate(self, count):
        """Presses More Games until the count-th gate opens (a loaded machine runs the game
        behind the clock); the sum it asks."""
        for _ in range(20):
            self.click(MORE)
            for _ in range(20):
                found = re.findall(r"grown-up gate: (\d+) \+ (\d+), answer (\d+)", self.logged())
                if len(found) >= count:
                    first, second, answer = (int(x) for x in found[count - 1])
                    self.assertEqual(first + second, answer)
                    return answer
                time.sleep(0.1)
        self.fail("no grown-up gate after More Games")

    def type_number(self, n):
        for d in (n // 10, n % 10):
            self.click(PAD[d])
            time.sleep(0.2)

    def opened_urls(self, wanted=0):
        """The addresses the stand-in browser got, once `wanted` have come (or 10 s passed)
        and half a second more, for any that should not come."""
        def read():
            if not os.path.exists(self.opened):
                return []
            with open(self.opened) as f:
                return f.read().split()
        for _ in range(100):
            if len(read()) >= wanted:
                break
            time.sleep(0.1)
        time.sleep(0.5)
        return read()

    def test_close_opens_nothing_and_the_right_answer_opens_the_store_once(self):
        self.start(self.bin + os.pathsep + os.environ.get("PATH", ""))
        self.open_gate(1)
        path = os.path.join(self.tmp, "gate.png")
        for _ in range(20):  # the frame that opened it may not be on screen yet
            time.sleep(0.2)
            subprocess.run(["import", "-window", self.window, "PNG24:" + path], env=self.env,
                           check=True, timeout=30)
            strip = read_png(path)[2][768 - 512][172]  # the left end of the question strip
            if strip[2] > strip[0] + 60:
                break
        self.assertGreater(strip[2], strip[0] + 60, "no gate in the window: %r" % (strip,))
        self.click(CLOSE)
        self.wait_for_log(r"grown-up gate: closed", 1)
        self.assertEqual(self.opened_urls(), [])

        self.type_number(self.open_gate(2))
        self.wait_for_log(r"grown-up gate: right answer", 1)
        self.assertEqual(self.opened_urls(1), [STORE])
        self.assertIsNone(self.game.poll(), "the game ended")
        self.assertNotIn("could not open", self.logged())

    def test_without_a_browser_the_log_says_so_once(self):
        self.start(os.path.join(self.tmp, "empty"))  # no xdg-open anywhere
        self.type_number(self.open_gate(1))
        self.wait_for_log(r"could not open https://\S+ in the browser", 1)
        time.sleep(0.5)
        self.assertEqual(len(re.findall(r"could not open", self.logged())), 1)
        # The game goes on: More Games opens the gate again.
        self.open_gate(2)
        self.assertIsNone(self.game.poll(), "the game ended")


if __name__ == "__main__":
    unittest.main()
