"""The bus ride: pictures, frames, jingle and the change 5 s after it starts, per destination."""
import unittest

from e2e import run
from homeplay import BUILDINGS, FIRST_SCENES, JINGLES, PLACES, TO_MAP, frame_of, tap


class Ride(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # On the ride (built 0.5 s after the touch): dumps at about 1.0 s, 1.5 s and 3.2 s in.
        cls.runs = {k: run(TO_MAP + tap(p) + "wait 1.5\ndump\nwait 0.5\ndump\nwait 1.7\ndump\nwait 4\n")
                    for k, p in BUILDINGS.items()}

    def test_pictures_of_the_place(self):
        for k, tr in self.runs.items():
            with self.subTest(destination=k):
                n = tr.nodes(0)
                self.assertEqual(n["place"]["image"], PLACES[k] + ".png")
                self.assertEqual(n["place1"]["image"], PLACES[k] + "_1.png")
                self.assertEqual(n["place2"]["image"], PLACES[k] + "_2.png")
                self.assertEqual((n["place"]["x"], n["place"]["y"]), (180, 390))
                self.assertEqual((n["santa"]["x"], n["santa"]["y"]), (915, 90))

    def test_bus_frames_sound_and_jingle(self):
        for k, tr in self.runs.items():
            with self.subTest(destination=k):
                fb = frame_of(tr, "scene", name="BusScene")
                ride = [(e["file"], e["f"] - fb) for e in tr.of("effect") if e["f"] >= fb]
                self.assertEqual(ride, [("bus_run.wav", 30), (JINGLES[k], 180)])
                self.assertEqual(tr.nodes(2)["bus"]["image"], "bus2_23.png")
                self.assertNotIn(tr.nodes(0)["bus"]["image"], ("bus2_1.png", "bus2_23.png"))
                # The ride neither touches the banner nor the music.
                ride_only = [e for e in tr.events if fb < e["f"] < fb + 300]
                self.assertEqual([e for e in ride_only if e["ev"] == "host"], [])
                self.assertEqual([e for e in ride_only if e["ev"].startswith("music")], [])

    def test_scene_change_after_5_s(self):
        for k, tr in self.runs.items():
            with self.subTest(destination=k):
                fb = frame_of(tr, "scene", name="BusScene")
                after = [(n, fade) for n, fade, _ in tr.scenes()][-1]
                if k in FIRST_SCENES:
                    self.assertEqual(after, (FIRST_SCENES[k], 1.0))
                    self.assertEqual(frame_of(tr, "scene", name=FIRST_SCENES[k]), fb + 300)
                    self.assertIn(fb + 300, [e["f"] for e in tr.of("purge")])
                else:
                    # That place's scene is not in the game yet: the ride waits.
                    self.assertEqual(after, ("BusScene", 0.5))

    def test_the_sign_blinks(self):
        # One blink every 1.5 s from the ride's start, hidden for its first half: shown at
        # about 1.0 s in, hidden again at 3.2 s.
        for k, tr in self.runs.items():
            with self.subTest(destination=k):
                self.assertEqual([tr.nodes(i)["place2"]["visible"] for i in (0, 2)], [True, False])

    def test_stars_take_turns(self):
        n = self.runs[2].nodes(1)  # 1.5 s in: one star fully in, the other out
        self.assertEqual(n["star1"]["opacity"], 255)
        self.assertEqual(n["star2"]["opacity"], 0)
        self.assertEqual((n["star1"]["x"], n["star1"]["y"]), (512, 608))


class RoundTrip(unittest.TestCase):
    def test_banner_hidden_at_home_and_map_kept_on_the_ride_shown_in_the_body_shop(self):
        # Home, map, ride, body shop, and its Home button back to the title screen.
        tr = run(TO_MAP + tap(BUILDINGS[4]) + "wait 8\ntap 950 720\nwait 1\n")
        self.assertEqual([n for n, _, _ in tr.scenes()],
                         ["HelloWorld", "SelectionScene", "BusScene", "BodyPartsScene", "HelloWorld"])
        f = [e["f"] for e in tr.of("scene")]
        calls = [(e["call"], e["f"]) for e in tr.of("host")]
        self.assertEqual(calls, [("hideAd", f[0]), ("hideAd", f[1]), ("loadAdmob", f[1]),
                                 ("showAd", f[3]), ("hideAd", f[4])])


if __name__ == "__main__":
    unittest.main()
