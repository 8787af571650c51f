"""Runs snowbus headless on a script and reads back its trace.

    from e2e import run
    t = run("wait 2.5\ntap 512 300\nwait 1\ndump\n")
    assert t.scenes()[0][0] == "HelloWorld"

Environment: SNOWBUS_BIN (the program), SNOWBUS_ASSETS (the built asset directory).
"""
import concurrent.futures
import json
import os
import subprocess
import tempfile
import unittest
import zlib

TIMEOUT = 600


def _bin():
    path = os.environ.get("SNOWBUS_BIN")
    if not path:
        raise AssertionError("SNOWBUS_BIN is not set (run the tests through ctest)")
    return path


def _assets():
    path = os.environ.get("SNOWBUS_ASSETS")
    if not path:
        raise AssertionError("SNOWBUS_ASSETS is not set (run the tests through ctest)")
    return path


def _matches(event, fields):
    return all(k in event and event[k] == v for k, v in fields.items())


class Trace:
    """The events of one run, with its stderr and exit code."""

    def __init__(self, events, stderr="", returncode=0):
        self.events = events
        self.stderr = stderr
        self.returncode = returncode
        self._dumps = []
        self._globals = []
        current = []
        for e in events:
            if e.get("ev") == "node":
                current.append(e)
            elif e.get("ev") == "globals":
                self._dumps.append(current)
                self._globals.append(e)
                current = []
        if current:  # a dump cut short (the run ended in the middle)
            self._dumps.append(current)

    @classmethod
    def parse(cls, text, stderr="", returncode=0):
        events = []
        for n, line in enumerate(text.splitlines(), 1):
            if not line.strip():
                continue
            try:
                e = json.loads(line)
            except ValueError as err:
                raise AssertionError("trace line %d is not JSON (%s): %r" % (n, err, line))
            if not isinstance(e, dict) or not {"f", "t", "ev"} <= e.keys():
                raise AssertionError("trace line %d lacks f, t or ev: %r" % (n, line))
            events.append(e)
        return cls(events, stderr, returncode)

    def of(self, ev, **fields):
        """Events of kind `ev` whose fields equal the given ones."""
        return [e for e in self.events if e.get("ev") == ev and _matches(e, fields)]

    def first(self, ev, **fields):
        found = self.of(ev, **fields)
        return found[0] if found else None

    def times(self, ev, **fields):
        return [e["t"] for e in self.of(ev, **fields)]

    def scenes(self):
        """(name, fade, t) of every scene change, the launch included."""
        return [(e["name"], e["fade"], e["t"]) for e in self.of("scene")]

    def effects(self):
        """File names of the effects played, in order."""
        return [e["file"] for e in self.of("effect")]

    def dump(self, i=-1):
        """The node events of the i-th dump, in drawing order."""
        if not self._dumps:
            raise AssertionError("the trace has no dump")
        return self._dumps[i]

    def nodes(self, i=-1):
        """Name -> node event of the i-th dump (the first node of a name wins)."""
        out = {}
        for n in self.dump(i):
            out.setdefault(n.get("name"), n)
        return out

    def globals(self, i=-1):
        if not self._globals:
            raise AssertionError("the trace has no dump")
        return self._globals[i]

    def logs(self):
        return [e["text"] for e in self.of("log")]


def log_frames(trace, text):
    """The frames of the log lines that read `text`."""
    return [e["f"] for e in trace.of("log", text=text)]


def effect_frames(trace, file):
    """The frames on which the sound effect `file` was played."""
    return [e["f"] for e in trace.of("effect", file=file)]


class NodeTest(unittest.TestCase):
    """Checks on dumped nodes. Positions are compared to PLACES decimals unless a check says."""
    PLACES = 2

    def assertAt(self, node, point, places=None):
        places = self.PLACES if places is None else places
        self.assertAlmostEqual(node["x"], point[0], places=places, msg=node["name"])
        self.assertAlmostEqual(node["y"], point[1], places=places, msg=node["name"])

    def assertOffScreen(self, node, size=(1024, 768)):
        """Nothing of the node's box (screen points) lies on a screen of `size`."""
        x0, y0, x1, y1 = node["box"]
        self.assertTrue(x1 <= 0 or y1 <= 0 or x0 >= size[0] or y0 >= size[1],
                        "%s is on the screen: %s" % (node["name"], node["box"]))

    def assertScale(self, node, sx, sy=None, places=3):
        self.assertAlmostEqual(node["sx"], sx, places=places, msg=node["name"])
        self.assertAlmostEqual(node["sy"], sx if sy is None else sy, places=places, msg=node["name"])


def read_png(path):
    """(width, height, rows) of a non-interlaced PNG, 8-bit RGB or RGBA or a palette of any depth
    (what the asset build ships); rows are lists of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError("%s is not a PNG" % path)
    pos, idat, width, height, kind, depth, palette, alpha = 8, b"", 0, 0, 0, 8, [], b""
    while pos < len(data):
        n = int.from_bytes(data[pos:pos + 4], "big")
        tag = data[pos + 4:pos + 8]
        body = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if tag == b"IHDR":
            width, height = int.from_bytes(body[0:4], "big"), int.from_bytes(body[4:8], "big")
            depth, kind, interlace = body[8], body[9], body[12]
            if not ((depth == 8 and kind in (2, 6)) or kind == 3) or interlace:
                raise AssertionError("%s: only 8-bit RGB/RGBA or a palette, not interlaced" % path)
        elif tag == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, n, 3)]
        elif tag == b"tRNS":
            alpha = body
        elif tag == b"IDAT":
            idat += body
        elif tag == b"IEND":
            break
    channels = {6: 4, 2: 3, 3: 1}[kind]
    bpp = max(1, channels * depth // 8)
    raw = zlib.decompress(idat)
    stride = (width * channels * depth + 7) // 8
    rows, prev = [], bytearray(stride)
    for y in range(height):
        ftype = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 255
            elif ftype == 2:
                line[i] = (line[i] + b) & 255
            elif ftype == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif ftype == 4:
                pa, pb, pc = abs(b - c), abs(a - c), abs(a + b - 2 * c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        if kind == 3:
            row = []
            for x in range(width):
                bit = x * depth
                k = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                row.append(palette[k] + ((alpha[k] if k < len(alpha) else 255),))
            rows.append(row)
        else:
            rows.append([tuple(line[x * bpp:x * bpp + bpp]) + ((255,) if bpp == 3 else ())
                         for x in range(width)])
        prev = line
    return width, height, rows


def mean_brightness(rows):
    """Mean of the colour channels over every fourth pixel of every fourth row."""
    total = count = 0
    for row in rows[::4]:
        for px in row[::4]:
            total += px[0] + px[1] + px[2]
            count += 3
    return total / count


def run(script, size=(1024, 768), seed=1, args=(), allow_missing=False, expect_exit=0):
    """Plays `script` headless and returns its Trace.

    Fails (AssertionError with stderr) on another exit code than `expect_exit`, and on any
    missing_asset event unless allow_missing.
    """
    with tempfile.TemporaryDirectory(prefix="snowbus-e2e-") as tmp:
        trace_path = os.path.join(tmp, "trace.jsonl")
        cmd = [_bin(), "--headless", "--size", "%dx%d" % tuple(size), "--seed", str(seed),
               "--assets", _assets(), "--script", "-", "--trace", trace_path] + list(args)
        proc = subprocess.run(cmd, input=script, capture_output=True, text=True, timeout=TIMEOUT)
        text = ""
        if os.path.exists(trace_path):
            with open(trace_path, encoding="utf-8") as f:
                text = f.read()
    if proc.returncode != expect_exit:
        raise AssertionError("snowbus exited %d, expected %d\ncommand: %s\nstderr:\n%s"
                             % (proc.returncode, expect_exit, " ".join(cmd), proc.stderr[-6000:]))
    trace = Trace.parse(text, proc.stderr, proc.returncode)
    if not allow_missing:
        missing = [e["file"] for e in trace.of("missing_asset")]
        if missing:
            raise AssertionError("missing assets: %s\nstderr:\n%s"
                                 % (", ".join(missing), proc.stderr[-6000:]))
    return trace


def run_many(jobs, workers=4):
    """Plays several runs at once: `jobs` is a list of keyword dicts for run(). Their Traces,
    in the same order; the first failure is raised once all are done."""
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        futures = [pool.submit(run, **job) for job in jobs]
        return [f.result() for f in futures]


class VirtualDisplay:
    """An Xvfb display of our own for window tests; stop() ends it."""

    def __init__(self, screen="1280x1024x24"):
        r, w = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", screen,
                                         "-nolisten", "tcp"], pass_fds=(w,),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as f:
            self.name = ":" + f.readline().strip()

    def stop(self):
        self.process.terminate()
        self.process.wait()


def xdotool(env, *args):
    """Runs xdotool on the display named in env; its output, stripped."""
    return subprocess.run(["xdotool"] + list(args), env=env, capture_output=True, text=True,
                          timeout=30).stdout.strip()

