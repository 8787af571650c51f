"""The sound switch on the title screen and the map, in both directions and across scenes."""
import unittest

from e2e import run
from homeplay import BUILDINGS, EXIT, PLAY, SOUND, frame_of, tap
from giftplay import DOOR

INTRO = "wait 5.2\n"


def after_frame(events, f):
    return [e for e in events if e["f"] >= f]


class SwitchOff(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Off on the title screen, then Play, the map, a building and the ride: all silent.
        cls.tr = run(INTRO + tap(SOUND) + "frames 3\ndump\nwait 0.5\ndump\n" + tap(PLAY) +
                     "wait 4.5\ndump\n" + tap(BUILDINGS[2]) + "wait 4\ndump\n")

    def test_off_stops_everything_without_a_click(self):
        tr = self.tr
        f = frame_of(tr, "music_stop")
        self.assertEqual([e["ev"] for e in tr.events if e["f"] == f and e["ev"] in ("stop_effects", "music_stop", "effect")],
                         ["stop_effects", "music_stop"])
        self.assertEqual(tr.globals(0)["MUSIC"], 0)
        self.assertEqual(tr.nodes(0)["soundButton"]["image"], "sound_off_btn.png")
        self.assertLess(tr.nodes(0)["soundButton"]["sx"], 1)  # pressed
        self.assertEqual(tr.nodes(1)["soundButton"]["sx"], 1)

    def test_nothing_plays_afterwards(self):
        tr = self.tr
        f = frame_of(tr, "music_stop")
        self.assertEqual([e["file"] for e in after_frame(tr.of("effect"), f)], [])
        self.assertEqual(after_frame(tr.of("music"), f), [])
        # Still the same timing: the map 2.0 s after Play, the ride 0.5 s after the choice.
        self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld", "SelectionScene", "BusScene"])

    def test_map_is_built_silent(self):
        tr = self.tr
        fm = frame_of(tr, "scene", name="SelectionScene")
        at_build = [e["ev"] for e in tr.events if e["f"] == fm and e["ev"] in ("stop_effects", "music_stop", "music")]
        self.assertEqual(at_build, ["stop_effects", "music_stop"])
        self.assertEqual(tr.nodes(2)["soundButton"]["image"], "sound_off_btn.png")
        self.assertEqual(tr.globals(3)["MUSIC"], 0)
        self.assertEqual(tr.globals(3)["selectLayer"], 2)


class SwitchBackOn(unittest.TestCase):
    def test_on_again_on_the_map_restarts_the_music_with_one_click(self):
        tr = run(INTRO + tap(SOUND) + "wait 0.5\n" + tap(PLAY) + "wait 4.5\n" + tap(SOUND) +
                 "wait 0.5\ndump\n" + tap(BUILDINGS[1]) + "wait 4\n")
        fon = tr.of("music")[-1]["f"]
        self.assertEqual(tr.of("music")[-1]["file"], "mainmusic_1.wav")
        self.assertTrue(tr.of("music")[-1]["loop"])
        self.assertEqual(tr.globals()["MUSIC"], 1)
        self.assertEqual(tr.nodes()["soundButton"]["image"], "sound_on_btn.png")
        # The volume is not set again when switching on.
        self.assertEqual([e["f"] for e in tr.of("music_volume")], [0])
        effects = [e["file"] for e in after_frame(tr.of("effect"), fon)]
        self.assertEqual(effects, ["click.wav", "selection.wav", "bus_run.wav", "giftshop.mp3"])
        # The ride does not touch the music.
        fb = frame_of(tr, "scene", name="BusScene")
        self.assertEqual([e for e in tr.events if e["ev"].startswith("music") and e["f"] >= fb], [])

    def test_two_quick_touches_toggle_twice(self):
        tr = run(INTRO + tap(SOUND) + tap(SOUND) + "frames 2\ndump\nwait 0.5\ndump\n")
        self.assertEqual(len(tr.of("music_stop")), 1)
        self.assertEqual([e["file"] for e in tr.of("music")], ["mainmusic_1.wav", "mainmusic_1.wav"])
        self.assertLess(tr.first("music_stop")["f"], tr.of("music")[1]["f"])
        self.assertEqual(tr.effects().count("click.wav"), 1)
        self.assertEqual(tr.globals(1)["MUSIC"], 1)
        self.assertEqual(tr.nodes(1)["soundButton"]["image"], "sound_on_btn.png")
        self.assertEqual(tr.nodes(1)["soundButton"]["sx"], 1)


class SilentRoundTrip(unittest.TestCase):
    def test_off_holds_in_the_shop_and_back_on_the_title(self):
        # Off on the title, to the gift shop, the door opened, then Exit back to the title, whose
        # intro plays again: the door, the wish and the intro's bus all stay silent.
        tr = run(INTRO + tap(SOUND) + "wait 0.5\n" + tap(PLAY) + "wait 4.5\n" + tap(BUILDINGS[1]) +
                 "wait 7\n" + tap(DOOR) + "wait 6\ndump\nkey back\nwait 0.5\n" + tap(EXIT) +
                 "wait 2.5\ndump\n")
        self.assertEqual([n for n, _, _ in tr.scenes()],
                         ["HelloWorld", "SelectionScene", "BusScene", "GiftLayer1", "HelloWorld"])
        self.assertGreater(tr.globals(0)["r"], 0)  # the door opened and the girl wished
        home = frame_of(tr, "scene", name="HelloWorld", fade=0.5)
        self.assertNotEqual(tr.nodes(1)["bus"]["image"], "bus_1.png")  # its intro ran
        f = frame_of(tr, "music_stop")
        self.assertEqual([e["file"] for e in after_frame(tr.of("effect"), f)], [])
        self.assertEqual(after_frame(tr.of("music"), f), [])
        self.assertGreater(tr.events[-1]["f"], home + 60)


class ScaledSwitch(unittest.TestCase):
    def test_the_press_returns_to_the_screen_scale_both_ways(self):
        # On a wide screen the button is stretched by each axis; a press, off or on, settles
        # back there, not at scale 1.
        size = (1280, 720)
        tr = run(INTRO + tap(SOUND) + "wait 0.5\ndump\n" + tap(SOUND) + "wait 0.5\ndump\n",
                 size=size)
        for i, image in ((0, "sound_off_btn.png"), (1, "sound_on_btn.png")):
            b = tr.nodes(i)["soundButton"]
            self.assertEqual(b["image"], image)
            self.assertAlmostEqual(b["sx"], 1280 / 1024, places=3)
            self.assertAlmostEqual(b["sy"], 720 / 768, places=3)


if __name__ == "__main__":
    unittest.main()
