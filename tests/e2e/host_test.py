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
from homeplay import BUILDINGS, MORE, PLAY, TO_MAP, frame_of, tap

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
GATE_NAMES = {"GrownUpGate", "gateShade", "gateCard", "gateAsk", "gateFirst", "gatePlus",
              "gateSecond", "gateEquals", "gateQuery", "gateAnswers[0]", "gateAnswers[1]",
              "gateAnswers[2]", "gateClose"}


def centre(box):
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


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
        g.answers = [cls.number(dump, "gateAnswerNumbers[%d]" % k) for k in range(3)]
        g.points = [to_design(centre(nodes["gateAnswers[%d]" % k]["box"])) for k in range(3)]
        g.close = to_design(centre(nodes["gateClose"]["box"]))
        return g

    @staticmethod
    def number(dump, parent):
        digits = sorted((n for n in dump if n["parent"] == parent and n["name"] == "digit"),
                        key=lambda n: n["x"])
        if not digits:
            raise AssertionError("no digits under %s" % parent)
        out = ""
        for d in digits:
            m = re.fullmatch(r"gate_digit_(\d)\.png", d["image"] or "")
            if not m:
                raise AssertionError("%s shows %r, not a digit" % (parent, d["image"]))
            out += m.group(1)
        return int(out)

    def right(self):
        return self.answers.index(self.first + self.second)

    def wrong(self):
        return next(k for k in range(3) if k != self.right())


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
        self.assertEqual(len([l for l in tr.logs() if l.startswith("grown-up gate: ") and "+" in l]), 2)


class GateTest(unittest.TestCase):
    """More Games opens the game's own gate, headless: no display, window manager or fonts."""

    def test_the_question_is_drawn_from_the_seed_and_the_right_answer_moves(self):
        places, sums = set(), set()
        for seed in range(1, 13):
            tr = run(OPEN_GATE + "dump\n", seed=seed)
            g = Gate.read(tr)
            self.assertIsNotNone(g, "no gate after More Games (seed %d)" % seed)
            self.assertLessEqual(GATE_NAMES, set(g.nodes))
            for n in (g.first, g.second):
                self.assertTrue(10 <= n <= 99, n)
            self.assertEqual(g.answers.count(g.first + g.second), 1, g.answers)
            self.assertEqual(len(set(g.answers)), 3, g.answers)
            self.assertIn("grown-up gate: %d + %d, answers %d %d %d"
                          % ((g.first, g.second) + tuple(g.answers)), tr.logs())
            places.add(g.right())
            sums.add((g.first, g.second))
            # Drawn above the whole scene, every part of it on screen.
            names = [n["name"] for n in tr.dump()]
            self.assertLess(names.index("moreButton"), names.index("gateShade"))
            for name in GATE_NAMES - {"GrownUpGate", "gateShade"}:
                x0, y0, x1, y1 = g.nodes[name]["box"]
                self.assertTrue(0 <= x0 < x1 <= 1024 and 0 <= y0 < y1 <= 768, name)
        self.assertEqual(places, {0, 1, 2}, "the right answer always in the same places")
        self.assertGreater(len(sums), 6)
        # The seed fixes the question and the order of the answers.
        a, b = (Gate.read(run(OPEN_GATE + "dump\n", seed=5)) for _ in range(2))
        self.assertEqual((a.first, a.second, a.answers), (b.first, b.second, b.answers))

    def test_only_the_right_answer_opens_the_store_and_only_once(self):
        for size in ((1024, 768), (1280, 720)):
            g = Gate.read(run(OPEN_GATE + "dump\n", size=size, seed=7), size=size)
            # Outside the buttons, the wrong answer, the close button, Back: none opens anything.
            cases = {
                "right": (tap(g.points[g.right()]), 1),
                "wrong": (tap(g.points[g.wrong()]), 0),
                "close": (tap(g.close), 0),
                "back": ("key back\n", 0),
            }
            for case, (action, opened) in cases.items():
                # First touches on the shade, one of them on the sound button under it.
                tr = run(OPEN_GATE + tap((100, 400)) + tap((900, 40)) + "dump\n" + action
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
                    if opened:
                        self.assertEqual(tr.first("open_url")["f"],
                                         frame_of(tr, "log", text="grown-up gate: right answer"))

    def test_the_scene_holds_still_while_the_gate_is_open(self):
        # Play is touched, then More Games 0.5 s later: the change to the map (2 s after Play)
        # waits while the gate is open and comes on time after it closes.
        g = Gate.read(run(TITLE_READY + tap(PLAY) + "wait 0.5\n" + tap(MORE) + "frames 1\ndump\n"))
        tr = run(TITLE_READY + tap(PLAY) + "wait 0.5\n" + tap(MORE) + "frames 1\ndump\n"
                 + "wait 4\ndump\n" + tap(g.close) + "wait 3\n")
        opened = frame_of(tr, "host", call="showMoreApps")
        closed = frame_of(tr, "log", text="grown-up gate: closed")
        before = [{k: v for k, v in n.items() if k not in ("f", "t")} for n in scene_nodes(tr, 0)]
        after = [{k: v for k, v in n.items() if k not in ("f", "t")} for n in scene_nodes(tr, 1)]
        self.assertEqual(before, after, "the scene moved under the gate")
        # No timer, sound or music call of the scene while it was open.
        during = [e for e in tr.events
                  if opened < e["f"] < closed and e["ev"] not in ("log", "node", "globals")]
        self.assertEqual(during, [], "the scene went on under the gate")
        # Play's timer: 2 s of scene time. The frames held are those between the frame the gate
        # opened in (its timers had run) and the frame it closed in (they run after the touch).
        play = frame_of(tr, "effect", file="start.mp3")
        self.assertEqual(frame_of(tr, "scene", name="SelectionScene") - play,
                         120 + (closed - opened - 1))

    def test_the_gate_on_the_map(self):
        g = Gate.read(run(TO_MAP + tap(MORE) + "frames 1\ndump\n"))
        self.assertIsNotNone(g)
        tr = run(TO_MAP + tap(MORE) + "frames 1\n" + tap(g.points[g.right()]) + "wait 1\n"
                 + tap(BUILDINGS[4]) + "wait 1\n")
        self.assertEqual([e["url"] for e in tr.of("open_url")], [STORE])
        self.assertEqual(tr.scenes()[-1][0], "BusScene")  # the map takes touches again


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
        behind the clock); its (first, second, answers)."""
        for _ in range(20):
            self.click(MORE)
            for _ in range(20):
                found = re.findall(r"grown-up gate: (\d+) \+ (\d+), answers (\d+) (\d+) (\d+)",
                                   self.logged())
                if len(found) >= count:
                    v = [int(x) for x in found[count - 1]]
                    return v[0], v[1], v[2:]
                time.sleep(0.1)
        self.fail("no grown-up gate after More Games")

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
            strip = read_png(path)[2][768 - 400][262]  # the left end of the question strip
            if strip[2] > strip[0] + 60:
                break
        self.assertGreater(strip[2], strip[0] + 60, "no gate in the window: %r" % (strip,))
        self.click((820, 596))  # the close button
        self.wait_for_log(r"grown-up gate: closed", 1)
        self.assertEqual(self.opened_urls(), [])

        first, second, answers = self.open_gate(2)
        self.click((317 + 195 * answers.index(first + second), 262))
        self.wait_for_log(r"grown-up gate: right answer", 1)
        self.assertEqual(self.opened_urls(1), [STORE])
        self.assertIsNone(self.game.poll(), "the game ended")
        self.assertNotIn("could not open", self.logged())

    def test_without_a_browser_the_log_says_so_once(self):
        self.start(os.path.join(self.tmp, "empty"))  # no xdg-open anywhere
        first, second, answers = self.open_gate(1)
        self.click((317 + 195 * answers.index(first + second), 262))
        self.wait_for_log(r"could not open https://\S+ in the browser", 1)
        time.sleep(0.5)
        self.assertEqual(len(re.findall(r"could not open", self.logged())), 1)
        # The game goes on: More Games opens the gate again.
        self.open_gate(2)
        self.assertIsNone(self.game.poll(), "the game ended")


if __name__ == "__main__":
    unittest.main()
