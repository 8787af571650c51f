"""The exit popup and the Back key on the title screen, the map and the ride."""
import unittest

from e2e import run
from homeplay import BUILDINGS, EXIT, NOT_NOW, PLAY, TO_MAP, frame_of, tap

INTRO = "wait 5.2\n"


def pos(node):
    return (node["x"], node["y"])


class TitlePopup(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Open, try Play and the shade under it, close, reopen (sampled half-way in), close.
        cls.tr = run(INTRO + "dump\nkey back\nwait 0.3\ndump\n" + tap(PLAY) + tap((100, 700)) +
                     "wait 0.5\n" + tap(NOT_NOW) + "frames 10\ndump\nwait 0.5\ndump\n"
                     "key back\nframes 7\ndump\nwait 0.5\ndump\n" + tap(NOT_NOW) + "wait 0.5\n" +
                     tap(PLAY) + "wait 0.5\ndump\n")

    def test_parked_above_the_screen(self):
        n = self.tr.nodes(0)
        self.assertEqual(pos(n["exitBox"]), (512, 2000))
        self.assertEqual(pos(n["exitShade"]), (0, 2000))
        self.assertEqual(n["exitShade"]["type"], "color_layer")
        self.assertEqual(n["exitShade"]["z"], 0)

    def test_open_covers_the_screen_and_locks_the_game(self):
        n = self.tr.nodes(1)
        self.assertEqual(pos(n["exitShade"]), (0, 0))
        self.assertEqual(n["exitShade"]["box"], [0, 0, 1024, 768])
        self.assertEqual(pos(n["exitBox"]), (512, 384))
        # Play under the shade and the shade itself did nothing: the only start is the Play
        # touched after the popup was closed the second time.
        starts = self.tr.of("effect", file="start.mp3")
        self.assertEqual(len(starts), 1)
        self.assertGreater(starts[0]["f"], self.tr.of("globals")[5]["f"])

    def test_not_now_closes_to_y_1000(self):
        closing, closed = self.tr.nodes(2), self.tr.nodes(3)
        # The shade stays for 0.23 s, the box leaves at once.
        self.assertEqual(pos(closing["exitShade"]), (0, 0))
        self.assertGreater(closing["exitBox"]["y"], 384)
        self.assertEqual(pos(closed["exitShade"]), (0, 2000))
        self.assertEqual(pos(closed["exitBox"]), (512, 1000))

    def test_reopen_comes_from_just_above_the_screen(self):
        half, opened = self.tr.nodes(4), self.tr.nodes(5)
        # 6 of the 15 frames of the slide: from 1000 that is about 754 (from 2000 it would be 1354).
        self.assertLess(half["exitBox"]["y"], 1000)
        self.assertGreater(half["exitBox"]["y"], 384)
        self.assertEqual(pos(opened["exitBox"]), (512, 384))

    def test_touches_come_back_after_not_now(self):
        n = self.tr.nodes(6)
        self.assertEqual(pos(n["playButton"]), (512, 224))  # Play's touch moved it

    def test_any_key_opens_it(self):
        tr = run(INTRO + "key menu\nwait 0.3\ndump\n")
        self.assertEqual(pos(tr.nodes()["exitBox"]), (512, 384))


class Exit(unittest.TestCase):
    def test_exit_on_the_title_screen_ends_the_game(self):
        tr = run(INTRO + "key back\nwait 0.3\n" + tap(EXIT) + "wait 2\n")
        self.assertEqual(len(tr.of("end")), 1)
        self.assertEqual(len(tr.scenes()), 1)
        self.assertEqual(tr.of("purge"), [])

    def test_exit_on_the_map_goes_home_without_dropping_textures(self):
        tr = run(TO_MAP + "key back\nwait 0.3\n" + tap(BUILDINGS[2]) + tap(EXIT) + "wait 0.2\ndump\nwait 1\n")
        self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld", "SelectionScene", "HelloWorld"])
        home = tr.of("scene")[-1]
        self.assertEqual(home["fade"], 0.5)
        self.assertNotIn(home["f"], [e["f"] for e in tr.of("purge")])
        self.assertEqual(tr.of("end"), [])
        # The building under the shade did not react.
        self.assertEqual(tr.of("effect", file="selection.wav"), [])
        self.assertEqual(tr.globals()["selectLayer"], 0)

    def test_exit_during_the_ride_goes_home_and_its_timers_die(self):
        tr = run(TO_MAP + tap(BUILDINGS[4]) + "wait 1.5\nkey back\nwait 0.3\n" + tap(EXIT) + "wait 6\n")
        names = [n for n, _, _ in tr.scenes()]
        self.assertEqual(names, ["HelloWorld", "SelectionScene", "BusScene", "HelloWorld"])
        home = tr.of("scene")[-1]
        self.assertEqual(home["fade"], 0.5)
        self.assertEqual(tr.of("effect", file="bodyshop.mp3"), [])
        # The new title screen replays its intro from the start.
        runs = [e["f"] - home["f"] for e in tr.of("effect", file="bus_run.wav") if e["f"] > home["f"]]
        self.assertEqual(runs, [60])

    def test_exit_just_before_the_ride_ends_still_goes_home(self):
        # Exit 4.7 s in: the ride is still fading out when its 5.0 s change comes due.
        tr = run(TO_MAP + tap(BUILDINGS[4]) + "wait 0.5\nwait 4.3\nkey back\nwait 0.3\n" + tap(EXIT) +
                 "wait 3\ndump\n")
        fb = frame_of(tr, "scene", name="BusScene")
        self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld", "SelectionScene", "BusScene", "HelloWorld"])
        self.assertLess(tr.of("scene")[-1]["f"], fb + 300)
        self.assertEqual(tr.of("host", call="showAd"), [])
        self.assertEqual(tr.dump()[1]["name"], "HelloWorld")

    def test_exit_right_after_a_choice_on_the_map_goes_home(self):
        # The ride would start 0.5 s after the choice, while the map is fading out.
        tr = run(TO_MAP + tap(BUILDINGS[2]) + "key back\nwait 0.3\n" + tap(EXIT) + "wait 2\ndump\n")
        fc = frame_of(tr, "effect", file="selection.wav")
        self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld", "SelectionScene", "HelloWorld"])
        self.assertLess(tr.of("scene")[-1]["f"], fc + 30)
        self.assertEqual(tr.dump()[1]["name"], "HelloWorld")

    def test_exit_as_plays_change_comes_due_ends_the_game_and_nothing_else(self):
        # Play touched, then Back and Exit: Exit's handler runs a frame after its touch, when
        # Play's 2.0 s timer may fire first (a monkey run, seed 9039 at 800 x 600, ended from the
        # map that way). A touch on Exit one frame before, on and after that frame.
        probe = run(INTRO + tap(PLAY) + "wait 3\n", size=(800, 600))
        touched = [e["f"] for e in probe.of("log") if e["text"].startswith("onTouchBegan")][0]
        change = frame_of(probe, "scene", name="SelectionScene")
        for d in (-1, 0, 1):
            with self.subTest(exit_handler_at=d):
                # The tap on Play takes two frames and Back one; Exit's handler runs a frame
                # after its touch.
                wait = change + d - 1 - (touched + 3)
                tr = run(INTRO + tap(PLAY) + "key back\nframes %d\n" % wait + tap(EXIT) + "wait 2\n",
                         size=(800, 600))
                ended = tr.of("end")
                self.assertEqual(len(ended), 1)
                self.assertEqual(ended[0]["f"], change + d)
                self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld"])
                self.assertEqual(tr.of("purge"), [])
                self.assertEqual([e["call"] for e in tr.of("host")], ["hideAd"])

    def test_exit_as_the_rides_change_comes_due_goes_home(self):
        probe = run(TO_MAP + tap(BUILDINGS[3]) + "wait 6\n")
        change = frame_of(probe, "scene", name="RepairingScene")
        last = [e["f"] for e in probe.of("log") if e["text"].startswith("onTouchBegan")][-1]
        for d in (0, 1):
            with self.subTest(exit_handler_at=d):
                # Back 0.5 s before the change, Exit's touch so that its handler runs on the
                # change's frame or the one after.
                before = change - 30 - (last + 2)
                script = (TO_MAP + tap(BUILDINGS[3]) + "frames %d\nkey back\n" % before +
                          "frames %d\n" % (29 + d - 1) + tap(EXIT) + "wait 2\ndump\n")
                tr = run(script)
                self.assertEqual([n for n, _, _ in tr.scenes()],
                                 ["HelloWorld", "SelectionScene", "BusScene", "HelloWorld"])
                self.assertEqual(tr.of("scene")[-1]["f"], change + d)
                self.assertEqual(tr.of("host", call="showAd"), [])

    def test_back_at_4_9_s_into_the_ride(self):
        tr = run(TO_MAP + tap(BUILDINGS[4]) + "wait 0.5\nwait 4.88\nkey back\nframes 3\ndump\nwait 2\n")
        fb = frame_of(tr, "scene", name="BusScene")
        n = tr.nodes(0)
        self.assertLess(n["exitBox"]["y"], 2000)  # it started sliding in
        self.assertEqual(pos(n["exitShade"]), (0, 0))
        # The change goes on 5.0 s after the ride began, popup or not.
        self.assertEqual(frame_of(tr, "scene", name="BodyPartsScene"), fb + 300)


if __name__ == "__main__":
    unittest.main()
