"""The bus stop played headless: the tool bar and its return gate, sweeping and the pile, rubbing
the marks, the bench close-up, the decorations and the finish."""
import unittest

from e2e import NodeTest, effect_frames, run

FRAME = 1 / 60

# Design points of the screen.
SLOTS = {"cleaner": (950, 570), "brush": (950, 430), "cloth": (950, 290), "hammer": (950, 154)}
TOOL_NODES = ["cleaner", "brush", "cloth", "hammer"]
GARBAGE = [(550, 230), (860, 175), (410, 167), (300, 250), (400, 308), (680, 150), (625, 290)]
SCRATCHES = [(400, 630), (280, 585), (135, 600), (600, 600)]
STAINS = [(290, 295), (685, 410), (580, 340), (500, 620), (255, 410), (445, 400)]
STICKER = (640, 470)
PILE = (675, 220)
BIN_TARGET = (815, 380)
BENCH = (585, 300)
DECOR = (950, 570)
TICK = (950, 430)
OK = (512, 285)
# The close-up's own origin on a 1024 x 768 screen once it is in: bench_zoom.png is 560 x 260,
# centred at (512, 490).
ZOOM_ORIGIN = (512 - 280, 490 - 130)


def zoom_point(x, y):
    """A point of the close-up's own coordinates as a design point (1024 x 768)."""
    return (ZOOM_ORIGIN[0] + x, ZOOM_ORIGIN[1] + y)


def to_busstop():
    """Title -> Play -> map -> the bus stop -> ride; ends with the tool bar in place."""
    return "\n".join([
        "wait 4",          # title intro: Play has jumped in
        "tap 520 224",     # Play
        "wait 3.5",        # 2 s, then a 1 s fade to the map
        "tap 885 377",     # the bus stop
        "wait 7",          # 0.5 s + 0.5 s fade, the 5 s ride, a 1 s fade
        "wait 2",          # the tools come down 1 s after the build, in place at 1.8 s
        "",
    ])


def press(x, y, frames=3):
    """A finger's tap: down, held a few frames (a call-back runs one frame after the touch),
    then up."""
    return "down %g %g\nframes %d\nup %g %g\n" % (x, y, frames, x, y)


def path(points, speed=600.0):
    """Moves along the polyline, one a frame, at `speed` design points a second."""
    out = []
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        n = max(1, int(((x1 - x0) ** 2 + (y1 - y0) ** 2) ** 0.5 / speed * 60))
        for i in range(1, n + 1):
            out.append("move %.1f %.1f" % (x0 + (x1 - x0) * i / n, y0 + (y1 - y0) * i / n))
    return "\n".join(out) + "\n"


def rub(x, y, seconds, r=8):
    """Small circles around (x, y), one move a frame."""
    out = []
    for i in range(int(seconds * 60)):
        dx, dy = [(r, 0), (0, r), (-r, 0), (0, -r)][i % 4]
        out.append("move %g %g" % (x + dx, y + dy))
    return "\n".join(out) + "\n"


def stroke(start, points, speed=600.0, end=None):
    """Down at `start` (a tool on the bar), held 3 frames, moved along `points`, up at the last
    point (or `end`)."""
    last = end or points[-1]
    return ("down %g %g\nframes 3\n" % start + path([start] + list(points), speed)
            + "up %g %g\n" % last)


def sweep_all():
    """Two passes of the cleaner (the bristles ride 180 below the finger) over all seven pieces;
    1.2 s between them for the return gate."""
    return (stroke(SLOTS["cleaner"], [(250, 420), (900, 420)], speed=500) + "wait 1.2\n"
            + stroke(SLOTS["cleaner"], [(350, 340), (750, 340)], speed=500) + "wait 1.2\n")


def dump_pile():
    return stroke(PILE, [BIN_TARGET], speed=400)


def rub_all(tool, marks, seconds=1.6):
    s = "down %g %g\nframes 3\n" % SLOTS[tool]
    at = SLOTS[tool]
    for m in marks:
        s += path([at, m])
        s += rub(m[0], m[1], seconds)
        at = m
    s += rub(at[0], at[1], 0.2)  # the move after the last step finishes the task
    return s + "up %g %g\nwait 1.2\n" % at


def brush_all():
    return rub_all("brush", SCRATCHES)


def cloth_all():
    return rub_all("cloth", STAINS + [STICKER])


def open_close_up():
    """The hammer dropped on the bench; the close-up is in 1.7 s later."""
    return stroke(SLOTS["hammer"], [BENCH]) + "wait 1.8\n"


# Finger points in the close-up: the big hammer lying at its lower edge, and the places that put
# its striking point (75, 20 ahead of the finger) on each loose bolt.
GRAB = zoom_point(250, -60)
ON_BOLT = {1: zoom_point(475 - 75, 195 - 20), 2: zoom_point(475 - 75, 105 - 20)}
CLOSE = zoom_point(580, 270)


def hammer_bolts(bolts=(1, 2), grab=GRAB):
    """Takes the big hammer and strikes the bolts in turn, waiting for each to be fixed."""
    s = "down %g %g\nframes 3\n" % grab
    at = grab
    for bolt in bolts:
        # From the left at the bolt's own height, so that the other bolt is not struck on the way.
        side = (zoom_point(250, 0)[0], ON_BOLT[bolt][1])
        s += path([at, side, ON_BOLT[bolt]], speed=400) + rub(*ON_BOLT[bolt], 0.2, r=2)
        s += "wait 1.2\n"
        at = ON_BOLT[bolt]
    return s + "up %g %g\n" % at


def fix_bench():
    return open_close_up() + hammer_bolts()


def all_four(bench_twice=False):
    """Every task in turn, the bench last; with bench_twice the hammer goes back on the bench
    in the 1.5 s before the mended bench counts, so the bench counts twice (a fifth count)."""
    s = sweep_all() + dump_pile() + "wait 1.5\n" + brush_all() + "wait 1.5\n" + cloth_all()
    s += "wait 1.5\n" + fix_bench()
    if bench_twice:
        s += "wait 0.3\n" + stroke(SLOTS["hammer"], [BENCH], speed=1500) + "wait 1.8\n"
        s += press(*CLOSE)
    return s


class Screen:
    def __init__(self, size):
        self.w, self.h = size

    def point(self, X, Y):
        return (self.w * X / 1024, self.h * Y / 768)


class BusStopCase(NodeTest):
    PLACES = 1


class FullVisitTest(BusStopCase):
    """One visit played through, checked many ways: every task, a fifth count, the decorations,
    the finish and OK."""

    @classmethod
    def setUpClass(cls):
        script = (to_busstop() + "dump\n"                                  # 0: arrival
                  + sweep_all() + "dump\n"                                 # 1: the pile
                  + sweep_all()                                             # passes again
                  + dump_pile() + "wait 2.4\ndump\n"                       # 2: garbage counted
                  + brush_all() + "wait 1.5\ndump\n"                       # 3: scratches
                  + cloth_all() + "wait 1.5\ndump\n"                       # 4: stains
                  + "wait 1.5\n" + fix_bench()
                  + "wait 0.3\n" + stroke(SLOTS["hammer"], [BENCH], speed=1500)
                  + "wait 1.8\n" + press(*CLOSE) + "wait 3.2\ndump\n"       # 5: fifth count
                  + "wait 1.5\n"
                  + "".join(press(*DECOR) + "wait 0.3\ndump\n" for _ in range(4))  # 6..9
                  + press(*DECOR) + "wait 0.3\n"
                  + press(*TICK) + "wait 2.5\ndump\n"                      # 10: the note
                  # Under the note, Home and the tools do nothing.
                  + press(950, 720) + press(*SLOTS["hammer"]) + "wait 0.6\n"
                  + press(*OK) + "wait 1.5\ndump\n")                       # 11: the map
        cls.tr = run(script)

    def test_arrival(self):
        tr = self.tr
        self.assertEqual([s[0] for s in tr.scenes()][2:4], ["BusScene", "CleaningLayer"])
        self.assertEqual(tr.scenes()[3][1], 1.0)
        start = tr.scenes()[3][2]
        self.assertTrue(any(e["call"] == "showAd" and e["t"] >= start for e in tr.of("host")))
        n = tr.nodes(0)
        self.assertAt(n["homeButton"], (950, 720))
        for k, tool in enumerate(TOOL_NODES):
            self.assertAt(n["toolSlots[%d]" % k], (950, [570, 430, 290, 150][k]))
            self.assertAt(n[tool], SLOTS[tool])
        self.assertFalse(n["garbagePile"]["visible"])
        self.assertAt(n["progressBar"], (508, 1135))

    def test_garbage(self):
        tr = self.tr
        pile = tr.nodes(1)
        self.assertTrue(pile["garbagePile"]["visible"])
        self.assertTrue(pile["garbageHand"]["visible"])
        self.assertFalse(any(pile["garbageItems[%d]" % k]["visible"] for k in range(7)))
        # Each piece swept once, however often the broom went over it.
        self.assertEqual(tr.effects().count("dust_clean.mp3"), 7)
        targets = [(700, 230), (700, 210), (680, 210), (660, 220), (650, 190), (680, 190),
                   (635, 220)]
        turns = [150, 150, 150, 150, 180, 150, 150]
        n = tr.nodes(2)
        for k in range(7):
            self.assertAt(n["garbageItems[%d]" % k], targets[k])
            self.assertAlmostEqual(n["garbageItems[%d]" % k]["rot"], turns[k], places=3)
        self.assertFalse(n["garbagePile"]["visible"])
        self.assertEqual(n["progressFill"]["image"], "progress_1.png")
        self.assertAt(n["progressBar"], (508, 735))
        # Dump, into the bin 0.6 s later, counted 0.5 s after that; the bar's sound 0.3 s on.
        dump = effect_frames(tr, "dustbin_dump.mp3")
        self.assertEqual(len(dump), 1)
        self.assertEqual(effect_frames(tr, "trash_into_trash_can.wav"), [dump[0] + 36])
        self.assertEqual(effect_frames(tr, "progress_bar.mp3")[0], dump[0] + 36 + 30 + 18)

    def test_rubbing_tasks(self):
        tr = self.tr
        scratches = ["scratches[%d]" % k for k in range(4)]
        stains = ["stains[%d]" % k for k in range(6)] + ["sticker"]
        for i, (marks, done) in enumerate(((scratches, 3), (stains, 4))):
            n = tr.nodes(done)
            for m in marks:
                self.assertEqual(n[m]["opacity"], 0, m)
            self.assertEqual(n["progressFill"]["image"], "progress_%d.png" % (i + 2))
        # Each task's finish once: a sparkle and, a second later plus 0.3 s, the bar's sound.
        sparkles = effect_frames(tr, "sparkle.mp3")
        bars = effect_frames(tr, "progress_bar.mp3")
        self.assertEqual(len(bars), 3)
        self.assertEqual(bars[1], sparkles[0] + 60 + 18)
        self.assertEqual(bars[2], sparkles[1] + 60 + 18)
        # Every rubbing step started a wiping loop; letting the tool go stopped them.
        wipes = tr.of("effect", file="toolwipe.mp3")
        self.assertTrue(wipes and all(e["loop"] for e in wipes))
        self.assertGreaterEqual(len(wipes), 5 * 11)

    def test_bench_and_a_fifth_count(self):
        tr = self.tr
        n = tr.nodes(5)
        self.assertEqual(n["bench"]["image"], "bench_repaired.png")
        # The close-up went away by itself once both bolts were in, shade and all.
        for name in ("benchShade", "benchBase", "benchZoom", "zoomHammer", "closeButton"):
            self.assertOffScreen(n[name])
        self.assertTrue(n["fixedBolt1"]["visible"] and n["fixedBolt2"]["visible"])
        self.assertFalse(n["looseBolt1"]["visible"] or n["looseBolt2"]["visible"])
        # The fifth count drops the bar in again but changes nothing else.
        self.assertAt(n["progressBar"], (508, 735))
        self.assertEqual(n["progressFill"]["image"], "progress_4.png")
        self.assertEqual(len(effect_frames(tr, "progress_bar.mp3")), 3)
        fireworks_sound = effect_frames(tr, "particles_sparkle.mp3")
        self.assertEqual(len(fireworks_sound), 2)  # the fourth count's, and the finish's
        # The hammer's strikes loop until each bolt is in.
        hammers = tr.of("effect", file="hammer.mp3")
        self.assertEqual([e["loop"] for e in hammers], [False, True, True, False])

    def test_decorations(self):
        tr = self.tr
        n = tr.nodes(5)
        self.assertAt(n["decorButton"], (950, 570))
        self.assertAt(n["tickButton"], (950, 430))
        for tool in TOOL_NODES:
            self.assertAt(n[tool], (950, 2000))
        images = [tr.nodes(i)["decoration"]["image"] for i in range(6, 10)]
        self.assertEqual(images, ["decore_1.png", "decore_2.png", "decore_3.png",
                                  "decore_hidden.png"])
        # The decoration chosen last stays under the note.
        self.assertEqual(tr.nodes(10)["decoration"]["image"], "decore_1.png")

    def test_finish_and_ok(self):
        tr = self.tr
        n = tr.nodes(10)
        self.assertAt(n["doneShade"], (0, 0))
        self.assertAt(n["wellDoneNote"], (512, 384))
        self.assertAt(n["okButton"], (512, 285))
        places = [(250, 200), (512, 384), (752, 200), (250, 550), (752, 550)]
        for k, p in enumerate(places):
            fw = n["fireworks[%d]" % k]
            self.assertEqual((fw["type"], fw["z"]), ("particles", 500))
            self.assertAt(fw, p)
        # From the tick's click: fireworks at 0.5 s, the voice at 1.5 s.
        fw_frame = effect_frames(tr, "particles_sparkle.mp3")[-1]
        tick_click = max(f for f in effect_frames(tr, "click.wav") if f < fw_frame)
        self.assertEqual(fw_frame, tick_click + 30)
        self.assertEqual(effect_frames(tr, "well_done.mp3"), [fw_frame + 60])
        # OK: the map through a 1 s fade, textures dropped, a click; Home under the note went
        # nowhere.
        self.assertEqual([n for n, _, _ in tr.scenes()][-2:], ["CleaningLayer", "SelectionScene"])
        name, fade, t = tr.scenes()[-1]
        self.assertEqual((name, fade), ("SelectionScene", 1.0))
        self.assertTrue(any(abs(x - t) < 1e-3 for x in tr.times("purge")))
        self.assertTrue(any(abs(x - t) < 1e-3 for x in tr.times("effect", file="click.wav")))
        self.assertEqual(tr.globals(11)["selectLayer"], 2)
        self.assertEqual(tr.of("missing_asset"), [])


class ToolBarTest(BusStopCase):
    def test_a_tap_picks_a_tool_and_sends_it_straight_back(self):
        # Each tool tapped in turn, 1.2 s apart (the gate), with a dump after the last.
        script = to_busstop() + "".join(press(*SLOTS[t]) + "wait 1.2\n" for t in TOOL_NODES)
        tr = run(script + "dump\n")
        picked = effect_frames(tr, "tools_picked.mp3")
        back = effect_frames(tr, "tool_fly_back.mp3")
        self.assertEqual(len(picked), 4)
        # Picked one frame after the touch, back on the lift three frames later.
        self.assertEqual(back, [f + 3 for f in picked])
        n = tr.nodes()
        # The cleaner's return stops its pick-up animation; the others end at its last scale.
        for tool, scale in zip(TOOL_NODES, (0.25, 0.6, 0.55, 0.55)):
            self.assertAt(n[tool], SLOTS[tool])
            self.assertScale(n[tool], scale, scale)
            self.assertEqual(n[tool]["z"], 0, tool)

    def test_return_gate(self):
        # The brush tapped, then tapped again and let go `lift` frames after its return: the
        # gate opens with the timer a second (60 frames) later, after that frame's touches. Kept
        # out, it is still held (above everything) and the next drag pulls it to the finger.
        for lift, stays in ((60, True), (61, False)):
            with self.subTest(lift=lift):
                script = (to_busstop() + press(*SLOTS["brush"]) + "frames %d\n" % (lift - 5)
                          + press(*SLOTS["brush"]) + "dump\n"
                          + "down 300 300\nmove 320 310\nmove 330 320\ndump\nup 330 320\n")
                tr = run(script)
                back = effect_frames(tr, "tool_fly_back.mp3")
                picked = effect_frames(tr, "tools_picked.mp3")
                self.assertEqual(picked[1], back[0] + lift - 3)
                n = tr.nodes(0)
                self.assertAt(n["brush"], SLOTS["brush"])
                self.assertEqual(n["brush"]["z"], 100 if stays else 0)
                moved = tr.nodes(1)["brush"]
                if stays:
                    self.assertAt(moved, (330, 320))
                    self.assertScale(moved, 1, 1)
                    self.assertGreater(back[1], back[0] + lift)  # after the gate opened
                else:
                    self.assertEqual(back[1], back[0] + lift)
                    self.assertAt(moved, SLOTS["brush"])

    def test_picking_another_tool_drops_the_held_one(self):
        script = (to_busstop() + press(*SLOTS["brush"]) + "wait 0.5\n" + press(*SLOTS["brush"])
                  + press(*SLOTS["cloth"]) + "down 300 300\nmove 320 310\nframes 1\ndump\n")
        n = run(script).nodes()
        self.assertAt(n["brush"], SLOTS["brush"])
        self.assertAt(n["cloth"], SLOTS["cloth"])

    def test_no_tool_before_the_bar_arrives(self):
        # 1.1 s after the scene is built (the fade is over): the tools are still far above.
        script = to_busstop().replace("wait 7\nwait 2\n", "wait 6.6\n")
        tr = run(script + "dump\n" + press(*SLOTS["cleaner"]) + "wait 2\n")
        self.assertAlmostEqual(tr.dump(0)[0]["t"] - tr.scenes()[3][2], 1.1, places=2)
        self.assertGreater(tr.nodes(0)["cleaner"]["y"], 768)
        self.assertNotIn("tools_picked.mp3", tr.effects())


class TaskTest(BusStopCase):
    def test_hidden_pile_is_touched_where_it_rests(self):
        # Before any sweeping the pile is hidden at (675, 200), but its box still takes the
        # touch: the next drag pulls the hidden pile along; the lift puts it at (675, 220).
        script = (to_busstop() + press(675, 200)
                  + "down 300 600\nmove 310 600\nmove 320 600\ndump\nup 320 600\nframes 1\ndump\n")
        tr = run(script)
        held, dropped = tr.nodes(0)["garbagePile"], tr.nodes(1)["garbagePile"]
        self.assertAt(held, (320, 600))
        self.assertFalse(held["visible"])
        self.assertAt(dropped, (675, 220))
        self.assertFalse(tr.nodes(1)["garbageHand"]["visible"])
        self.assertNotIn("dustbin_dump.mp3", tr.effects())

    def test_a_pile_in_the_bin_never_comes_back(self):
        # The broom taken up again while the pile drops into the bin, and passed over the first
        # piece (swept, hidden by the pile) until after the task counts: the pile stays gone.
        script = (to_busstop() + sweep_all() + dump_pile() + "wait 0.4\n"
                  + "down %g %g\nframes 3\n" % SLOTS["cleaner"]
                  + path([SLOTS["cleaner"], (700, 410)], speed=3000) + rub(700, 410, 1.0)
                  + "up 700 410\nwait 1.5\ndump\n")
        tr = run(script)
        n = tr.nodes()
        self.assertFalse(n["garbagePile"]["visible"])
        self.assertFalse(n["garbageHand"]["visible"])
        self.assertEqual(n["progressFill"]["image"], "progress_1.png")
        self.assertEqual(tr.effects().count("trash_into_trash_can.wav"), 1)

    def test_a_mark_rubbed_to_nothing_stays_at_nothing(self):
        # The brush rubbed for 3 s at the left end of the roof reaches only the third scratch;
        # then over the sticker, which a brush does not touch.
        # It travels at y 460, below the roof, so that it touches no other scratch.
        script = (to_busstop() + "down %g %g\nframes 3\n" % SLOTS["brush"]
                  + path([SLOTS["brush"], (950, 460), (100, 460), (100, 600)])
                  + rub(100, 600, 3.0) + "dump\n"
                  + path([(100, 600), (100, 460), (640, 460), STICKER]) + rub(*STICKER, 1.0)
                  + path([STICKER, SLOTS["brush"]]) + "up %g %g\n" % SLOTS["brush"]
                  + "wait 3.2\ndump\n")
        tr = run(script)
        n = tr.nodes(0)
        self.assertEqual(n["scratches[2]"]["opacity"], 0)
        for k in (0, 1, 3):
            self.assertEqual(n["scratches[%d]" % k]["opacity"], 255)
        # Five steps, each with its wiping loop, and nothing more.
        self.assertEqual(tr.effects().count("toolwipe.mp3"), 5)
        later = tr.nodes(1)
        self.assertEqual(later["scratches[2]"]["opacity"], 0)
        self.assertEqual(later["sticker"]["opacity"], 255)
        # Let go over itself: the loops stop and it goes back.
        stop = tr.of("stop_effects")
        self.assertEqual(len(stop), 1)
        self.assertEqual(effect_frames(tr, "tool_fly_back.mp3"), [stop[0]["f"]])
        # 3 s after the last move the hints come back for the marks that are not gone.
        self.assertEqual([later["scratchArrows[%d]" % k]["visible"] for k in range(4)],
                         [True, True, False, True])
        self.assertNotIn("sparkle.mp3", tr.effects())

    def test_a_mended_bench_stays_mended(self):
        # The bench first, counted 1.5 s later; the hammer put on it again after that only goes
        # back to the bar: no close-up, no strike.
        tr = run(to_busstop() + fix_bench() + "wait 2.5\n" + stroke(SLOTS["hammer"], [BENCH])
                 + "wait 1.8\ndump\n")
        n = tr.nodes()
        self.assertEqual(n["bench"]["image"], "bench_repaired.png")
        for name in ("benchShade", "benchZoom", "zoomHammer", "closeButton"):
            self.assertOffScreen(n[name])
        self.assertEqual([e["loop"] for e in tr.of("effect", file="hammer.mp3")], [False, True, True])

    def test_close_up_closed_early_and_opened_again(self):
        struck = zoom_point(395, 185)   # where the big hammer rests after striking bolt 1
        script = (to_busstop() + open_close_up() + hammer_bolts((1,)) + "dump\n"   # 0
                  + press(*SLOTS["brush"]) + press(*CLOSE) + "wait 1.5\ndump\n"     # 1
                  + open_close_up() + "dump\n"                                     # 2
                  + hammer_bolts((2,), grab=struck) + "wait 3\ndump\n")           # 3
        tr = run(script)
        n = tr.nodes(0)
        self.assertAt(n["benchZoom"], (512, 490))
        self.assertTrue(n["fixedBolt1"]["visible"])
        self.assertFalse(n["looseBolt1"]["visible"])
        self.assertTrue(n["looseBolt2"]["visible"])
        # The tool bar does not react under the close-up: only the hammer was picked so far.
        before_reopen = tr.dump(1)[0]["f"]
        picks = [f for f in effect_frames(tr, "tools_picked.mp3") if f < before_reopen]
        self.assertEqual(len(picks), 1)
        closed = tr.nodes(1)
        self.assertGreater(closed["benchZoom"]["y"], 768)
        for name in ("benchShade", "benchBase", "benchZoom", "zoomHammer", "closeButton"):
            self.assertOffScreen(closed[name])
        self.assertEqual(closed["bench"]["image"], "bench.png")
        again = tr.nodes(2)
        self.assertAt(again["benchZoom"], (512, 490))
        self.assertTrue(again["fixedBolt1"]["visible"])
        self.assertFalse(again["looseBolt1"]["visible"])
        self.assertTrue(again["looseBolt2"]["visible"])
        self.assertAt(again["zoomHammer"], struck)
        done = tr.nodes(3)
        self.assertEqual(done["bench"]["image"], "bench_repaired.png")
        self.assertEqual(done["progressFill"]["image"], "progress_1.png")
        self.assertEqual(tr.effects().count("progress_bar.mp3"), 1)


class FrameTest(BusStopCase):
    """Home, the exit popup and the sound switch, as every activity has them."""

    def test_home_button(self):
        tr = run(to_busstop() + press(950, 720) + "wait 1\n")
        name, fade, t = tr.scenes()[-1]
        self.assertEqual((name, fade), ("HelloWorld", 0.5))
        self.assertTrue(any(abs(x - t) < 1e-3 for x in tr.times("purge")))
        self.assertTrue(any(abs(x - t) < 1e-3 for x in tr.times("effect", file="click.wav")))

    def test_under_the_exit_popup(self):
        # A drag begun with the brush still moves it once the popup is up; no tool can be
        # picked under the popup; not-now gives the touches back.
        not_now = (512 - 252.5 + 350, 384 - 165 + 97)
        script = (to_busstop() + "down %g %g\nframes 3\n" % SLOTS["brush"]
                  + path([SLOTS["brush"], (600, 300)]) + "key back\nframes 20\n"
                  + path([(600, 300), (500, 250)]) + "dump\nup 500 250\nwait 0.5\n"
                  + press(*SLOTS["cloth"]) + "wait 0.5\n"
                  + press(*not_now) + "wait 0.5\n" + press(*SLOTS["cloth"]) + "wait 0.5\n")
        tr = run(script)
        self.assertAt(tr.nodes(0)["brush"], (500, 250))
        self.assertEqual(tr.effects().count("tools_picked.mp3"), 2)  # the brush, the last cloth
        self.assertEqual(tr.scenes()[-1][0], "CleaningLayer")

    def test_sound_off_keeps_the_bus_stop_silent(self):
        script = ("wait 5.2\ntap 900 40\nwait 0.5\n" + to_busstop().replace("wait 4\n", "", 1)
                  + all_four() + "wait 4\n" + press(*DECOR) + press(*TICK) + "wait 3\ndump\n")
        tr = run(script)
        start = tr.scenes()[3][2]
        self.assertEqual(tr.scenes()[3][0], "CleaningLayer")
        self.assertEqual(tr.globals(0)["MUSIC"], 0)
        self.assertEqual(tr.nodes(0)["progressFill"]["image"], "progress_4.png")
        self.assertEqual(len([n for n in tr.dump(0) if n["name"].startswith("fireworks")]), 5)
        self.assertEqual([e["file"] for e in tr.of("effect") if e["t"] >= start], [])


class WideScreenTest(BusStopCase):
    def test_whole_visit_at_1280x720(self):
        size = (1280, 720)
        s = Screen(size)
        xs, ys = 1280 / 1024, 720 / 768
        avg = min(xs, ys)  # the even factor: the shorter side's
        script = (to_busstop() + "dump\n" + all_four() + "wait 4\ndump\n"
                  + press(*TICK) + "wait 2.5\ndump\n" + press(*OK) + "wait 1.5\n")
        tr = run(script, size=size)
        n = tr.nodes(0)
        for k, (tool, scale) in enumerate(zip(TOOL_NODES, (0.25, 0.55, 0.5, 0.5))):
            self.assertAt(n[tool], s.point(*SLOTS[tool]))
            self.assertScale(n[tool], xs * scale, ys * scale)
            self.assertScale(n["toolSlots[%d]" % k], avg, avg)
        for name in ("background", "busStop", "bench", "stains[0]", "scratches[0]",
                     "garbageItems[0]"):
            self.assertScale(n[name], xs, ys)
        self.assertScale(n["homeButton"], avg, avg)
        self.assertAt(n["background"], (640, 360))
        done = tr.nodes(1)
        self.assertEqual(done["progressFill"]["image"], "progress_4.png")
        self.assertEqual(done["bench"]["image"], "bench_repaired.png")
        self.assertAt(done["decorButton"], s.point(950, 570))
        self.assertAt(tr.nodes(2)["wellDoneNote"], s.point(512, 384))
        self.assertEqual(tr.scenes()[-1][:2], ("SelectionScene", 1.0))


if __name__ == "__main__":
    unittest.main()
