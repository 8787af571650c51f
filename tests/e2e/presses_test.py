"""The right thing answers a touch, and stays where it comes to rest: the map bounces the building
that was touched and no other; of a coin lying on a note, the coin comes up; the shop's door
opens though its hint blinked out during the press; the gift tapped while it slides onto the
wrapping counter stays in its box; a finger lifted on the scanned gift leaves it on the scale,
looked at once the moves are over."""
import unittest

from checkout_test import GIFT_ON_SCALE, GIFT_ON_SLIDER, IN_BEAM, checkout_part
from e2e import NodeTest, effect_frames, run
from giftplay import DOOR, SHELF, TABLE_DROP, TO_SHOP as TO_SHOP_DOOR, TO_WISH, to_checkout, wish
from homeplay import BUILDINGS, TO_MAP, drag, tap

NAMES = {1: "giftshop", 2: "busstop", 3: "servicecenter", 4: "bodyshop"}


def inside(box, p):
    return box[0] < p[0] < box[2] and box[1] < p[1] < box[3]


class Presses(NodeTest):
    def test_the_map_bounces_the_building_that_was_touched(self):
        # Four buildings touched 6 frames apart, each looked at 4 frames after its touch (the
        # press is 0.1 s down and 0.1 s back, the pulse keeps between 1 and 1.03). The ride
        # starts 0.5 s after the first.
        order = [3, 1, 4, 2]
        tr = run(TO_MAP + "".join(tap(BUILDINGS[k]) + "frames 4\ndump\n" for k in order))
        for i, k in enumerate(order):
            with self.subTest(touched=NAMES[k]):
                n = tr.nodes(i)
                scales = {b: n[NAMES[b]]["sx"] for b in NAMES}
                self.assertLess(scales[k], 0.95, scales)
                self.assertEqual(min(scales, key=scales.get), k, scales)
                for b in NAMES:
                    if b not in order[:i + 1]:
                        self.assertGreaterEqual(scales[b], 0.999, "%s bounced: %s" % (NAMES[b], scales))
                self.assertEqual(tr.globals(i)["selectLayer"], k)

    def test_a_coin_on_a_note_comes_up_not_the_note(self):
        till = checkout_part(1, (1024, 768))
        probe = run(till + "dump\n", seed=1)
        n = probe.nodes()
        # A point on a coin that also lies on a note (coins lie above notes).
        spots = []
        for c in range(3):
            cx0, cy0, cx1, cy1 = n["customerCoins[%d]" % c]["box"]
            for m in range(3):
                nx0, ny0, nx1, ny1 = n["customerNotes[%d]" % m]["box"]
                x0, y0, x1, y1 = max(cx0, nx0), max(cy0, ny0), min(cx1, nx1), min(cy1, ny1)
                if x0 < x1 and y0 < y1:
                    spots.append((c, m, ((x0 + x1) / 2, (y0 + y1) / 2)))
        self.assertTrue(spots, "no coin lies on a note")
        coin, note, at = spots[0]
        script = (till + "down %g %g\nframes 2\nmove 512 420\nframes 2\ndump\nup 512 420\nwait 0.5\n" % at)
        tr = run(script, seed=1)
        held = tr.nodes()
        self.assertAt(held["customerCoins[%d]" % coin], (512, 420))
        for m in range(3):
            self.assertAt(held["customerNotes[%d]" % m], (n["customerNotes[%d]" % m]["x"],
                                                          n["customerNotes[%d]" % m]["y"]))
        # Coins make no sound when picked up; notes rustle.
        at_till = tr.first("scene", name="GiftLayer4")["f"]
        self.assertEqual([e for e in tr.of("effect", file="dust_clean.mp3") if e["f"] > at_till], [])

    def test_the_shop_door_opens_when_its_hint_blinks_out_during_the_press(self):
        # The door's hint blinks its button out of sight every round: pressed while it shows and
        # lifted while it is out, the tap still opens the door.
        shop = TO_SHOP_DOOR
        probe = run(shop + "frames 1\ndump\n" * 240, seed=1)
        shown = [probe.nodes(i)["doorButton"]["visible"] for i in range(240)]
        blink = next(i for i in range(239) if shown[i] and not shown[i + 1])
        tr = run(shop + "frames %d\n" % (blink + 1) + "down %g %g\nup %g %g\nwait 0.5\n" % (DOOR + DOOR), seed=1)
        self.assertEqual(effect_frames(tr, "door_click.wav"), [probe.of("globals")[blink + 1]["f"] + 1])

    def test_the_gift_tapped_while_it_slides_in_stays_in_the_box(self):
        # The wrapping counter's gift slides in over 2 s; tapped half way, it goes into the box
        # and stays there once every move is over.
        to_counter = TO_WISH + drag(SHELF[wish(1, (1024, 768))], TABLE_DROP, 0.4) + "wait 2.8\n"
        probe = run(to_counter + "dump\n", seed=1)
        self.assertEqual(probe.scenes()[-1][0], "GiftLayer2")
        gift = probe.nodes()["chosenGift"]
        self.assertTrue(60 < gift["x"] < 240, gift["x"])  # on the screen, still on its way
        tr = run(to_counter + "tap %g %g\nwait 3\ndump\n" % (gift["x"], gift["y"]), seed=1)
        n = tr.nodes()
        self.assertAt(n["chosenGift"], (612, 250))
        self.assertAt(n["giftBox"], (612, 250))
        self.assertEqual(n["boxFront"]["image"], "box_front_004.png")  # folded shut around it

    def test_a_finger_lifted_on_the_scanned_gift_leaves_it_on_the_scale(self):
        # Into the beam with the finger held (frame T + 2): the three scan steps (T + 32, 62, 92)
        # each send the gift to the scale over 0.5 s. The finger lifts on the gift after the
        # last step, or while the first is under way.
        for lift, name in ((95, "on the scale"), (38, "on its way")):
            with self.subTest(lifted=name):
                script = (to_checkout(1) + "down %g %g\nmove %g %g\nmove %g %g\n" % (GIFT_ON_SLIDER * 2 + IN_BEAM)
                          + "frames %d\ndump\n" % lift)
                probe = run(script, seed=1)
                gift = probe.nodes()["wrappedGift"]
                where = (gift["x"], gift["y"])
                self.assertTrue(inside(gift["box"], where))
                # Looked at once every move is over (T + 150), before the fade to the till (T + 182).
                tr = run(script + "move %g %g\nup %g %g\nframes %d\ndump\n" % (where * 2 + (150 - lift - 4,)),
                         seed=1)
                self.assertEqual(tr.scenes()[-1][0], "GiftLayer3")
                self.assertAt(tr.nodes()["wrappedGift"], GIFT_ON_SCALE)
                self.assertFalse(tr.nodes()["scanRays"]["visible"])


if __name__ == "__main__":
    unittest.main()
