#!/usr/bin/env python3
"""Mutation runs: one realistic fault at a time, built and run against the tests.

    tools/mutation/run.py --list                     # the faults and where they apply
    tools/mutation/run.py app-01 gift2-03            # these faults
    tools/mutation/run.py --area "BusScene" --slots 3
    tools/mutation/run.py --all --slots 3 --jobs 4
    tools/mutation/run.py --table                    # the results so far, as markdown rows
    tools/mutation/run.py --summary                  # counts per area
    tools/mutation/run.py --seed docs/mutation-pass.md  # results.jsonl from the doc's table

Each slot is a copy of the working tree (tracked and new files) with its own Debug + sanitizer
build under build-mut/slotN/, so several faults build and run side by side. A run copies the
tree into its slot (only files whose content differs are rewritten, so make rebuilds just
those), applies one fault (an exact piece of text replaced, found exactly once), builds, runs
ctest (stopping at the first failure) and puts the file back: every test but the browser one,
or for a web host fault only the browser one, the only test that runs the web host's code
(--with-browser adds it for every fault).
Results go to build-mut/results.jsonl, one line a fault, newest last.

A fault is caught when the build's tests fail (a crash or a sanitizer report counts); it
survives when every test passes. A fault that does not apply or does not build is reported as
such and must be mended in mutants.py.
"""
import argparse
import concurrent.futures
import json
import os
import queue
import re
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import mutants as catalogue  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
WORK = os.path.join(ROOT, "build-mut")
RESULTS = os.path.join(WORK, "results.jsonl")
BROWSER = "^web_browser$"
WITH_BROWSER = False  # --with-browser: the browser test runs for every fault
ONLY_TESTS = None     # --tests REGEX: only these tests (a quick check that a new test kills a fault)
_lock = threading.Lock()

# The tests that look at each area most closely, run before the rest of the suite.
FIRST_TESTS = {
    "app frame": "^e2e_(popup|sound|home)_test$",
    "HelloWorld": "^e2e_(home|sound|popup)_test$",
    "SelectionScene": "^e2e_(selection|sound)_test$",
    "BusScene": "^e2e_ride_test$",
    "GiftLayer1": "^e2e_giftshop_test$",
    "GiftLayer2": "^e2e_(giftshop|edges|orders)_test$",
    "GiftLayer3": "^e2e_(checkout|presses)_test$",
    "GiftLayer4": "^e2e_(checkout|loops)_test$",
    "CleaningLayer": "^e2e_busstop_test$",
    "RepairingScene": "^e2e_service(_repairs)?_test$",
    "BodyPartsScene": "^e2e_bodyshop_test$",
    "desktop host": "^e2e_(driver|host|robust)_test$",
}


def sh(cmd, cwd=None, env=None, timeout=None):
    # Tests print what they were fed, bytes that are no UTF-8 included.
    return subprocess.run(cmd, cwd=cwd, env=env, timeout=timeout, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")


def sync(slot_src):
    """The working tree's files into the slot; a file whose content is the same keeps its time
    stamp, so make rebuilds only what changed."""
    files = sh(["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"], cwd=ROOT).stdout
    for name in files.split("\0"):
        src = os.path.join(ROOT, name)
        if not name or not os.path.isfile(src):
            continue
        dst = os.path.join(slot_src, name)
        with open(src, "rb") as f:
            data = f.read()
        try:
            with open(dst, "rb") as f:
                if f.read() == data:
                    continue
        except FileNotFoundError:
            os.makedirs(os.path.dirname(dst), exist_ok=True)
        with open(dst, "wb") as f:
            f.write(data)
        os.chmod(dst, os.stat(src).st_mode)


def locate(m, text):
    """The line of the fault in the file (1-based), or an error."""
    count = text.count(m.old)
    if count != 1:
        return None, "the text to replace occurs %d times in %s" % (count, m.file)
    at = text.index(m.old)
    # The first line that differs.
    prefix = os.path.commonprefix([m.old, m.new])
    return text.count("\n", 0, at + len(prefix)) + 1, None


def failed_tests(output):
    found = []
    for line in output.splitlines():
        m = re.match(r"\s*\d+ - (\S+) \(([^)]*)\)\s*$", line)
        if m and m.group(1) not in found:
            found.append(m.group(1))
    if not found:
        for line in output.splitlines():
            m = re.search(r"Test\s+#\d+: (\S+) \.+\*+(Failed|Timeout|Exception)", line)
            if m and m.group(1) not in found:
                found.append(m.group(1))
    # The browser test is one ctest of many checks: which of them failed tells a real catch from
    # a real-time wait that ran out on a busy machine.
    if "web_browser" in found:
        checks = []
        for line in output.splitlines():
            m = re.match(r"(?:FAIL|ERROR): (test_\w+) \(", line)
            if m and m.group(1) not in checks:
                checks.append(m.group(1))
        if checks:
            found[found.index("web_browser")] = "web_browser: " + ", ".join(checks)
    return found


def prepare(slot, jobs):
    src = os.path.join(WORK, "slot%d" % slot, "src")
    build = os.path.join(WORK, "slot%d" % slot, "build")
    sync(src)
    if not os.path.exists(os.path.join(build, "CMakeCache.txt")):
        # SNOWBUS_JOBS caps the asset build's processes as well (read when configured).
        r = sh(["cmake", "-S", src, "-B", build, "-DCMAKE_BUILD_TYPE=Debug", "-DSNOWBUS_SANITIZE=ON",
                "-DSNOWBUS_WERROR=ON", "-DSNOWBUS_BENCH=OFF"], env=dict(os.environ, SNOWBUS_JOBS=str(jobs)))
        if r.returncode:
            raise RuntimeError("slot %d does not configure:\n%s" % (slot, r.stdout[-3000:]))
    return src, build


def run_one(m, slot, jobs):
    started = time.time()
    src, build = prepare(slot, jobs)
    path = os.path.join(src, m.file)
    with open(path) as f:
        original = f.read()
    line, error = locate(m, original)
    result = {"id": m.id, "area": m.area, "file": m.file, "line": line, "fault": m.fault,
              "invisible": m.invisible}
    if error:
        result.update(status="not applied", detail=error)
        return finish(result, started)
    try:
        with open(path, "w") as f:
            f.write(original.replace(m.old, m.new))
        b = sh(["cmake", "--build", build, "-j", str(jobs)])
        if b.returncode:
            errors = [l for l in b.stdout.splitlines() if "error" in l][:5]
            result.update(status="not built", detail="\n".join(errors) or b.stdout[-1500:])
            return finish(result, started)
        env = dict(os.environ, SNOWBUS_JOBS=str(jobs))  # the browser test's web build too
        env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
        env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
        # The web host's code runs only in the browser test; every other fault runs the rest.
        if ONLY_TESTS:
            which = ["-R", ONLY_TESTS]
        elif m.area == catalogue.WEB:
            which = ["-R", BROWSER]
        elif WITH_BROWSER:
            which = []
        else:
            which = ["-E", BROWSER]
        def ctest(select):
            return sh(["ctest", "--test-dir", build, "-j", str(jobs)] + select + ["--stop-on-failure",
                      "--timeout", "900", "--output-on-failure"], env=env, timeout=3600)

        first = FIRST_TESTS.get(m.area) if which and which[0] == "-E" else None
        if first:
            # The area's own tests first: most faults fall there, in seconds; then the rest.
            t = ctest(["-R", first])
            if t.returncode == 0:
                t = ctest(["-E", "%s|%s" % (first, BROWSER)])
        elif which == ["-E", BROWSER] and m.area in (catalogue.ENGINE, catalogue.DRAWING):
            t = ctest(["-E", "^e2e_|" + BROWSER])  # the engine's unit tests first
            if t.returncode == 0:
                t = ctest(["-R", "^e2e_", "-E", BROWSER])
        else:
            t = ctest(which)
        caught = failed_tests(t.stdout)
        if t.returncode == 0 and ONLY_TESTS:
            # Only some tests ran: this says nothing of the whole suite.
            result.update(status="not caught by subset", detail=ONLY_TESTS, caught_by=[])
        elif t.returncode == 0:
            result.update(status="survived", caught_by=[])
        else:
            result.update(status="caught", caught_by=caught or ["(ctest failed: %d)" % t.returncode])
            log = os.path.join(WORK, "logs", m.id + ".log")
            os.makedirs(os.path.dirname(log), exist_ok=True)
            with open(log, "w") as f:
                f.write(t.stdout)
    finally:
        with open(path, "w") as f:
            f.write(original)
    return finish(result, started)


def finish(result, started):
    result["seconds"] = round(time.time() - started)
    with _lock:
        os.makedirs(WORK, exist_ok=True)
        with open(RESULTS, "a") as f:
            f.write(json.dumps(result) + "\n")
        print("%-10s %-12s %s:%s  %s%s" % (result["id"], result["status"], result["file"],
                                        result["line"], result["fault"],
                                        ("  <- " + ", ".join(result.get("caught_by", [])))
                                        if result.get("caught_by") else
                                        ("  (%s)" % result["detail"] if result.get("detail") else "")),
              flush=True)
    return result


def latest():
    out = {}
    if os.path.exists(RESULTS):
        with open(RESULTS) as f:
            for line in f:
                r = json.loads(line)
                if r["status"] == "not caught by subset" and r["id"] in out:
                    continue
                out[r["id"]] = r
    return out


def table():
    results = latest()
    print("| id | area | file:line | fault | result |")
    print("|---|---|---|---|---|")
    for m in catalogue.MUTANTS:
        r = results.get(m.id)
        if not r:
            what = "not run"
        elif r["status"] == "caught":
            what = "caught by " + ", ".join("`%s`" % t for t in r["caught_by"][:3])
        elif r["status"] == "survived":
            what = "survived: " + (m.invisible or "**a player would notice**")
        else:
            what = r["status"]
        print("| %s | %s | %s:%s | %s | %s |" % (m.id, m.area, m.file, r.get("line") if r else "?",
                                                m.fault, what))


def summary():
    """Per area: faults in the catalogue, run, caught, survived (invisible or not)."""
    results = latest()
    rows = {}
    for m in catalogue.MUTANTS:
        row = rows.setdefault(m.area, {"faults": 0, "run": 0, "caught": 0, "invisible": 0, "open": 0})
        row["faults"] += 1
        r = results.get(m.id)
        if not r or r["status"] not in ("caught", "survived"):
            continue
        row["run"] += 1
        if r["status"] == "caught":
            row["caught"] += 1
        elif m.invisible:
            row["invisible"] += 1
        else:
            row["open"] += 1
    print("| area | faults | run | caught | survived, invisible | survived, a player would notice |")
    print("|---|---|---|---|---|---|")
    total = {k: 0 for k in ("faults", "run", "caught", "invisible", "open")}
    for area, row in rows.items():
        print("| %s | %d | %d | %d | %d | %d |" % (area, row["faults"], row["run"], row["caught"],
                                                 row["invisible"], row["open"]))
        for k in total:
            total[k] += row[k]
    print("| all | %d | %d | %d | %d | %d |" % tuple(total[k] for k in ("faults", "run", "caught",
                                                                     "invisible", "open")))


def seed(doc):
    """results.jsonl again from the table in `doc` (docs/mutation-pass.md), where the file was
    lost: one line a fault with a result there, marked as seeded. The caught ones keep the tests
    the table names (the first three)."""
    if os.path.exists(RESULTS):
        sys.exit("%s exists: seeding would hide its results" % RESULTS)
    by_id = {m.id: m for m in catalogue.MUTANTS}
    with open(doc) as f:
        text = f.read()
    rows = text.split("<!-- table -->")[1].split("<!-- /table -->")[0]
    out = []
    for line in rows.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 5 or cells[0] in ("id", "---") or cells[0] not in by_id:
            continue
        m, where, what = by_id[cells[0]], cells[2], "|".join(cells[4:])
        at = where.rsplit(":", 1)[1]
        r = {"id": m.id, "area": m.area, "file": m.file, "line": None if at == "?" else int(at),
             "fault": m.fault, "invisible": m.invisible, "seeded": doc}
        if what.startswith("caught by"):
            r.update(status="caught", caught_by=re.findall(r"`([^`]+)`", what))
        elif what.startswith("survived"):
            r.update(status="survived", caught_by=[])
        else:
            continue  # not run
        out.append(r)
    os.makedirs(WORK, exist_ok=True)
    with open(RESULTS, "w") as f:
        for r in out:
            f.write(json.dumps(r) + "\n")
    print("%d results seeded from %s" % (len(out), doc))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("ids", nargs="*")
    ap.add_argument("--all", action="store_true")
    ap.add_argument("--area")
    ap.add_argument("--survivors", action="store_true", help="only the faults that survived last time")
    ap.add_argument("--not-run", action="store_true",
                    help="only the faults with no result yet (or one that did not build or apply)")
    ap.add_argument("--slots", type=int, default=3)
    ap.add_argument("--jobs", type=int, default=int(os.environ.get("SNOWBUS_JOBS", "4")))
    ap.add_argument("--slot-base", type=int, default=0,
                    help="first slot number, so a second run can work beside one already going")
    ap.add_argument("--tests", help="run only the tests matching this regular expression")
    ap.add_argument("--list", action="store_true")
    ap.add_argument("--with-browser", action="store_true",
                    help="run the browser test for every fault (it always runs, alone, for web host faults)")
    ap.add_argument("--table", action="store_true")
    ap.add_argument("--summary", action="store_true", help="counts per area, as a markdown table")
    ap.add_argument("--seed", metavar="DOC", help="results.jsonl (lost) again from the table in DOC")
    a = ap.parse_args()
    global WITH_BROWSER, ONLY_TESTS
    WITH_BROWSER = a.with_browser
    ONLY_TESTS = a.tests
    if a.seed:
        return seed(a.seed)
    if a.table:
        return table()
    if a.summary:
        return summary()
    # Named faults in the order given; the others in the catalogue's order.
    rank = {i: n for n, i in enumerate(a.ids)}
    chosen = sorted((m for m in catalogue.MUTANTS
                     if a.all or m.id in rank or (a.area and m.area == a.area)),
                    key=lambda m: rank.get(m.id, len(rank)))
    if a.not_run:
        last = latest()
        chosen = [m for m in (chosen or catalogue.MUTANTS)
                  if last.get(m.id, {}).get("status") not in ("caught", "survived")]
    if a.survivors:
        last = latest()
        chosen = [m for m in chosen if last.get(m.id, {}).get("status") == "survived"]
    if a.list:
        filtered = a.not_run or a.survivors  # an empty list is the answer there
        for m in chosen if (chosen or filtered) else catalogue.MUTANTS:
            print("%-10s %-16s %-40s %s" % (m.id, m.area, m.file, m.fault))
        return
    unknown = set(a.ids) - {m.id for m in catalogue.MUTANTS}
    if unknown:
        sys.exit("unknown fault ids: " + ", ".join(sorted(unknown)))
    if not chosen:
        sys.exit("no fault chosen (ids, --area or --all)")
    slots = queue.Queue()
    for s in range(a.slot_base, a.slot_base + a.slots):
        slots.put(s)

    def work(m):
        s = slots.get()
        try:
            return run_one(m, s, a.jobs)
        except Exception as err:  # a broken run is reported, and the others go on
            return finish({"id": m.id, "area": m.area, "file": m.file, "line": None, "fault": m.fault,
                           "invisible": m.invisible, "status": "run failed", "detail": repr(err)},
                          time.time())
        finally:
            slots.put(s)

    with concurrent.futures.ThreadPoolExecutor(a.slots) as pool:
        results = list(pool.map(work, chosen))
    counts = {}
    for r in results:
        counts[r["status"]] = counts.get(r["status"], 0) + 1
    print(", ".join("%d %s" % (n, s) for s, n in sorted(counts.items())))


if __name__ == "__main__":
    main()
