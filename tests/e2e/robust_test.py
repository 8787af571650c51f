"""Bad input that once crashed, hung or misled the program: sizes too big to draw, no display,
taps made while in the background, scripts and traces that are not what they should be (endless,
with a byte-order mark, a trace among the assets), a FIFO named like a picture, a truncated or
huge particle file."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from e2e import _assets, _bin, read_png, run
from homeplay import NOT_NOW, PLAY, tap

SETTLED = "wait 5.5\n"


def play(script, args=(), assets=None, stdin=None, stdout=subprocess.PIPE, timeout=120, **kw):
    """Runs the program headless on a script given as bytes; the finished process."""
    cmd = [_bin(), "--headless", "--seed", "1", "--assets", assets or _assets()] + list(args)
    return subprocess.run(cmd, input=script, stdin=stdin, stdout=stdout, stderr=subprocess.PIPE,
                          timeout=timeout, **kw)


def trace_lines(data):
    """The trace as events; fails unless it is UTF-8 and every line JSON."""
    return [json.loads(line) for line in data.decode("utf-8").splitlines()]


class SizeLimit(unittest.TestCase):
    def test_sizes_beyond_the_limit_are_refused_and_the_largest_is_drawn(self):
        for args in (["--headless", "--size", "8193x600"], ["--headless", "--size", "800x9000"],
                     ["--headless", "--size", "16384x16384"], ["--size", "9000x9000"]):
            with self.subTest(args=args):
                proc = subprocess.run([_bin(), "--assets", _assets()] + args, capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn("8192", proc.stderr)
                self.assertIn("cannot be drawn", proc.stderr)
        help_text = subprocess.run([_bin(), "--help"], capture_output=True, text=True, timeout=60).stdout
        self.assertIn("16 to 8192 on a side", help_text)

        # Past about 50 million pixels the software renderer once crashed (8192x8192 works too,
        # but writing its PNG takes long on the sanitizer build).
        with tempfile.TemporaryDirectory() as tmp:
            path = os.path.join(tmp, "big.png")
            run("frames 2\nshot %s\n" % path, size=(8192, 6500))
            with open(path, "rb") as f:
                header = f.read(24)
            self.assertEqual((int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")),
                             (8192, 6500))


class NoDisplay(unittest.TestCase):
    def test_no_display_and_no_headless_says_so_and_exits_1(self):
        env = {k: v for k, v in os.environ.items()
               if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
        env["SDL_AUDIODRIVER"] = "dummy"
        proc = subprocess.run([_bin(), "--assets", _assets()], env=env, capture_output=True,
                              text=True, timeout=60)
        self.assertEqual(proc.returncode, 1, proc.stderr)
        self.assertIn("no display", proc.stderr)
        self.assertIn("--headless", proc.stderr)


class StaleInput(unittest.TestCase):
    def test_taps_and_keys_made_in_the_background_are_dropped(self):
        # The popup is open; a Not-now tap made while hidden must not close it on return.
        t = run(SETTLED + "key back\nwait 0.5\nbackground\n" + tap(NOT_NOW) +
                "foreground\nwait 1\ndump\n")
        box = t.nodes()["exitBox"]
        self.assertEqual((box["x"], box["y"]), (512, 384))
        # Play and Back made while hidden: nothing happens on return, and later input works.
        t = run(SETTLED + "background\n" + tap(PLAY) + "key back\nforeground\nwait 4\ndump\n" +
                tap(PLAY) + "wait 4\n")
        self.assertGreater(t.nodes()["exitBox"]["y"], 768)
        self.assertEqual([s[0] for s in t.scenes()], ["HelloWorld", "SelectionScene"])
        self.assertGreater(t.first("scene", name="SelectionScene")["t"], 9.5)


class ScriptDriver(unittest.TestCase):
    def test_what_the_driver_must_refuse_or_report(self):
        tmp = tempfile.mkdtemp(prefix="snowbus-robust-")
        self.addCleanup(shutil.rmtree, tmp, True)
        script = os.path.join(tmp, "s.txt")
        with open(script, "wb") as f:
            f.write(b"frames 2\ndump\n")
        link = os.path.join(tmp, "link.txt")
        os.symlink(script, link)

        def closed_stdin():
            os.close(0)

        # (what, script bytes, extra args, keyword arguments, exit code, words in stderr)
        cases = [
            ("hex seconds", b"wait 0x10\n", [], {}, 1, ["script line 1", "wait"]),
            ("hex coordinate", b"tap 0x10 5\n", [], {}, 1, ["script line 1", "tap"]),
            ("infinity", b"wait inf\n", [], {}, 1, ["script line 1", "wait"]),
            ("not a number", b"drag 1 2 3 nan 1\n", [], {}, 1, ["script line 1", "drag"]),
            ("NUL in a number", b"frames 1\nwait 1\x002\n", [], {}, 1, ["script line 2", "0x00"]),
            ("escape in a key", b"key back\x1b\n", [], {}, 1, ["script line 1", "0x1b"]),
            ("vertical tab", b"tap 1\x0b2\n", [], {}, 1, ["script line 1", "0x0b"]),
            ("NUL in a comment", b"frames 1 # \x00\n", [], {}, 1, ["script line 1", "0x00"]),
            ("standard input closed", None, ["--script", "-"], {"preexec_fn": closed_stdin}, 1,
             ["cannot read script -"]),
            ("shot of quotes", b'frames 1\nshot ""\n', [], {}, 1, ["script line 2", "without quotes"]),
            ("shot in quotes", b'shot "a.png"\n', [], {}, 1, ["script line 1", "without quotes"]),
            # A bad line is quoted by its first 80 characters (not bytes) only.
            ("a long bad line", b"wait " + b"x" * 5000 + b"\n", [], {}, 1,
             ['got "wait ' + "x" * 75 + '..."']),
            ("a long bad line of accents", ("frames " + "\u00e9" * 200 + "\n").encode(), [], {}, 1,
             ['got "frames ' + "\u00e9" * 73 + '..."']),
            ("a long unknown word", b"z" * 5000 + b"\n", [], {}, 1, ['"' + "z" * 80 + '..."']),
            ("an endless script", None, ["--script", "/dev/zero"], {}, 1,
             ["script /dev/zero is longer than 4194304 bytes (4 MB)"]),
            ("trace is the script", None, ["--script", script, "--trace", script], {}, 2,
             ["is the script itself"]),
            ("trace is a link to the script", None, ["--script", script, "--trace", link], {}, 2,
             ["is the script itself"]),
        ]
        for what, text, args, kw, code, words in cases:
            with self.subTest(what):
                if text is not None:
                    args = ["--script", "-", "--trace", "-"] + args
                proc = play(text, args, **kw)
                err = proc.stderr.decode("utf-8", "replace")
                self.assertEqual(proc.returncode, code, err)
                for w in words:
                    self.assertIn(w, err)
                self.assertLess(len(err), 1000, "the whole line quoted")
                self.assertEqual(proc.stdout, b"")
        with open(script, "rb") as f:
            self.assertEqual(f.read(), b"frames 2\ndump\n")

        # What still reads: decimals in every form, tabs, Windows line ends.
        proc = play(b"wait 0.5\r\nwait\t.25\nframes 1.\ntap +10 -2.5e1\nwait 1E-1\ndump\r\n",
                    ["--script", "-", "--trace", "-"])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        globals_ = [e for e in trace_lines(proc.stdout) if e["ev"] == "globals"]
        self.assertEqual(globals_[0]["f"], 30 + 15 + 1 + 2 + 6)

        # A UTF-8 byte-order mark, as some editors start a file with, is skipped.
        with open(script, "wb") as f:
            f.write(b"\xef\xbb\xbfframes 3\ndump\n")
        proc = play(None, ["--script", script, "--trace", "-"])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertEqual([e["f"] for e in trace_lines(proc.stdout) if e["ev"] == "globals"], [3])

    def test_an_endless_script_on_standard_input_is_refused_after_4_mb(self):
        # `yes 'tap 1 1' | snowbus --headless --script -`: refused once it has given 4 MB, not
        # read until memory runs out.
        producer = subprocess.Popen(["yes", "tap 1 1"], stdout=subprocess.PIPE)
        try:
            proc = play(None, ["--script", "-", "--trace", "-"], stdin=producer.stdout, timeout=60)
        finally:
            producer.kill()
            producer.wait()
            producer.stdout.close()
        err = proc.stderr.decode("utf-8", "replace")
        self.assertEqual(proc.returncode, 1, err)
        self.assertIn("script - is longer than 4194304 bytes (4 MB)", err)
        self.assertEqual(proc.stdout, b"")

    def test_a_closed_trace_pipe_ends_the_run_with_a_message(self):
        r, w = os.pipe()
        os.close(r)
        try:
            proc = play(b"wait 30\n", ["--script", "-", "--trace", "-"], stdout=w)
        finally:
            os.close(w)
        err = proc.stderr.decode("utf-8", "replace")
        self.assertEqual(proc.returncode, 1, err)
        self.assertIn("cannot write trace -", err)

    def test_the_trace_stays_utf8_json_whatever_the_script_holds(self):
        proc = play(b"key \xff\xfe\nkey caf\xc3\xa9\nkey \xed\xa0\x80x\ndump\n",
                    ["--script", "-", "--trace", "-"])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        texts = [e["text"] for e in trace_lines(proc.stdout) if e["ev"] == "log" and "key name" in e["text"]]
        self.assertEqual(len(texts), 3)
        self.assertIn('"\ufffd\ufffd"', texts[0])
        self.assertIn('"caf\u00e9"', texts[1])
        self.assertIn('"\ufffd\ufffd\ufffdx"', texts[2])


class AssetFiles(unittest.TestCase):
    def asset_copy(self):
        """A directory of links to every built asset, to swap one out."""
        tmp = tempfile.mkdtemp(prefix="snowbus-assets-")
        self.addCleanup(shutil.rmtree, tmp, True)
        for name in os.listdir(_assets()):
            os.symlink(os.path.join(_assets(), name), os.path.join(tmp, name))
        return tmp

    def test_a_fifo_named_like_a_picture_does_not_hang_start_up(self):
        assets = self.asset_copy()
        os.remove(os.path.join(assets, "bg_home.png"))
        os.mkfifo(os.path.join(assets, "bg_home.png"))
        # Opening it would wait for a writer for ever: the run must end well within the timeout.
        proc = play(("frames 2\nshot %s\n" % os.path.join(assets, "shot.png")).encode(),
                    ["--script", "-", "--trace", "-"], assets=assets, timeout=60)
        self.assertEqual(proc.returncode, 0, proc.stderr)
        missing = [e["file"] for e in trace_lines(proc.stdout) if e["ev"] == "missing_asset"]
        self.assertEqual(missing, ["bg_home.png"])
        self.assertEqual(read_png(os.path.join(assets, "shot.png"))[:2], (1024, 768))

    def test_a_trace_is_never_written_among_the_game_files(self):
        # A picture of its own, so that a failure here cannot spoil the other tests' assets.
        assets = tempfile.mkdtemp(prefix="snowbus-assets-")
        self.addCleanup(shutil.rmtree, assets, True)
        picture = os.path.join(assets, "bg.png")
        shutil.copy(os.path.join(_assets(), "bg.png"), picture)
        with open(picture, "rb") as f:
            before = f.read()
        elsewhere = tempfile.mkdtemp(prefix="snowbus-trace-")
        self.addCleanup(shutil.rmtree, elsewhere, True)
        link = os.path.join(elsewhere, "trace.jsonl")
        os.symlink(picture, link)
        new_file = os.path.join(assets, "trace.jsonl")
        for trace in (picture, new_file, link, os.path.join(assets, ".", "bg.png")):
            with self.subTest(trace=trace):
                proc = play(b"frames 2\ndump\n", ["--script", "-", "--trace", trace], assets=assets)
                err = proc.stderr.decode("utf-8", "replace")
                self.assertEqual(proc.returncode, 2, err)
                self.assertIn("is inside the assets folder", err)
        with open(picture, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertFalse(os.path.exists(new_file))
        # Beside the assets is fine.
        beside = os.path.join(elsewhere, "beside.jsonl")
        proc = play(b"frames 2\n", ["--script", "-", "--trace", beside])
        self.assertEqual(proc.returncode, 0, proc.stderr)
        self.assertTrue(os.path.getsize(beside) > 0)

    def title_particles_made_of(self, make):
        """An asset copy whose title particle file is make(the real file's bytes); (copy, name)."""
        assets = self.asset_copy()
        name = "back_dusty_particles.plist"
        with open(os.path.join(_assets(), name), "rb") as f:
            data = f.read()
        os.remove(os.path.join(assets, name))
        with open(os.path.join(assets, name), "wb") as f:
            f.write(make(data))
        return assets, name

    def test_a_particle_file_too_large_is_a_missing_asset(self):
        # A huge file would stall the title while it is read and parsed.
        assets, name = self.title_particles_made_of(lambda data: data + b" " * (256 * 1024))
        t = run("frames 2\n", args=("--assets", assets), allow_missing=True)
        self.assertEqual([e["file"] for e in t.of("missing_asset")], [name])
        self.assertTrue(any(name in line and "larger than 256 KB" in line for line in t.logs()))

    def test_a_truncated_particle_file_is_a_missing_asset(self):
        assets, name = self.title_particles_made_of(lambda data: data[:len(data) // 2])
        t = run("frames 2\n", args=("--assets", assets), allow_missing=True)
        self.assertIn(name, [e["file"] for e in t.of("missing_asset")])
        self.assertTrue(any(name in line and "malformed" in line for line in t.logs()))
        with self.assertRaises(AssertionError):
            run("frames 2\n", args=("--assets", assets))


if __name__ == "__main__":
    unittest.main()
