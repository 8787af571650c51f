"""The same moment on every screen shape looks the same: the title, the town map, the ride and
each destination's first screen, shot at the design frame and at other sizes, then each shot
stretched back to 1024 x 768 and laid over the design frame's own.

How the shots are compared (ImageMagick): the other size's shot is resized to exactly
1024 x 768 (each axis by itself, as the game stretches it); both are blurred a little
(Gaussian, sigma 2 pixels) so that the one-pixel shifts and the softer edges of resampling do not
count; a pixel is far off when one of its colour channels differs by more than a quarter of the
full range. At most FAR_OFF_LIMIT per cent of the pixels may be far off. What still differs on a
good screen is the buttons a destination scales evenly on both axes (the Home button, the tool
slots): they keep their round shape and so cover a little more or less than their share.
"""
import concurrent.futures
import os
import subprocess
import tempfile
import unittest

from e2e import run_many
from homeplay import BUILDINGS, FIRST_SCENES, PLAY, tap

SIZES = [(915, 412), (800, 480), (1280, 720), (1280, 800), (1920, 1080), (2400, 1080),
         (2048, 1536), (2560, 1600)]
DESIGN = (1024, 768)
FAR_OFF_LIMIT = 4.0  # per cent of the pixels
BLUR = 2             # sigma, in pixels of the 1024 x 768 picture
FAR = 25             # per cent of a channel's range


def shots_script(destination, folder, all_screens):
    """Title (its intro done), the map (its buttons in), the ride 3 s in, and the destination's
    first screen once its Home button and tools have come in."""
    def shot(name):
        return "shot %s\n" % os.path.join(folder, name + ".png")
    s = "wait 5.5\n" + (shot("title") if all_screens else "")
    s += tap(PLAY) + "wait 4.5\n" + (shot("map") if all_screens else "")
    s += tap(BUILDINGS[destination]) + "wait 3.0\n" + (shot("ride") if all_screens else "")
    return s + "wait 5.5\n" + shot(FIRST_SCENES[destination])


def far_off(reference, other):
    """Per cent of the pixels far off between the design shot and another size's, stretched."""
    out = subprocess.run(
        ["convert", "(", reference, "-blur", "0x%g" % BLUR, ")",
         "(", other, "-resize", "%dx%d!" % DESIGN, "-blur", "0x%g" % BLUR, ")",
         "-compose", "difference", "-composite", "-separate", "-evaluate-sequence", "max",
         "-threshold", "%d%%" % FAR, "-format", "%[fx:mean*100]", "info:"],
        capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise AssertionError("convert failed on %s: %s" % (other, out.stderr))
    return float(out.stdout)


class SameMomentEverySize(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="snowbus-pictures-")
        cls.folders = {}
        jobs = []
        for size in [DESIGN] + SIZES:
            folder = os.path.join(cls.tmp.name, "%dx%d" % size)
            os.makedirs(folder)
            cls.folders[size] = folder
            for d in BUILDINGS:
                jobs.append({"script": shots_script(d, folder, d == 1), "size": size})
        run_many(jobs)
        cls.names = ["title", "map", "ride"] + [FIRST_SCENES[d] for d in sorted(BUILDINGS)]
        pairs = [(size, name) for size in SIZES for name in cls.names]
        with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
            results = pool.map(lambda p: far_off(cls.shot(DESIGN, p[1]), cls.shot(*p)), pairs)
            cls.far = dict(zip(pairs, results))

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    @classmethod
    def shot(cls, size, name):
        return os.path.join(cls.folders[size], name + ".png")

    def test_shots_have_the_screen_size(self):
        for size in SIZES:
            for name in self.names:
                with open(self.shot(size, name), "rb") as f:
                    head = f.read(24)
                self.assertEqual((int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")),
                                 size, name)

    def test_each_shot_stretched_back_matches_the_design_frame(self):
        table = "\n".join("%9s %s" % ("%dx%d" % size, " ".join(
            "%s %.2f%%" % (name, self.far[(size, name)]) for name in self.names)) for size in SIZES)
        for (size, name), percent in sorted(self.far.items()):
            with self.subTest(size="%dx%d" % size, screen=name):
                self.assertLessEqual(percent, FAR_OFF_LIMIT, "pixels far off:\n" + table)

    def test_the_comparison_sees_a_real_difference(self):
        # Two different screens of the same size are far apart: the measure is not blind.
        self.assertGreater(far_off(self.shot(DESIGN, "title"), self.shot(DESIGN, "map")), 20)


if __name__ == "__main__":
    unittest.main()
