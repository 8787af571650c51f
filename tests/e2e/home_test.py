"""The title screen: its intro timeline, Play and its scene change, More Games."""
import unittest

from e2e import run
from homeplay import MORE, PLAY, PLAY_MOVED, SOUND, frame_of, tap


def bus_frame(node):
    return int(node["image"].split("_")[1].split(".")[0])


class Intro(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Dumps at 0.45 s, 2.0 s, 3.4 s, 4.6 s and 5.2 s.
        cls.tr = run("wait 0.45\ndump\nwait 1.55\ndump\nwait 1.4\ndump\nwait 1.2\ndump\n"
                     "wait 0.6\ndump\n")

    def test_launch(self):
        tr = self.tr
        self.assertEqual(tr.scenes()[0], ("HelloWorld", 0, 0.0))
        self.assertEqual([(e["call"], e["f"]) for e in tr.of("host")], [("hideAd", 0)])
        self.assertEqual([(e["file"], e["loop"], e["f"]) for e in tr.of("music")],
                         [("mainmusic_1.wav", True, 0)])
        self.assertEqual([e["value"] for e in tr.of("music_volume")], [0.3])
        self.assertEqual(tr.globals(0)["MUSIC"], 1)
        self.assertEqual(tr.globals(0)["selectLayer"], 0)
        self.assertEqual(tr.nodes(0)["soundButton"]["image"], "sound_on_btn.png")

    def test_bus_frames_and_sound(self):
        tr = self.tr
        self.assertEqual([(e["file"], e["f"]) for e in tr.of("effect")], [("bus_run.wav", 60)])
        self.assertEqual(tr.nodes(0)["bus"]["image"], "bus_1.png")
        # 0.1 s a frame from 0.5 s: frame 16 at 2.0 s, 30 at 3.4 s, then it rests on 36.
        self.assertIn(bus_frame(tr.nodes(1)["bus"]), (15, 16, 17))
        self.assertIn(bus_frame(tr.nodes(2)["bus"]), (29, 30, 31))
        self.assertEqual(tr.nodes(3)["bus"]["image"], "bus_36.png")
        self.assertEqual(tr.nodes(4)["bus"]["image"], "bus_36.png")

    def test_title_and_buttons_wait_off_screen_until_3_5_s(self):
        for i in (0, 1, 2):
            n = self.tr.nodes(i)
            self.assertAlmostEqual(n["title"]["y"], 1200, places=2)
            self.assertAlmostEqual(n["playButton"]["y"], -1500, places=2)
            self.assertAlmostEqual(n["moreButton"]["y"], -300, places=2)
            self.assertAlmostEqual(n["soundButton"]["y"], -300, places=2)
            self.assertEqual(n["snowman"]["image"], "snowman_1.png")

    def test_slide_in(self):
        n = self.tr.nodes(3)  # 1.1 s after the slide started
        self.assertEqual((n["title"]["x"], n["title"]["y"]), (512, 660))
        self.assertEqual((n["moreButton"]["x"], n["moreButton"]["y"]), (125, 40))
        self.assertEqual((n["soundButton"]["x"], n["soundButton"]["y"]), (900, 40))
        self.assertEqual((n["playButton"]["x"], n["playButton"]["y"]), (612, 224))
        self.assertNotEqual(n["playButton"]["rot"], 0)  # still wobbling
        self.assertEqual(n["snowman"]["image"], "snowman_2.png")
        rest = self.tr.nodes(4)
        self.assertEqual(rest["playButton"]["rot"], 0)
        self.assertEqual(rest["playButton"]["sx"], 1)
        self.assertEqual(rest["snowman"]["image"], "snowman_1.png")  # the pair repeats

    def test_title_blinks_and_play_rests_on_its_right_edge(self):
        # title2 is hidden for the first half of every second: at 0.45 s, 3.4 s, 5.2 s, shown
        # at 4.6 s.
        self.assertEqual([self.tr.nodes(i)["title2"]["visible"] for i in (0, 2, 3, 4)],
                         [False, False, True, False])
        # Anchored on its right edge: at rest it stands left of x = 612, not across it.
        box = self.tr.nodes(4)["playButton"]["box"]
        self.assertAlmostEqual(box[2], 612, places=1)
        self.assertLess(box[0], 612 - 100)

    def test_layout_names_and_order(self):
        names = [n["name"] for n in self.tr.dump(0)]
        expected = ["HelloWorld", "background", "title", "title1", "title2", "dustParticles",
                    "bus", "tree1", "tree2", "snowman", "playButton", "moreButton",
                    "soundButton", "exitShade", "exitBox", "notNowButton", "exitButton"]
        self.assertEqual([x for x in names if x in expected], expected)
        n = self.tr.nodes(0)
        self.assertEqual(n["title1"]["parent"], "title")
        self.assertEqual(n["exitButton"]["parent"], "exitBox")


class Background(unittest.TestCase):
    def test_timers_halt_in_the_background_and_resume(self):
        # Away from 0.9 s to 5.9 s: the 1.0 s bus sound and the 3.5 s slide come 5 s late.
        tr = run("wait 0.9\nbackground\nwait 5\nforeground\nwait 2.5\ndump\nwait 0.3\ndump\n")
        self.assertEqual(tr.times("effect", file="bus_run.wav"), [6.0])
        self.assertEqual(tr.nodes(0)["title"]["y"], 1200)
        self.assertLess(tr.nodes(1)["title"]["y"], 1200)
        # Music is neither paused nor resumed.
        self.assertEqual([e["ev"] for e in tr.events if e["ev"].startswith("music")],
                         ["music", "music_volume"])


class Play(unittest.TestCase):
    def test_touches_before_the_intro_do_nothing(self):
        tr = run("wait 1.5\n" + tap(PLAY) + tap(MORE) + tap(SOUND) + "wait 3\ndump\n")
        self.assertEqual(tr.effects(), ["bus_run.wav"])
        self.assertEqual([e["call"] for e in tr.of("host")], ["hideAd"])
        self.assertEqual(tr.of("music_stop"), [])
        self.assertEqual(tr.globals()["MUSIC"], 1)
        self.assertEqual(len(tr.scenes()), 1)

    def test_play_smoke_spin_and_scene_change(self):
        tr = run("wait 5.5\n" + tap(PLAY) + "wait 0.3\ndump\nwait 0.3\ndump\nwait 0.9\ndump\nwait 2\n")
        f0 = frame_of(tr, "effect", file="start.mp3")
        self.assertEqual(tr.effects(), ["bus_run.wav", "start.mp3", "start2.wav"])
        self.assertEqual(frame_of(tr, "effect", file="start2.wav"), f0 + 30)
        self.assertEqual(tr.scenes()[1:], [("SelectionScene", 1.0, tr.first("scene", name="SelectionScene")["t"])])
        self.assertEqual(frame_of(tr, "scene", name="SelectionScene"), f0 + 120)
        # Unused textures go just before the change.
        self.assertEqual(frame_of(tr, "purge"), f0 + 120)
        spinning, later = tr.nodes(0), tr.nodes(1)
        self.assertTrue(spinning["playSmoke"]["visible"])
        self.assertEqual((spinning["playSmoke"]["x"], spinning["playSmoke"]["y"]), (512, 224))
        self.assertNotIn("playSmoke", later)  # hidden at 0.5 s, and gone with it
        self.assertNotEqual(spinning["playButton"]["rot"], 0)
        done = tr.nodes(2)["playButton"]  # the spin, hops and wobble take 1.3 s
        self.assertEqual(done["rot"] % 360, 0)
        self.assertEqual(done["sx"], 1)
        self.assertEqual((done["x"], done["y"]), (522, 234))

    def test_second_touch_repeats_the_show_but_not_the_timers(self):
        tr = run("wait 5.5\n" + tap(PLAY) + "wait 0.2\n" + tap(PLAY_MOVED) + "wait 0.4\ndump\nwait 2\n")
        starts = [e["f"] for e in tr.of("effect", file="start.mp3")]
        self.assertEqual(len(starts), 2)
        f0 = starts[0]
        self.assertEqual([e["f"] for e in tr.of("effect", file="start2.wav")], [f0 + 30])
        self.assertEqual([(n, f) for n, f, _ in tr.scenes()[1:]], [("SelectionScene", 1.0)])
        self.assertEqual(frame_of(tr, "scene", name="SelectionScene"), f0 + 120)
        smokes = [n for n in tr.dump(0) if n["name"] == "playSmoke"]
        # Every puff goes 0.5 s after the first touch, the first touch's too.
        self.assertEqual(smokes, [])


class MoreGames(unittest.TestCase):
    def test_each_press_opens_the_store_once(self):
        # Each press opens the grown-up gate; Back closes it, and the press goes on under it.
        tr = run("wait 5\n" + tap(MORE) + "key back\nframes 3\ndump\nwait 0.5\n" + tap(MORE)
                 + "key back\nwait 0.5\ndump\n")
        calls = [e for e in tr.of("host") if e["call"] == "showMoreApps"]
        self.assertEqual(len(calls), 2)
        url = calls[0]["arg"]
        self.assertTrue(url.startswith("https://"), url)
        self.assertIn("/store/search?q=pub:Quillmoss+Studio", url)
        self.assertEqual(tr.effects().count("click.wav"), 2)
        pressed, rested = tr.nodes(0)["moreButton"], tr.nodes(1)["moreButton"]
        self.assertLess(pressed["sx"], 1)
        self.assertEqual(rested["sx"], 1)
        self.assertEqual(len(tr.scenes()), 1)


if __name__ == "__main__":
    unittest.main()
