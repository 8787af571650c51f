"""The headless program itself: command line, every script command, every trace event kind."""
import json
import os
import shutil
import stat
import subprocess
import tempfile
import unittest

from e2e import mean_brightness, read_png, run, _assets, _bin

# The title screen's buttons are in place 4.5 s after launch; by 5.5 s every intro move is over.
SETTLED = "wait 5.5\n"


def centre(node):
    x0, y0, x1, y1 = node["box"]
    return (x0 + x1) / 2, (y0 + y1) / 2


def brightness_of(path):
    return mean_brightness(read_png(path)[2])


class Layout:
    """Where the title screen's buttons are, from one settled dump (screen points of 1024x768,
    which are design points)."""
    nodes = None

    @classmethod
    def get(cls):
        if cls.nodes is None:
            t = run(SETTLED + "dump\nkey back\nwait 0.5\ndump\n")
            cls.nodes, popup = t.nodes(0), t.nodes(1)
            cls.nodes["exitButton"] = popup["exitButton"]
            cls.nodes["notNowButton"] = popup["notNowButton"]
        return cls.nodes

    @classmethod
    def tap(cls, name):
        x, y = centre(cls.get()[name])
        return "tap %.1f %.1f\n" % (x, y)


class TraceBasics(unittest.TestCase):
    def test_every_line_has_frame_and_time_of_the_virtual_clock(self):
        t = run("wait 1.5\ndump\n")
        self.assertTrue(t.events)
        for e in t.events:
            self.assertIsInstance(e["f"], int)
            self.assertAlmostEqual(e["t"], round(e["f"] / 60, 3), places=3, msg=e)
        self.assertEqual(t.events, sorted(t.events, key=lambda e: e["f"]))

    def test_launch_shows_the_title_screen_with_its_music(self):
        t = run("frames 2\n")
        self.assertEqual(t.scenes()[0][:2], ("HelloWorld", 0))
        self.assertTrue(t.of("music", loop=True))
        self.assertTrue(t.of("music_volume"))
        self.assertIn("main: main", t.logs())

    def test_same_seed_same_run(self):
        script = SETTLED + Layout.tap("playButton") + "wait 4\ndump\n"
        a, b = run(script, seed=7), run(script, seed=7)
        self.assertEqual(a.events, b.events)

    def test_trace_to_stdout_keeps_logs_on_stderr(self):
        proc = subprocess.run([_bin(), "--headless", "--seed", "1", "--assets", _assets(),
                               "--script", "-", "--trace", "-"],
                              input="down 100 100\nup 100 100\n", capture_output=True, text=True,
                              timeout=300)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        lines = [json.loads(l) for l in proc.stdout.splitlines()]
        self.assertTrue(any(e["ev"] == "log" and e["text"].startswith("onTouchBegan") for e in lines))
        self.assertIn("onTouchBegan", proc.stderr)
        self.assertNotIn("onTouchBegan", proc.stdout.replace('"text":"onTouchBegan', ""))


class Dump(unittest.TestCase):
    def test_nodes_carry_every_field_and_boxes_in_screen_points(self):
        t = run(SETTLED + "dump\n", size=(1280, 720))
        nodes = t.nodes()
        fields = {"name", "type", "image", "parent", "x", "y", "sx", "sy", "rot", "opacity",
                  "visible", "z", "w", "h", "box"}
        for n in t.dump():
            self.assertLessEqual(fields, n.keys(), n)
        self.assertEqual(t.dump()[0]["type"], "scene")
        bg = nodes["background"]
        self.assertEqual((bg["type"], bg["image"], bg["parent"]), ("sprite", "bg_home.png", "HelloWorld"))
        for got, want in zip(bg["box"], [0, 0, 1280, 720]):
            self.assertAlmostEqual(got, want, delta=0.01)
        self.assertAlmostEqual(bg["sx"], 1.25, delta=0.001)
        self.assertAlmostEqual(bg["sy"], 0.9375, delta=0.001)
        self.assertEqual((bg["x"], bg["y"]), (640, 360))
        # Parked off screen until called: the popup.
        self.assertGreater(nodes["exitBox"]["y"], 720)
        self.assertEqual(t.globals()["MUSIC"], 1)
        self.assertLessEqual({"MUSIC", "selectLayer", "r", "w", "rb", "d", "c"}, t.globals().keys())

    def test_each_dump_is_kept_apart(self):
        t = run("dump\nframes 3\ndump\n")
        self.assertEqual(t.dump(0)[0]["f"], 0)
        self.assertEqual(t.dump(1)[0]["f"], 3)
        self.assertEqual(len(t.of("globals")), 2)


class Commands(unittest.TestCase):
    def frame_of_dump(self, script):
        return run(script + "dump\n").globals()["f"]

    def test_wait_rounds_up_to_whole_frames(self):
        for script, frames in [("wait 0", 0), ("wait 0.01", 1), ("wait 0.1", 6), ("wait 1.5", 90),
                               ("wait 0.02", 2), ("frames 7", 7), ("wait 0.5\nframes 1", 31)]:
            with self.subTest(script=script):
                self.assertEqual(self.frame_of_dump(script + "\n"), frames)

    def test_touches_take_a_frame_each_at_the_design_point(self):
        t = run("down 512 384\nmove 256 192\nup 0 0\ntap 1024 768\n", size=(1280, 720))
        began = [e for e in t.of("log") if e["text"].startswith("onTouchBegan")]
        moved = [e for e in t.of("log") if e["text"].startswith("OnTouchMove")]
        self.assertEqual([e["f"] for e in began], [1, 4])
        self.assertEqual(began[0]["text"], "onTouchBegan x = 640.000000, y = 360.000000")
        self.assertEqual(began[1]["text"], "onTouchBegan x = 1280.000000, y = 720.000000")
        self.assertEqual(moved[0]["text"], "OnTouchMove x = 320.000000, y = 180.000000")
        self.assertEqual(moved[0]["f"], 2)
        self.assertEqual(self.frame_of_dump("down 1 1\nmove 2 2\nup 3 3\ntap 4 4\n"), 5)

    def test_fingers_by_id_the_first_down_leads(self):
        # Finger 1 goes down while 0 is down: the game never hears of it, not even after 0 has
        # lifted. Down alone later, it is a touch like any other; "up 0" is plain "up".
        t = run("down 0 100 100\ndown 1 200 200\nmove 1 210 210\nmove 0 110 110\nup 0 120 120\n"
                "move 1 220 220\nup 1 230 230\ndown 1 300 300\nmove 1 310 310\nup 1 320 320\n"
                "down 400 400\nup 0 400 400\ndump\n")
        began = [(e["f"], e["text"]) for e in t.of("log") if e["text"].startswith("onTouchBegan")]
        moved = [(e["f"], e["text"]) for e in t.of("log") if e["text"].startswith("OnTouchMove")]
        self.assertEqual(began, [(1, "onTouchBegan x = 100.000000, y = 100.000000"),
                                 (8, "onTouchBegan x = 300.000000, y = 300.000000"),
                                 (11, "onTouchBegan x = 400.000000, y = 400.000000")])
        self.assertEqual(moved, [(4, "OnTouchMove x = 110.000000, y = 110.000000"),
                                 (9, "OnTouchMove x = 310.000000, y = 310.000000")])
        self.assertEqual(t.globals()["f"], 12)

    def test_drag_moves_once_a_frame_along_the_line(self):
        t = run("drag 100 200 400 500 0.5\n")
        moves = [e for e in t.of("log") if e["text"].startswith("OnTouchMove")]
        self.assertEqual(len(moves), 30)
        self.assertEqual([e["f"] for e in moves], list(range(2, 32)))
        self.assertEqual(moves[0]["text"], "OnTouchMove x = 110.000000, y = 210.000000")
        self.assertEqual(moves[-1]["text"], "OnTouchMove x = 400.000000, y = 500.000000")
        self.assertEqual(self.frame_of_dump("drag 100 200 400 500 0.5\n"), 32)

    def test_key_opens_the_exit_popup_and_unknown_names_go_on(self):
        for name in ["back", "escape", "nosuchkey"]:
            with self.subTest(key=name):
                t = run(SETTLED + "key %s\nwait 0.5\ndump\n" % name)
                box = t.nodes()["exitBox"]
                self.assertEqual((box["x"], box["y"]), (512, 384))
                unknown = [l for l in t.logs() if "unknown key name" in l]
                if name == "nosuchkey":
                    self.assertEqual(unknown, ['script line 2: unknown key name "nosuchkey", sent as an unknown key'])
                else:
                    self.assertEqual(unknown, [])

    def test_background_stops_timers_and_foreground_resumes_them(self):
        plain = run("wait 1.5\n")
        paused = run("wait 0.75\nbackground\nwait 2\nforeground\nwait 1\n")
        [t0] = plain.times("effect", file="bus_run.wav")
        [t1] = paused.times("effect", file="bus_run.wav")
        self.assertAlmostEqual(t1 - t0, 2.0, places=3)
        self.assertEqual([e for e in paused.events if 0.75 < e["t"] <= 2.75], [])

    def test_background_stops_actions(self):
        t = run("wait 3.8\nbackground\ndump\nwait 1\ndump\nforeground\nwait 0.2\ndump\n")
        before, during, after = (t.nodes(i)["title"]["y"] for i in range(3))
        self.assertEqual(before, during)
        self.assertNotEqual(during, after)

    def test_quit_stops_at_once(self):
        t = run("dump\nquit\nwait 5\ndump\n")
        self.assertEqual(len(t.of("globals")), 1)
        self.assertEqual(max(e["f"] for e in t.events), 0)

    def test_script_stops_when_the_game_ends(self):
        t = run(SETTLED + "key back\nwait 0.5\n" + Layout.tap("exitButton") + "wait 2\ndump\nwait 30\n")
        self.assertEqual(len(t.of("end")), 1)
        self.assertEqual(t.of("globals"), [])
        self.assertLess(max(e["f"] for e in t.events), int(60 * 10))

    def test_comments_and_blank_lines(self):
        t = run("# a comment\n\n   \nframes 2  # two frames\nDUMP\n")
        self.assertEqual(t.globals()["f"], 2)


class Interactive(unittest.TestCase):
    def test_each_line_runs_as_it_comes_and_the_trace_answers(self):
        proc = subprocess.Popen([_bin(), "--headless", "--interactive", "--seed", "1", "--assets", _assets(),
                                 "--trace", "-"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True, bufsize=1)
        try:
            def ask(lines):
                proc.stdin.write(lines)
                proc.stdin.flush()
                while True:  # the dump's globals line closes the answer
                    e = json.loads(proc.stdout.readline())
                    if e["ev"] == "globals":
                        return e
            self.assertEqual(ask("frames 3\ndump\n")["f"], 3)
            # The game waited meanwhile: the next lines carry on from frame 3.
            self.assertEqual(ask("wait 1\ndump\n")["f"], 63)
            proc.stdin.write("bogus\nframes 5\n")
            proc.stdin.close()
            self.assertEqual(proc.wait(timeout=60), 1)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def test_quit_stops_it_and_a_last_line_needs_no_newline(self):
        for lines, dumped in (("frames 2\nquit\nframes 9\ndump\n", []), ("frames 4\ndump", [4])):
            with self.subTest(lines=lines):
                proc = subprocess.run([_bin(), "--headless", "--interactive", "--assets", _assets(), "--trace", "-"],
                                      input=lines, capture_output=True, text=True, timeout=60)
                self.assertEqual(proc.returncode, 0, proc.stderr)
                events = [json.loads(l) for l in proc.stdout.splitlines()]
                self.assertEqual([e["f"] for e in events if e["ev"] == "globals"], dumped)


class Shots(unittest.TestCase):
    def test_shot_writes_a_png_of_the_screen_size(self):
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "title.png")
            run("wait 1\nshot %s\n" % path, size=(640, 480))
            w, h, rows = read_png(path)
            self.assertEqual((w, h), (640, 480))
            self.assertGreater(brightness_of(path), 60)

    def test_fade_goes_through_black(self):
        with tempfile.TemporaryDirectory() as tmp:
            before, middle, after = (os.path.join(tmp, n) for n in ("a.png", "b.png", "c.png"))
            # Play: the handler runs a frame later, the change 2 s after it, through a 1 s fade.
            t = run(SETTLED + "shot %s\n" % before + Layout.tap("playButton") +
                    "wait 2.5\nshot %s\nwait 2\nshot %s\n" % (middle, after))
            self.assertEqual([s[:2] for s in t.scenes()], [("HelloWorld", 0), ("SelectionScene", 1)])
            self.assertTrue(t.of("purge"))
            self.assertLess(brightness_of(middle), 0.2 * brightness_of(before))
            self.assertGreater(brightness_of(after), 3 * brightness_of(middle))

    def test_shot_that_cannot_be_written_fails_naming_the_line(self):
        t = run("frames 1\nshot /nonexistent-dir/x.png\nframes 1\n", expect_exit=1)
        self.assertIn("script line 2: cannot write /nonexistent-dir/x.png", t.stderr)


class Events(unittest.TestCase):
    def test_sound_button_stops_and_restarts_the_music(self):
        t = run(SETTLED + Layout.tap("soundButton") + "wait 0.5\n" + Layout.tap("soundButton") +
                "wait 0.5\ndump\n")
        self.assertEqual(len(t.of("stop_effects")), 1)
        self.assertEqual(len(t.of("music_stop")), 1)
        stop = t.first("music_stop")["f"]
        self.assertTrue([e for e in t.of("music") if e["f"] > stop])
        click = t.first("effect", file="click.wav")
        self.assertIsNotNone(click)
        self.assertLessEqual({"file", "loop", "pitch", "pan", "gain"}, click.keys())
        self.assertEqual(t.globals()["MUSIC"], 1)

    def test_more_games_calls_the_host(self):
        t = run(SETTLED + Layout.tap("moreButton") + "wait 0.2\n")
        call = t.first("host", call="showMoreApps")
        self.assertIsNotNone(call)
        self.assertTrue(call["arg"])

    def test_missing_pictures_are_reported_and_fail_the_run(self):
        with tempfile.TemporaryDirectory() as empty:
            t = run("frames 2\n", args=("--assets", empty), allow_missing=True)
            self.assertIn("bg_home.png", [e["file"] for e in t.of("missing_asset")])
            with self.assertRaises(AssertionError):
                run("frames 2\n", args=("--assets", empty))


    def test_broken_pictures_and_sounds_are_reported_without_a_shot(self):
        # Every asset as built, but for a background whose picture data is spoilt, a button that
        # waits off the screen (never drawn in this run) cut in half, and a sound with a good
        # header and nothing playable after it.
        with tempfile.TemporaryDirectory() as tmp:
            for name in os.listdir(_assets()):
                if os.path.isfile(os.path.join(_assets(), name)):
                    shutil.copy(os.path.join(_assets(), name), tmp)

            def spoil(name, change):
                with open(os.path.join(_assets(), name), "rb") as f:
                    data = f.read()
                os.remove(os.path.join(tmp, name))
                with open(os.path.join(tmp, name), "wb") as f:
                    f.write(change(data))
            spoil("bg_home.png", lambda d: d[:100] + bytes(len(d) - 100))
            # The button is packed into an atlas page: the page is cut in half, and the pictures
            # the title takes from it are reported by their own names.
            page, on_page = atlas_page_of("play.png")
            spoil(page, lambda d: d[:len(d) // 2])
            spoil("bus_run.wav", lambda d: d[:12] + b"junk" * 64)
            t = run("wait 2\n", args=("--assets", tmp), allow_missing=True)
        reported = [(e["file"], e["f"]) for e in t.of("missing_asset")]
        self.assertIn(("play.png", 0), reported)
        others = sorted(r for r in reported if r[0] not in on_page)
        self.assertEqual(others, [("bg_home.png", 0), ("bus_run.wav", 60)])
        self.assertTrue(all(f == 0 for name, f in reported if name in on_page))
        self.assertIn("broken sound: bus_run.wav", " ".join(t.logs()))


def atlas_page_of(picture):
    """The atlas page the build packed `picture` into, and every picture on that page (its own
    place or a copy)."""
    with open(os.path.join(_assets(), "atlas.txt")) as f:
        pics = [line.split() for line in f if line.startswith(("pic ", "copy "))]
    page = next(p[2] for p in pics if p[0] == "pic" and p[1] == picture)
    return page, {p[1] for p in pics if p[2] == page}


class Tour(unittest.TestCase):
    def test_the_tour_script_in_the_readme_plays_through(self):
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "scripts", "tour.txt")) as f:
            t = run(f.read())
        self.assertEqual([s[:2] for s in t.scenes()],
                         [("HelloWorld", 0), ("SelectionScene", 1), ("BusScene", 0.5),
                          ("BodyPartsScene", 1), ("HelloWorld", 0.5)])
        self.assertEqual(len(t.of("globals")), 3)
        self.assertEqual(t.globals()["selectLayer"], 4)


class BadInput(unittest.TestCase):
    def test_bad_script_lines_exit_1_naming_the_line(self):
        cases = [
            ("jump 1 2", 1, "unknown command"),
            ("wait", 1, "wait"),
            ("wait -1", 1, "wait"),
            ("wait soon", 1, "wait"),
            ("wait 1e9", 1, "wait"),
            ("frames 1.5", 1, "frames"),
            ("tap 1", 1, "tap"),
            ("tap 1 2 3", 1, "tap"),
            ("move x 2", 1, "move"),
            ("down 10 1 2", 1, "finger ID of 0 to 9"),
            ("move 1.5 1 2", 1, "finger ID"),
            ("up -1 1 2", 1, "finger ID"),
            ("down 1 x 2", 1, "down ID X Y"),
            ("up 1 2 3 4", 1, "up"),
            ("tap 1e300 2", 1, "tap"),
            ("drag 1 2 3 -1e39 0.5", 1, "drag"),
            ("drag 1 2 3 4", 1, "drag"),
            ("key", 1, "key"),
            ("key a b", 1, "key"),
            ("dump now", 1, "dump"),
            ("shot", 1, "shot"),
            ("# fine\n\nwait 1\n  bogus", 4, "unknown command"),
        ]
        for script, line, word in cases:
            with self.subTest(script=script):
                t = run(script + "\n", expect_exit=1)
                self.assertIn("script line %d: " % line, t.stderr)
                self.assertIn(word, t.stderr)
                # Checked before anything runs.
                self.assertEqual(t.events, [])

    def test_a_script_that_cannot_be_read_exits_1(self):
        with tempfile.TemporaryDirectory() as tmp:
            for path in [os.path.join(tmp, "missing.txt"), tmp]:
                with self.subTest(path=path):
                    proc = subprocess.run([_bin(), "--headless", "--assets", _assets(), "--script", path,
                                           "--trace", "-"], capture_output=True, text=True, timeout=60)
                    self.assertEqual(proc.returncode, 1, proc.stderr)
                    self.assertIn("cannot read script " + path, proc.stderr)
                    self.assertEqual(proc.stdout, "")

    def test_a_trace_that_cannot_be_written_exits_1(self):
        if not os.path.exists("/dev/full") or not stat.S_ISCHR(os.stat("/dev/full").st_mode):
            self.skipTest("no /dev/full")
        for trace, out in [("/dev/full", subprocess.DEVNULL), ("-", open("/dev/full", "w"))]:
            with self.subTest(trace=trace):
                proc = subprocess.run([_bin(), "--headless", "--assets", _assets(), "--script", "-",
                                       "--trace", trace], input="frames 2\ndump\n", stdout=out,
                                      stderr=subprocess.PIPE, text=True, timeout=60)
                if out is not subprocess.DEVNULL:
                    out.close()
                self.assertEqual(proc.returncode, 1, proc.stderr)
                self.assertIn("cannot write trace " + trace, proc.stderr)

    def test_bad_command_lines_print_usage_and_exit_2(self):
        for args in [["--size", "10"], ["--size", "axb"], ["--bogus"], ["--headless", "--seed", "-1"],
                     ["--script", "x.txt"], ["--headless", "--fullscreen"], ["--headless", "--size"],
                     ["--interactive"], ["--headless", "--interactive", "--script", "x.txt"]]:
            with self.subTest(args=args):
                proc = subprocess.run([_bin()] + args, capture_output=True, text=True, timeout=60)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn("usage: snowbus", proc.stderr)
                self.assertEqual(proc.stdout, "")

    def test_help(self):
        proc = subprocess.run([_bin(), "--help"], capture_output=True, text=True, timeout=60)
        self.assertEqual(proc.returncode, 0)
        self.assertIn("--headless", proc.stdout)


if __name__ == "__main__":
    unittest.main()
