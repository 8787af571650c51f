"""A 1280 x 720 screen: the frame is stretched per axis and every touch still lands."""
import unittest

from e2e import run
from homeplay import BUILDINGS, NOT_NOW, TO_MAP, screen, tap

SIZE = (1280, 720)


class Wide(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tr = run("wait 5.2\ndump\nkey back\nwait 0.3\ndump\n" + tap(NOT_NOW) + "wait 0.5\ndump\n",
                     size=SIZE)

    def assertAt(self, node, design):
        x, y = screen(design, SIZE)
        self.assertAlmostEqual(node["x"], x, places=2, msg=node["name"])
        self.assertAlmostEqual(node["y"], y, places=2, msg=node["name"])

    def test_background_covers_the_screen_stretched(self):
        bg = self.tr.nodes(0)["background"]
        self.assertEqual((bg["x"], bg["y"]), (640, 360))
        self.assertEqual(bg["sx"], 1.25)
        self.assertAlmostEqual(bg["sy"], 0.9375, places=3)
        self.assertEqual(bg["box"], [0, 0, 1280, 720])

    def test_design_points_and_scales(self):
        n = self.tr.nodes(0)
        for name, p in (("title", (512, 660)), ("moreButton", (125, 40)), ("soundButton", (900, 40)),
                        ("bus", (445, 380)), ("snowman", (775, 100)), ("playButton", (612, 224))):
            self.assertAt(n[name], p)
        # Play is scaled like the rest of the title screen.
        self.assertEqual(n["playButton"]["sx"], 1.25)
        self.assertAlmostEqual(n["playButton"]["sy"], 0.9375, places=3)
        self.assertEqual(n["moreButton"]["sx"], 1.25)
        self.assertAlmostEqual(n["moreButton"]["sy"], 0.9375, places=3)
        self.assertAt(n["exitBox"], (512, 2000))
        self.assertEqual((n["exitShade"]["x"], n["exitShade"]["y"]), (0, 1875))

    def test_popup_at_the_centre_and_back_to_1000(self):
        self.assertAt(self.tr.nodes(1)["exitBox"], (512, 384))
        self.assertEqual(self.tr.nodes(1)["exitShade"]["box"], [0, 0, 1280, 720])
        self.assertAt(self.tr.nodes(2)["exitBox"], (512, 1000))

    def test_play_and_a_building_are_touched_where_they_are_drawn(self):
        tr = run(TO_MAP + tap(BUILDINGS[4]) + "wait 1\ndump\n", size=SIZE)
        self.assertEqual([n for n, _, _ in tr.scenes()], ["HelloWorld", "SelectionScene", "BusScene"])
        self.assertEqual(tr.globals()["selectLayer"], 4)
        self.assertAt(tr.nodes()["bus"], (770, 210))
        self.assertEqual(tr.nodes()["place"]["image"], "bodyshop2.png")


if __name__ == "__main__":
    unittest.main()
