"""The built pictures against two rules of the screen at 1024 x 768: whatever a child must touch or
hit with a tool is at least 60 points on its smaller side, and the pictures that rest by an edge
of the screen are drawn wholly inside it.

Environment: SNOWBUS_ASSETS (the built asset directory); PYTHONPATH holds tests/e2e (read_png).
"""
import os
import unittest

from e2e import read_png

TOUCH = 60

# Touched or hit pictures and the scale each has at rest on a 1024 x 768 screen (scaled and
# evenly scaled sprites have scale 1 there). Hidden markers that only lend a point, and the hidden
# tool tips, are not here: what they hit is.
TOUCHED = [
    # title screen, town map, exit popup, Home
    ("play.png", 1), ("more.png", 1), ("sound_on_btn.png", 1), ("sound_off_btn.png", 1),
    ("giftshop.png", 1), ("busstop.png", 1), ("bodyshop.png", 1), ("servicecenter.png", 1),
    ("exit_button.png", 1), ("not_now_button.png", 1), ("home.png", 1),
    # the grown-up gate's keys and buttons
    ("gate_clear.png", 1), ("gate_close.png", 1), ("gate_store.png", 1),
] + [("gate_key_%d.png" % k, 1) for k in range(10)] + [
    # gift shop
    ("hand_door.png", 1), ("table.png", 1), ("next_btn.png", 1), ("up_button.png", 1),
    ("down_button.png", 1), ("scan_rays.png", 1), ("key.png", 1), ("ok_btn.png", 1),
    ("coin_hidden_1.png", 1), ("notes_50.png", 1),
    ("wrap_001.png", 0.5),
] + [("gift_%d.png" % k, 1) for k in range(1, 28)] + [
    ("%s_thumb_00%d.png" % (kind, k), 1) for kind in ("wrap", "decor", "card") for k in range(1, 9)
] + [("rib_thumb_00%d.png" % k, 1) for k in range(1, 7)] + [("button_00%d.png" % k, 1) for k in range(1, 5)] + [
    ("coin_%d.png" % k, 1) for k in range(1, 4)] + [("note_%d.png" % k, 1) for k in range(1, 4)] + [
    # bus stop: the tools on their slots, the marks they rub, the bench and its bolts
    ("cleaner_1.png", 0.25), ("brush.png", 0.55), ("cloth.png", 0.5), ("hammer.png", 0.5),
    ("garbage.png", 1), ("garbage_hidden.png", 1), ("dec_btn.png", 1), ("tick_btn.png", 1),
    ("close_btn.png", 1), ("bench.png", 1), ("bolt_out.png", 1), ("sticker.png", 1),
] + [("garbage_%d.png" % k, 1) for k in range(1, 8)] + [
    ("scratch_%d.png" % k, 1) for k in range(1, 5)] + [("color_%d.png" % k, 1) for k in range(1, 7)] + [
    # service centre: slots, glass icon, music parts at rest (0.4), the dirt and the bolts
    ("button_base.png", 1), ("glass_icon.png", 1), ("bolt.png", 1), ("hidden_music_part2.png", 1),
] + [("music_part%d.png" % k, 0.4) for k in range(4)] + [
    ("dirty_%d.png" % k, 1) for k in range(6)] + [("bus_midde_thumb_%d.png" % k, 1) for k in range(4)] + [
    ("stearing_thumb_%d.png" % k, 1) for k in range(4)] + [
    # body shop
    ("bodypart_button_%d.png" % k, 1) for k in range(4)] + [
    ("%s_thumb_%d.png" % (kind, k), 1) for kind in ("part", "frontpart", "tire", "window") for k in range(5)]

# Pictures resting by an edge: (name, design point of the anchor, anchor). Their drawing must keep
# MARGIN points clear of every edge of the 1024 x 768 frame.
MARGIN = 6
AT_EDGES = [
    ("title.png", (512, 660), (0.5, 0.5)),            # title board, dropped in
    ("play.png", (612, 224), (1, 0.5)),
    ("more.png", (125, 40), (0.5, 0.5)),              # also on the town map
    ("sound_on_btn.png", (900, 40), (0.5, 0.5)),
    ("sound_off_btn.png", (900, 40), (0.5, 0.5)),
    ("santa.png", (915, 90), (0.5, 0.5)),             # on the ride
    ("cello_tap.png", (945, 150), (0.5, 0.5)),        # wrapping counter
    ("ribbon_roll.png", (978, 222), (0.5, 0.5)),
    ("scissor.png", (940, 272), (0.5, 0.5)),
]


def assets():
    path = os.environ.get("SNOWBUS_ASSETS")
    if not path:
        raise AssertionError("SNOWBUS_ASSETS is not set (run the tests through ctest)")
    return path


def picture(name):
    """The picture as made: shipped on its own, or, packed into an atlas page, in the build's work
    folder beside the assets (DIR.work), at its full size."""
    p = os.path.join(assets(), name)
    return p if os.path.exists(p) else os.path.join(os.path.normpath(assets()) + ".work", name)


def size_of(name):
    with open(picture(name), "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def drawn_box(name, point, anchor):
    """Design box (x0, y0, x1, y1) of the picture's visible pixels, placed at `point`, y up."""
    w, h, rows = read_png(picture(name))
    cols = [x for row in rows for x, px in enumerate(row) if px[3] > 8]
    lines = [y for y, row in enumerate(rows) if any(px[3] > 8 for px in row)]
    left = point[0] - anchor[0] * w
    top = point[1] + (1 - anchor[1]) * h
    return left + min(cols), top - max(lines) - 1, left + max(cols) + 1, top - min(lines)


class Pictures(unittest.TestCase):
    def test_touched_pictures_are_big_enough_for_a_finger(self):
        small = []
        for name, scale in TOUCHED:
            w, h = size_of(name)
            if min(w, h) * scale < TOUCH:
                small.append("%s %dx%d at %g" % (name, w, h, scale))
        self.assertEqual(small, [], "under %d points on a side" % TOUCH)

    def test_pictures_by_the_edges_stay_on_the_screen(self):
        for name, point, anchor in AT_EDGES:
            with self.subTest(picture=name):
                x0, y0, x1, y1 = drawn_box(name, point, anchor)
                self.assertGreaterEqual(min(x0, y0, 1024 - x1, 768 - y1), MARGIN, (x0, y0, x1, y1))


if __name__ == "__main__":
    unittest.main()
