"""The town map: the four destinations, selectLayer, quick second touches, its own buttons."""
import unittest

from e2e import run
from homeplay import BUILDINGS, MORE, PLACES, TO_MAP, frame_of, tap

NAMES = {1: "giftshop", 2: "busstop", 3: "servicecenter", 4: "bodyshop"}


class Build(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # One dump just after the change, one with the buttons in.
        cls.tr = run("wait 5.5\ntap 560 224\nwait 2.1\ndump\nwait 2.4\ndump\n")

    def test_banner_music_and_buttons(self):
        tr = self.tr
        f = frame_of(tr, "scene", name="SelectionScene")
        self.assertEqual([e["call"] for e in tr.of("host") if e["f"] == f], ["hideAd", "loadAdmob"])
        self.assertEqual([e["f"] for e in tr.of("music")], [0, f])
        self.assertEqual([e["value"] for e in tr.of("music_volume")], [0.3, 0.3])
        early, late = tr.nodes(0), tr.nodes(1)
        self.assertEqual(early["moreButton"]["y"], -300)
        self.assertEqual(early["soundButton"]["y"], -300)
        self.assertEqual((late["moreButton"]["x"], late["moreButton"]["y"]), (125, 40))
        self.assertEqual((late["soundButton"]["x"], late["soundButton"]["y"]), (900, 40))

    def test_layout(self):
        n = self.tr.nodes(1)
        for name, (x, y) in (("giftshop", (520, 225)), ("giftshop1", (530, 305)),
                             ("busstop", (885, 377)), ("busstop2", (886, 475)),
                             ("bodyshop", (165, 372)), ("bodyshop1", (152, 468)),
                             ("servicecenter", (615, 580)), ("servicecenter2", (642, 660))):
            self.assertEqual((n[name]["x"], n[name]["y"]), (x, y), name)
        self.assertEqual(n["giftshop2"]["image"], "giftshop_2.png")
        # The buildings pulse between 1 and 1.03.
        scales = [self.tr.nodes(i)["busstop"]["sx"] for i in (0, 1)]
        self.assertTrue(all(1 <= s <= 1.03 + 1e-6 for s in scales), scales)
        self.assertTrue(any(s > 1 for s in scales), scales)
        names = [x["name"] for x in self.tr.dump(1)]
        self.assertLess(names.index("servicecenter2"), names.index("moreButton"))
        self.assertLess(names.index("soundButton"), names.index("exitShade"))


class Idle(unittest.TestCase):
    def test_buildings_pulse_back_and_signs_blink(self):
        # Two seconds on the map, a dump every quarter second: each building grows to 1.03 over
        # 1 s and shrinks back over the next; each sign's blinking copy is hidden half a second
        # of every second.
        tr = run("wait 5.5\ntap 560 224\nwait 2.1\n" + "dump\nwait 0.25\n" * 9)
        for name in NAMES.values():
            with self.subTest(building=name):
                scales = [tr.nodes(i)[name]["sx"] for i in range(9)]
                top = scales.index(max(scales))
                self.assertGreater(max(scales), 1.02, scales)
                self.assertLess(min(scales[top:]), max(scales) - 0.015, scales)
                self.assertEqual({tr.nodes(i)[name + "2"]["visible"] for i in range(9)},
                                 {True, False})


class Destinations(unittest.TestCase):
    def test_each_building_sets_the_destination_and_starts_the_ride(self):
        for k, point in BUILDINGS.items():
            with self.subTest(destination=NAMES[k]):
                tr = run(TO_MAP + tap(point) + "frames 2\ndump\nwait 0.6\ndump\n")
                f = frame_of(tr, "effect", file="selection.wav")
                self.assertEqual(tr.globals(0)["selectLayer"], k)
                stars = tr.nodes(0)["starParticles"]
                self.assertEqual((stars["x"], stars["y"]), point)
                self.assertIn("particle Called", tr.logs())
                self.assertEqual(tr.scenes()[-1][:2], ("BusScene", 0.5))
                self.assertEqual(frame_of(tr, "scene", name="BusScene"), f + 30)
                self.assertIn(f + 30, [e["f"] for e in tr.of("purge")])
                self.assertEqual(tr.nodes(1)["place"]["image"], PLACES[k] + ".png")

    def test_second_building_within_half_a_second_wins_without_delay(self):
        tr = run(TO_MAP + tap(BUILDINGS[1]) + "wait 0.2\n" + tap(BUILDINGS[2]) + "wait 0.5\ndump\n")
        picks = [e["f"] for e in tr.of("effect", file="selection.wav")]
        self.assertEqual(len(picks), 2)
        self.assertEqual(frame_of(tr, "scene", name="BusScene"), picks[0] + 30)
        self.assertEqual(tr.globals()["selectLayer"], 2)
        self.assertEqual(tr.nodes()["place"]["image"], "busstop2.png")
        self.assertEqual(tr.logs().count("particle Called"), 2)

    def test_same_building_twice(self):
        tr = run(TO_MAP + tap(BUILDINGS[3]) + "wait 0.1\n" + tap(BUILDINGS[3]) + "wait 0.5\ndump\n")
        picks = [e["f"] for e in tr.of("effect", file="selection.wav")]
        self.assertEqual(len(picks), 2)
        self.assertEqual([n for n, _, _ in tr.scenes()].count("BusScene"), 1)
        self.assertEqual(frame_of(tr, "scene", name="BusScene"), picks[0] + 30)
        self.assertEqual(tr.globals()["selectLayer"], 3)

    def test_more_games_on_the_map(self):
        tr = run(TO_MAP + tap(MORE) + "wait 0.5\n")
        self.assertEqual([e["call"] for e in tr.of("host")].count("showMoreApps"), 1)
        self.assertEqual(tr.effects()[-1], "click.wav")
        self.assertEqual(tr.scenes()[-1][0], "SelectionScene")


if __name__ == "__main__":
    unittest.main()
