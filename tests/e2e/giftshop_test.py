"""The gift shop's door and wrapping counter played headless: the door-to-wish timeline, the wish
drawn from the seed, the drag that misses and the next move anywhere, the box folding, the four
categories and their pages, a lift outside its thumbnail, the ready rule and the tick."""
import unittest

from e2e import NodeTest, run

FRAME = 1 / 60
# The seed of most runs here: the customer wishes for gift 3 (seeds 1 and 2: gifts 8 and 9).
SEED = 6

DOOR = (145, 420)
TABLE_DROP = (225, 175)
# Where each gift stands on the shelves, 1..27.
SHELF = [None, (350, 700), (475, 700), (600, 700), (351, 599), (430, 590), (520, 590), (620, 590),
         (365, 470), (475, 470), (600, 470), (360, 358), (490, 351), (610, 357), (962, 406),
         (410, 235), (530, 235), (820, 710), (630, 235), (830, 580), (930, 575), (757, 465),
         (828, 113), (853, 423), (790, 310), (870, 280), (940, 220), (750, 190)]
# The wrapping counter: the gift's place, the category buttons, the page buttons, the slots.
COUNTER_GIFT = (250, 225)
BUTTONS = {"wrap": (100, 600), "ribbon": (100, 500), "decor": (100, 400), "card": (100, 300)}
DOWN, UP = (250, 230), (250, 675)
SLOTS = [(250, 600), (250, 500), (250, 400), (250, 300)]
FAMILIES = {"wrap": ("wrapThumbs", "wrapItems", 8, "wrap_00%d.png", "wrapLayer", "w"),
            "ribbon": ("ribbonThumbs", "ribbonItems", 6, "rib_00%d.png", "ribbonLayer", "rb"),
            "decor": ("decorThumbs", "decorItems", 8, "decor_00%d.png", "decorLayer", "d"),
            "card": ("cardThumbs", "cardItems", 8, "card_00%d.png", "cardLayer", "c")}
TARGETS = {"wrap": (612, 250), "ribbon": (612, 250), "decor": (650, 260), "card": (710, 184)}
TICK = (950, 560)
HOME = (950, 720)
NOT_NOW = (609.5, 316)

# Title -> Play -> the gift shop on the map -> the ride; ends in the shop with its fade over.
TO_SHOP = "wait 4\ntap 520 224\nwait 3.5\ntap 520 225\nwait 7\n"


def tap(p):
    return "tap %g %g\n" % p


class Screen:
    def __init__(self, size=(1024, 768)):
        self.w, self.h = size
        self.sx, self.sy = self.w / 1024, self.h / 768

    def point(self, p):
        return (self.w * p[0] / 1024, self.h * p[1] / 768)


def scene_time(tr, name):
    t = [t for n, _, t in tr.scenes() if n == name]
    assert t, "never reached %s: %s" % (name, tr.scenes())
    return t[0]


def effect_times(tr, file, after=0.0):
    return [t for t in tr.times("effect", file=file) if t >= after - 1e-6]


class GiftShopTest(NodeTest):
    PLACES = 1

    def assertNear(self, value, expected, frames=1, msg=None):
        self.assertLessEqual(abs(value - expected), frames * FRAME + 1e-3,
                             "%s: %.3f, expected %.3f" % (msg, value, expected))

    def assertOffScreen(self, node):
        self.assertEqual((node["x"], node["y"]), (10000, 10000), node["name"])

    # ---- the door and the wish ---------------------------------------------------------------

    def test_door_wish_miss_and_drop(self):
        s = Screen()
        gift = SHELF[3]                       # SEED wishes for gift 3
        script = (TO_SHOP + "dump\n"                                  # 0: as built
                  "wait 2.7\n"
                  + tap(DOOR) + "wait 4.1\ndump\n"                     # 1: bubble up, no wish yet, a blink
                  + tap(gift) + "wait 1.5\ndump\n"                     # 2: the wish; the early touch did nothing
                  "wait 1.0\ndump\n"                                   # 3: hand and sparkles
                  # Picked up and dropped far from the counter: it goes back, still in drag mode.
                  "down %g %g\nframes 1\nmove 650 400\nmove 700 100\nup 700 100\n" % gift +
                  "frames 1\ndump\n"                                  # 4: back on its shelf
                  # Any finger now moves it, without touching it first.
                  "down 900 100\nmove 850 150\ndump\n"                 # 5: following the finger
                  "up 850 150\n"
                  "down 900 100\nmove 230 180\nup %g %g\n" % TABLE_DROP + "frames 1\ndump\n"  # 6: on the counter
                  "wait 1.2\n")
        tr = run(script, seed=SEED)
        t1 = scene_time(tr, "GiftLayer1")
        self.assertEqual([n for n, _, _ in tr.scenes()][-3:], ["BusScene", "GiftLayer1", "GiftLayer2"])
        self.assertEqual(tr.scenes()[-2][1], 1.0)
        self.assertIn("showAd", [e["call"] for e in tr.of("host") if e["t"] >= t1 - 1e-6])

        built = tr.nodes(0)
        self.assertEqual(built["door"]["image"], "door.png")
        self.assertTrue(built["girlAtDoor"]["visible"])
        self.assertFalse(built["girlWalking"]["visible"])
        self.assertAt(built["girlAtDoor"], (110, 360))
        self.assertEqual(built["wishedGift"]["image"], "gift_hidden.png")
        self.assertFalse(built["thinkBubble"]["visible"])
        self.assertOffScreen(built["handHint"])
        for k in range(1, 28):
            self.assertAt(built["gifts[%d]" % k], s.point(SHELF[k]))
            self.assertEqual(built["gifts[%d]" % k]["image"], "gift_%d.png" % k)
        # The face sits on the girl where her picture leaves room for it.
        self.assertAt(built["doorEyeOpen"], (110 - 92 + 92, 360 - 230 + 379))

        # The door's timeline, from its tap.
        t0 = effect_times(tr, "door_click.wav")[0]
        click = tr.first("effect", file="door_click.wav")
        self.assertTrue(click["loop"])
        self.assertNear(effect_times(tr, "door_open.wav")[0], t0, 0, "door_open")
        steps = tr.of("effect", file="steps.wav")
        self.assertEqual(len(steps), 2)
        self.assertTrue(all(e["loop"] for e in steps))
        self.assertNear(steps[0]["t"], t0 + 1.0, msg="first steps")
        self.assertNear(steps[1]["t"], t0 + 1.5, msg="second steps")
        self.assertNear(tr.times("stop_effects")[0], t0 + 3.0, msg="steps stop")
        wishes = effect_times(tr, "thinking_bubble.mp3")
        self.assertNear(wishes[0], t0 + 5.5, msg="randGift")
        self.assertNear(wishes[1], t0 + 6.5, msg="first showHand")

        bubble = tr.nodes(1)
        self.assertTrue(bubble["thinkBubble"]["visible"])
        self.assertFalse(bubble["doorMenu"]["visible"])
        self.assertEqual(bubble["door"]["image"], "door_10.png")
        self.assertFalse(bubble["girlAtDoor"]["visible"])
        self.assertAt(bubble["girlWalking"], (230, 350))
        self.assertAlmostEqual(bubble["girlWalking"]["sx"], 1.12, places=3)
        self.assertEqual(bubble["wishedGift"]["image"], "gift_hidden.png")
        # She blinks every 4 s from the start (here 8.0 .. 8.5 s), and opens her eyes again.
        self.assertTrue(bubble["eyeClosed"]["visible"] and bubble["lipClosed"]["visible"])
        self.assertFalse(bubble["eyeOpen"]["visible"] or bubble["lipOpen"]["visible"])
        self.assertTrue(tr.nodes(2)["eyeOpen"]["visible"])
        self.assertFalse(tr.nodes(2)["eyeClosed"]["visible"])

        wish = tr.nodes(2)
        self.assertEqual(tr.globals(2)["r"], 3)
        self.assertEqual(wish["wishedGift"]["image"], "gift_3.png")
        # The touch before the wish did nothing: no drag sound came before the real pick-up.
        first_drag = effect_times(tr, "dust_clean.mp3")[0]
        self.assertGreater(first_drag, wishes[0])

        hint = tr.nodes(3)
        self.assertTrue(hint["handHint"]["visible"])
        self.assertAt(hint["handHint"], s.point((220, 220)))
        sparkles = [n for n in tr.dump(3) if n["name"] == "hintParticles"]
        self.assertEqual(len(sparkles), 1)
        self.assertAt(sparkles[0], s.point(gift))

        dust = tr.of("effect", file="dust_clean.mp3")
        self.assertEqual(len(dust), 1, "the gift is silent until touched again")
        self.assertEqual((dust[0]["loop"], dust[0]["pitch"]), (True, 0.3))
        missed = tr.nodes(4)
        self.assertAt(missed["gifts[3]"], s.point(gift))
        self.assertFalse(missed["thinkBubble"]["visible"] or missed["wishedGift"]["visible"])
        self.assertEqual(missed["handHint"]["opacity"], 0)
        # No more hints once the drag began.
        self.assertFalse([t for t in wishes if t > first_drag])

        following = tr.nodes(5)
        self.assertAt(following["gifts[3]"], s.point((850, 150)))
        self.assertEqual(following["gifts[3]"]["z"], 100)

        placed = tr.nodes(6)
        self.assertAt(placed["gifts[3]"], s.point(TABLE_DROP))
        tich = effect_times(tr, "tich.wav")
        self.assertEqual(len(tich), 1)
        t2 = scene_time(tr, "GiftLayer2")
        self.assertNear(t2, tich[0] + 1.0, msg="next scene")
        self.assertEqual(tr.scenes()[-1][1], 0.5)
        self.assertIn(t2, tr.times("purge"))

    def test_the_next_visit_waits_for_its_own_wish(self):
        # The last visit's wish (gift 3) is kept; on the next visit that gift stays put until the
        # girl wishes again. Then a finger slid over the bare floor leaves the wish and its hints.
        s = Screen()
        script = (TO_SHOP + tap(DOOR) + "wait 6.7\n" + tap(HOME) + "wait 0.7\n" + TO_SHOP
                  + "down %g %g\nmove 500 500\nmove 400 400\ndump\nup 400 400\n" % SHELF[3]  # 0
                  + tap(DOOR) + "wait 6.2\n"
                  + "down 60 150\nmove 80 170\nmove 100 190\nup 100 190\nwait 1\ndump\n")     # 1
        tr = run(script, seed=SEED)
        self.assertEqual([n for n, _, _ in tr.scenes()].count("GiftLayer1"), 2)
        second = [t for n, _, t in tr.scenes() if n == "GiftLayer1"][1]
        early = tr.nodes(0)
        self.assertAt(early["gifts[3]"], s.point(SHELF[3]))
        self.assertEqual(effect_times(tr, "dust_clean.mp3", after=second), [])
        slid = tr.nodes(1)
        self.assertTrue(slid["thinkBubble"]["visible"])
        self.assertTrue(slid["wishedGift"]["visible"])
        self.assertNotEqual(slid["wishedGift"]["image"], "gift_hidden.png")
        # The first hint came after the slide: the hand's timer was left running.
        slide = tr.globals(0)["t"]
        hints = effect_times(tr, "thinking_bubble.mp3", after=second)
        self.assertEqual(len(hints), 2, hints)  # the wish, then the first hand
        self.assertGreater(hints[1], slide)

    def test_a_gift_tapped_as_it_slides_in_gets_no_hint(self):
        # Tapped 1.8 s after the build, while it still slides in: the hand that would show the
        # way at 2.0 s never comes.
        script = (TO_SHOP + tap(DOOR) + "wait 6.7\n"
                  "down 600 700\nframes 1\nmove 230 180\nup 230 180\nwait 2.8\n"
                  + tap((165, 225)) + "wait 1\ndump\n")
        tr = run(script, seed=SEED)
        n = tr.nodes()
        t2 = scene_time(tr, "GiftLayer2")
        self.assertEqual(len(effect_times(tr, "sparkle.mp3", after=t2)), 1)  # the tap took
        self.assertFalse(n["handHint"]["visible"])
        self.assertAt(n["chosenGift"], Screen().point((612, 250)))

    def test_the_sides_fold_in_turn(self):
        # Left, right, back, front, 0.4 s apart from 1.0 s after the gift drops in: at 1.75 s the
        # right side is folding and the back still open, the scissors on the right side's cut.
        script = (TO_SHOP + tap(DOOR) + "wait 6.7\n"
                  "down 600 700\nframes 1\nmove 230 180\nup 230 180\nwait 4.1\n"
                  + tap(COUNTER_GIFT) + "wait 1.75\ndump\n")
        n = run(script, seed=SEED).nodes()
        self.assertEqual(n["boxLeft"]["image"], "box_left_004.png")
        self.assertNotEqual(n["boxRight"]["image"], "box_right_001.png")
        self.assertEqual(n["boxBack"]["image"], "box_back_001.png")
        self.assertEqual(n["boxFront"]["image"], "box_front_001.png")
        self.assertAlmostEqual(n["cuttingScissors"]["rot"], 90)

    def test_the_seed_draws_the_wish(self):
        script = TO_SHOP + tap(DOOR) + "wait 6.7\ndump\n"
        wishes = {}
        for seed in (1, 2):
            tr = run(script, seed=seed)
            r = tr.globals()["r"]
            nodes = tr.nodes()
            self.assertEqual(nodes["wishedGift"]["image"], "gift_%d.png" % r)
            sparkles = [n for n in tr.dump() if n["name"] == "hintParticles"]
            self.assertAt(sparkles[0], SHELF[r])
            wishes[seed] = r
        self.assertEqual(wishes, {1: 8, 2: 9})

    # ---- the wrapping counter ------------------------------------------------------------------

    def test_folding_categories_pages_and_choices(self):
        s = Screen()
        # Reach the counter (SEED: gift 3), then the box, the categories and the choices.
        to_counter = (TO_SHOP + tap(DOOR) + "wait 6.7\n"
                      "down 600 700\nframes 1\nmove 230 180\nup 230 180\nwait 1.6\n")
        script = (to_counter + "dump\n"                        # 0: just built
                  "wait 2.5\ndump\n"                            # 1: everything in place
                  + tap(COUNTER_GIFT) + "dump\n"                # 2: the gift drops in
                  "wait 1.35\ndump\n"                           # 3: first fold done, scissors cutting
                  "wait 1.5\ndump\n"                            # 4: shut, scissors back
                  "wait 1.2\ndump\n"                            # 5: the column is in
                  + tap(BUTTONS["wrap"]) + "dump\n"             # 6: wrap page 0
                  + tap(BUTTONS["ribbon"]) + tap(DOWN) + "dump\n"   # 7: ribbon page 1
                  + tap(UP) + "dump\n"                          # 8: ribbon page 0
                  + tap(BUTTONS["decor"]) + tap(DOWN) + tap(BUTTONS["card"]) + "dump\n"  # 9: card, up stays
                  # A press on card 1 that lifts elsewhere launches nothing.
                  "down 250 600\nmove 600 600\nup 600 600\ndump\n"   # 10
                  # Card 2 launches; card 3 at once does not; wrap 1 does (another category).
                  + tap(SLOTS[1]) + "wait 0.2\ndump\n"                # 11: card 2 flying
                  + tap(SLOTS[2]) + tap(BUTTONS["wrap"]) + tap(SLOTS[0]) + "wait 0.9\ndump\n"  # 12
                  + tap(SLOTS[1]) + "wait 0.6\ndump\n"                # 13: wrap 2 once ready again
                  "wait 0.5\n" + tap(BUTTONS["ribbon"]) + tap(SLOTS[0]) + "wait 1.1\n"
                  + tap(BUTTONS["decor"]) + tap(SLOTS[3]) + "wait 0.9\ndump\n"   # 14: tick waits
                  "wait 0.35\ndump\n"                                 # 15: tick on its way
                  "wait 0.5\ndump\n"                                  # 16: tick in, pulsing
                  + tap(TICK) + "wait 1.5\n")
        tr = run(script, seed=SEED)
        t2 = scene_time(tr, "GiftLayer2")
        self.assertFalse([e for e in tr.of("host") if e["t"] > t2], "no banner call here")

        built = tr.nodes(0)
        self.assertEqual(built["chosenGift"]["image"], "gift_3.png")
        self.assertEqual(built["tickButton"]["x"], 1500)
        for layer in ("wrapLayer", "ribbonLayer", "decorLayer", "cardLayer"):
            self.assertTrue(built[layer]["image"].endswith("_hidden.png"), layer)
        for thumbs, items, count, *_ in FAMILIES.values():
            for k in range(1, count + 1):
                self.assertOffScreen(built["%s[%d]" % (thumbs, k)])
                self.assertEqual(built["%s[%d]" % (items, k)]["sx"], 0)
        self.assertNotIn("%s[7]" % FAMILIES["ribbon"][0], built)
        self.assertFalse(built["categoryMenu"]["visible"] or built["categoryPanel"]["visible"])

        ready = tr.nodes(1)
        for name, p in (("chosenGift", COUNTER_GIFT), ("giftBox", (612, 250)), ("boxLeft", (458, 298)),
                        ("boxFront", (612, 227)), ("tableScissors", (940, 272)), ("customer", (730, 400)),
                        ("wrapBoard", (500, 700))):
            self.assertAt(ready[name], s.point(p))
        self.assertTrue(ready["handHint"]["visible"])

        # The fold timeline, from the tap's sparkle.
        g = [t for t in effect_times(tr, "sparkle.mp3") if t > t2][0]
        cuts = [t for t in effect_times(tr, "box_paper_scissors.mp3")]
        self.assertEqual(len(cuts), 4)
        for cut, due in zip(cuts, (1.0, 1.4, 1.8, 2.2)):
            self.assertNear(cut, g + due, msg="fold")
        grid = [t for t in effect_times(tr, "sparkle.mp3") if t > g][0]
        self.assertNear(grid, g + 3.2, msg="show_grid")

        dropped = tr.nodes(2)
        self.assertAt(dropped["chosenGift"], s.point((612, 250)))
        self.assertFalse(dropped["handHint"]["visible"])
        cutting = tr.nodes(3)
        self.assertEqual(cutting["boxLeft"]["image"], "box_left_004.png")
        self.assertEqual(cutting["boxRight"]["image"], "box_right_001.png")
        self.assertFalse(cutting["tableScissors"]["visible"])
        self.assertTrue(cutting["cuttingScissors"]["visible"])
        shut = tr.nodes(4)
        for side in ("left", "right", "back", "front"):
            self.assertEqual(shut["box%s" % side.capitalize()]["image"], "box_%s_004.png" % side)
        self.assertFalse(shut["cuttingScissors"]["visible"])
        self.assertAt(shut["cuttingScissors"], s.point((400, 220)))
        self.assertAlmostEqual(shut["cuttingScissors"]["rot"], 270)
        self.assertTrue(shut["tableScissors"]["visible"])
        column = tr.nodes(5)
        self.assertTrue(column["categoryPanel"]["visible"] and column["categoryMenu"]["visible"])
        self.assertAt(column["categoryPanel"], s.point((100, 450)))
        for i, p in enumerate(BUTTONS.values(), 1):
            self.assertAt(column["categoryButtons[%d]" % i], s.point(p))

        def page(nodes, family, first, count_on_page):
            thumbs, _, count, *_ = FAMILIES[family]
            shown = range(first, first + count_on_page)
            for k in range(1, count + 1):
                node = nodes["%s[%d]" % (thumbs, k)]
                if k in shown:
                    self.assertAt(node, s.point(SLOTS[k - first]))
                else:
                    self.assertOffScreen(node)
            for other in FAMILIES:
                if other != family:
                    for k in range(1, FAMILIES[other][2] + 1):
                        self.assertOffScreen(nodes["%s[%d]" % (FAMILIES[other][0], k)])

        wrap0 = tr.nodes(6)
        page(wrap0, "wrap", 1, 4)
        self.assertTrue(wrap0["thumbPanel"]["visible"] and wrap0["downButton"]["visible"])
        self.assertFalse(wrap0["upButton"]["visible"])
        rib1 = tr.nodes(7)
        page(rib1, "ribbon", 5, 2)
        self.assertTrue(rib1["upButton"]["visible"])
        self.assertFalse(rib1["downButton"]["visible"])
        rib0 = tr.nodes(8)
        page(rib0, "ribbon", 1, 4)
        self.assertFalse(rib0["upButton"]["visible"])
        card0 = tr.nodes(9)
        page(card0, "card", 1, 4)
        self.assertTrue(card0["upButton"]["visible"] and card0["downButton"]["visible"])
        self.assertGreaterEqual(len(effect_times(tr, "buttondown.wav")), 5)

        outside = tr.nodes(10)
        self.assertAt(outside["cardItems[1]"], s.point(SLOTS[0]))
        self.assertEqual(outside["cardItems[1]"]["sx"], 0)
        self.assertEqual(tr.globals(10)["c"], 0)

        flying = tr.nodes(11)
        item = flying["cardItems[2]"]
        self.assertTrue(item["visible"])
        self.assertEqual(item["z"], 1)
        self.assertGreater(item["sx"], 0)
        self.assertLess(item["sx"], 1)
        after_ready_rule = tr.nodes(12)
        g12 = tr.globals(12)
        self.assertEqual((g12["c"], g12["w"]), (2, 1), "card 3 waited, wrap 1 launched")
        self.assertEqual(after_ready_rule["cardLayer"]["image"], "card_002.png")
        waited = after_ready_rule["cardItems[3]"]        # pressed, never launched
        self.assertAt(waited, s.point(SLOTS[2]))
        self.assertEqual(waited["sx"], 0)
        self.assertEqual(after_ready_rule["wrapLayer"]["image"], "wrap_001.png")
        landed = after_ready_rule["wrapItems[1]"]
        self.assertFalse(landed["visible"])
        self.assertAt(landed, s.point(TARGETS["wrap"]))
        self.assertEqual(tr.globals(13)["w"], 2)
        self.assertEqual(tr.nodes(13)["wrapLayer"]["image"], "wrap_002.png")

        # The tick: still off screen 0.9 s after the last first choice, then in.
        final = tr.globals(14)
        self.assertEqual((final["w"], final["rb"], final["d"], final["c"]), (2, 1, 4, 2))
        self.assertEqual(tr.nodes(14)["tickButton"]["x"], 1500)
        decor_launch = [t for t in effect_times(tr, "sparkle.mp3")][-1] - 0.5
        on_its_way = tr.nodes(15)["tickButton"]
        due = decor_launch + 1.0
        fraction = (on_its_way["t"] - due) / 0.5
        self.assertAlmostEqual(on_its_way["x"], 1500 - 550 * fraction, delta=550 * FRAME / 0.5 + 0.5)
        pulsing = tr.nodes(16)["tickButton"]
        self.assertAt(pulsing, s.point(TICK))
        self.assertNotAlmostEqual(pulsing["sx"], 1.0, places=3)
        # The tick: a click, and the checkout if it is there.
        tick_at = tr.nodes(16)["tickButton"]["t"]
        self.assertTrue(effect_times(tr, "click.wav", tick_at))
        later = [(n, fade) for n, fade, t in tr.scenes() if t > tick_at]
        self.assertIn(later, ([], [("GiftLayer3", 1.0)]))

    def test_the_door_opens_while_its_hint_hides_it(self):
        # 2.0 s after the build (its fade is over) the hint's blink has the door button out of
        # sight: a tap beside it does nothing, a tap on it opens the door, once.
        script = (TO_SHOP + "wait 0.5\ndump\n"                     # 0: the button blinked out
                  + tap((60, 150)) + "frames 2\n" + tap(DOOR)
                  + "wait 0.3\ndump\n"                             # 1: opening
                  + tap(DOOR) + "wait 0.5\n")
        tr = run(script, seed=SEED)
        hidden = tr.nodes(0)
        self.assertFalse(hidden["doorButton"]["visible"])
        self.assertTrue(hidden["doorMenu"]["visible"])
        clicks = effect_times(tr, "door_click.wav")
        self.assertEqual(len(clicks), 1)
        # In the frame of the lift on the button, as when the menu takes the tap itself.
        self.assertNear(clicks[0], hidden["doorButton"]["t"] + 6 * FRAME, 0, msg="door click")
        opening = tr.nodes(1)
        self.assertFalse(opening["doorMenu"]["visible"])
        self.assertNotEqual(opening["door"]["image"], "door.png")

    def test_under_the_popup_and_home(self):
        s = Screen()
        # The door's hint blinks it out of sight from 1.6 to 2.6 s: tap after.
        script = (TO_SHOP + "key back\nwait 1.3\n" + tap(DOOR)          # the door answers under the popup
                  + "wait 0.3\n" + tap(NOT_NOW) + "wait 6.6\n"
                  # Picked up, then the popup: the drag still follows the finger.
                  "down 600 700\nframes 1\nkey back\nwait 0.3\nmove 400 400\ndump\n"   # 0
                  "up 400 400\n" + tap(NOT_NOW) + "wait 0.3\n"
                  "down 900 100\nmove 230 180\nup %g %g\nwait 1.6\n" % TABLE_DROP
                  + "wait 2.6\n" + tap(COUNTER_GIFT) + "wait 3.9\n" + tap(BUTTONS["wrap"])
                  # Under the popup a thumbnail's press does nothing, but its lift launches.
                  + "key back\nwait 0.3\n" + tap(SLOTS[0]) + tap(HOME) + "wait 0.6\ndump\n"   # 1
                  + tap(NOT_NOW) + "wait 0.3\n" + tap(HOME) + "wait 0.7\ndump\n")               # 2
        tr = run(script, seed=SEED)
        self.assertTrue(effect_times(tr, "door_click.wav"), "the door opened under the popup")
        self.assertAt(tr.nodes(0)["gifts[3]"], s.point((400, 400)))
        under = tr.nodes(1)
        self.assertEqual(tr.globals(1)["w"], 1)
        self.assertEqual(under["wrapLayer"]["image"], "wrap_001.png")
        self.assertAt(under["wrapItems[1]"], s.point(TARGETS["wrap"]))
        # Home waited for the popup to close; then it leads home, and the order is kept.
        scenes = [(n, fade) for n, fade, _ in tr.scenes()]
        self.assertEqual(scenes[-3:], [("GiftLayer1", 1.0), ("GiftLayer2", 0.5), ("HelloWorld", 0.5)])
        home_at = [t for n, _, t in tr.scenes() if n == "HelloWorld"][-1]
        self.assertGreater(home_at, tr.globals(1)["t"])
        self.assertIn(home_at, tr.times("purge"))
        self.assertEqual((tr.globals(2)["r"], tr.globals(2)["w"]), (3, 1))

    def test_wide_screen(self):
        s = Screen((1280, 720))
        script = (TO_SHOP + tap(DOOR) + "wait 6.7\n"
                  "drag 600 700 230 180 0.4\nwait 1.6\n" + "wait 2.2\n" + tap(COUNTER_GIFT) + "wait 3.9\n"
                  + tap(BUTTONS["card"]) + tap(SLOTS[2]) + "wait 0.6\ndump\n")
        tr = run(script, size=(1280, 720), seed=SEED)
        nodes = tr.nodes()
        self.assertEqual(tr.globals()["c"], 3)
        self.assertEqual(nodes["cardLayer"]["image"], "card_003.png")
        self.assertAt(nodes["cardLayer"], s.point(TARGETS["card"]))
        # The card flew to the box's corner, where its picture goes.
        self.assertAt(nodes["cardItems[3]"], s.point(TARGETS["card"]))
        self.assertAlmostEqual(nodes["cardItems[3]"]["sx"], s.sx, places=3)
        self.assertAlmostEqual(nodes["cardItems[3]"]["sy"], s.sy, places=3)
        self.assertAt(nodes["cardThumbs[3]"], s.point(SLOTS[2]))
        self.assertAt(nodes["chosenGift"], s.point((612, 250)))
        self.assertAt(nodes["cuttingScissors"], s.point((400, 220)))
        self.assertAlmostEqual(nodes["homeButton"]["sx"], min(s.sx, s.sy), places=3)


if __name__ == "__main__":
    unittest.main()
