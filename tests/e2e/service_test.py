"""The service centre played headless, first half: the layout, the five tools (pick-up, follow,
fly-back and their gates), the progress display, the tool bar change, the dashboard cleaning and
the windscreen glass."""
import unittest

from e2e import NodeTest, effect_frames, log_frames, run
from serviceplay import (CLEANER, DIRT, FRAME, GLASS, HOME, MAGNIFIER, SCREWDRIVER, STEERING_TOOL,
                         THUMBS, TO_SERVICE, WINDSCREEN, clean_all, clean_spot, down, first_four,
                         fit_glass, move, tap, up)


def service_start(tr):
    t = [f for f, e in ((e["f"], e) for e in tr.of("scene")) if e["name"] == "RepairingScene"]
    assert t, "never reached the service centre: %s" % tr.scenes()
    return t[0]


class Layout(NodeTest):
    def test_arrival_and_parked_items(self):
        for size in [(1024, 768), (1280, 720)]:
            with self.subTest(size=size):
                tr = run(TO_SERVICE + "wait 0.2\ndump\n", size=size)
                self.assertEqual(tr.of("missing_asset"), [])
                self.assertEqual([s[0] for s in tr.scenes()][-2:], ["BusScene", "RepairingScene"])
                start = service_start(tr)
                self.assertTrue(any(e["call"] == "showAd" and e["f"] >= start for e in tr.of("host")))
                xs, ys = size[0] / 1024, size[1] / 768
                avg = min(xs, ys)  # the even factor: the shorter side's
                n = tr.nodes()
                self.assertAt(n["dashboard"], (512 * xs, 170 * ys))
                self.assertScale(n["dashboard"], xs, ys)
                # Dashboard children keep their own scale on top of their parent's; the bolts
                # are scaled like the panel they hold.
                self.assertScale(n["gear1"], xs, ys)
                self.assertScale(n["bolts[0]"], xs, ys)
                # Their arrows pulse between 1 and 1.1 times the scaled size from the start.
                self.assertTrue(xs - 1e-3 <= n["boltArrows[0]"]["sx"] <= 1.1 * xs + 1e-3)
                self.assertAt(n["homeButton"], (950 * xs, 720 * ys))
                self.assertScale(n["homeButton"], avg)
                for name, p, s in [("cleaner", CLEANER, (0.5 * xs, 0.5 * ys)),
                                   ("cleanerSlot", (65, 560), (avg, avg)),
                                   ("screwdriver", SCREWDRIVER, (0.7 * xs, 0.7 * ys)),
                                   ("steeringTool", (967, 554), (0.45 * xs, 0.45 * ys)),
                                   ("glassIcon", GLASS, (xs, ys))]:
                    self.assertAt(n[name], (p[0] * xs, p[1] * ys))
                    self.assertScale(n[name], *s)
                # Menus, shades and the note wait at design y 2000; the magnifier left of the
                # screen.
                for name in ("panelMenu", "panelShade", "wheelMenu", "wheelShade", "musicPopup",
                             "musicShade", "doneShade"):
                    self.assertAt(n[name], (0, 2000 * ys))
                self.assertLess(n["magnifier"]["box"][2], 0)
                self.assertGreater(n["progressBar"]["box"][1], size[1])
                self.assertEqual(n["progressFill"]["image"], "progressBar_4.png")
                for k in range(6):
                    self.assertFalse(n["dirtArrows[%d]" % k]["visible"])
                    self.assertTrue(n["dirt[%d]" % k]["visible"])
                self.assertFalse(n["newGlass"]["visible"])
                self.assertEqual(n["mapOn"]["opacity"], 0)
                # Drawing order: the cabin in building order, the exit popup after the scene's
                # own items at z 0, the shades and menus above it by their z-orders.
                names = [e["name"] for e in tr.dump()]
                order = ["road", "brokenGlass", "newGlass", "rightWiper", "leftWiper", "busSide1",
                         "busSide2", "dashboard", "middlePanel", "busTop", "homeButton",
                         "cleanerSlot", "cleaner", "dirt[0]", "screwdriver", "bolts[0]",
                         "steeringWheel", "steeringTool", "glassIcon", "musicPlayer", "glassArrow",
                         "exitShade", "exitBox", "panelShade", "magnifier", "doneShade",
                         "progressBar", "panelMenu", "wheelMenu", "musicPopup"]
                self.assertEqual([x for x in names if x in order], order)
                for name, z in [("panelMenu", 101), ("panelShade", 100), ("wheelMenu", 200),
                                ("musicPopup", 200), ("doneShade", 100), ("progressBar", 101)]:
                    self.assertEqual(n[name]["z"], z, name)


class HomeButton(NodeTest):
    def test_home_clicks_then_drops_textures_and_fades_home(self):
        tr = run(TO_SERVICE + "wait 0.2\n" + tap(HOME) + "wait 1\n", size=(1280, 720))
        name, fade, t = tr.scenes()[-1]
        self.assertEqual((name, fade), ("HelloWorld", 0.5))
        click = [e for e in tr.of("effect", file="click.wav") if e["t"] <= t][-1]
        self.assertAlmostEqual(click["t"], t, places=3)
        self.assertTrue(any(abs(p - t) < 1e-3 for p in tr.times("purge")))


class Tools(NodeTest):
    """One run: each tool picked, dragged, dropped away from its task, touched again at once
    and after its re-arm delay."""

    @classmethod
    def setUpClass(cls):
        away = (300, 620)
        script = TO_SERVICE
        # Cleaner: put back at once; re-armed 0.85 s after the lift.
        script += down(CLEANER) + move(away) + "dump\n" + up(away) + "dump\n"
        script += tap(CLEANER) + "wait 0.9\n" + tap(CLEANER) + "wait 1\n"
        # Screwdriver: flies back, 0.85 s.
        script += down(SCREWDRIVER) + move(away) + "wait 0.3\ndump\n" + up(away) + "wait 0.6\ndump\n"
        script += tap(SCREWDRIVER) + "wait 0.3\n" + tap(SCREWDRIVER) + "wait 1\n"
        # Steering tool: 2 s.
        script += down(STEERING_TOOL) + move(away) + up(away) + "wait 1\n" + tap(STEERING_TOOL)
        script += "wait 1.1\n" + tap(STEERING_TOOL) + "wait 2.5\n"
        # Glass icon: no gate; caught again on its way back, at the point it was let go.
        script += down(GLASS) + move(away) + "dump\n" + up(away) + tap(away) + "wait 1\ndump\n"
        # The exit popup: tools cannot be picked, a held one still follows and flies back.
        script += down(SCREWDRIVER) + "key back\nwait 0.5\n" + move(away) + "dump\n" + up(away)
        script += tap(CLEANER) + "wait 1\n"
        cls.tr = run(script)

    def picks(self):
        return effect_frames(self.tr, "tools_picked.mp3")

    def test_cleaner(self):
        n = self.tr.nodes(1)
        held, back = self.tr.nodes(0), self.tr.nodes(1)
        self.assertAt(held["cleaner"], (300, 620))
        self.assertScale(held["cleaner"], 1)
        self.assertEqual(held["cleaner"]["z"], 10)
        for k in range(6):
            self.assertTrue(held["dirtArrows[%d]" % k]["visible"])
        # Released: back in its slot at once, at its resting size.
        self.assertAt(back["cleaner"], CLEANER)
        self.assertScale(back["cleaner"], 0.5)
        self.assertEqual(n["cleaner"]["z"], 1)
        picks = self.picks()
        back_f = effect_frames(self.tr, "tool_fly_back.mp3")[0]
        # The tap right after the lift is refused, the one 0.9 s later taken.
        cleaner_picks = [f for f in picks if f < back_f + 100]
        self.assertEqual(len(cleaner_picks), 2)
        self.assertGreaterEqual(cleaner_picks[1] - back_f, 51)
        # The wipe sound starts 0.4 s after the pick-up, looping at pitch 5.
        wipe = self.tr.first("effect", file="toolwipe.mp3")
        self.assertEqual(wipe["f"] - cleaner_picks[0], 24)
        self.assertEqual((wipe["loop"], wipe["pitch"]), (True, 5.0))

    def test_screwdriver_and_steering_tool_fly_back_and_re_arm(self):
        held, back = self.tr.nodes(2), self.tr.nodes(3)
        self.assertAt(held["screwdriver"], (300, 620))
        self.assertScale(held["screwdriver"], 1)
        self.assertEqual(held["screwdriver"]["z"], 10)
        for k in range(4):
            self.assertTrue(held["boltArrows[%d]" % k]["visible"])
        self.assertAt(back["screwdriver"], SCREWDRIVER)
        self.assertScale(back["screwdriver"], 0.7)
        backs = effect_frames(self.tr, "tool_fly_back.mp3")
        picks = self.picks()
        # backs: cleaner, cleaner tap, screwdriver, screwdriver tap, steering tool, its tap, ...
        # Screwdriver: the tap 0.6 s after the lift is too early (0.85 s), the next one is taken.
        between = [f for f in picks if backs[2] < f < backs[3]]
        self.assertEqual(len(between), 1)
        self.assertGreaterEqual(between[0] - backs[2], 51)
        # Steering tool: refused 1 s after its lift, taken 2.1 s after.
        between = [f for f in picks if backs[4] < f < backs[5]]
        self.assertEqual(len(between), 1)
        self.assertGreaterEqual(between[0] - backs[4], 120)

    def test_glass_icon_caught_again_at_once(self):
        held = self.tr.nodes(4)
        self.assertAt(held["glassIcon"], (300, 620))
        self.assertEqual(held["glassIcon"]["z"], 50)
        self.assertTrue(held["glassArrow"]["visible"])
        backs = effect_frames(self.tr, "tool_fly_back.mp3")
        picks = self.picks()
        glass_back = [f for f in backs if f >= self.tr.dump(4)[0]["f"]][0]
        # The tap on the icon the frame after it was let go picks it up again.
        self.assertIn(glass_back + 1, picks)
        n = self.tr.nodes(5)
        self.assertAt(n["glassIcon"], (65, 420))
        self.assertScale(n["glassIcon"], 1)

    def test_exit_popup_blocks_picking_but_not_a_held_tool(self):
        n = self.tr.nodes(6)
        self.assertAt(n["screwdriver"], (300, 620))
        last_back = effect_frames(self.tr, "tool_fly_back.mp3")[-1]
        self.assertGreater(last_back, self.tr.dump(6)[0]["f"])
        # The cleaner tap under the popup picked nothing.
        self.assertEqual([f for f in self.picks() if f > last_back], [])


class Cleaning(NodeTest):
    @classmethod
    def setUpClass(cls):
        # Half a spot, lift, the rest: the opacity carries on. Then all six; then the map lights.
        script = TO_SERVICE + down(CLEANER) + clean_spot(0, 20) + up(DIRT[0]) + "wait 1\ndump\n"
        script += clean_all() + "dump\n" + move((300, 300)) + "dump\n" + up((300, 300))
        script += "wait 0.1\n" + tap(CLEANER) + "wait 3\ndump\n" + tap(SCREWDRIVER) + "wait 1\n"
        cls.tr = run(script)

    def test_partial_wipe_keeps_its_opacity(self):
        n = self.tr.nodes(0)
        self.assertEqual(n["dirt[0]"]["opacity"], 255 - 20 * 5)
        # Still there, so its arrow comes back on the lift.
        self.assertTrue(n["dirtArrows[0]"]["visible"])

    def test_sixth_spot_finishes_during_the_move(self):
        done = log_frames(self.tr, "tooldone=1")
        self.assertEqual(len(done), 1)
        self.assertEqual(len([t for t in self.tr.logs() if t.startswith("opacity of ")]), 6)
        n = self.tr.nodes(1)
        for k in range(6):
            self.assertFalse(n["dirt[%d]" % k]["visible"])
        # The finger is still down, yet the cleaner no longer follows it: it slides home by itself.
        n2 = self.tr.nodes(2)
        self.assertNotAlmostEqual(n2["cleaner"]["x"], 300)
        # No fly-back on the lift that follows.
        lift = [f for f in effect_frames(self.tr, "tool_fly_back.mp3")
                if done[0] < f < self.tr.dump(3)[0]["f"]]
        self.assertEqual(lift, [])
        # The progress display 1 s later, the map and meters lit 0.5 s after the finish.
        self.assertEqual(log_frames(self.tr, "called")[0] - done[0], 60)
        lit = self.tr.nodes(3)
        self.assertEqual(lit["mapOn"]["opacity"], 255)
        self.assertEqual(lit["mapOff"]["opacity"], 0)
        for k in range(3):
            self.assertEqual(lit["metersOn[%d]" % k]["opacity"], 255)
        self.assertEqual(lit["progressFill"]["image"], "progressBar_1.png")
        # The finished cleaner rests at plain 0.5.
        self.assertScale(lit["cleaner"], 0.5)
        self.assertIn("sparkle.mp3", self.tr.effects())

    def test_touches_off_during_the_progress_display(self):
        called = log_frames(self.tr, "called")[0]
        picks = effect_frames(self.tr, "tools_picked.mp3")
        # The cleaner tap 0.1 s after the lift falls inside the display: nothing is picked up.
        # The screwdriver tap after the 2 s display is taken.
        during = [f for f in picks if called <= f < called + 120]
        self.assertEqual(during, [])
        self.assertTrue(any(f >= called + 120 for f in picks))


class Glass(NodeTest):
    @classmethod
    def setUpClass(cls):
        # The glass dropped on the windscreen; caught again at once and dropped again while the
        # first burst's gate is still shut (the finger then goes on without it); once more after
        # the display.
        script = TO_SERVICE + fit_glass() + tap(WINDSCREEN) + down(WINDSCREEN) + move((500, 470))
        script += move((300, 300)) + "dump\n" + up((300, 300)) + "wait 0.5\ndump\nwait 3\n"
        script += fit_glass() + "wait 3\ndump\n"
        cls.tr = run(script)

    def test_counted_once(self):
        self.assertEqual(len(log_frames(self.tr, "called")), 1)
        self.assertEqual(self.tr.nodes(2)["progressFill"]["image"], "progressBar_1.png")
        n = self.tr.nodes(1)
        self.assertTrue(n["newGlass"]["visible"])
        self.assertFalse(n["brokenGlass"]["visible"])
        self.assertFalse(n["glassArrow"]["visible"])

    def test_burst_asked_while_its_gate_is_shut(self):
        # The second drop took the icon out of the finger: it stayed at the drop point.
        self.assertAt(self.tr.nodes(0)["glassIcon"], (512, 484))
        # Three drops, two systems: the second came within the first burst's 1.4 s. (Its sound
        # timer was still pending too, so the two first drops share one sound.)
        made = [f for f in log_frames(self.tr, "particle Called") if f > service_start(self.tr)]
        sounds = effect_frames(self.tr, "sound_for_mirror.mp3")
        self.assertEqual(len(made), 2)
        self.assertEqual(len(sounds), 2)
        self.assertEqual([s - f for s, f in zip(sounds, made)], [18, 18])
        self.assertGreaterEqual(made[1] - made[0], 84)


class FourthRepair(NodeTest):
    def check_tool_bar_change(self, order):
        tr = run(TO_SERVICE + first_four(order) + "dump\n" + down(MAGNIFIER) + move((300, 600))
                 + "dump\n" + up((300, 600)) + tap(MAGNIFIER) + "wait 0.6\ndump\n")
        called = log_frames(tr, "called")
        self.assertEqual(len(called), 4, order)
        n = tr.nodes()
        self.assertEqual(n["progressFill"]["image"], "progressBar_4.png")
        for name in ("cleaner", "cleanerSlot", "glassIcon", "glassSlot"):
            self.assertLess(n[name]["box"][2], 0, "%s still on screen (%s)" % (name, order))
        for name in ("screwdriver", "screwdriverSlot", "steeringTool", "steeringToolSlot"):
            self.assertGreater(n[name]["box"][0], 1024, "%s still on screen (%s)" % (name, order))
        self.assertAt(n["magnifier"], MAGNIFIER)
        self.assertAt(n["magnifierSlot"], MAGNIFIER)
        n = tr.nodes(0)
        self.assertEqual(n["magnifier"]["z"], 100)
        held = tr.nodes(1)
        self.assertAt(held["magnifier"], (300, 600))
        self.assertEqual(held["magnifier"]["z"], 500)
        self.assertTrue(held["magnifierArrow"]["visible"])
        # Let go away from the player, it is caught again in its slot the next moment (its gate
        # is the steering tool's, which picking the magnifier leaves open), and flies home.
        picks = [f for f in effect_frames(tr, "tools_picked.mp3") if f > tr.dump(0)[0]["f"]]
        self.assertEqual(len(picks), 2, order)
        self.assertLessEqual(picks[1] - picks[0], 6)
        back = tr.nodes(2)
        self.assertAt(back["magnifier"], MAGNIFIER)
        self.assertScale(back["magnifier"], 0.25)
        self.assertEqual(back["magnifier"]["z"], 100)

    def test_fourth_repair_changes_the_tool_bar_whichever_it_is(self):
        for order in [("clean", "glass", "panel", "wheel"), ("wheel", "panel", "glass", "clean"),
                      ("glass", "wheel", "clean", "panel")]:
            with self.subTest(order=order):
                self.check_tool_bar_change(order)

    def test_no_magnifier_after_three(self):
        tr = run(TO_SERVICE + first_four(("clean", "glass", "wheel")) + "dump\n")
        n = tr.nodes()
        self.assertLess(n["magnifier"]["box"][2], 0)
        self.assertAt(n["screwdriver"], SCREWDRIVER)

    def test_wide_screen_visit(self):
        tr = run(TO_SERVICE + first_four() + "dump\n", size=(1280, 720))
        self.assertEqual(len(log_frames(tr, "called")), 4)
        n = tr.nodes()
        self.assertAt(n["magnifier"], (65 * 1.25, 550 * 0.9375))
        self.assertEqual(n["middlePanel"]["image"], "bus_midde_1.png")
        self.assertEqual(n["steeringWheel"]["image"], "stearing_02.png")


if __name__ == "__main__":
    unittest.main()
