"""Tests of the asset tools: the check finds broken and missing files, the build is incremental and
packs atlases, the tune notation catches bad bars and the music loop has no jump at its seam."""

import contextlib
import io
import math
import os
import plistlib
import struct
import sys
import tempfile
import unittest
import wave
import zlib

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, TOOLS)

import build_assets  # noqa: E402
import check_assets  # noqa: E402
import soundlib  # noqa: E402


def png_bytes(w=2, h=2):
    raw = b"".join(b"\0" + b"\xff\x00\x00\xff" * w for _ in range(h))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def decode_png(data):
    """Width, height and RGBA tuples of an 8-bit RGBA, non-interlaced PNG."""
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), (depth, colour)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    raw, stride, rows, prev = zlib.decompress(idat), w * 4, [], bytearray(w * 4)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, h, [tuple(r[x * 4:x * 4 + 4]) for r in rows for x in range(w)]


def wav_bytes(tag=1):
    buf = io.BytesIO()
    with wave.open(buf, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(44100)
        w.writeframes(b"\x01\x00" * 100)
    data = bytearray(buf.getvalue())
    data[20:22] = struct.pack("<H", tag)       # the format tag of the fmt chunk
    return bytes(data)


def mp3_bytes(frames=3):
    # MPEG-1 layer III, 128 kbit/s, 44100 Hz: 417-byte frames.
    frame = b"\xff\xfb\x90\x00" + b"\0" * 413
    return frame * frames


def particle_dict(**changes):
    d = {k: 0.0 for k in check_assets.PARTICLE_KEYS}
    d.update(maxParticles=10, duration=0.5, particleLifespan=1.0, emitterType=0, blendFuncSource=770,
             blendFuncDestination=1, textureFileName="tex.png")
    d.update(changes)
    return {k: v for k, v in d.items() if v is not None}


class CheckAssets(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "repo")
        self.out = os.path.join(self.tmp.name, "out")
        os.makedirs(os.path.join(self.root, "assets"))
        os.makedirs(os.path.join(self.root, "scenes", "home"))
        os.makedirs(self.out)
        self.files = {"a.png": png_bytes(), "tex.png": png_bytes(4, 4), "s.wav": wav_bytes(), "m.mp3": mp3_bytes(),
                      "p.plist": plistlib.dumps(particle_dict()), "fw_0.plist": plistlib.dumps(particle_dict()),
                      "id3.mp3": b"ID3\x03\x00\x00\x00\x00\x00\x0a" + b"\0" * 10 + mp3_bytes()}
        self.code = ('sprite("a.png"); play("s.wav"); burst(format("fw_%d.plist", k));\n'
                     '// "commented.png" is not a request\n')

    def tearDown(self):
        self.tmp.cleanup()

    def run_check(self):
        for name, data in self.files.items():
            with open(os.path.join(self.out, name), "wb") as fh:
                fh.write(data)
        with open(os.path.join(self.root, "assets", "manifest.txt"), "w") as fh:
            fh.write("# shipped\n" + "\n".join(sorted(self.manifest if hasattr(self, "manifest") else self.files)))
        with open(os.path.join(self.root, "scenes", "home", "Scene.cpp"), "w") as fh:
            fh.write(self.code)
        buf = io.StringIO()
        with contextlib.redirect_stdout(buf):
            rc = check_assets.main(["--dir", self.out, "--src", self.root])
        return rc, buf.getvalue()

    def test_good_folder_passes(self):
        rc, text = self.run_check()
        self.assertEqual(rc, 0, text)

    def test_broken_files_are_named(self):
        cases = [
            ("a.png", png_bytes()[:40], "a.png"),
            ("a.png", png_bytes().replace(b"IEND", b"IEN_"), "a.png"),
            ("s.wav", wav_bytes(tag=3), "not PCM"),
            ("s.wav", b"RIFF\0\0\0\0WAVEjunk", "s.wav"),
            ("m.mp3", b"\0" * 600, "m.mp3"),
            ("m.mp3", mp3_bytes()[:500] + b"\0" * 600, "do not follow"),
            ("p.plist", b"<plist><array/></plist>", "p.plist"),
            ("p.plist", plistlib.dumps(particle_dict(speed=None)), "speed"),
            ("p.plist", plistlib.dumps(particle_dict(textureFileName="gone.png")), "gone.png"),
            ("p.plist", plistlib.dumps(particle_dict(emitterType=3)), "emitterType"),
            ("p.plist", plistlib.dumps(particle_dict(angle="up")), "angle"),
        ]
        for name, data, expect in cases:
            with self.subTest(name=name, expect=expect):
                good = self.files[name]
                self.files[name] = data
                rc, text = self.run_check()
                self.files[name] = good
                self.assertEqual(rc, 1, text)
                self.assertIn(expect, text)

    def test_embedded_texture_needs_no_file(self):
        self.files["p.plist"] = plistlib.dumps(particle_dict(textureFileName="gone.png", textureImageData="H4sI"))
        rc, text = self.run_check()
        self.assertEqual(rc, 0, text)

    def test_names_in_code_must_exist(self):
        cases = [
            ('x("b.png");', "b.png"),
            ('x("fw_%d.wav");', "fw_%d.wav"),
            ('x("gift_%02d.png");', "gift_%02d.png"),
        ]
        for code, expect in cases:
            with self.subTest(code=code):
                self.code = code
                rc, text = self.run_check()
                self.assertEqual(rc, 1, text)
                self.assertIn(expect, text)
                self.assertIn("Scene.cpp:1", text)

    def test_numbered_name_matches_a_file(self):
        self.code = 'x("fw_%d.plist"); y("a.png");'
        rc, text = self.run_check()
        self.assertEqual(rc, 0, text)

    def test_manifest_file_missing_from_folder(self):
        self.manifest = list(self.files) + ["ghost.png"]
        rc, text = self.run_check()
        self.assertEqual(rc, 1)
        self.assertIn("missing: ghost.png", text)

    def test_a_packed_picture_is_there_when_its_page_is(self):
        page = "page atlas_x_0.png 8 4\n"
        self.files["atlas_x_0.png"] = png_bytes(8, 4)
        self.manifest = [n for n in self.files if n != "atlas_x_0.png"] + ["b.png", "empty.png"]
        self.code = 'x("b.png"); y("empty.png");'
        good = (page + "pic b.png atlas_x_0.png 1 1 3 2 4 5 10 10 parts 2 4 5 5 6 6 5 7 7 opaque 4 5 6 6\n"
                "pic empty.png - 0 0 0 0 0 0 6 6\n")
        self.files["atlas.txt"] = good.encode()
        self.files["p.plist"] = plistlib.dumps(particle_dict(textureFileName="b.png"))
        rc, text = self.run_check()
        self.assertEqual(rc, 0, text)
        cases = [
            (page + "pic b.png atlas_x_0.png 6 1 3 2 4 5 10 10\n", "inside its page"),   # past the page's edge
            (page + "pic b.png atlas_x_0.png 1 1 3 2 8 5 10 10\n", "inside its page"),   # past its own edge
            ("pic b.png atlas_x_0.png 1 1 3 2 4 5 10 10\n", "no page line"),
            ("page atlas_x_0.png 8 8\npic b.png atlas_x_0.png 1 1 3 2 4 5 10 10\n", "not 8x8"),
            ("page atlas_gone.png 8 4\npic b.png atlas_gone.png 1 1 3 2 4 5 10 10\n", "atlas_gone.png is not"),
            (page + "pic b.png atlas_x_0.png 1 1 three 2 4 5 10 10\n", "not numbers"),
            (page + "pic b.png atlas_x_0.png 1 1 3 2 4 5 10 10 opaque 4 5 8 6\n", "outside what is kept"),
            (page + "pic b.png atlas_x_0.png 1 1 3 2 4 5 10 10 parts 2 4 5 5 6\n", "not numbers"),
        ]
        for index, expect in cases:
            with self.subTest(expect=expect):
                self.files["atlas.txt"] = index.encode()
                rc, text = self.run_check()
                self.assertEqual(rc, 1, text)
                self.assertIn(expect, text)


class BuildAssets(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        self.out = os.path.join(self.tmp.name, "out")
        self.art = os.path.join(self.tmp.name, "art")
        os.makedirs(os.path.join(self.src, "pics"))
        os.makedirs(self.art)
        for name, colour in (("red", "#ff0000"), ("blue", "#0000ff")):
            self.write_svg(name, colour)
        with open(os.path.join(self.src, "snow.plist"), "wb") as fh:
            fh.write(plistlib.dumps(particle_dict()))

    def tearDown(self):
        self.tmp.cleanup()

    def write_svg(self, name, colour):
        with open(os.path.join(self.src, "pics", name + ".svg"), "w") as fh:
            fh.write('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="6"><rect width="8" height="6" fill="%s"/></svg>'
                     % colour)

    def build(self):
        buf = io.StringIO()
        with contextlib.redirect_stdout(buf):
            rc = build_assets.main(["--src", self.src, "--out", self.out, "--art", self.art, "--jobs", "2"])
        self.assertEqual(rc, 0, buf.getvalue())
        return sorted(l.split()[1] for l in buf.getvalue().splitlines() if l.startswith("  made "))

    def test_only_what_changed_is_rebuilt(self):
        self.assertEqual(self.build(), ["blue.png", "red.png", "snow.plist"])
        with open(os.path.join(self.out, "red.png"), "rb") as fh:
            self.assertIsNone(check_assets.check_png(fh.read()))
        self.assertEqual(self.build(), [])
        self.write_svg("red", "#00ff00")
        self.assertEqual(self.build(), ["red.png"])

    def test_deleted_output_is_made_again_and_stale_output_removed(self):
        self.build()
        os.remove(os.path.join(self.out, "blue.png"))
        self.assertEqual(self.build(), ["blue.png"])
        os.remove(os.path.join(self.src, "pics", "red.svg"))
        self.build()
        self.assertEqual(sorted(f for f in os.listdir(self.out) if not f.startswith(".")), ["blue.png", "snow.plist"])

    def test_empty_texels_next_to_a_picture_take_its_colour(self):
        # A blue square in the middle of an empty 8 x 8 picture.
        with open(os.path.join(self.src, "pics", "dot.svg"), "w") as fh:
            fh.write('<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8">'
                     '<rect x="3" y="3" width="2" height="2" fill="#0000ff"/></svg>')
        self.build()
        with open(os.path.join(self.out, "dot.png"), "rb") as fh:
            w, h, px = decode_png(fh.read())
        self.assertEqual((w, h), (8, 8))
        self.assertEqual(px[3 * 8 + 3], (0, 0, 255, 255))
        self.assertEqual(px[2 * 8 + 2], (0, 0, 255, 0))   # beside it: its colour, still empty
        self.assertEqual(px[3 * 8 + 2], (0, 0, 255, 0))
        self.assertEqual(px[0][3], 0)                       # further out: untouched
        self.assertEqual(px[0][:3], (0, 0, 0))

    def write_picture(self, name, body, w=8, h=8):
        with open(os.path.join(self.src, "pics", name + ".svg"), "w") as fh:
            fh.write('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">%s</svg>' % (w, h, body))

    def test_grouped_pictures_are_packed_trimmed_and_found_by_name(self):
        # A green square with a wide empty border, an empty picture, an opaque one (red, blue),
        # and one in no group.
        self.write_picture("dot", '<rect x="10" y="6" width="4" height="3" fill="#00ff00"/>', 30, 20)
        self.write_picture("nothing", "")
        self.write_picture("alone", '<rect x="2" y="2" width="2" height="2" fill="#ffffff"/>')
        with open(os.path.join(self.src, "atlases.txt"), "w") as fh:
            fh.write("# a test\nscene dot.png nothing.png\n      red.png blue.png\n")
        made = self.build()
        self.assertIn("alone.png", made)
        shipped = sorted(f for f in os.listdir(self.out) if not f.startswith("."))
        # The opaque pair is shipped as files, as is the one in no group.
        self.assertEqual(shipped, ["alone.png", "atlas.txt", "atlas_scene_0.png", "blue.png", "red.png", "snow.plist"])
        with open(os.path.join(self.out, "atlas.txt")) as fh:
            lines = [l.split() for l in fh if not l.startswith("#")]
        self.assertIn(["page", "atlas_scene_0.png", "1024", "64"], lines)
        pics = {l[1]: l[2:] for l in lines if l[0] == "pic"}
        self.assertEqual(pics["nothing.png"], ["-", "0", "0", "0", "0", "0", "0", "8", "8"])
        page, x, y, w, h, ox, oy, fw, fh = pics["dot.png"][0], *map(int, pics["dot.png"][1:])
        # The square and one empty pixel around it, where it was in its 30 x 20 picture.
        self.assertEqual((w, h, ox, oy, fw, fh), (6, 5, 9, 5, 30, 20))
        with open(os.path.join(self.out, page), "rb") as f:
            pw, ph, px = decode_png(f.read())
        at = lambda cx, cy: px[cy * pw + cx]
        self.assertEqual(at(x + 1, y + 1), (0, 255, 0, 255))   # the square's corner
        self.assertEqual(at(x, y)[3], 0)                        # the empty pixel kept around it
        self.assertEqual(at(x, y)[:3], (0, 255, 0))             # bled, as in its own picture
        self.assertEqual(at(x - 1, y - 1), at(x, y))            # the border repeats its own edge
        self.assertEqual(at(x + w, y + 2), at(x + w - 1, y + 2))
        self.assertEqual(check_assets.read_atlas(self.out)[1], [])
        self.assertEqual(self.build(), [])

        # A picture changed: its group is packed again; one taken out of the group ships on its own.
        self.write_picture("dot", '<rect x="1" y="1" width="4" height="3" fill="#00ff00"/>', 30, 20)
        buf = io.StringIO()
        with contextlib.redirect_stdout(buf):
            build_assets.main(["--src", self.src, "--out", self.out, "--art", self.art, "--jobs", "2"])
        self.assertIn("packed atlas scene", buf.getvalue())
        with open(os.path.join(self.src, "atlases.txt"), "w") as fh:
            fh.write("other nothing.png\n")
        self.build()
        shipped = sorted(f for f in os.listdir(self.out) if not f.startswith("."))
        self.assertEqual(shipped, ["alone.png", "atlas.txt", "blue.png", "dot.png", "red.png", "snow.plist"])

    def test_a_sparse_picture_is_drawn_in_parts_and_a_solid_one_says_where_it_is_solid(self):
        # Two solid squares far apart in a 400 x 300 picture.
        self.write_picture("pair", '<rect x="10" y="20" width="140" height="140" fill="#ff0000"/>'
                                   '<rect x="250" y="100" width="140" height="160" fill="#0000ff"/>', 400, 300)
        with open(os.path.join(self.src, "atlases.txt"), "w") as fh:
            fh.write("scene pair.png red.png\n")
        self.build()
        with open(os.path.join(self.out, "atlas.txt")) as fh:
            line = next(l.split() for l in fh if l.startswith("pic pair.png"))
        extra = line[11:]
        # Each square and one empty pixel around it; the tallest square's pixels, one in from its edges.
        self.assertEqual(extra[:10], ["parts", "2", "9", "19", "151", "161", "249", "99", "391", "261"])
        self.assertEqual(extra[10:], ["opaque", "251", "101", "389", "259"])

    def test_a_picture_in_two_groups_is_refused(self):
        with open(os.path.join(self.src, "atlases.txt"), "w") as fh:
            fh.write("one red.png\ntwo r*.png\n")
        with self.assertRaises(SystemExit) as cm:
            self.build()
        self.assertIn("red.png is in both atlas groups one and two", str(cm.exception))
        # Said to be a copy, it is packed into both, its own group's place first.
        self.write_picture("ring", '<circle cx="4" cy="4" r="3" fill="#ff00ff"/>')
        with open(os.path.join(self.src, "atlases.txt"), "w") as fh:
            fh.write("two +ri*.png\none ring.png\n")
        self.build()
        with open(os.path.join(self.out, "atlas.txt")) as fh:
            kinds = [(l.split()[0], l.split()[2]) for l in fh if l.split()[1:2] == ["ring.png"]]
        self.assertEqual(kinds, [("copy", "atlas_two_0.png"), ("pic", "atlas_one_0.png")])

    def test_two_sources_for_one_name_are_refused(self):
        os.makedirs(os.path.join(self.src, "more"))
        with open(os.path.join(self.src, "more", "red.svg"), "w") as fh:
            fh.write("<svg/>")
        with self.assertRaises(SystemExit) as cm:
            build_assets.collect(self.src, self.art)
        self.assertIn("red.png", str(cm.exception))


class Tunes(unittest.TestCase):
    def test_bar_of_wrong_length_is_reported(self):
        text = "tempo 120\nbeats 8\nvoice a channel 0\nC4:1 D4:1 E4:1 F4:1 | C4:2 D4:1 |\n"
        with self.assertRaises(ValueError) as cm:
            soundlib.parse_tune(text)
        self.assertIn("3 beats", str(cm.exception))

    def test_voice_shorter_than_the_loop_is_reported(self):
        text = "tempo 120\nbeats 8\nvoice a channel 0\nC4:1 D4:1 E4:1 F4:1 |\n"
        with self.assertRaises(ValueError):
            soundlib.parse_tune(text)

    def test_notes_chords_and_rests(self):
        t = soundlib.parse_tune("beats 4\nvoice a channel 2\nC4+E4:1 r:1/2 F#4:1/2 Bb3:2 |\n")
        self.assertEqual(t["voices"][0]["notes"], [(0.0, 1.0, 60), (0.0, 1.0, 64), (1.5, 0.5, 66), (2.0, 2.0, 58)])

    def test_loop_seam_has_no_jump(self):
        # A note that starts from silence and is still ringing when the loop ends: cut plainly,
        # the file would jump from the ringing note to silence.
        rate = soundlib.RATE
        n = rate // 2
        sig = [math.sin(2 * math.pi * 330 * i / rate) * min(1.0, i / 200) * math.exp(-i / rate)
               for i in range(n + rate // 4)]
        out = soundlib.loop_seamless([sig], n / rate)[0]
        self.assertEqual(len(out), n)
        steps = [abs(out[i + 1] - out[i]) for i in range(n - 1)]
        seam = abs(out[0] - out[-1])
        self.assertLessEqual(seam, max(steps) * 1.01)
        self.assertLess(abs(out[0]) + abs(out[-1]), 0.1)


if __name__ == "__main__":
    unittest.main()
