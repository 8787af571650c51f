"""The body shop played headless: categories, fitting parts, the lock, the tick and the finish."""
import unittest

from e2e import NodeTest, run

FRAME = 1 / 60

# Design points of the screen.
BUTTONS = {"back": (92, 535), "front": (92, 425), "tyre": (92, 315), "window": (92, 205)}
SLOTS = [(241, 550), (241, 458), (241, 366), (241, 274), (241, 180)]
HOME = (950, 720)
TICK = (950, 570)
OK = (512, 285)
# Where each category's part sits on the bus, and its node / thumbnail names and pictures.
PARTS = {
    "back": ("backPart", "backThumbs", "part_%d.png"),
    "front": ("frontPart", "frontThumbs", "frontpart_%d.png"),
    "tyre": ("tyres", "tyreThumbs", "tire_%d.png"),
    "window": ("windows", "windowThumbs", "window_%d.png"),
}


def to_bodyshop():
    """Title screen -> Play -> town map -> body shop building -> ride; ends with the shop ready
    for touches (its fade over, the category column in)."""
    return "\n".join([
        "wait 4",          # title intro: Play has jumped in
        "tap 520 224",     # Play
        "wait 3.5",        # 2 s, then a 1 s fade to the map
        "tap 165 372",     # the body shop building
        "wait 7",          # 0.5 s + 0.5 s fade, the 5 s ride, a 1 s fade
        "",
    ])


def press(category):
    return "tap %d %d\n" % BUTTONS[category]


def pick(k):
    return "tap %d %d\n" % SLOTS[k]


def fit(category, k, settle=0.5):
    """Shows the category and taps variant k, then waits past the lock and the re-arm."""
    return press(category) + pick(k) + "wait %g\n" % settle


def fit_all(choices=(("back", 1), ("front", 2), ("tyre", 3), ("window", 4))):
    # Tyres re-arm 0.8 s after the lift; the others 0.35 s.
    return "".join(fit(c, k, 0.9) for c, k in choices)


class Screen:
    def __init__(self, size):
        self.w, self.h = size

    def point(self, X, Y):
        return (self.w * X / 1024, self.h * Y / 768)


def shop_start(tr):
    t = [t for name, fade, t in tr.scenes() if name == "BodyPartsScene"]
    assert t, "never reached the body shop: %s" % tr.scenes()
    return t[0]


class BodyShopTest(NodeTest):
    def assertNear(self, value, expected, frames=1, msg=None):
        self.assertLessEqual(abs(value - expected), frames * FRAME + 1e-3, msg)

    def test_arrival(self):
        tr = run(to_bodyshop() + "wait 0.2\ndump\n")  # Home lands 1.6 s after the build
        self.assertEqual([s[0] for s in tr.scenes()][-2:], ["BusScene", "BodyPartsScene"])
        self.assertEqual(tr.scenes()[-1][1], 1.0)
        start = shop_start(tr)
        self.assertTrue(any(e["call"] == "showAd" and e["t"] >= start for e in tr.of("host")),
                        "the banner is not shown in the body shop")
        n = tr.nodes()
        s = Screen((1024, 768))
        # The bus starts with variant 0 of every part; no thumbnail is on screen.
        for category, (part, thumbs, image) in PARTS.items():
            self.assertEqual(n[part]["image"], image % 0)
            for k in range(5):
                box = n["%s[%d]" % (thumbs, k)]["box"]
                self.assertTrue(box[2] < 0 or box[3] < 0, "%s[%d] on screen: %s" % (thumbs, k, box))
        self.assertAt(n["categoryPanel"], s.point(89, 368))
        self.assertAt(n["backButton"], s.point(92, 535))
        self.assertAt(n["homeButton"], s.point(950, 720))
        self.assertAt(n["tickButton"], s.point(1500, 570))
        self.assertEqual(tr.of("missing_asset"), [])

    def test_layout_order_and_scales(self):
        # Drawing order is the order of adding, the flyers (z 20) above the exit popup; the
        # scales tell per-axis from even, which only a screen that is not 4:3 shows apart.
        thumbs = ["%s[%d]" % (t, k) for k in range(5)
                  for t in ("backThumbs", "frontThumbs", "windowThumbs", "tyreThumbs")]
        order = (["background", "star1", "star2", "homeButton", "tickButton", "backPart",
                  "backFlyer", "tyres", "windows", "frontPart", "categoryPanel", "thumbPanel",
                  "categoryMenu", "backButton", "frontButton", "tyreButton", "windowButton"]
                 + thumbs + ["doneShade", "wellDoneNote", "okButton", "exitShade", "exitBox",
                             "notNowButton", "exitButton", "tyreFlyer", "windowFlyer",
                             "frontFlyer"])
        for size in [(1024, 768), (1280, 720)]:
            with self.subTest(size=size):
                tr = run(to_bodyshop() + "dump\n", size=size)
                dump = tr.dump()
                names = [n["name"] for n in dump if n["name"] in set(order)]
                self.assertEqual(names, order)
                n = tr.nodes()
                xs, ys = size[0] / 1024, size[1] / 768
                avg = min(xs, ys)  # the even factor: the shorter side's
                for name in order:
                    if name in ("categoryMenu", "doneShade", "exitShade"):
                        continue
                    if name.endswith("Flyer"):
                        want = (0, 0)
                    elif name in ("homeButton", "tickButton", "okButton"):
                        want = (avg, avg)
                    else:  # the popup's buttons are not scaled again inside the box
                        want = (xs, ys)
                    self.assertAlmostEqual(n[name]["sx"], want[0], places=3, msg=name)
                    self.assertAlmostEqual(n[name]["sy"], want[1], places=3, msg=name)
                flyers = {"backFlyer": 0, "tyreFlyer": 20, "windowFlyer": 20, "frontFlyer": 20}
                for name, z in flyers.items():
                    self.assertEqual(n[name]["z"], z, name)

    def test_no_thumbnail_before_a_category_press(self):
        tr = run(to_bodyshop() + "".join(pick(k) for k in range(5)) + "wait 1\ndump\n")
        self.assertNotIn("sparkle.mp3", tr.effects())
        n = tr.nodes()
        self.assertNotIn("particles", n)
        self.assertEqual(n["backPart"]["image"], "part_0.png")

    def test_category_press_shows_its_thumbnails_and_parks_the_others(self):
        s = Screen((1024, 768))
        for shown in PARTS:
            with self.subTest(shown=shown):
                # Another category first, so that its thumbnails must be parked again.
                other = "front" if shown == "back" else "back"
                tr = run(to_bodyshop() + press(other) + press(shown) + "wait 0.3\ndump\n")
                n = tr.nodes()
                self.assertAt(n["thumbPanel"], s.point(241, 368))
                for category, (_, thumbs, _) in PARTS.items():
                    for k in range(5):
                        node = n["%s[%d]" % (thumbs, k)]
                        want = s.point(*SLOTS[k]) if category == shown else s.point(-241, 550 - 92 * k)
                        self.assertAt(node, want)
                self.assertEqual(tr.effects().count("buttondown.wav"), 2)

    def test_full_visit(self):
        for size in [(1024, 768), (1280, 720)]:
            with self.subTest(size=size):
                self.full_visit(size)

    def full_visit(self, size):
        s = Screen(size)
        script = (to_bodyshop() + fit_all() + "dump\n"          # dump 0: all fitted, tick in
                  + "tap %d %d\n" % TICK + "wait 3\ndump\n"        # dump 1: the well-done note
                  + "tap %d %d\n" % OK + "wait 1.5\ndump\n")       # dump 2: the map
        tr = run(script, size=size)
        n = tr.nodes(0)
        for category, k in [("back", 1), ("front", 2), ("tyre", 3), ("window", 4)]:
            part, _, image = PARTS[category]
            self.assertEqual(n[part]["image"], image % k)
        self.assertEqual(tr.effects().count("sparkle.mp3"), 4)
        self.assertAt(n["tickButton"], s.point(950, 570))

        # The finish timeline, from the tick's click.
        click = [e["t"] for e in tr.of("effect", file="click.wav") if e["t"] > tr.dump(0)[0]["t"]][0]
        self.assertNear(tr.times("effect", file="particles_sparkle.mp3")[0] - click, 0.2)
        self.assertNear(tr.times("effect", file="well_done.mp3")[0] - click, 1.2)
        n = tr.nodes(1)
        self.assertAt(n["doneShade"], (0, 0))
        self.assertAt(n["wellDoneNote"], s.point(512, 384))
        self.assertAt(n["okButton"], s.point(512, 285))
        fireworks = [(250, 200), (512, 384), (752, 200), (250, 550), (752, 550)]
        for k, (X, Y) in enumerate(fireworks):
            fw = n["fireworks[%d]" % k]
            self.assertEqual(fw["type"], "particles")
            self.assertEqual(fw["z"], 500)
            self.assertAt(fw, s.point(X, Y + 50))  # lifted 50 design points

        # OK: a click, textures dropped, a 1 s fade to the map.
        self.assertEqual(tr.scenes()[-1][:2], ("SelectionScene", 1.0))
        ok_t = tr.scenes()[-1][2]
        self.assertTrue(any(abs(t - ok_t) < 1e-3 for t in tr.times("purge")), "no purge at OK")
        self.assertTrue(any(abs(t - ok_t) < 1e-3 for t in tr.times("effect", file="click.wav")))
        self.assertEqual(tr.globals(2)["selectLayer"], 4)

    def test_ok_is_out_of_reach_before_the_tick(self):
        tr = run(to_bodyshop() + fit_all() + "tap %d %d\n" % OK + "wait 1.5\n")
        self.assertEqual(tr.scenes()[-1][0], "BodyPartsScene")

    def test_after_the_tick_only_the_menu_and_ok_react(self):
        script = (to_bodyshop() + fit_all() + "tap %d %d\n" % TICK + "wait 3\n"
                  + press("front") + "wait 0.5\n" + pick(1) + "tap %d %d\n" % HOME
                  + "tap %d %d\n" % TICK + "wait 1\ndump\n")
        tr = run(script)
        n = tr.nodes()
        self.assertAt(n["frontThumbs[2]"], Screen((1024, 768)).point(*SLOTS[2]))
        self.assertEqual(n["frontPart"]["image"], "frontpart_2.png")  # still fit_all's choice
        self.assertEqual(tr.effects().count("sparkle.mp3"), 4)
        self.assertEqual(tr.effects().count("click.wav"), 1)  # the tick's own
        self.assertEqual(tr.scenes()[-1][0], "BodyPartsScene")

    def test_fitting_shows_flyer_burst_and_sparkle(self):
        # Variant 0 is what the bus shows already: the whole fitting still plays.
        for category, k in [("back", 0), ("front", 1), ("tyre", 2), ("window", 3)]:
            with self.subTest(category=category, k=k):
                part, thumbs, image = PARTS[category]
                flyer = {"back": "backFlyer", "front": "frontFlyer", "tyre": "tyreFlyer",
                         "window": "windowFlyer"}[category]
                # The tap's down is at frame D; dumps at D + 12, D + 45, D + 70 (ish).
                tr = run(to_bodyshop() + press(category) + pick(k)
                         + "frames 10\ndump\nframes 33\ndump\nframes 25\ndump\n")
                mid, burst, after = tr.nodes(0), tr.nodes(1), tr.nodes(2)
                self.assertEqual(mid[flyer]["image"], image % k)
                self.assertTrue(mid[flyer]["visible"])
                self.assertGreater(mid[flyer]["sx"], 0)
                # On its way from the tapped thumbnail to the part, in a straight line.
                (x0, y0), (x1, y1) = SLOTS[k], (after[part]["x"], after[part]["y"])
                f = (mid[flyer]["x"] - x0) / (x1 - x0)
                self.assertTrue(0.1 < f < 0.9, f)
                self.assertAlmostEqual(mid[flyer]["y"], y0 + (y1 - y0) * f, delta=3)
                self.assertFalse(mid["particles"]["visible"])   # shown from 0.6 s
                self.assertTrue(burst["particles"]["visible"])
                # The sparkles spread from a point on the part just fitted.
                sx, sy = burst["particles"]["source"]
                x0, y0, x1, y1 = burst[part]["box"]
                self.assertTrue(x0 < sx < x1 and y0 < sy < y1, "the burst is off the %s: %s" % (part, (sx, sy)))
                self.assertFalse(burst[flyer]["visible"])       # landed at 0.4 s
                self.assertEqual(burst[part]["image"], image % k)
                self.assertFalse(after["particles"]["visible"])  # hidden at 1.0 s
                self.assertEqual(tr.effects().count("sparkle.mp3"), 1)

    def test_lock_after_a_tap(self):
        # Within the 0.4 s lock: another thumbnail and Home do nothing; the menu still works.
        script = (to_bodyshop() + press("back") + pick(1)
                  + pick(2) + "tap %d %d\n" % HOME
                  + press("front") + "wait 0.3\ndump\n"
                  + pick(3) + "wait 1\ndump\n")
        tr = run(script)
        locked, later = tr.nodes(0), tr.nodes(1)
        self.assertEqual(later["backPart"]["image"], "part_1.png")
        self.assertEqual(tr.effects().count("sparkle.mp3"), 2)
        self.assertNotIn("HelloWorld", [s[0] for s in tr.scenes()][1:])
        self.assertAt(locked["frontThumbs[0]"], Screen((1024, 768)).point(*SLOTS[0]))
        self.assertEqual(later["frontPart"]["image"], "frontpart_3.png")

    def test_rearm_delay_after_the_lift(self):
        # The tapped thumbnail comes back 0.35 s after the lift (tyres 0.8 s); the other
        # thumbnails of its category only wait for the 0.4 s lock.
        cases = [("back", 1, 0.5, True), ("tyre", 1, 0.5, False), ("tyre", 1, 0.9, True),
                 ("tyre", 2, 0.5, True)]
        for category, again, gap, fits in cases:
            with self.subTest(category=category, again=again, gap=gap):
                part, _, image = PARTS[category]
                tr = run(to_bodyshop() + press(category) + pick(1) + "wait %g\n" % gap
                         + pick(again) + "wait 1\ndump\n")
                self.assertEqual(tr.effects().count("sparkle.mp3"), 2 if fits else 1)
                self.assertEqual(tr.nodes()[part]["image"], image % (again if fits else 1))

    def test_second_tap_within_a_second_fits_without_a_new_burst(self):
        script = (to_bodyshop() + press("back") + pick(1) + "wait 0.5\n" + pick(3)
                  + "wait 1\ndump\n" + pick(4) + "wait 1\ndump\n")
        tr = run(script)
        first, second = tr.dump(0), tr.dump(1)
        self.assertEqual(tr.nodes(0)["backPart"]["image"], "part_3.png")
        self.assertEqual(sum(1 for n in first if n["name"] == "particles"), 1)
        # More than a second after the first burst a new one is made, and the old one, which
        # can never be seen again, is gone.
        self.assertEqual(tr.nodes(1)["backPart"]["image"], "part_4.png")
        self.assertEqual(sum(1 for n in second if n["name"] == "particles"), 1)
        self.assertEqual(tr.effects().count("sparkle.mp3"), 3)

    def test_two_categories_fitted_quickly(self):
        # The menu works during the lock, so the second category follows right after it.
        script = (to_bodyshop() + press("back") + pick(2) + press("front") + "wait 0.4\n"
                  + pick(4) + press("back") + "wait 0.4\n" + pick(3) + "wait 1\ndump\n")
        tr = run(script)
        n = tr.nodes()
        self.assertEqual(n["backPart"]["image"], "part_3.png")
        self.assertEqual(n["frontPart"]["image"], "frontpart_4.png")
        self.assertEqual(n["windows"]["image"], "window_0.png")
        self.assertEqual(n["tyres"]["image"], "tire_0.png")

    def test_tick_arrives_once_at_the_end_of_the_touch(self):
        s = Screen((1024, 768))
        three = fit_all((("back", 1), ("front", 2), ("tyre", 3)))
        script = (to_bodyshop() + three + "dump\n"                         # 0: three fitted
                  + press("window") + "down %d %d\nwait 0.8\ndump\n" % SLOTS[4]  # 1: held
                  + "up %d %d\nwait 0.8\ndump\n" % SLOTS[4]                # 2: lifted
                  + pick(0) + "wait 0.25\ndump\n")                         # 3: one more fit
        tr = run(script)
        parked = s.point(1500, 570)
        self.assertAt(tr.nodes(0)["tickButton"], parked)
        self.assertAt(tr.nodes(1)["tickButton"], parked)
        self.assertEqual(tr.nodes(1)["windows"]["image"], "window_4.png")
        self.assertAt(tr.nodes(2)["tickButton"], s.point(950, 570))
        self.assertAt(tr.nodes(3)["tickButton"], s.point(950, 570))
        self.assertEqual(tr.nodes(3)["windows"]["image"], "window_4.png")  # not yet at 0.25 s

    def test_closing_the_popup_after_the_tick(self):
        # notNow sits at (350, 97) in the centred 505 x 330 box.
        not_now = (512 - 252.5 + 350, 384 - 165 + 97)
        script = (to_bodyshop() + fit_all() + "tap %d %d\n" % TICK + "wait 3\n"
                  + "key back\nwait 0.5\ntap %d %d\nwait 0.5\n" % not_now
                  + fit("back", 2) + "tap %d %d\n" % TICK + "wait 3\ndump\n")
        tr = run(script)
        n = tr.nodes()
        self.assertEqual(n["backPart"]["image"], "part_2.png")  # fitting under the note
        names = [node["name"] for node in tr.dump()]
        for k in range(5):
            # The first five left once they had played out.
            self.assertEqual(names.count("fireworks[%d]" % k), 1)
        self.assertEqual(tr.effects().count("particles_sparkle.mp3"), 2)
        self.assertEqual(tr.effects().count("well_done.mp3"), 2)
        self.assertEqual(tr.scenes()[-1][0], "BodyPartsScene")

    def test_sound_off_keeps_the_shop_silent(self):
        # Sound switched off on the title screen: fitting, tick, finish and OK play nothing.
        script = ("wait 5.2\ntap 900 40\nwait 0.5\ntap 560 224\nwait 3.5\ntap 165 372\nwait 7\n"
                  + fit_all() + "tap %d %d\n" % TICK + "wait 3\ndump\n"
                  + "tap %d %d\n" % OK + "wait 1.5\n")
        tr = run(script)
        start = shop_start(tr)
        self.assertEqual(tr.globals(0)["MUSIC"], 0)
        self.assertEqual(tr.nodes(0)["windows"]["image"], "window_4.png")
        self.assertEqual(len([n for n in tr.dump(0) if n["name"].startswith("fireworks")]), 5)
        self.assertEqual([e["file"] for e in tr.of("effect") if e["t"] >= start], [])
        self.assertEqual(tr.scenes()[-1][0], "SelectionScene")

    def test_under_the_exit_popup(self):
        # The category buttons still work under the popup; the thumbnails do not, until the
        # end of a fitting's lock turns game touches back on (the last write wins).
        cases = [
            ("menu works, thumbnails locked",
             "key back\nwait 0.5\n" + press("tyre") + "wait 0.3\n" + pick(1) + "wait 1\n",
             "tyre", "tire_0.png", 0),
            ("lock ends under the popup",
             press("back") + pick(1) + "key back\nwait 0.5\n" + pick(3) + "wait 1\n",
             "back", "part_3.png", 2),
        ]
        s = Screen((1024, 768))
        for name, steps, shown, image, sparkles in cases:
            with self.subTest(name):
                tr = run(to_bodyshop() + steps + "dump\n")
                n = tr.nodes()
                part, thumbs, _ = PARTS[shown]
                self.assertAt(n["exitBox"], s.point(512, 384))  # the popup is still up
                self.assertAt(n["%s[1]" % thumbs], s.point(*SLOTS[1]))
                self.assertEqual(n[part]["image"], image)
                self.assertEqual(tr.effects().count("buttondown.wav"), 1)
                self.assertEqual(tr.effects().count("sparkle.mp3"), sparkles)

    def test_home_and_exit(self):
        cases = [
            ("home", "tap %d %d\n" % HOME, True),
            ("exit", "key back\nwait 0.5\ntap %g %g\n" % (512 - 252.5 + 155, 384 - 165 + 97), False),
        ]
        for name, steps, purge in cases:
            with self.subTest(name=name):
                tr = run(to_bodyshop() + "wait 1.2\n" + steps + "wait 1\n")
                self.assertEqual(tr.scenes()[-1][:2], ("HelloWorld", 0.5))
                t = tr.scenes()[-1][2]
                self.assertEqual(any(abs(p - t) < 1e-3 for p in tr.times("purge")), purge)
                if name == "home":
                    self.assertIn(t, tr.times("effect", file="click.wav"))


if __name__ == "__main__":
    unittest.main()
