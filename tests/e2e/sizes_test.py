"""Every destination played from the title screen to its well-done note and back to the town map
with one script, on screens of every common shape: phones in landscape, tablets, desktop
browsers. The script's design points are placed on each screen by the driver, as the game places
them; no point in it knows the screen's size.
"""
import unittest

import busstop_test as busstop
import bodyshop_test as bodyshop
from checkout_test import (COIN_GRIP, CUPS, KEY, MONEY_IN, NOTE_GRIP, OK as TILL_OK, TRAYS,
                           kinds_of, scan_into_beam)
from e2e import run, run_many
from giftplay import to_checkout
from homeplay import FIRST_SCENES, drag, tap
from serviceplay import GEAR_UP, OK as SERVICE_OK, TO_SERVICE, first_four, music_player

# Phones in landscape (CSS points and native pixels), tablets, desktop browsers; the design
# frame itself first.
SIZES = [(1024, 768), (915, 412), (800, 480), (1280, 720), (1280, 800), (1920, 1080),
         (2400, 1080), (2048, 1536), (2560, 1600)]

GIFT_SEED = 5
DESIGN = (1024, 768)


def gift_shop_script():
    """The whole gift shop. The wish and the customer's money come from the seed; they are read
    once, on the design frame, and the same script then plays on every screen."""
    script = to_checkout(GIFT_SEED, DESIGN) + scan_into_beam() + "wait 4\n" + MONEY_IN
    coins, notes = kinds_of(run(script + "dump\n", seed=GIFT_SEED))
    for i in range(3):
        script += drag(COIN_GRIP[i], CUPS[coins[i] - 1])
    for i in range(3):
        script += drag(NOTE_GRIP[i], TRAYS[notes[i] - 1])
    return script + tap(KEY) + "wait 4.6\n" + tap(TILL_OK) + "wait 1.5\n"


def bus_stop_script():
    return (busstop.to_busstop() + busstop.all_four() + "wait 4\n" + busstop.press(*busstop.TICK)
            + "wait 2.5\n" + busstop.press(*busstop.OK) + "wait 1.5\n")


def service_script():
    # The drive takes about 11.5 s from the lever to the note.
    return (TO_SERVICE + first_four() + music_player() + tap(GEAR_UP) + "wait 11.8\n"
            + tap(SERVICE_OK) + "wait 1\n")


def body_shop_script():
    return (bodyshop.to_bodyshop() + bodyshop.fit_all() + tap(bodyshop.TICK) + "wait 3\n"
            + tap(bodyshop.OK) + "wait 1.5\n")


# Per destination: its script, the scenes it passes through after the ride, and the fade OK
# takes back to the map.
VISITS = {
    1: (gift_shop_script, ["GiftLayer1", "GiftLayer2", "GiftLayer3", "GiftLayer4"], 1.0),
    2: (bus_stop_script, ["CleaningLayer"], 1.0),
    3: (service_script, ["RepairingScene"], 0.5),
    4: (body_shop_script, ["BodyPartsScene"], 1.0),
}


class EveryScreen(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scripts = {d: make() for d, (make, _, _) in VISITS.items()}
        jobs = [(d, size) for d in VISITS for size in SIZES]
        traces = run_many([{"script": cls.scripts[d], "size": size,
                            "seed": GIFT_SEED if d == 1 else 1} for d, size in jobs])
        cls.traces = dict(zip(jobs, traces))

    def test_every_visit_finishes_at_every_size(self):
        for (d, size), tr in sorted(self.traces.items()):
            _, scenes, ok_fade = VISITS[d]
            with self.subTest(destination=FIRST_SCENES[d], size="%dx%d" % size):
                names = [s[0] for s in tr.scenes()]
                # Title, map, ride, every scene of the visit in turn, and OK back to the map:
                # never Home by a touch that missed.
                self.assertEqual(names, ["HelloWorld", "SelectionScene", "BusScene"] + scenes
                                 + ["SelectionScene"])
                self.assertEqual(tr.scenes()[-1][1], ok_fade)
                # The finish was seen and heard: fireworks, then the voice.
                self.assertTrue(tr.of("effect", file="particles_sparkle.mp3"))
                self.assertTrue(tr.of("effect", file="well_done.mp3"))

    def test_the_same_play_at_every_size(self):
        times = {}
        for (d, size), tr in self.traces.items():
            times.setdefault(d, set()).add(tr.scenes()[-1][2])
        # The same touches at the same moments: every screen reaches the map at the same time.
        for d, seen in times.items():
            self.assertEqual(len(seen), 1, "%s: %s" % (FIRST_SCENES[d], sorted(seen)))


class EvenButtons(unittest.TestCase):
    """Round buttons are scaled evenly. On a screen wider or taller than 4:3 they must still fit
    their share of it: whole on screen, and never over their neighbours (a touch between two
    tool slots would pick up both tools)."""

    SCREENS = [(2400, 1080), (915, 412), (768, 1024), (2048, 1536)]
    STOPS = {
        "CleaningLayer": (busstop.to_busstop() + "dump\n",
                          ["toolSlots[%d]" % k for k in range(4)]),
        "RepairingScene": (TO_SERVICE + "wait 2\ndump\n",
                           ["cleanerSlot", "screwdriverSlot", "steeringToolSlot", "glassSlot"]),
    }

    def test_round_buttons_fit_their_share_of_every_screen(self):
        jobs = [(scene, size) for scene in self.STOPS for size in self.SCREENS]
        traces = run_many([{"script": self.STOPS[scene][0], "size": size} for scene, size in jobs])
        for (scene, (w, h)), tr in zip(jobs, traces):
            nodes = tr.nodes()
            slots = self.STOPS[scene][1]
            with self.subTest(scene=scene, size="%dx%d" % (w, h)):
                for name in ["homeButton"] + slots:
                    x0, y0, x1, y1 = nodes[name]["box"]
                    self.assertAlmostEqual(x1 - x0, y1 - y0, delta=0.5, msg=name + " stays round")
                    self.assertTrue(0 <= x0 and x1 <= w and 0 <= y0 and y1 <= h,
                                    "%s %s leaves the screen" % (name, nodes[name]["box"]))
                for i, a in enumerate(slots):
                    for b in slots[i + 1:]:
                        pa, pb = nodes[a]["box"], nodes[b]["box"]
                        apart = pa[2] <= pb[0] or pb[2] <= pa[0] or pa[3] <= pb[1] or pb[3] <= pa[1]
                        self.assertTrue(apart, "%s %s overlaps %s %s" % (a, pa, b, pb))


if __name__ == "__main__":
    unittest.main()
