"""The monkey: seeded random play, headless, checked for what must never happen.

Each seed picks where to start (the title, the map, or one of the four places reached by playing
the map, so every place that has its scene takes part; one that has none yet waits on the ride),
then makes random touches (on the screen, on its edges and off it), drags, down / move / up runs,
Back presses and trips to the background. A run fails on a crash or a sanitizer report, on a hang
(a timeout), on a trace line that is not UTF-8 JSON, on a missing_asset, or when Back and Exit,
once every timed scene change is over, do not bring the title back (on the title, Exit ends the
game instead).

The goal-seeking mode (--goal) plays the game as it goes (headless --interactive): before most
steps it looks at a dump of the scene and makes a move that gets somewhere (goals.py: drags what
can be dragged onto where it belongs, taps what pulses or what a hint points at, closes the exit
box), and random input between them. Its runs reach every scene and finish activities; each
run's report names the scenes it reached and the activities it finished.

By hand, for longer runs (SNOWBUS_BIN and SNOWBUS_ASSETS as for the e2e tests, or --bin and
--assets):

    python3 tests/e2e/monkey.py --seeds 200 --steps 1500
    python3 tests/e2e/monkey.py --goal --seeds 50 --steps 2000       # with a table of what each reached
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
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import goals  # noqa: E402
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


def opening(rnd, start):
    """The way to the seed's start."""
    out = []
    if start == "title":
        out.append("wait %.2f" % rnd.uniform(0, 6))
    else:
        out.append(TO_MAP.strip())
        if start != "map":
            # Past the ride: 0.5 s to leave the map, its fade, 5 s of ride, a 1 s fade.
            out += ["tap %g %g" % BUILDINGS[start], "wait 7.5"]
    return out


def random_step(rnd, exit_share=1.0):
    """One random step's lines. `exit_share` scales how often Back is answered with Exit."""
    out = []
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
        if a < 1 - 0.1 * exit_share:
            out += ["wait %.2f" % rnd.uniform(0, 0.5), "tap %g %g" % NOT_NOW]
        elif a < 1 - 0.05 * exit_share:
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
    return out


# Every timed change over. A first Back may only close a dialog that holds the world still
# (the grown-up gate), so the world gets its time again after it; then Back and Exit.
CLOSING = ["wait %d" % SETTLE, "key back", "wait %d" % SETTLE, "dump", "key back", "wait 0.5",
           "tap %g %g" % EXIT, "wait 1.5", "dump"]


def script_for(seed, steps):
    """The whole script of one seed: the way to its start, random play, then Back and Exit."""
    rnd = random.Random(seed)
    start = start_of(seed)
    out = ["# monkey seed %d, start %s" % (seed, start)] + opening(rnd, start)
    for _ in range(steps):
        out += random_step(rnd)
    return "\n".join(out + CLOSING) + "\n"


def layer_of(dump):
    """The class name of the scene's layer in one dump (the node under the scene)."""
    for n in dump:
        if n.get("parent") == "" and n.get("type") == "layer":
            return n["name"]
    for n in dump:
        if n.get("type") == "layer":
            return n["name"]
    return None


def check_trace(data, closing=0):
    """Problems found in a trace given as bytes; an empty list when all is well. The dumps from
    the `closing`-th on are those of the closing Back and Exit (earlier ones are the play's)."""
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
    dumps = dumps[closing:]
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


def size_of(seed):
    return SIZES[(seed // len(STARTS)) % len(SIZES)]


def run_problems(returncode, err, data, closing=0):
    problems = []
    if returncode != 0:
        problems.append("exit %d\n%s" % (returncode, err[-4000:]))
    reports = [w for w in SANITIZER_WORDS if w in err]
    if reports:
        problems.append("sanitizer report (%s)\n%s" % (", ".join(reports), err[-4000:]))
    return problems + check_trace(data, closing)


def run_seed(seed, steps, binary, assets, keep=None, timeout=120):
    """Plays one seed; (seed, list of problems, script, trace bytes, index of the closing dump)."""
    script = script_for(seed, steps)
    size = size_of(seed)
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
            return seed, ["hung: no end within %d s" % timeout], script, b"", 0
        data = b""
        if os.path.exists(trace_path):
            with open(trace_path, "rb") as f:
                data = f.read()
        return seed, run_problems(proc.returncode, proc.stderr.decode("utf-8", "replace"), data), script, data, 0


class Session:
    """The game driven line by line (headless --interactive), its trace read as it comes."""

    def __init__(self, cmd, err):
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=err)
        self.lines = []       # trace lines (bytes), as they come
        self.dumps = 0        # dumps answered so far
        self.done = threading.Condition()
        self.closed = False
        self.script = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            with self.done:
                self.lines.append(line)
                if b'"ev":"globals"' in line:
                    self.dumps += 1
                    self.done.notify_all()
        with self.done:
            self.closed = True
            self.done.notify_all()

    def send(self, lines):
        self.script += lines
        try:
            self.proc.stdin.write(("\n".join(lines) + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError):
            pass  # the game has ended; what it wrote is in the trace

    def dump(self, timeout):
        """The nodes of a new dump, or None once the game has ended."""
        with self.done:
            want = self.dumps + 1
        self.send(["dump"])
        with self.done:
            if not self.done.wait_for(lambda: self.dumps >= want or self.closed, timeout):
                raise TimeoutError
            if self.dumps < want:
                return None
            # The node lines just before the last globals line.
            end = len(self.lines) - 1
            while b'"ev":"globals"' not in self.lines[end]:
                end -= 1
            first = end
            while first > 0 and b'"ev":"node"' in self.lines[first - 1]:
                first -= 1
            return [json.loads(line) for line in self.lines[first:end]]

    def finish(self, timeout):
        try:
            self.proc.stdin.close()
        except OSError:
            pass
        self.proc.wait(timeout)
        self.reader.join(timeout)
        return b"".join(self.lines)


GOAL_SHARE = 0.6  # of the steps: a move that makes progress (the rest are random)


def run_goal_seed(seed, steps, binary, assets, keep=None, timeout=600):
    """Plays one seed seeking goals; (seed, list of problems, script, trace bytes, index of the
    closing dump)."""
    rnd = random.Random(seed)
    start = start_of(seed)
    size = size_of(seed)
    memory = {}
    with tempfile.TemporaryDirectory(prefix="snowbus-monkey-") as tmp:
        where = keep or tmp
        os.makedirs(where, exist_ok=True)
        cmd = [binary, "--headless", "--interactive", "--seed", str(seed), "--size", "%dx%d" % size,
               "--assets", assets, "--trace", "-"]
        with open(os.path.join(where, "monkey_goal_%d.err" % seed), "w+b") as err:
            game = Session(cmd, err)
            problems = []
            closing = 0
            try:
                game.send(["# monkey --goal seed %d, start %s" % (seed, start)] + opening(rnd, start))
                for _ in range(steps):
                    if rnd.random() < GOAL_SHARE:
                        nodes = game.dump(timeout)
                        if nodes is None:
                            break
                        game.send(goals.plan(goals.View(nodes, size), rnd, memory))
                    else:
                        game.send(random_step(rnd, exit_share=0.2))
                closing = game.dumps
                game.send(CLOSING)
                data = game.finish(timeout)
            except (TimeoutError, subprocess.TimeoutExpired):
                game.proc.kill()
                data = game.finish(timeout)
                problems.append("hung: no answer within %d s" % timeout)
            err.seek(0)
            errors = err.read().decode("utf-8", "replace")
        script = "\n".join(game.script) + "\n"
        with open(os.path.join(where, "monkey_goal_%d.txt" % seed), "w") as f:
            f.write(script)
        with open(os.path.join(where, "monkey_goal_%d.jsonl" % seed), "wb") as f:
            f.write(data)
        problems += run_problems(game.proc.returncode, errors, data, closing)
        return seed, problems, script, data, closing


ACTIVITIES = {"GiftLayer4": "gift shop", "CleaningLayer": "bus stop", "RepairingScene": "service centre",
              "BodyPartsScene": "body shop"}


def progress_of(data, closing=0):
    """(scenes reached, activities finished, whether the play itself left the game through the
    title's Exit) of a trace: an activity is finished when its OK leads to the map."""
    scenes, dumps, ended_before = [], 0, False
    for line in data.splitlines():
        try:
            e = json.loads(line)
        except ValueError:
            continue
        if e.get("ev") == "scene":
            scenes.append(e["name"])
        elif e.get("ev") == "globals":
            dumps += 1
        elif e.get("ev") == "end" and dumps <= closing:
            ended_before = True
    finished = [ACTIVITIES[a] for a, b in zip(scenes, scenes[1:]) if a in ACTIVITIES and b == "SelectionScene"]
    return sorted(set(scenes)), finished, ended_before


def run_seeds(seeds, steps, binary, assets, keep=None, workers=4, goal=False, results=None):
    """(seed, problems, script) of every seed that failed; `results`, if given, gets (seed,
    scenes reached, activities finished, whether it left early through Exit) of every seed."""
    failed = []
    play = run_goal_seed if goal else run_seed
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for seed, problems, script, data, closing in pool.map(lambda s: play(s, steps, binary, assets, keep), seeds):
            if problems:
                failed.append((seed, problems, script))
            if results is not None:
                results.append((seed,) + progress_of(data, closing))
    return failed


def report(failed, steps, goal=False):
    lines = []
    for seed, problems, _ in failed:
        lines.append("seed %d (start %s): %s\n  again: python3 tests/e2e/monkey.py%s --seed %d --steps %d --keep DIR"
                     % (seed, start_of(seed), "\n  ".join(problems), " --goal" if goal else "", seed, steps))
    return "\n".join(lines)


SCENE_NAMES = ["HelloWorld", "SelectionScene", "BusScene", "GiftLayer1", "GiftLayer2", "GiftLayer3",
               "GiftLayer4", "CleaningLayer", "RepairingScene", "BodyPartsScene"]


def progress_table(results):
    """Which scenes each run reached and what it finished, and what all of them did together."""
    lines = []
    reached, done, early = set(), {}, 0
    for seed, scenes, finished, left in sorted(results):
        reached |= set(scenes)
        early += left
        for f in finished:
            done[f] = done.get(f, 0) + 1
        lines.append("seed %4d: %2d scenes, finished %s%s; reached %s"
                     % (seed, len(scenes), ", ".join(finished) or "nothing",
                        " (then left through Exit)" if left else "", " ".join(scenes)))
    never = sorted(set(SCENE_NAMES) - reached)
    lines.append("%d runs reached %d of the %d scenes%s; %d left early through the title's Exit; "
                 "activities finished: %s"
                 % (len(results), len(SCENE_NAMES) - len(never), len(SCENE_NAMES),
                    " (never: %s)" % " ".join(never) if never else "", early,
                    ", ".join("%s %d times" % kv for kv in sorted(done.items())) or "none"))
    return "\n".join(lines)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--seeds", type=int, default=60, help="how many seeds, from --first (default 60)")
    ap.add_argument("--first", type=int, default=0, help="the first seed (default 0)")
    ap.add_argument("--seed", type=int, help="just this one seed")
    ap.add_argument("--steps", type=int, default=1500, help="random steps per run (default 1500)")
    ap.add_argument("--goal", action="store_true", help="seek goals: play the game as it goes")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--keep", help="directory to keep each seed's script and trace in")
    ap.add_argument("--bin", default=os.environ.get("SNOWBUS_BIN", "build/test/snowbus"))
    ap.add_argument("--assets", default=os.environ.get("SNOWBUS_ASSETS", "build/test/assets"))
    a = ap.parse_args()
    seeds = [a.seed] if a.seed is not None else range(a.first, a.first + a.seeds)
    results = []
    failed = run_seeds(seeds, a.steps, a.bin, a.assets, a.keep, a.jobs, a.goal, results)
    print(progress_table(results))
    if failed:
        print(report(failed, a.steps, a.goal))
        return 1
    print("%d runs of %d steps: all well" % (len(seeds), a.steps))
    return 0


if __name__ == "__main__":
    sys.exit(main())
