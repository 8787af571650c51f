"""The monkey: seeded random play, headless, checked for what must never happen.

Each seed picks where to start (the title, the map, or one of the four places reached by playing
the map, so every place that has its scene takes part; one that has none yet waits on the ride),
then makes random touches (on the screen, on its edges and off it), drags, down / move / up runs,
Back presses and trips to the background. A run fails on a crash or a sanitizer report, on a hang
(a timeout), on a trace line that is not UTF-8 JSON, on a missing_asset, or when Back and Exit,
once every timed scene change is over, do not bring the title back (on the title, Exit ends the
game instead).

By hand, for longer runs (SNOWBUS_BIN and SNOWBUS_ASSETS as for the e2e tests, or --bin and
--assets):

    python3 tests/e2e/monkey.py --seeds 200 --steps 1500
    python3 tests/e2e/monkey.py --seed 17 --steps 1500 --keep /tmp/monkey   # one seed, its files
"""
import argparse
import concurrent.futures
import json
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from homeplay import BUILDINGS, EXIT, NOT_NOW, TO_MAP  # noqa: E402

STARTS = ["title", "map"] + sorted(BUILDINGS)
SIZES = [(1024, 768), (1280, 720), (800, 600), (1366, 1024)]
# Longer than any chain of timed scene changes: a place chosen on the map just before, its
# ride (5 s) and their fades.
SETTLE = 10
SANITIZER_WORDS = ("AddressSanitizer", "LeakSanitizer", "UndefinedBehaviorSanitizer", "runtime error:")


def start_of(seed):
    return STARTS[seed % len(STARTS)]


def point(rnd):
    """A design point: mostly on the screen, some on its very edges, some off it."""
    kind = rnd.random()
    if kind < 0.75:
        return (round(rnd.uniform(0, 1024), 1), round(rnd.uniform(0, 768), 1))
    if kind < 0.9:
        return (rnd.choice([0, 0.5, 511.5, 1023.5, 1024]), rnd.choice([0, 0.5, 383.5, 767.5, 768]))
    return (round(rnd.uniform(-400, 1424), 1), round(rnd.uniform(-400, 1168), 1))


def fmt(p):
    return "%g %g" % p


def script_for(seed, steps):
    """The whole script of one seed: the way to its start, random play, then Back and Exit."""
    rnd = random.Random(seed)
    start = start_of(seed)
    out = ["# monkey seed %d, start %s" % (seed, start)]
    if start == "title":
        out.append("wait %.2f" % rnd.uniform(0, 6))
    else:
        out.append(TO_MAP.strip())
        if start != "map":
            # Past the ride: 0.5 s to leave the map, its fade, 5 s of ride, a 1 s fade.
            out += ["tap %g %g" % BUILDINGS[start], "wait 7.5"]
    for _ in range(steps):
        r = rnd.random()
        if r < 0.40:
            out.append("tap " + fmt(point(rnd)))
        elif r < 0.55:
            out.append("drag %s %s %.2f" % (fmt(point(rnd)), fmt(point(rnd)), rnd.uniform(0, 1.2)))
        elif r < 0.65:
            out.append("down " + fmt(point(rnd)))
            for _ in range(rnd.randint(0, 6)):
                out.append("move " + fmt(point(rnd)))
                if rnd.random() < 0.2:
                    out.append("frames %d" % rnd.randint(1, 20))
            out.append("up " + fmt(point(rnd)))
        elif r < 0.665:
            out.append("key back")
            # Mostly answered at once with Not-now, as a child who pressed Back by chance would.
            # Exit, or the box left open for random taps (which soon hit Exit), go home, and on
            # the title they end the run: rare, so that runs get far.
            a = rnd.random()
            if a < 0.9:
                out += ["wait %.2f" % rnd.uniform(0, 0.5), "tap %g %g" % NOT_NOW]
            elif a < 0.95:
                out += ["wait %.2f" % rnd.uniform(0.3, 0.6), "tap %g %g" % EXIT]
        elif r < 0.705:
            out.append("background")
            for _ in range(rnd.randint(0, 2)):
                out.append(rnd.choice(["tap " + fmt(point(rnd)), "key back", "wait %.2f" % rnd.uniform(0, 2)]))
            out.append("foreground")
        elif r < 0.90:
            out.append("wait %.2f" % rnd.uniform(0, 1.5))
        else:
            out.append("frames %d" % rnd.randint(1, 4))
    # Every timed change over. A first Back may only close a dialog that holds the world still
    # (the grown-up gate), so the world gets its time again after it; then Back and Exit.
    out += ["wait %d" % SETTLE, "key back", "wait %d" % SETTLE, "dump", "key back", "wait 0.5",
            "tap %g %g" % EXIT, "wait 1.5", "dump"]
    return "\n".join(out) + "\n"


def layer_of(dump):
    """The class name of the scene's layer in one dump (the node under the scene)."""
    for n in dump:
        if n.get("parent") == "" and n.get("type") == "layer":
            return n["name"]
    for n in dump:
        if n.get("type") == "layer":
            return n["name"]
    return None


def check_trace(data):
    """Problems found in a trace given as bytes; an empty list when all is well."""
    try:
        text = data.decode("utf-8")
    except UnicodeDecodeError as err:
        return ["the trace is not UTF-8: %s" % err]
    events, problems = [], []
    for n, line in enumerate(text.splitlines(), 1):
        try:
            e = json.loads(line)
        except ValueError:
            return ["trace line %d is not JSON: %r" % (n, line[:200])]
        if not isinstance(e, dict) or not {"f", "t", "ev"} <= e.keys():
            return ["trace line %d lacks f, t or ev: %r" % (n, line[:200])]
        events.append(e)
    missing = sorted({e.get("file") for e in events if e["ev"] == "missing_asset"})
    if missing:
        problems.append("missing assets: %s" % ", ".join(map(str, missing)))

    dumps, current = [], []
    for i, e in enumerate(events):
        if e["ev"] == "node":
            current.append(e)
        elif e["ev"] == "globals":
            dumps.append((i, current))
            current = []
    ended = [i for i, e in enumerate(events) if e["ev"] == "end"]
    scenes = [(i, e["name"]) for i, e in enumerate(events) if e["ev"] == "scene"]
    if ended and (not dumps or ended[0] < dumps[0][0]):
        # The random play itself left through the title's Exit.
        last = [name for i, name in scenes if i < ended[0]]
        if not last or last[-1] != "HelloWorld":
            problems.append("the game ended from %s, not from the title" % (last[-1] if last else "nothing"))
        return problems
    if not dumps:
        problems.append("the run stopped before its closing dump")
        return problems
    before = layer_of(dumps[0][1])
    if before == "HelloWorld":
        if not ended:
            problems.append("Back and Exit on the title did not end the game")
    elif len(dumps) != 2:
        problems.append("Back and Exit from %s: no dump after them (the game ended?)" % before)
    else:
        after = layer_of(dumps[1][1])
        if after != "HelloWorld":
            problems.append("Back and Exit from %s led to %s, not the title" % (before, after))
    return problems


def run_seed(seed, steps, binary, assets, keep=None, timeout=120):
    """Plays one seed; (seed, list of problems, script)."""
    script = script_for(seed, steps)
    size = SIZES[(seed // len(STARTS)) % len(SIZES)]
    with tempfile.TemporaryDirectory(prefix="snowbus-monkey-") as tmp:
        where = keep or tmp
        os.makedirs(where, exist_ok=True)
        script_path = os.path.join(where, "monkey_%d.txt" % seed)
        trace_path = os.path.join(where, "monkey_%d.jsonl" % seed)
        with open(script_path, "w") as f:
            f.write(script)
        cmd = [binary, "--headless", "--seed", str(seed), "--size", "%dx%d" % size, "--assets", assets,
               "--script", script_path, "--trace", trace_path]
        try:
            proc = subprocess.run(cmd, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE, timeout=timeout)
        except subprocess.TimeoutExpired:
            return seed, ["hung: no end within %d s" % timeout], script
        err = proc.stderr.decode("utf-8", "replace")
        problems = []
        if proc.returncode != 0:
            problems.append("exit %d\n%s" % (proc.returncode, err[-4000:]))
        reports = [w for w in SANITIZER_WORDS if w in err]
        if reports:
            problems.append("sanitizer report (%s)\n%s" % (", ".join(reports), err[-4000:]))
        data = b""
        if os.path.exists(trace_path):
            with open(trace_path, "rb") as f:
                data = f.read()
        problems += check_trace(data)
        return seed, problems, script


def run_seeds(seeds, steps, binary, assets, keep=None, workers=4):
    """(seed, problems, script) of every seed that failed."""
    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for seed, problems, script in pool.map(lambda s: run_seed(s, steps, binary, assets, keep), seeds):
            if problems:
                failed.append((seed, problems, script))
    return failed


def report(failed, steps):
    lines = []
    for seed, problems, _ in failed:
        lines.append("seed %d (start %s): %s\n  again: python3 tests/e2e/monkey.py --seed %d --steps %d --keep DIR"
                     % (seed, start_of(seed), "\n  ".join(problems), seed, steps))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", type=int, default=60, help="how many seeds, from --first (default 60)")
    ap.add_argument("--first", type=int, default=0, help="the first seed (default 0)")
    ap.add_argument("--seed", type=int, help="just this one seed")
    ap.add_argument("--steps", type=int, default=1500, help="random steps per run (default 1500)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--keep", help="directory to keep each seed's script and trace in")
    ap.add_argument("--bin", default=os.environ.get("SNOWBUS_BIN", "build/test/snowbus"))
    ap.add_argument("--assets", default=os.environ.get("SNOWBUS_ASSETS", "build/test/assets"))
    a = ap.parse_args()
    seeds = [a.seed] if a.seed is not None else range(a.first, a.first + a.seeds)
    failed = run_seeds(seeds, a.steps, a.bin, a.assets, a.keep, a.jobs)
    if failed:
        print(report(failed, a.steps))
        return 1
    print("%d runs of %d steps: all well" % (len(seeds), a.steps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
