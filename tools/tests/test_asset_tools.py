"""Tests of the asset tools: the check finds broken and missing files, the build is incremental and
packs atlases, the tune notation catches bad bars and the music loop has no jump at its seam."""

import contextlib
import io
import json
import math
import os
import plistlib
import shutil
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
    """Width, height and RGBA tuples of a non-interlaced PNG: 8-bit RGBA or RGB, or a palette of
    any depth with its transparency (what the asset build ships)."""
    pos, idat, w, h, palette, alpha = 8, b"", 0, 0, [], b""
    while pos < len(data):
        n, = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            w, h, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) in ((8, 6), (8, 2)) or colour == 3, (depth, colour)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, n, 3)]
        elif kind == b"tRNS":
            alpha = body
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    channels = {6: 4, 2: 3, 3: 1}[colour]
    bpp = max(1, channels * depth // 8)
    stride = (w * channels * depth + 7) // 8
    raw, rows, prev = zlib.decompress(idat), [], bytearray(stride)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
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
    px = []
    for r in rows:
        for x in range(w):
            if colour == 6:
                px.append(tuple(r[x * 4:x * 4 + 4]))
            elif colour == 2:
                px.append(tuple(r[x * 3:x * 3 + 3]) + (255,))
            else:
                bit = x * depth
                k = (r[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                px.append(palette[k] + ((alpha[k] if k < len(alpha) else 255),))
    return w, h, px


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
            # A .wav may hold an MP3 stream, held to the same rule as an .mp3.
            ("s.wav", mp3_bytes()[:500] + b"\0" * 600, "do not follow"),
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

    def test_a_wav_name_may_hold_mp3(self):
        self.files["s.wav"] = mp3_bytes()
        rc, text = self.run_check()
        self.assertEqual(rc, 0, text)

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
            data = fh.read()
        # Shipped in whichever form is smallest (a palette one for most pictures), its rim kept.
        w, h, px = decode_png(data)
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
        # As tall as it needs, in eighths of a page, and said to be the group's.
        self.assertIn(["page", "atlas_scene_0.png", "1024", "128", "scene"], lines)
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


def sine(hz, peak_db, seconds, channels=1, rate=None):
    rate = rate or soundlib.RATE
    a = 10 ** (peak_db / 20.0)
    one = [a * math.sin(2 * math.pi * hz * i / rate) for i in range(int(seconds * rate))]
    return [list(one) for _ in range(channels)]


@unittest.skipUnless(shutil.which("sox"), "needs sox")
class Loudness(unittest.TestCase):
    def test_a_known_tone_measures_as_the_standard_says(self):
        # EBU Tech 3341's first case: 1 kHz at -23 dBFS on both channels is -23.0 LUFS. A mono
        # file is heard on both speakers, so it measures the same.
        lufs, peak = soundlib.measure(sine(1000, -23, 2.0, channels=2))
        self.assertAlmostEqual(lufs, -23.0, delta=0.1)
        self.assertAlmostEqual(peak, -23.0, delta=0.05)
        self.assertAlmostEqual(soundlib.measure(sine(1000, -23, 2.0))[0], -23.0, delta=0.1)
        # A short click is measured over its own length, not padded out to a gating block.
        self.assertAlmostEqual(soundlib.measure(sine(1000, -23, 0.1))[0], -23.0, delta=0.3)

    def test_leveling_reaches_the_target_with_peaks_under_the_ceiling(self):
        cases = [
            ("a quiet sustained tone", sine(440, -30, 1.0)),
            ("a loud bright tone", sine(2000, -0.5, 1.0)),
            # Clicks: reaching the target needs gain that would put the peaks over.
            ("clicks", [[(0.5 if i % 4410 < 400 else 0.0) * math.sin(i * 0.3) * math.exp(-(i % 4410) / 80.0)
                         for i in range(44100)]]),
        ]
        for what, chans in cases:
            with self.subTest(what):
                out = soundlib.level(chans, "effect")
                lufs, peak = soundlib.measure(out)
                self.assertAlmostEqual(lufs, soundlib.LOUDNESS_TARGET["effect"], delta=0.5)
                self.assertLessEqual(peak, soundlib.LEVEL_CEILING_DB + 0.01)

    def test_the_limiter_holds_any_peak_and_leaves_the_rest(self):
        quiet = sine(300, -12, 0.5)[0]
        burst = sine(300, 6, 0.1)[0]
        out = soundlib.limit([quiet + burst + quiet], -1.5, release=0.05)[0]
        self.assertLessEqual(max(abs(v) for v in out), 10 ** (-1.5 / 20) + 1e-9)
        # Well before the burst nothing changed; a while after it the tone is back to itself.
        self.assertEqual(out[:1000], quiet[:1000])
        n = len(quiet) + len(burst)
        self.assertAlmostEqual(max(abs(v) for v in out[-2000:]), max(abs(v) for v in quiet[-2000:]), delta=0.01)
        self.assertEqual(len(out), n + len(quiet))


@unittest.skipUnless(shutil.which("sox"), "needs sox")
class CheckSounds(unittest.TestCase):
    """check_assets measures every sound that has a recipe against its kind's range."""

    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = os.path.join(self.tmp.name, "repo")
        self.out = os.path.join(self.tmp.name, "out")
        os.makedirs(os.path.join(self.root, "assets", "sounds"))
        os.makedirs(self.out)

    def tearDown(self):
        self.tmp.cleanup()

    def check(self, sounds):
        recipes = {}
        for name, (recipe, chans) in sounds.items():
            recipes[name] = recipe
            soundlib.write_wav(os.path.join(self.out, name), chans)
        with open(os.path.join(self.root, "assets", "sounds", "t.sounds.json"), "w") as fh:
            json.dump(recipes, fh)
        buf = io.StringIO()
        with contextlib.redirect_stdout(buf):
            problems = check_assets.check_loudness(self.out, check_assets.sound_recipes(self.root), set(sounds))
        return problems, buf.getvalue()

    def test_encoding_keeps_each_kinds_length_and_loudness(self):
        """Each kind stored at its bitrate decodes to the frames it was made of (no encoder delay
        or padding left in) and to the loudness it was leveled to, within what leveling allows."""
        cases = [("effect", sine(2000, -20, 0.07)), ("voice", sine(300, -20, 0.9)),
                 ("music", sine(440, -20, 2.0, channels=2))]
        for kind, chans in cases:
            with self.subTest(kind):
                chans = soundlib.level(chans, kind)
                path = os.path.join(self.out, kind + ".wav")
                soundlib.encode(kind + ".wav", chans, path, self.out, kind, kind)
                with open(path, "rb") as fh:
                    self.assertTrue(soundlib.is_mp3(fh.read(4)))
                self.assertLessEqual(abs(soundlib.frames_of_file(path) - len(chans[0])), soundlib.LENGTH_SLACK)
                made, _ = soundlib.measure(chans)
                got, peak = soundlib.measure_file(path)
                self.assertLess(abs(got - made), 0.5)
                self.assertLess(peak, 0.0)

    def test_each_sound_is_held_to_its_kinds_range(self):
        effect, voice, music = ({"synth": "notes"}, {"synth": "jingle", "say": "Hi", "hear": "hello"},
                                {"synth": "tune"})
        target = soundlib.LOUDNESS_TARGET
        right = soundlib.level(sine(700, -20, 1.0), "effect")
        cases = [
            # name, recipe, sound, the problem expected (None: passes)
            ("ok.wav", effect, right, None),
            ("loud.wav", effect, [[v * 2.0 for v in right[0]]], "outside"),         # +6 dB
            ("quiet.wav", effect, [[v * 0.6 for v in right[0]]], "outside"),        # -4.4 dB
            ("edge.wav", effect, [[v * 1.2 for v in right[0]]], None),              # +1.6 dB
            ("spike.wav", effect, [right[0][:1000] + [0.95] + right[0][1001:]], "peaks"),
            # A level right for an effect, 1.5 LU under it, is far too quiet for a voice; a tune is
            # held to the music's target.
            ("line.wav", voice, [[v * 10 ** (-1.5 / 20) for v in right[0]]],
             "outside" if target["voice"] - target["effect"] + 1.5 > soundlib.LOUDNESS_RANGE else None),
            ("tune.wav", music, soundlib.level(sine(300, -20, 1.0, channels=2), "music"), None),
        ]
        problems, table = self.check({name: (recipe, chans) for name, recipe, chans, _ in cases})
        for name, _, _, want in cases:
            with self.subTest(name):
                mine = [p for p in problems if p.startswith("sound %s " % name)]
                if want is None:
                    self.assertEqual(mine, [])
                else:
                    self.assertEqual(len(mine), 1, problems)
                    self.assertIn(want, mine[0])
                self.assertIn(name, table)

    def test_speech_check_says_why_it_is_skipped(self):
        recipes = {"hi.wav": {"synth": "jingle", "say": "Hi", "hear": "hello"}}
        soundlib.write_wav(os.path.join(self.out, "hi.wav"), sine(700, -20, 0.5))
        real = check_assets.shutil.which
        buf = io.StringIO()
        try:
            check_assets.shutil.which = lambda prog: None if prog.startswith("pocketsphinx") else real(prog)
            with contextlib.redirect_stdout(buf):
                problems = check_assets.check_speech(self.out, recipes, {"hi.wav"})
        finally:
            check_assets.shutil.which = real
        self.assertEqual(problems, [])
        self.assertIn("speech check skipped: pocketsphinx is not installed", buf.getvalue())

    @unittest.skipIf(check_assets.why_no_recogniser(), "needs pocketsphinx")
    def test_a_line_that_is_not_speech_is_not_heard_as_its_words(self):
        recipes = {"hum.wav": {"synth": "jingle", "say": "Bus stop!", "hear": "bus stop"},
                   "bare.wav": {"synth": "jingle", "say": "Gift shop!"}}
        soundlib.write_wav(os.path.join(self.out, "hum.wav"), sine(220, -6, 1.0))
        soundlib.write_wav(os.path.join(self.out, "bare.wav"), sine(220, -6, 1.0))
        with contextlib.redirect_stdout(io.StringIO()):
            problems = check_assets.check_speech(self.out, recipes, {"hum.wav", "bare.wav"})
        self.assertEqual(len(problems), 2, problems)
        self.assertIn("voice bare.wav: its recipe says nothing under 'hear'", problems)
        self.assertTrue(any(p.startswith("voice hum.wav: the recogniser hears") for p in problems), problems)


if __name__ == "__main__":
    unittest.main()
