"""The game in a real window on a virtual X display (Xvfb): it opens and draws, the mouse is a
finger, hiding the window pauses the game, F3 shows the overlay, closing the window ends the
program cleanly. Skipped where Xvfb, xdotool or ImageMagick's import are missing."""
import ctypes
import ctypes.util
import os
import shutil
import subprocess
import tempfile
import time
import unittest

from e2e import VirtualDisplay, _assets, _bin, mean_brightness, read_png, xdotool

TOOLS = ("Xvfb", "xdotool", "import")
HAVE_TOOLS = all(shutil.which(t) for t in TOOLS) and ctypes.util.find_library("X11")


def close_window(display, window):
    """Asks the window to close as a window manager would (WM_DELETE_WINDOW)."""
    x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11"))
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                    ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

    d = x11.XOpenDisplay(display.encode())
    if not d:
        raise AssertionError("cannot open display %s" % display)
    ev = ClientMessage()
    ev.type = 33  # ClientMessage
    ev.window = window
    ev.message_type = x11.XInternAtom(d, b"WM_PROTOCOLS", 0)
    ev.format = 32
    ev.data[0] = x11.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(d, window, 0, 0, ctypes.byref(ev))
    x11.XFlush(d)
    x11.XCloseDisplay(d)


def mean_difference(a, b, x0, y0, x1, y1):
    total = n = 0
    for y in range(y0, y1, 2):
        for x in range(x0, x1, 2):
            pa, pb = a[y][x], b[y][x]
            total += abs(pa[0] - pb[0]) + abs(pa[1] - pb[1]) + abs(pa[2] - pb[2])
            n += 3
    return total / n


@unittest.skipUnless(HAVE_TOOLS, "needs Xvfb, xdotool, ImageMagick and libX11")
class Window(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="snowbus-window-")
        self.xvfb = VirtualDisplay()
        self.display = self.xvfb.name
        self.env = dict(os.environ, DISPLAY=self.display, SDL_AUDIODRIVER="dummy",
                        ASAN_OPTIONS="detect_leaks=0")  # X and D-Bus libraries keep their own
        self.game = None

    def tearDown(self):
        if self.game and self.game.poll() is None:
            self.game.kill()
            self.game.wait()
        self.xvfb.stop()
        shutil.rmtree(self.tmp, ignore_errors=True)

    def xdotool(self, *args):
        return xdotool(self.env, *args)

    def toggles(self):
        with open(self.stderr.name) as fh:
            return [l for l in fh.read().splitlines() if l in ("full screen", "window")]

    def toggle(self, key, count):
        """Sends a full-screen key and waits until the game has toggled `count` times in all. A
        synthetic key can get lost on a heavily loaded machine: it is sent once more then."""
        for attempt in range(2):
            self.xdotool("key", "--window", self.window, key)
            deadline = time.time() + 5
            while time.time() < deadline:
                done = self.toggles()
                if len(done) >= count:
                    self.assertEqual(len(done), count, "one key press toggled twice")
                    self.assertEqual(done[-1], "full screen" if count % 2 else "window")
                    return
                time.sleep(0.05)
        self.fail("%s did not toggle full screen (toggles so far: %s)" % (key, self.toggles()))

    def geometry(self):
        return tuple(int(v) for v in self.xdotool("getwindowgeometry", "--shell", self.window)
                     .replace("WIDTH=", "").replace("HEIGHT=", "").split()[3:5])

    def shot(self, name):
        path = os.path.join(self.tmp, name + ".png")
        subprocess.run(["import", "-window", self.window, "PNG24:" + path], env=self.env,
                       check=True, timeout=30)
        return read_png(path)

    def test_window_plays_pauses_and_closes(self):
        self.stderr = open(os.path.join(self.tmp, "stderr.txt"), "w+")
        self.game = subprocess.Popen([_bin(), "--assets", _assets(), "--size", "800x600"],
                                     env=self.env, stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Snow Bus$").split()[0]
        w, h = self.geometry()
        self.assertEqual((w, h), (800, 600))

        # Hidden at once for 4 s, around game time 0: the title board (due at 3.5 s) must not come
        # in while hidden, and must come in once shown again. Hiding before anything else keeps
        # the test true on a loaded machine, where a screenshot alone can take seconds.
        self.xdotool("windowunmap", "--sync", self.window)
        time.sleep(4.0)
        self.xdotool("windowmap", "--sync", self.window)
        black = [[(0, 0, 0)] * w] * h
        deadline = time.time() + 20
        while True:
            time.sleep(0.2)
            restored = self.shot("restored")[2]
            if mean_difference(restored, black, 0, 0, w, h) > 30 or time.time() > deadline:
                break
        self.assertGreater(mean_difference(restored, black, 0, 0, w, h), 30,
                           "the window shows nothing")
        time.sleep(4.5)
        later = self.shot("later")[2]
        band = (w // 5, h // 25, w * 4 // 5, h // 4)  # where the title board lands
        self.assertGreater(mean_difference(restored, later, *band), 30,
                           "the title board came in while the window was hidden")

        # A click in the middle is a touch at the middle of the game's points.
        self.xdotool("mousemove", "--window", self.window, str(w // 2), str(h // 2), "click", "1")

        # F3 shows the overlay (a dark box at the top left) and is not a key for the game.
        self.xdotool("key", "--window", self.window, "F3")
        time.sleep(0.5)
        overlay = self.shot("overlay")[2]
        def brightness(rows):
            return sum(sum(rows[1][x][:3]) + sum(rows[2][x][:3]) for x in range(2, 60))
        self.assertLess(brightness(overlay), 0.6 * brightness(later))  # rows 1-2: box, no text

        # Full screen and back (F11, Alt+Enter) are the host's keys too; any other key release
        # reaches the game, which opens its exit popup over a dark shade.
        for n, key in enumerate(("F11", "F11", "alt+Return", "alt+Return")):
            self.toggle(key, n + 1)
        time.sleep(0.5)
        calm = self.shot("calm")[2]
        # Xvfb has no window manager, so the window never changed size: once back, the picture
        # fills the window again and a click lands on the point drawn under it.
        self.assertEqual(self.geometry(), (800, 600))
        self.xdotool("mousemove", "--window", self.window, str(w // 4), str(h // 4), "click", "1")
        self.xdotool("key", "--window", self.window, "a")
        time.sleep(1.0)
        popup = self.shot("popup")[2]
        self.assertLess(mean_brightness(calm), 1.1 * mean_brightness(later))
        self.assertGreater(mean_brightness(calm), 0.9 * mean_brightness(later))
        self.assertLess(mean_brightness(popup), 0.85 * mean_brightness(calm))

        close_window(self.display, int(self.window))
        self.assertEqual(self.game.wait(timeout=20), 0)
        self.stderr.seek(0)
        err = self.stderr.read()
        self.stderr.close()
        self.assertIn("onTouchBegan x = 400.000000, y = 300.000000", err)
        self.assertIn("onTouchBegan x = 200.000000, y = 450.000000", err)
        self.assertNotIn("AddressSanitizer", err)
        self.assertNotIn("runtime error", err)

    def test_without_a_sound_device_one_line_says_it_plays_silent(self):
        # ALSA with a configuration that names no device: what a machine with no sound card sees.
        conf = os.path.join(self.tmp, "asound.conf")
        open(conf, "w").close()
        env = dict(self.env, SDL_AUDIODRIVER="alsa", ALSA_CONFIG_PATH=conf)
        self.stderr = open(os.path.join(self.tmp, "stderr.txt"), "w+")
        self.game = subprocess.Popen([_bin(), "--assets", _assets(), "--size", "400x300"],
                                     env=env, stdout=subprocess.DEVNULL, stderr=self.stderr)
        self.window = self.xdotool("search", "--sync", "--onlyvisible", "--name", "^Snow Bus$").split()[0]
        close_window(self.display, int(self.window))
        self.assertEqual(self.game.wait(timeout=20), 0)
        self.stderr.seek(0)
        lines = self.stderr.read().splitlines()
        self.stderr.close()
        said = [l for l in lines if "silent" in l]
        self.assertEqual(len(said), 1, lines)
        self.assertTrue(said[0].startswith("no sound device: the game plays silent"), said)
        self.assertEqual([l for l in lines if "ALSA lib" in l], [])


if __name__ == "__main__":
    unittest.main()
