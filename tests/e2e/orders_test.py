"""Rules over every category, in more than one order: the wrapping counter's tick comes only once
paper, ribbon, decoration and card have each been chosen, and the body shop's once back part,
front part, tyres and windows have each been fitted, whichever comes last."""
import unittest

import bodyshop_test as body
from e2e import NodeTest, run
from giftplay import CATEGORY_BUTTONS, GIFT_IN_WRAPPING, SHELF, TABLE_DROP, THUMB_SLOTS, TICK as WRAP_TICK, TO_WISH, wish
from homeplay import drag, tap


def to_column():
    """The wished gift onto the counter, into the box, the box folded: the column is in."""
    return (TO_WISH + drag(SHELF[wish(1, (1024, 768))], TABLE_DROP, 0.4) + "wait 3.3\n"
            + tap(GIFT_IN_WRAPPING) + "wait 4.5\n")

CATEGORIES = ["wrap", "ribbon", "decor", "card"]
GLOBALS = {"wrap": "w", "ribbon": "rb", "decor": "d", "card": "c"}
# Every category once last, the three before it in a different order each time.
ORDERS = [("ribbon", "decor", "card", "wrap"), ("card", "wrap", "decor", "ribbon"),
          ("wrap", "card", "ribbon", "decor"), ("decor", "ribbon", "wrap", "card")]


def choose(category, slot=1):
    # The category's thumbnails, then thumbnail `slot` (its lift launches the item); a category
    # is ready again 1.0 s after its launch.
    return tap(CATEGORY_BUTTONS[CATEGORIES.index(category)]) + tap(THUMB_SLOTS[slot]) + "wait 1.1\n"


class WrappingTick(NodeTest):
    def test_the_tick_waits_for_all_four_categories_in_any_order(self):
        for order in ORDERS:
            with self.subTest(last=order[-1]):
                script = (to_column() + "".join(choose(c) for c in order[:3]) + "wait 1.5\ndump\n"
                          + choose(order[3]) + "wait 0.6\ndump\n" + tap(WRAP_TICK) + "wait 1.5\n")
                tr = run(script, seed=1)
                three, four = tr.nodes(0), tr.nodes(1)
                g3 = tr.globals(0)
                self.assertEqual(g3[GLOBALS[order[3]]], 0, "the last category was chosen early")
                # Three chosen and long ready again: the tick stays off screen to the right.
                self.assertAt(three["tickButton"], (1500, 560))
                # The fourth: in place 1.5 s after its launch, every choice recorded.
                self.assertAt(four["tickButton"], (950, 560))
                g4 = tr.globals(1)
                self.assertTrue(all(g4[GLOBALS[c]] == 2 for c in CATEGORIES), g4)
                self.assertEqual(tr.scenes()[-1][:2], ("GiftLayer3", 1.0))


class BodyShopTick(NodeTest):
    def test_the_tick_waits_for_all_four_categories_in_any_order(self):
        categories = ["back", "front", "tyre", "window"]
        for last in categories:
            with self.subTest(last=last):
                first = [c for c in categories if c != last]
                first = first[categories.index(last) % 3:] + first[:categories.index(last) % 3]
                script = (body.to_bodyshop() + body.fit_all([(c, 2) for c in first])
                          + body.press(first[0]) + body.pick(3) + "wait 1\ndump\n"  # a refit
                          + body.fit(last, 1, 0.9) + "dump\n")
                tr = run(script)
                three, four = tr.nodes(0), tr.nodes(1)
                self.assertAt(three["tickButton"], (1500, 570))
                part, _, image = body.PARTS[last]
                self.assertEqual(three[part]["image"], image % 0)
                self.assertAt(four["tickButton"], (950, 570))
                self.assertEqual(four[part]["image"], image % 1)


if __name__ == "__main__":
    unittest.main()
