"""The host calls seen in the trace: the banner state each scene asks for, and the store page;
in a window (Xvfb), the grown-up check in front of the browser."""
import os
import re
import shutil
import subprocess
import tempfile
import time
import unittest
from urllib.parse import parse_qs, urlsplit

from bodyshop_test import OK, TICK, fit_all, to_bodyshop
from e2e import VirtualDisplay, _assets, _bin, run, xdotool
from homeplay import BUILDINGS, MORE, PLAY, TO_MAP, tap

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


class StorePageTest(unittest.TestCase):
    def check_address(self, url):
        parts = urlsplit(url)
        self.assertEqual(parts.scheme, "https")
        self.assertTrue(parts.hostname)
        self.assertEqual(parts.path, "/store/search")
        self.assertEqual(parts.query, "q=pub:Quillmoss+Studio")
        self.assertEqual(parse_qs(parts.query), {"q": ["pub:Quillmoss Studio"]})

    def test_one_store_call_per_press_on_the_title_screen(self):
        tr = run("wait 4.5\n" + (tap(MORE) + "wait 0.5\n") * 3)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 3)
        for e in store:
            self.check_address(e["arg"])
        self.assertEqual(len({e["arg"] for e in store}), 1)
        self.assertEqual([e["call"] for e in tr.of("host")], ["hideAd"] + ["showMoreApps"] * 3)

    def test_one_store_call_per_press_on_the_map(self):
        tr = run(TO_MAP + (tap(MORE) + "wait 0.5\n") * 2)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 2)
        for e in store:
            self.check_address(e["arg"])


STORE = "https://play.google.com/store/search?q=pub:Quillmoss+Studio"
HAVE_X = all(shutil.which(t) for t in ("Xvfb", "xdotool", "xwininfo"))


@unittest.skipUnless(HAVE_X, "needs Xvfb, xdotool and xwininfo")
class GateTest(unittest.TestCase):
    """More Games in a window: a sum for grown-ups, then the browser (a stand-in xdg-open)."""

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="snowbus-gate-")
        self.opened = os.path.join(self.tmp, "opened.txt")
        stub = os.path.join(self.tmp, "xdg-open")
        with open(stub, "w") as f:
            f.write('#!/bin/sh\nprintf "%%s\\n" "$*" >> %s\n' % self.opened)
        os.chmod(stub, 0o755)
        self.xvfb = VirtualDisplay()
        display = self.xvfb.name
        self.env = dict(os.environ, DISPLAY=display, SDL_AUDIODRIVER="dummy",
                        PATH=self.tmp + os.pathsep + os.environ.get("PATH", ""),
                        ASAN_OPTIONS="detect_leaks=0")  # X libraries keep their own
        self.game = subprocess.Popen([_bin(), "--assets", _assets(), "--mute"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name",
                                   "^Snow Bus$").split()[0]
        time.sleep(4.5)  # More Games slides in on the title screen

    def tearDown(self):
        if self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.xvfb.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def xdotool(self, *args):
        return xdotool(self.env, *args)

    def gate(self):
        """(id, x, y, w, h) of the grown-up check's window, or None."""
        tree = subprocess.run(["xwininfo", "-root", "-tree"], env=self.env, capture_output=True,
                              text=True, timeout=30).stdout
        m = re.search(r'(0x[0-9a-f]+) "For grown-ups".*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', tree)
        if not m:
            return None
        return m.group(1), int(m.group(4)), int(m.group(5)), int(m.group(2)), int(m.group(3))

    def press_more_games(self):
        """Presses More Games until the check shows (the button slides in on the title screen;
        a loaded machine runs the game behind the clock)."""
        x, y = MORE[0], 768 - MORE[1]
        for _ in range(20):
            self.xdotool("mousemove", "--window", self.window, str(x), str(y))
            self.xdotool("mousedown", "1")
            time.sleep(0.1)
            self.xdotool("mouseup", "1")
            for _ in range(20):
                box = self.gate()
                if box:
                    return box
                time.sleep(0.1)
        self.fail("no grown-up check after More Games")

    def click(self, x, y):
        self.xdotool("mousemove", str(x), str(y), "click", "1")
        for _ in range(50):
            if not self.gate():
                return
            time.sleep(0.1)
        self.fail("the grown-up check stayed open")

    def opened_urls(self):
        time.sleep(0.5)
        if not os.path.exists(self.opened):
            return []
        with open(self.opened) as f:
            return f.read().split()

    def test_cancel_opens_nothing_and_a_right_answer_opens_the_store(self):
        _, x, y, w, h = self.press_more_games()
        self.assertEqual(self.opened_urls(), [], "opened before the check was answered")
        self.click(x + w - 53, y + h - 26)  # Cancel, the last of the four buttons
        self.assertEqual(self.opened_urls(), [])

        # The right answer is one of three, shuffled each time: keep taking the first one until
        # it is right. Each round opens the page at most once.
        for rounds in range(1, 41):
            _, x, y, w, h = self.press_more_games()
            self.click(x + 51, y + h - 26)
            urls = self.opened_urls()
            self.assertLessEqual(len(urls), 1)
            if urls:
                break
        self.assertEqual(urls, [STORE], "after %d rounds" % rounds)
        self.assertIsNone(self.game.poll(), "the game ended")


if __name__ == "__main__":
    unittest.main()
