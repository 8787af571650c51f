"""The service centre played headless, second half: the middle panel's bolts and its menu, the
steering wheel and its menu, the music player, the gear lever and the drive to the well-done
note."""
import unittest

from e2e import NodeTest, effect_frames, log_frames, run
from homeplay import BUILDINGS, NOT_NOW, SOUND, TO_MAP
from serviceplay import (CASE, GEAR_DOWN, GEAR_UP, HOME, MAGNIFIER, MUSIC_CLOSE, OK, PANEL_CLOSE, PART_HOMES, SCREWDRIVER, THUMBS,
                         TO_SERVICE, WHEEL_CLOSE, down, find_player, finger_for_bolt, first_four, move,
                         music_player, place_part, service_wheel, tap, unbolt_all, up)


def both_ways_out(open_menu, close, choice, settle):
    """Two runs that open a menu twice: one leaves it by its close button first and by a choice
    the second time, the other the other way round. Keyed by the first way out."""
    runs = {}
    for first, second in (("close", "choose"), ("choose", "close")):
        script = TO_SERVICE
        for way in (first, second):
            script += open_menu() + "dump\n"
            script += (tap(close) if way == "close" else tap(choice)) + "wait %g\ndump\n" % settle
        runs[first] = run(script)
    return runs


class Base(NodeTest):
    def assertNear(self, value, expected, frames=1, msg=None):
        self.assertLessEqual(abs(value - expected), frames, msg)


class Panel(Base):
    """Two passes over the bolts each; one run leaves the menu by its close button first, the
    other by a choice first."""

    @classmethod
    def setUpClass(cls):
        cls.runs = both_ways_out(unbolt_all, PANEL_CLOSE, THUMBS[2], 3.5)

    def test_a_tip_between_two_bolts_takes_out_the_first(self):
        # Between the two right bolts the tip touches both: the first one it meets comes out,
        # the other stays for the next move.
        tr = run(TO_SERVICE + down(SCREWDRIVER) + move((764.5, 422)) + "wait 0.6\ndump\n"
                 + up((764.5, 422)))
        n = tr.nodes()
        self.assertEqual(len(effect_frames(tr, "open_screw.mp3")), 1)
        self.assertFalse(n["bolts[2]"]["visible"])
        self.assertTrue(n["bolts[3]"]["visible"])

    def test_the_game_answers_again_once_the_menu_is_closed(self):
        # Closed by its button, the menu gives the touches back at once: Home a second later
        # leads home (the repair's count would only give them back 3.2 s after the close).
        tr = run(TO_SERVICE + unbolt_all() + tap(PANEL_CLOSE) + "wait 1\n" + tap(HOME) + "wait 1\n")
        self.assertEqual([n for n, _, _ in tr.scenes()][-2:], ["RepairingScene", "HelloWorld"])

    def test_the_menu_waits_for_the_panel_to_go(self):
        # The panel starts to leave 1.45 s after the fourth bolt and the menu comes with it:
        # 1.3 s after that bolt both are still where they were.
        s = TO_SERVICE + down(SCREWDRIVER)
        for k in range(4):
            s += move(finger_for_bolt(k)) + "wait 0.6\n"
        tr = run(s + "wait 0.7\ndump\n")
        n = tr.nodes()
        self.assertEqual(len(log_frames(tr, "bolt_no_done=5")), 1)
        self.assertGreater(n["panelMenu"]["y"], 1999)
        self.assertLess(n["middlePanel"]["y"], 2000)

    def test_one_bolt_per_move_the_fourth_opens_the_menu(self):
        tr = self.runs["close"]
        engaged = [(e["f"], e["text"]) for e in tr.of("log") if e["text"].startswith("..........bolt[")]
        self.assertEqual([t for _, t in engaged[:4]],
                         ["..........bolt[%d] =0" % k for k in range(4)])
        # Each on its own move, 0.6 s apart (one move, then the wait).
        frames = [f for f, _ in engaged[:4]]
        self.assertEqual([b - a for a, b in zip(frames, frames[1:])], [37, 37, 37])
        # The bolt comes out the next frame: the screwdriver hops, the unscrewing sound.
        self.assertEqual([f for f in effect_frames(tr, "open_screw.mp3")][:4], [f + 1 for f in frames])
        done = log_frames(tr, "bolt_no_done=5")
        self.assertEqual(done[0], frames[3] + 1)
        n = tr.nodes(0)
        self.assertAt(n["panelMenu"], (0, 0))
        self.assertAt(n["panelShade"], (0, 0))
        self.assertGreater(n["middlePanel"]["y"], 2000)
        for k in range(4):
            self.assertFalse(n["bolts[%d]" % k]["visible"])
            self.assertFalse(n["looseBolts[%d]" % k]["visible"])
            self.assertAt(n["boltArrows[%d]" % k], (36346, 58383))
        # Touches are off while the menu is up: Home does nothing.
        self.assertEqual(tr.scenes()[-1][0], "RepairingScene")

    def test_both_ways_out_count_once_and_the_second_pass_counts_nothing(self):
        for first, tr in self.runs.items():
            with self.subTest(first=first):
                self.assertEqual(len(log_frames(tr, "bolt_no_done=5")), 2)
                called = log_frames(tr, "called")
                self.assertEqual(len(called), 1)
                # The display 1.2 s after the way out (the tap's frame).
                out = tr.dump(0)[0]["f"] + 1
                self.assertNear(called[0] - out, 72)
                images = {"close": "bus_midde_n.png", "choose": "bus_midde_2.png"}
                second = "choose" if first == "close" else "close"
                for i, way in ((1, first), (3, second)):
                    n = tr.nodes(i)
                    self.assertEqual(n["middlePanel"]["image"], images[way])
                    self.assertAt(n["middlePanel"], (512, 339))
                    self.assertGreater(n["panelMenu"]["y"], 1999)
                    # Gone with its shade, whichever way it was left.
                    for name in ("panelMenu", "panelShade", "panelMenuBoard", "panelMenuClose"):
                        self.assertOffScreen(n[name])
                    for k, x in enumerate((178, 269, 761, 848)):
                        self.assertTrue(n["bolts[%d]" % k]["visible"])
                        self.assertAt(n["bolts[%d]" % k], (x, 377))
                self.assertEqual(tr.nodes(3)["progressFill"]["image"], "progressBar_1.png")
                # The choice bursts where the finger touched; the hint arrows never come back.
                self.assertIn("popupItems_click_sound.wav", tr.effects())
                self.assertAt(tr.nodes(3)["boltArrows[0]"], (36346, 58383))


class Steering(Base):
    @classmethod
    def setUpClass(cls):
        cls.runs = both_ways_out(service_wheel, WHEEL_CLOSE, THUMBS[3], 3)

    def test_service_sounds_and_the_lifted_wheel(self):
        tr = self.runs["close"]
        hit = [e["f"] for e in tr.of("log") if e["text"].startswith("OnTouchMove")][1]
        sounds = effect_frames(tr, "open_screw.mp3")[:4]
        # About 0.05, 0.35, 0.65 and 0.95 s after the hit.
        for got, want in zip(sounds, (3, 21, 39, 57)):
            self.assertNear(got - hit, want)
        self.assertEqual(len(sounds), 4)
        # Taken out of the hand at the hit: the lift that follows flies nothing back.
        self.assertEqual([f for f in effect_frames(tr, "tool_fly_back.mp3") if f < tr.dump(0)[0]["f"]], [])
        n = tr.nodes(0)
        self.assertAt(n["steeringWheel"], (812, 234))
        self.assertAt(n["wheelMenu"], (0, 0))
        self.assertAt(n["wheelShade"], (0, 0))  # the bus darkened under the menu
        self.assertAt(n["steeringTool"], (967, 554))
        self.assertFalse(n["steeringArrow"]["visible"])

    def test_both_ways_out_count_once(self):
        for first, tr in self.runs.items():
            with self.subTest(first=first):
                called = log_frames(tr, "called")
                self.assertEqual(len(called), 1)
                self.assertNear(called[0] - (tr.dump(0)[0]["f"] + 1), 90)
                images = {"close": "stearing_n.png", "choose": "stearing_03.png"}
                second = "choose" if first == "close" else "close"
                for i, way in ((1, first), (3, second)):
                    n = tr.nodes(i)
                    self.assertEqual(n["steeringWheel"]["image"], images[way])
                    self.assertAt(n["steeringWheel"], (812, 189))
                    # Gone with its shade, whichever way it was left.
                    for name in ("wheelMenu", "wheelShade", "wheelMenuBoard", "wheelMenuClose"):
                        self.assertOffScreen(n[name])
                    self.assertAlmostEqual(n["steeringWheel"]["rot"], 0, places=3)
                # Different bursts for the two ways out.
                burst = [e for e in tr.dump(1) if e["name"] == "particles1"][-1]
                want = {"close": (512, 300), "choose": (710, 120)}[first]
                self.assertAt(burst, want)


class MusicPlayer(Base):
    @classmethod
    def setUpClass(cls):
        script = TO_SERVICE + first_four() + tap(GEAR_UP) + "wait 0.5\n" + find_player()
        script += place_part(3) + "dump\n"            # part 3 first: refused, back home
        script += "".join(place_part(k) for k in (0, 1, 2)) + "dump\n"
        script += place_part(3) + "wait 1.2\ndump\nwait 3\n"
        cls.tr = run(script)

    def test_part_3_only_last(self):
        tr = self.tr
        n = tr.nodes(0)
        self.assertAt(n["musicParts[3]"], PART_HOMES[3])
        self.assertEqual([t for t in tr.logs() if t.startswith("music_part_count")],
                         ["music_part_count=1", "music_part_count=2", "music_part_count22=3",
                          "music_part_count=4"])
        n = tr.nodes(1)
        for k in range(3):
            self.assertAt(n["musicParts[%d]" % k], (513, 438))
        # Whole: the popup gone, the player's pictures its parts, the notes on, the tune on.
        n = tr.nodes(2)
        self.assertGreater(n["musicPopup"]["y"], 1999)
        for name in ("musicPopup", "musicShade", "musicBoard", "musicClose"):
            self.assertOffScreen(n[name])
        self.assertEqual([n["playerParts[%d]" % k]["image"] for k in range(3)],
                         ["music_part0.png", "music_part1.png", "music_part3.png"])
        self.assertTrue(n["playerPart2"]["visible"])
        # The mended player comes down into view: the whole case is on the screen.
        self.assertNear(n["musicPlayer"]["y"], -100)
        for k in range(3):
            self.assertLessEqual(n["playerParts[%d]" % k]["box"][3], 768)
        notes = [e for e in tr.dump(2) if e["name"] == "particles1"][-1]
        self.assertTrue(notes["visible"])
        self.assertEqual(notes["image"], "particle_note.png")
        done = log_frames(tr, "music_part_count=4")[0]
        music = tr.first("music", file="busstart.wav")
        self.assertEqual(music["f"] - done, 60)
        self.assertTrue(music["loop"])
        self.assertIn(0.3, [e["value"] for e in tr.of("music_volume") if e["f"] >= music["f"]])
        self.assertNear(log_frames(tr, "called")[-1] - done, 87)

    def test_closing_and_reopening_keeps_the_parts(self):
        script = TO_SERVICE + first_four() + find_player() + place_part(1) + tap(MUSIC_CLOSE)
        script += "wait 1.5\ndump\n" + find_player() + "dump\n"
        script += "".join(place_part(k) for k in (0, 2, 3)) + "wait 2\n"
        tr = run(script)
        n = tr.nodes(0)
        self.assertGreater(n["musicPopup"]["y"], 1999)
        for name in ("musicPopup", "musicShade", "musicBoard", "musicClose"):
            self.assertOffScreen(n[name])
        # The magnifier works again at once after the close, and the part is still in its place.
        n = tr.nodes(1)
        self.assertAt(n["musicPopup"], (0, 0))
        self.assertAt(n["musicParts[1]"], (513, 438))
        self.assertEqual([t for t in tr.logs() if t.startswith("music_part_count")],
                         ["music_part_count=1", "music_part_count=2", "music_part_count22=3",
                          "music_part_count=4"])
        self.assertEqual(len(tr.of("music", file="busstart.wav")), 1)

    def test_lever_locked_before_the_fifth_repair(self):
        self.assertEqual(log_frames(self.tr, "gear_1"), [])
        self.assertNotIn("gear_click.wav", self.tr.effects())

    def test_tune_stays_off_with_the_sound_switched_off(self):
        script = TO_MAP + tap(SOUND) + tap(BUILDINGS[3]) + "wait 7\n" + first_four() + music_player()
        tr = run(script)
        self.assertEqual(len(log_frames(tr, "music_part_count=4")), 1)
        self.assertEqual(tr.of("music", file="busstart.wav"), [])
        start = tr.first("scene", name="RepairingScene")["f"]
        self.assertEqual([e for e in tr.of("effect") if e["f"] >= start], [])


class Drive(Base):
    def test_drive_timeline_to_the_note_and_ok(self):
        for size in [(1024, 768), (1280, 720)]:
            with self.subTest(size=size):
                self.drive(size)

    def drive(self, size):
        xs, ys = size[0] / 1024, size[1] / 768
        script = TO_SERVICE + first_four() + music_player() + "dump\n" + tap(GEAR_UP)
        script += "wait 0.6\ndump\nwait 0.6\ndump\nwait 10.5\ndump\n" + tap(OK) + "wait 1\n"
        tr = run(script, size=size)
        self.assertEqual(tr.of("missing_asset"), [])
        n = tr.nodes(0)
        self.assertTrue(n["gearArrow"]["visible"])
        self.assertLess(n["magnifier"]["box"][2], 0)
        shift = log_frames(tr, "gear_1")
        self.assertEqual(len(shift), 1)
        f = shift[0]
        self.assertIn(f, effect_frames(tr, "gear_click.wav"))
        self.assertFalse(tr.nodes(1)["gearArrow"]["visible"])
        self.assertEqual(tr.nodes(1)["road"]["image"], "main_road_1.png")  # 0.5 s: the road moves
        # 1 s: wipers and lamps, the wheel rocks.
        self.assertEqual(effect_frames(tr, "wipers.wav"), [f + 60])
        self.assertTrue(tr.first("effect", file="wipers.wav")["loop"])
        n = tr.nodes(2)
        self.assertNotEqual(n["leftWiper"]["image"], "wiper_0.png")
        self.assertNotEqual(n["steeringWheel"]["rot"], 0)
        # 10.3 s: fireworks, the wipe sound stopped; 11 s: well done; the note in place at 11.25 s.
        sparkle = [e for e in effect_frames(tr, "particles_sparkle.mp3") if e > f]
        self.assertEqual(sparkle, [f + 618])
        self.assertIn(f + 618, [e["f"] for e in tr.of("stop_effects")])
        self.assertEqual(effect_frames(tr, "well_done.mp3"), [f + 660])
        n = tr.nodes(3)
        self.assertTrue(n["gear2"]["visible"])
        self.assertFalse(n["gear1"]["visible"])
        self.assertAt(n["doneShade"], (0, 0))
        self.assertAt(n["okButton"], (510 * xs, 322 * ys))
        for k, (X, Y) in enumerate([(250, 200), (512, 384), (752, 200), (250, 550), (752, 550)]):
            self.assertAt(n["fireworks[%d]" % k], (X * xs, (Y + 50) * ys))
        # OK works with touches off: a click, then a 0.5 s fade to the map.
        ok = log_frames(tr, "ok.....")
        self.assertEqual(len(ok), 1)
        self.assertIn(ok[0], effect_frames(tr, "click.wav"))
        self.assertEqual(tr.scenes()[-1][:2], ("SelectionScene", 0.5))


class DriveAgain(Base):
    def test_not_now_gives_touches_back_and_the_lever_shifts_down_and_up_again(self):
        script = TO_SERVICE + first_four() + music_player() + tap(GEAR_UP) + "wait 2\n"
        script += tap(GEAR_DOWN) + "wait 0.3\n"          # touches are off: nothing
        script += "key back\nwait 0.5\n" + tap(NOT_NOW) + "wait 0.5\n"
        script += tap(GEAR_DOWN) + "wait 1.6\n" + tap(GEAR_UP) + "wait 1.5\ndump\n"
        tr = run(script)
        ups = log_frames(tr, "gear_1")
        downs = log_frames(tr, "gear_....................2")
        self.assertEqual(len(ups), 2)
        self.assertEqual(len(downs), 1)
        self.assertTrue(ups[0] < downs[0] < ups[1])
        self.assertIn(downs[0], effect_frames(tr, "gear_click.mp3"))
        self.assertIn(ups[1], effect_frames(tr, "gear_click.wav"))
        # The second shift starts the drive once more: a second wipe sound 1 s later.
        self.assertEqual(effect_frames(tr, "wipers.wav"), [ups[0] + 60, ups[1] + 60])
        n = tr.nodes()
        self.assertFalse(n["gear1"]["visible"])
        self.assertTrue(n["gear2"]["visible"])

    def test_a_second_tap_on_the_lever_does_not_shift_it_again(self):
        # A child taps the lever twice, or three times: it goes up once, with one click and one
        # drive (one wipe sound), until it has come down again.
        script = TO_SERVICE + first_four() + music_player() + tap(GEAR_UP)
        script += "wait 0.1\n" + tap(GEAR_UP) + "wait 0.3\n" + tap(GEAR_UP) + "wait 1.5\n" + tap(GEAR_UP)
        script += "wait 1.5\ndump\n"
        tr = run(script)
        ups = log_frames(tr, "gear_1")
        self.assertEqual(len(ups), 1, "the lever shifted up %d times" % len(ups))
        self.assertEqual(len(effect_frames(tr, "gear_click.wav")), 1)
        self.assertEqual(effect_frames(tr, "wipers.wav"), [ups[0] + 60])
        n = tr.nodes()
        self.assertFalse(n["gear1"]["visible"])
        self.assertTrue(n["gear2"]["visible"])


if __name__ == "__main__":
    unittest.main()
