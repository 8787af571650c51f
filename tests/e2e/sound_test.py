"""The sound switch on the title screen and the map, in both directions and across scenes."""
import unittest

from e2e import run
from homeplay import BUILDINGS, PLAY, SOUND, frame_of, tap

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


if __name__ == "__main__":
    unittest.main()
