#!/usr/bin/env python3
"""Check the built asset folder against the manifest and against the names the game's code asks for.

  check_assets.py --dir BUILD/assets --src REPO_ROOT

(a) every file in assets/manifest.txt exists in DIR and is a valid PNG, sound (an MP3 stream of ID3
    or MPEG frames, under either name, or a .wav of RIFF WAVE PCM) or particle property list (an XML <plist><dict> with the particle keys
    and a texture that exists in DIR or is embedded); every file the build made is in the manifest;
    a picture packed into an atlas is there when DIR/atlas.txt places it inside a valid page of
    the size it says, and inside its own size;
(b) every quoted file name ending in .png/.wav/.mp3/.plist in the C++ sources under app/, scenes/
    and platform/ exists in DIR; a name with a printf number (%d, %02d) must match at least one file.
    Pieces of names glued together at run time (".png", "_1.png") cannot be checked and are noted.
(c) every sound made from a recipe (assets/**/*.sounds.json) is within its kind's loudness range
    (integrated loudness, EBU R128) and peaks under the limit, as it decodes (sox);
(d) a speech recogniser (pocketsphinx, US English) given a grammar of ten short phrases hears every
    spoken line as its recipe's "hear" says; skipped, saying why, where pocketsphinx is missing.
Exits 1 and lists every problem when anything is wrong.
"""

import argparse
import json
import os
import plistlib
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

import soundlib

PARTICLE_KEYS = [
    "maxParticles", "duration", "angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
    "radialAcceleration", "radialAccelVariance", "tangentialAcceleration", "tangentialAccelVariance",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "sourcePositionx", "sourcePositiony", "sourcePositionVariancex", "sourcePositionVariancey",
    "particleLifespan", "particleLifespanVariance", "emitterType", "maxRadius", "maxRadiusVariance", "minRadius",
    "rotatePerSecond", "rotatePerSecondVariance", "rotationStart", "rotationStartVariance", "rotationEnd",
    "rotationEndVariance", "blendFuncSource", "blendFuncDestination",
]
BLEND = {0, 1, 0x300, 0x301, 0x302, 0x303, 0x304, 0x305, 0x306, 0x307, 0x308}
SOURCE_DIRS = ("app", "scenes", "platform")
CPP_EXT = (".cpp", ".cc", ".cxx", ".h", ".hpp", ".hh", ".inl")
ASSET_EXT = (".png", ".wav", ".mp3", ".plist")


def check_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        return "not a PNG (bad signature)"
    pos = 8
    w = h = None
    idat = b""
    while pos + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if len(body) != length or pos + 12 + length > len(data):
            return "truncated %s chunk" % kind.decode(errors="replace")
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            return "bad CRC in %s chunk" % kind.decode(errors="replace")
        if kind == b"IHDR":
            w, h, depth, ctype = struct.unpack(">IIBB", body[:10])
            channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}.get(ctype)
            if not w or not h or channels is None:
                return "bad IHDR"
            row = (w * channels * depth + 7) // 8
        elif kind == b"IDAT":
            idat += body
        elif kind == b"IEND":
            break
        pos += 12 + length
    else:
        return "no IEND chunk"
    if w is None:
        return "no IHDR chunk"
    try:
        raw = zlib.decompress(idat)
    except zlib.error as e:
        return "image data does not decompress (%s)" % e
    if len(raw) != h * (row + 1):
        return "image data is %d bytes, %dx%d needs %d" % (len(raw), w, h, h * (row + 1))
    return None


def check_wav(data):
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return "not a RIFF WAVE file"
    pos = 12
    fmt = None
    frames = None
    while pos + 8 <= len(data):
        kind, length = struct.unpack("<4sI", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"fmt ":
            if len(body) < 16:
                return "short fmt chunk"
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif kind == b"data":
            if fmt is None:
                return "data before fmt"
            if len(body) < length:
                return "truncated data chunk"
            frames = length // max(1, fmt[4])
        pos += 8 + length + (length & 1)
    if fmt is None:
        return "no fmt chunk"
    tag, channels, rate, _, _, bits = fmt
    if tag != 1:
        return "not PCM (format tag %d)" % tag
    if channels not in (1, 2) or rate < 8000 or bits not in (8, 16):
        return "unusual format: %d channels, %d Hz, %d bits" % (channels, rate, bits)
    if not frames:
        return "no samples"
    return None


MP3_BITRATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],   # MPEG-1 layer III
                2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}      # MPEG-2/2.5 layer III
MP3_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def mp3_frame(data, pos):
    """Length of the layer III frame at pos, or None."""
    if pos + 4 > len(data):
        return None
    b1, b2 = data[pos + 1], data[pos + 2]
    if data[pos] != 0xFF or (b1 & 0xE0) != 0xE0:
        return None
    version = (b1 >> 3) & 3
    layer = (b1 >> 1) & 3
    bri = b2 >> 4
    sri = (b2 >> 2) & 3
    if version == 1 or layer != 1 or bri in (0, 15) or sri == 3:
        return None
    rate = MP3_RATES[version][sri]
    kbps = MP3_BITRATES[1 if version == 3 else 2][bri]
    pad = (b2 >> 1) & 1
    coef = 144 if version == 3 else 72
    return coef * kbps * 1000 // rate + pad


def check_mp3(data):
    pos = 0
    if data[:3] == b"ID3":
        if len(data) < 10:
            return "truncated ID3 tag"
        size = ((data[6] & 0x7F) << 21) | ((data[7] & 0x7F) << 14) | ((data[8] & 0x7F) << 7) | (data[9] & 0x7F)
        pos = 10 + size
    n = mp3_frame(data, pos)
    if n is None:
        return "no MPEG layer III frame at the start"
    # Two more frames must follow back to back, or this was a chance match.
    for _ in range(2):
        pos += n
        if pos >= len(data):
            return None if pos == len(data) else "truncated frame"
        n = mp3_frame(data, pos)
        if n is None:
            return "frames do not follow one another"
    return None


def png_size(data):
    """Width and height from a PNG's header."""
    return struct.unpack(">II", data[16:24]) if len(data) >= 24 and data[12:16] == b"IHDR" else (0, 0)


def read_atlas(folder):
    """({picture: [(page, x, y, w, h, ox, oy, fw, fh), ...]}, problems) from FOLDER/atlas.txt, each
    page checked (a picture may be in several pages: "copy" lines); no atlas.txt is no atlas."""
    path = os.path.join(folder, "atlas.txt")
    pics, pages, problems, kinds = {}, {}, [], {}
    if not os.path.exists(path):
        return pics, problems
    with open(path, encoding="utf-8") as fh:
        for lineno, line in enumerate(fh, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            where = "atlas.txt line %d" % lineno
            try:
                if words[0] == "page" and len(words) in (4, 5):
                    name, w, h = words[1], int(words[2]), int(words[3])
                    page = os.path.join(folder, name)
                    if not os.path.isfile(page):
                        problems.append("%s: page %s is not in the folder" % (where, name))
                        continue
                    with open(page, "rb") as pf:
                        data = pf.read()
                    err = check_png(data)
                    if err:
                        problems.append("broken: %s: %s" % (name, err))
                    elif png_size(data) != (w, h):
                        problems.append("%s: page %s is %dx%d, not %dx%d" % ((where, name) + png_size(data) + (w, h)))
                    pages[name] = (w, h)
                elif words[0] in ("pic", "copy") and len(words) >= 11:
                    name, page = words[1], words[2]
                    x, y, w, h, ox, oy, fw, fh = (int(v) for v in words[3:11])
                    # Parts drawn and a part fully opaque, each inside what is kept of the picture.
                    extra, boxes = words[11:], []
                    while extra:
                        if extra[0] == "parts" and len(extra) >= 2 and len(extra) >= 2 + 4 * int(extra[1]):
                            n = int(extra[1])
                            boxes += [tuple(int(v) for v in extra[2 + 4 * i:6 + 4 * i]) for i in range(n)]
                            extra = extra[2 + 4 * n:]
                        elif extra[0] == "opaque" and len(extra) >= 5:
                            boxes.append(tuple(int(v) for v in extra[1:5]))
                            extra = extra[5:]
                        else:
                            raise ValueError
                    if any(not (ox <= b[0] < b[2] <= ox + w and oy <= b[1] < b[3] <= oy + h) for b in boxes):
                        problems.append("%s: a part of %s lies outside what is kept of it" % (where, name))
                        continue
                    if page != "-":
                        if page not in pages:
                            problems.append("%s: %s is on page %s, which comes before no page line" % (where, name, page))
                            continue
                        pw, ph = pages[page]
                        if not (w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= pw and y + h <= ph and
                                ox >= 0 and oy >= 0 and ox + w <= fw and oy + h <= fh):
                            problems.append("%s: %s does not lie inside its page and its own size" % (where, name))
                            continue
                    if fw <= 0 or fh <= 0:
                        problems.append("%s: %s has no size" % (where, name))
                        continue
                    placed = pics.setdefault(name, [])
                    if any(p[0] == page for p in placed) or (words[0] == "pic" and placed and kinds[name] == "pic"):
                        problems.append("%s: %s is placed twice" % (where, name))
                    if any((p[7], p[8]) != (fw, fh) for p in placed):
                        problems.append("%s: %s has two sizes" % (where, name))
                    kinds.setdefault(name, words[0])
                    placed.append((page, x, y, w, h, ox, oy, fw, fh))
                else:
                    problems.append("%s: not understood" % where)
            except ValueError:
                problems.append("%s: not numbers" % where)
    return pics, problems


def check_plist(data, folder, packed=()):
    try:
        d = plistlib.loads(data, fmt=plistlib.FMT_XML)
    except Exception as e:
        return "not an XML property list (%s)" % e
    if not data.lstrip().startswith(b"<?xml") and b"<plist" not in data[:400]:
        return "not an XML property list"
    if not isinstance(d, dict):
        return "the property list is not a <dict>"
    missing = [k for k in PARTICLE_KEYS if k not in d]
    if missing:
        return "missing particle keys: %s" % ", ".join(missing)
    bad = [k for k in PARTICLE_KEYS if isinstance(d[k], bool) or not isinstance(d[k], (int, float))]
    if bad:
        return "not numbers: %s" % ", ".join(bad)
    if d["maxParticles"] <= 0 or d["particleLifespan"] < 0:
        return "maxParticles must be above 0 and particleLifespan not negative"
    if d["emitterType"] not in (0, 1):
        return "emitterType %r is neither 0 (gravity) nor 1 (radial)" % d["emitterType"]
    for k in ("blendFuncSource", "blendFuncDestination"):
        if d[k] not in BLEND:
            return "%s %r is not a GL blend factor" % (k, d[k])
    embedded = d.get("textureImageData")
    tex = d.get("textureFileName")
    if embedded:
        return None
    if not isinstance(tex, str) or not tex:
        return "no textureFileName and no embedded texture"
    if tex in packed:
        return None
    path = os.path.join(folder, tex)
    if not os.path.isfile(path):
        return "texture %s is not in the folder" % tex
    with open(path, "rb") as fh:
        err = check_png(fh.read())
    if err:
        return "texture %s: %s" % (tex, err)
    return None


def check_file(path, folder, packed=()):
    with open(path, "rb") as fh:
        data = fh.read()
    ext = os.path.splitext(path)[1].lower()
    if ext == ".png":
        return check_png(data)
    # A sound's bytes say its format, whatever its name says.
    if ext in (".wav", ".mp3") and soundlib.is_mp3(data):
        return check_mp3(data)
    if ext == ".wav":
        return check_wav(data)
    if ext == ".mp3":
        return check_mp3(data)
    if ext == ".plist":
        return check_plist(data, folder, packed)
    return None


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def code_names(src):
    """(name, file:line) for every quoted asset name in the game's C++ sources."""
    out = []
    for sub in SOURCE_DIRS:
        top = os.path.join(src, sub)
        for root, dirs, files in os.walk(top):
            dirs[:] = sorted(d for d in dirs if not d.startswith("."))
            for fn in sorted(files):
                if not fn.endswith(CPP_EXT):
                    continue
                path = os.path.join(root, fn)
                with open(path, encoding="utf-8", errors="replace") as fh:
                    for lineno, line in enumerate(fh, 1):
                        stripped = line.lstrip()
                        if stripped.startswith("//") or stripped.startswith("#include"):
                            continue
                        for m in LITERAL.finditer(line):
                            s = m.group(1)
                            if s.lower().endswith(ASSET_EXT):
                                out.append((s, "%s:%d" % (os.path.relpath(path, src), lineno)))
    return out


def pattern_of(name):
    """Regex for a printf-style name, or None when it has no number in it."""
    if "%" not in name:
        return None
    parts = re.split(r"(%0?\d*d)", name)
    rx = ""
    for p in parts:
        m = re.fullmatch(r"%(0?)(\d*)d", p)
        if m:
            rx += r"\d{%s}" % m.group(2) if m.group(1) and m.group(2) else r"\d+"
        else:
            rx += re.escape(p)
    return re.compile(rx + r"\Z")


def sound_recipes(src):
    """Every sound recipe under src/assets by the name it ships as."""
    out = {}
    for root, dirs, files in os.walk(os.path.join(src, "assets")):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for fn in sorted(files):
            if fn.endswith(".sounds.json"):
                with open(os.path.join(root, fn), encoding="utf-8") as fh:
                    out.update({k: v for k, v in json.load(fh).items() if not k.startswith("_")})
    return out


def check_loudness(folder, recipes, names):
    """Problems with the loudness and peaks of the built sounds that have recipes; prints the table."""
    problems = []
    todo = [n for n in sorted(names) if n in recipes]
    if not todo:
        return problems
    if shutil.which("sox") is None:
        return ["cannot measure the sounds' loudness: sox is not installed (Debian: sox libsox-fmt-all)"]
    for name in todo:
        kind = soundlib.kind_of(recipes[name])
        target = soundlib.LOUDNESS_TARGET.get(kind)
        if target is None:
            problems.append("sound %s: unknown kind %r" % (name, kind))
            continue
        try:
            lufs, peak = soundlib.measure_file(os.path.join(folder, name))
        except subprocess.CalledProcessError as e:
            problems.append("sound %s: does not decode: %s" % (name, (e.stderr or b"").decode(errors="replace").strip()))
            continue
        bad = []
        if not abs(lufs - target) <= soundlib.LOUDNESS_RANGE:
            bad.append("loudness %.1f LUFS is outside %.0f +- %.0f" % (lufs, target, soundlib.LOUDNESS_RANGE))
        if peak > soundlib.PEAK_LIMIT_DB:
            bad.append("peaks at %.2f dBFS, over %.0f" % (peak, soundlib.PEAK_LIMIT_DB))
        print("check_assets: loudness %-6s %-26s %6.1f LUFS  peak %6.2f dBFS%s" % (
            kind, name, lufs, peak, "  <- " + "; ".join(bad) if bad else ""))
        problems += ["sound %s (%s): %s" % (name, kind, b) for b in bad]
    return problems


# The other five phrases of the recogniser's grammar: short things a game might say, two of them
# close to a place name, so that a line must be clear to be heard as itself.
OTHER_PHRASES = ["thank you", "good job", "hello", "let's go", "bus ride"]
SPHINX_MODEL = "/usr/share/pocketsphinx/model/en-us"


def why_no_recogniser():
    if shutil.which("pocketsphinx_continuous") is None:
        return "pocketsphinx is not installed (Debian: pocketsphinx pocketsphinx-en-us)"
    if not os.path.isdir(os.path.join(SPHINX_MODEL, "en-us")):
        return "the US English model is not installed (Debian: pocketsphinx-en-us)"
    return None


def check_speech(folder, recipes, names):
    """Problems with the spoken lines: each must be heard as its recipe's 'hear' says."""
    lines = {n: r for n, r in sorted(recipes.items()) if n in names and "say" in r}
    if not lines:
        return []
    problems = [("voice %s: its recipe says nothing under 'hear'" % n) for n, r in lines.items() if not r.get("hear")]
    lines = {n: r for n, r in lines.items() if r.get("hear")}
    why = why_no_recogniser()
    if why:
        print("check_assets: note: speech check skipped: %s" % why)
        return problems
    phrases = sorted(set(r["hear"].lower() for r in lines.values())) + OTHER_PHRASES
    with tempfile.TemporaryDirectory() as tmp:
        grammar = os.path.join(tmp, "lines.jsgf")
        with open(grammar, "w") as fh:
            fh.write("#JSGF V1.0;\ngrammar lines;\npublic <line> = %s;\n" % " | ".join(phrases))
        for name, r in lines.items():
            pcm = os.path.join(tmp, "line.wav")
            subprocess.run(["sox", soundlib.decoded(os.path.join(folder, name), tmp), "-r", "16000", "-c", "1",
                            "-b", "16", pcm], check=True, capture_output=True)
            heard = subprocess.run(["pocketsphinx_continuous", "-hmm", os.path.join(SPHINX_MODEL, "en-us"),
                                    "-dict", os.path.join(SPHINX_MODEL, "cmudict-en-us.dict"), "-jsgf", grammar,
                                    "-infile", pcm, "-logfn", os.devnull],
                                   capture_output=True, text=True).stdout.strip()
            ok = heard == r["hear"].lower()
            print("check_assets: speech %-20s heard %-18r%s" % (name, heard, "" if ok else "  <- wanted %r" % r["hear"]))
            if not ok:
                problems.append("voice %s: the recogniser hears %r, not %r" % (name, heard, r["hear"]))
    return problems


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--dir", required=True, help="the built asset folder")
    ap.add_argument("--src", required=True, help="the repository root")
    a = ap.parse_args(argv)

    problems = []
    manifest_path = os.path.join(a.src, "assets", "manifest.txt")
    try:
        with open(manifest_path, encoding="utf-8") as fh:
            manifest = [l.strip() for l in fh if l.strip() and not l.startswith("#")]
    except OSError as e:
        print("check_assets: cannot read %s: %s" % (manifest_path, e))
        return 1
    if not os.path.isdir(a.dir):
        print("check_assets: %s is not a folder (build the assets first)" % a.dir)
        return 1
    packed, atlas_problems = read_atlas(a.dir)
    problems += atlas_problems
    present = set(f for f in os.listdir(a.dir) if not f.startswith(".")) | set(packed)

    seen = set()
    for name in manifest:
        if name in seen:
            problems.append("manifest lists %s twice" % name)
        seen.add(name)
        if name not in present:
            problems.append("missing: %s (in the manifest)" % name)
            continue
        if name in packed:
            continue  # its page is checked above
        err = check_file(os.path.join(a.dir, name), a.dir, packed)
        if err:
            problems.append("broken: %s: %s" % (name, err))

    # Whatever the build made must be listed too, so the manifest stays the whole truth.
    try:
        with open(os.path.join(a.dir, ".stamps.json")) as fh:
            built = set(json.load(fh))
    except (OSError, ValueError):
        built = set()
    for name in sorted(built - seen):
        problems.append("not in the manifest: %s (made by the build)" % name)

    recipes = sound_recipes(a.src)
    problems += check_loudness(a.dir, recipes, set(manifest) & present)
    problems += check_speech(a.dir, recipes, set(manifest) & present)

    names = code_names(a.src)
    for name, where in names:
        if name[0] in "._-":
            # The tail of a name glued together at run time: nothing to look up.
            print("check_assets: note: %s at %s is only part of a name; not checked" % (name, where))
            continue
        rx = pattern_of(name)
        if rx is None:
            if name not in present:
                problems.append("missing: %s (asked for at %s)" % (name, where))
        elif not any(rx.match(f) for f in present):
            problems.append("missing: no file matches %s (asked for at %s)" % (name, where))

    for p in problems:
        print("check_assets: " + p)
    print("check_assets: %d manifest files, %d names in the code, %d problems" % (len(manifest), len(names), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
