#!/usr/bin/env python3
"""Build every shipped picture, sound and particle file into one flat directory.

Sources:
  * hand-written SVG files anywhere under --src            -> NAME.png
  * picture generators tools/art/*.py with items()          -> the PNG names they return
    (every picture's empty texels next to visible ones take their colour: tools/bleed/bleed_png.cpp,
    compiled here on first use)
  * sound recipes, every *.sounds.json under --src          -> .wav / .mp3 (tools/soundlib.py)
  * particle property lists, every *.plist under --src      -> copied as they are

Pictures are made into a work folder (--work, beside the output by default). Those that
--src/atlases.txt groups are packed into atlas pages (atlas_GROUP_N.png, tools/atlas/pack_atlas.cpp)
and trimmed to what shows in them; DIR/atlas.txt says where each one is. The rest are shipped as
files of their own.

Last, every picture the folder ships (atlas pages and pictures of their own) is made smaller
without a visible loss (compress_pictures): a palette of at most 192 colours (pngquant, where it
reaches its quality bar, finished by tools/palette/palette_png.cpp so the bled rim and which
texels are solid stay as they were), or else the same pixels packed tighter (optipng), whichever
is smallest.

Each output keeps a stamp (hash of its source or recipe and of this tool's version) in
DIR/.stamps.json, so only what changed is rebuilt; an atlas is packed again when one of its
pictures, its group or the packer changed (DIR/.atlases.json). Outputs whose source went away are
removed.
"""

import argparse
import concurrent.futures
import fnmatch
import hashlib
import importlib
import json
import os
import re
import shutil
import subprocess
import sys
import time

import soundlib
import tables

TOOL_VERSION = "3"
HERE = os.path.dirname(os.path.abspath(__file__))
ART_DIR = os.path.join(HERE, "art")
BLEED_SRC = os.path.join(HERE, "bleed", "bleed_png.cpp")
PACK_SRC = os.path.join(HERE, "atlas", "pack_atlas.cpp")
PALETTE_SRC = os.path.join(HERE, "palette", "palette_png.cpp")
BLEED_DIR = ".tools"
STAMPS = ".stamps.json"
ATLAS_STAMPS = ".atlases.json"
COMPRESSED = ".compressed.json"
PALETTE_COLOURS = 192     # the rest of the 256 entries are the rim's and the opacity's twins
ATLAS_TABLE = "atlases.txt"
ATLAS_INDEX = "atlas.txt"
PAGE_SIDE = 1024
TMP = ".tmp"
PICTURE_KINDS = ("svg_file", "svg_text")



# Particle sources kept under a name that says what they look like, shipped under the name the
# game's code asks for.
PLIST_SHIPPED_AS = {
    "rainbow_sparkle.plist": "special_particles.plist",
}

def sha(*parts):
    h = hashlib.sha1()
    h.update(TOOL_VERSION.encode())
    for p in parts:
        h.update(b"\0")
        h.update(p if isinstance(p, bytes) else p.encode())
    return h.hexdigest()


def read(path):
    with open(path, "rb") as fh:
        return fh.read()


class Job:
    def __init__(self, name, kind, data, key, origin):
        self.name, self.kind, self.data, self.key, self.origin = name, kind, data, key, origin



def read_record(path):
    """A JSON record the build keeps between runs; a missing or spoilt one is empty."""
    try:
        with open(path) as fh:
            return json.load(fh)
    except (OSError, ValueError):
        return {}

def collect(src, art_dir=ART_DIR):
    """Every output with how to make it and its stamp key."""
    jobs = {}

    def add(job):
        if job.name in jobs:
            raise SystemExit("build_assets: %s is made by both %s and %s" % (job.name, jobs[job.name].origin, job.origin))
        jobs[job.name] = job

    svg_files, plists, recipes = [], [], []
    for root, dirs, files in os.walk(src):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for fn in sorted(files):
            p = os.path.join(root, fn)
            if fn.endswith(".svg"):
                svg_files.append(p)
            elif fn.endswith(".plist"):
                plists.append(p)
            elif fn.endswith(".sounds.json"):
                recipes.append(p)

    bleed = read(BLEED_SRC)
    for p in svg_files:
        name = os.path.basename(p)[:-4] + ".png"
        add(Job(name, "svg_file", p, sha("svg", read(p), bleed), os.path.relpath(p, src)))
    for p in plists:
        name = PLIST_SHIPPED_AS.get(os.path.basename(p), os.path.basename(p))
        add(Job(name, "copy", p, sha("copy", read(p)), os.path.relpath(p, src)))

    # Generated pictures: the stamp is the SVG text itself, so editing a generator rebuilds
    # only the pictures whose drawing really changed.
    sys.path.insert(0, art_dir)
    for fn in sorted(os.listdir(art_dir)):
        if not fn.endswith(".py"):
            continue
        mod = importlib.import_module(fn[:-3])
        if not hasattr(mod, "items"):
            continue
        for name, svg in mod.items():
            add(Job(name, "svg_text", svg, sha("svg", svg, bleed), os.path.join(os.path.basename(art_dir), fn)))

    soundlib_src = read(os.path.join(HERE, "soundlib.py"))
    for p in recipes:
        with open(p, encoding="utf-8") as fh:
            table = json.load(fh)
        base = os.path.dirname(p)
        for name, recipe in table.items():
            if name.startswith("_"):
                continue
            extra = b""
            for key in ("tune",):
                if key in recipe:
                    extra += read(os.path.join(base, recipe[key]))
            key = sha("sound", name, json.dumps(recipe, sort_keys=True), soundlib_src, extra)
            add(Job(name, "sound", (recipe, base), key, os.path.relpath(p, src)))
    return jobs


NEEDS = {"svg_file": [("rsvg-convert", "librsvg2-bin"), ("c++", "build-essential"), ("pngquant", "pngquant"),
                      ("optipng", "optipng")],
         "svg_text": [("rsvg-convert", "librsvg2-bin"), ("c++", "build-essential"), ("pngquant", "pngquant"),
                      ("optipng", "optipng")],
         "sound": [("sox", "sox"), ("lame", "lame"), ("text2wave", "festival"), ("espeak-ng", "espeak-ng"),
                   ("fluidsynth", "fluidsynth")]}


def missing_tools(jobs, stamps, force):
    """Stop early, naming the Debian packages, when a program the pending outputs need is not installed."""
    need = {}
    for j in jobs.values():
        if force or stamps.get(j.name) != j.key:
            for prog, pkg in NEEDS.get(j.kind, []):
                need[prog] = pkg
    lacking = sorted((prog, pkg) for prog, pkg in need.items() if shutil.which(prog) is None)
    if "fluidsynth" in need:
        if not os.path.exists(soundlib.SOUNDFONT):
            lacking.append((soundlib.SOUNDFONT, "fluid-soundfont-gm"))
    if lacking:
        raise SystemExit("build_assets: missing %s; install the Debian packages: %s" % (
            ", ".join(p for p, _ in lacking), " ".join(sorted(set(k for _, k in lacking)))))


def stb_dir():
    for d in ("/usr/include/stb", "/usr/local/include/stb"):
        if os.path.exists(os.path.join(d, "stb_image_write.h")):
            return d
    raise SystemExit("build_assets: stb_image_write.h not found; install the Debian package libstb-dev")


def compiled(out, source, stem):
    """A helper program, compiled for this machine into OUT/.tools when its source changed."""
    src = read(source)
    exe = os.path.join(out, BLEED_DIR, stem + "-" + sha(stem, src)[:12])
    if os.path.exists(exe):
        return exe
    os.makedirs(os.path.dirname(exe), exist_ok=True)
    for old in os.listdir(os.path.dirname(exe)):
        if old.startswith(stem + "-"):
            os.remove(os.path.join(os.path.dirname(exe), old))
    part = exe + ".part"
    r = subprocess.run(["c++", "-O2", "-std=c++17", "-w", "-I" + stb_dir(), source, "-o", part, "-lz"],
                       capture_output=True)
    if r.returncode != 0:
        raise SystemExit("build_assets: cannot compile %s:\n%s" % (source, r.stderr.decode(errors="replace")))
    os.replace(part, exe)
    return exe


def bleeder(out):
    """The edge-bleeding program."""
    return compiled(out, BLEED_SRC, "bleed_png")


def compress_one(path, tmp, palette):
    """Replaces the picture at `path` with its smallest form that looks the same; (name, error)."""
    name = os.path.basename(path)
    base = os.path.join(tmp, name[:-4])
    try:
        candidates = []
        quant, pal, opt = base + ".q.png", base + ".p.png", base + ".o.png"
        # 99: the palette would not reach the quality bar; the picture keeps its colours.
        r = subprocess.run(["pngquant", str(PALETTE_COLOURS), "--quality=80-100", "--speed", "3", "--strip",
                            "--force", "--output", quant, path], capture_output=True)
        if r.returncode == 0:
            # 3: the finished palette picture differs visibly; left out.
            r = subprocess.run([palette, path, quant, pal], capture_output=True)
            if r.returncode == 0:
                candidates.append(pal)
            elif r.returncode != 3:
                return name, "palette_png: " + r.stderr.decode(errors="replace").strip()
        elif r.returncode != 99:
            return name, "pngquant: " + r.stderr.decode(errors="replace").strip()
        subprocess.run(["optipng", "-quiet", "-o2", "-strip", "all", "-out", opt, path], check=True,
                       capture_output=True)
        candidates.append(opt)
        best = min(candidates, key=os.path.getsize)
        if os.path.getsize(best) < os.path.getsize(path):
            os.replace(best, path)
        for f in (quant, pal, opt):
            if os.path.exists(f):
                os.remove(f)
        return name, None
    except subprocess.CalledProcessError as e:
        return name, "%s: %s" % (" ".join(e.cmd[:2]), (e.stderr or b"").decode(errors="replace").strip())


def compress_pictures(out, jobs, quiet):
    """Every picture the folder ships, made smaller once (OUT/.compressed.json remembers what each
    became, so only a picture written anew is compressed again). Returns [(name, error)]."""
    record_path = os.path.join(out, COMPRESSED)
    record = read_record(record_path)
    key = sha("compress", read(PALETTE_SRC), str(PALETTE_COLOURS))
    names = sorted(n for n in os.listdir(out) if n.endswith(".png") and not n.startswith("."))
    todo = [n for n in names if record.get(n) != sha(key, read(os.path.join(out, n)))]
    failed = []
    if todo:
        palette = compiled(out, PALETTE_SRC, "palette_png")
        tmp = os.path.join(out, TMP, "compress")
        os.makedirs(tmp, exist_ok=True)
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, jobs)) as pool:
            for name, err in pool.map(compress_one, [os.path.join(out, n) for n in todo],
                                      [tmp] * len(todo), [palette] * len(todo)):
                if err:
                    failed.append((name, err))
                elif not quiet:
                    print("  compressed %s" % name)
    record = {n: sha(key, read(os.path.join(out, n))) for n in names
              if n not in dict(failed)}
    with open(record_path + ".new", "w") as fh:
        json.dump(record, fh, indent=0, sort_keys=True)
    os.replace(record_path + ".new", record_path)
    return failed


def read_atlas_table(src):
    """[(group, [pattern, ...])] from SRC/atlases.txt, in order; lines that start with a space go on."""
    path = os.path.join(src, ATLAS_TABLE)
    if not os.path.exists(path):
        return []
    groups = []
    for lineno, words in tables.entries(path, "build_assets"):
        if not re.fullmatch(r"[a-z0-9_]+", words[0]):
            raise SystemExit("build_assets: %s:%d: bad group name %r" % (path, lineno, words[0]))
        groups.append((words[0], words[1:]))
    return groups


def png_height(path):
    """A PNG's height from its header (0 if it has none)."""
    try:
        with open(path, "rb") as fh:
            head = fh.read(24)
        return int.from_bytes(head[20:24], "big") if head[12:16] == b"IHDR" else 0
    except OSError:
        return 0


def atlas_groups(table, pictures, height=lambda name: 0):
    """({group: [picture, ...]} in the order the table names them, {picture: its group}). A picture
    in two groups is refused, unless the later ones name it with a "+": a copy packed there too,
    for a scene that draws it among its own pictures."""
    owner, members = {}, {}
    for group, patterns in table:
        if group in members:
            raise SystemExit("build_assets: atlas group %s is named twice" % group)
        members[group] = []
        for pattern in patterns:
            copy = pattern.startswith("+")
            # The pictures of one pattern (the frames of an animation, say) have no order of their
            # own: the tallest first packs tightest.
            for name in sorted(sorted(pictures), key=lambda n: -height(n)):
                if name in members[group] or not fnmatch.fnmatchcase(name, pattern.lstrip("+")):
                    continue
                if not copy:
                    if name in owner:
                        raise SystemExit("build_assets: %s is in both atlas groups %s and %s"
                                         " (a + before the second makes it a copy)" % (name, owner[name], group))
                    owner[name] = group
                members[group].append(name)
    return {g: m for g, m in members.items() if m}, owner


def output_path(job, out, work):
    """Pictures are made into the work folder (the build ships them after); the rest into OUT."""
    return os.path.join(work if job.kind in PICTURE_KINDS else out, job.name)


def run_job(job, target, tmp, bleed=None):
    part = os.path.join(tmp, job.name)
    try:
        if job.kind == "svg_file":
            subprocess.run(["rsvg-convert", "-o", part, job.data], check=True, capture_output=True)
            subprocess.run([bleed, part], check=True, capture_output=True)
        elif job.kind == "svg_text":
            subprocess.run(["rsvg-convert", "-o", part], input=job.data.encode(), check=True, capture_output=True)
            subprocess.run([bleed, part], check=True, capture_output=True)
        elif job.kind == "copy":
            shutil.copyfile(job.data, part)
        elif job.kind == "sound":
            recipe, base = job.data
            soundlib.render(job.name, recipe, base, part, tmp)
        os.replace(part, target)
        return job.name, None
    except subprocess.CalledProcessError as e:
        return job.name, "%s: %s" % (" ".join(e.cmd[:2]), (e.stderr or b"").decode(errors="replace").strip())
    except Exception as e:  # report and go on with the other outputs
        return job.name, "%s: %s" % (type(e).__name__, e)


def pack_group(packer, work, out, group, names):
    """Runs the packer on one group: (group, its index lines, error)."""
    r = subprocess.run([packer, work, out, group, str(PAGE_SIDE)] + names, capture_output=True)
    if r.returncode != 0:
        return group, None, "pack_atlas: " + r.stderr.decode(errors="replace").strip()
    return group, r.stdout.decode(), None


def ship_pictures(src, out, work, jobs, rebuilt, quiet, nproc):
    """Packs the grouped pictures into atlas pages and copies the rest into OUT; writes the index.
    Returns [(what, error)] for what failed."""
    pictures = sorted(n for n, j in jobs.items()
                      if j.kind in PICTURE_KINDS and os.path.exists(os.path.join(work, n)))
    groups, owner = atlas_groups(read_atlas_table(src), pictures, lambda n: png_height(os.path.join(work, n)))
    stamp_path = os.path.join(out, ATLAS_STAMPS)
    stamps = read_record(stamp_path)
    pack_src = read(PACK_SRC)

    def fragment_path(group):
        return os.path.join(work, ("ungrouped" if group == "-" else group) + ".atlas")

    def pages_of(text):
        return [l.split()[1] for l in text.splitlines() if l.startswith("page ")]

    # Pictures in no group are shipped as they are, but for those with nothing in them, which the
    # game must know so it never draws them: the packer's group "-" finds them.
    ungrouped = [n for n in pictures if n not in owner and not any(n in m for m in groups.values())]
    if ungrouped:
        groups = dict(groups)
        groups["-"] = ungrouped
    fragments, todo, failed = {}, [], []
    for group, names in groups.items():
        key = sha("atlas", group, str(PAGE_SIDE), pack_src, *[n + "=" + jobs[n].key for n in names])
        try:
            with open(fragment_path(group)) as fh:
                text = fh.read()
        except OSError:
            text = None
        if text is not None and stamps.get(group) == key and all(
                os.path.exists(os.path.join(out, p)) for p in pages_of(text)):
            fragments[group] = text
        else:
            todo.append((group, names, key))
    if todo:
        packer = compiled(out, PACK_SRC, "pack_atlas")
        keys = {g: k for g, _, k in todo}
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, nproc)) as pool:
            for group, text, err in pool.map(lambda t: pack_group(packer, work, out, t[0], t[1]), todo):
                if err:
                    failed.append(("atlas " + group, err))
                    stamps.pop(group, None)
                    continue
                with open(fragment_path(group), "w") as fh:
                    fh.write(text)
                fragments[group] = text
                stamps[group] = keys[group]
                if not quiet and group != "-":
                    print("  packed atlas %s (%d pages)" % (group, len(pages_of(text))))
    for group in sorted(set(stamps) - set(groups)):
        del stamps[group]

    # What the atlases hold is not shipped as files; the rest is, and nothing else in OUT is a page.
    packed, loose = set(), set(pictures)
    for text in fragments.values():
        for line in text.splitlines():
            words = line.split()
            if words and words[0] == "pic":
                packed.add(words[1])
    loose -= packed
    pages = set(p for text in fragments.values() for p in pages_of(text))
    for name in sorted(loose):
        target = os.path.join(out, name)
        if name in rebuilt or not os.path.exists(target):
            shutil.copyfile(os.path.join(work, name), target + ".part")
            os.replace(target + ".part", target)
            if not quiet:
                print("  made %s" % name)
    for fn in os.listdir(out):
        if fn in packed or (fn.startswith("atlas_") and fn.endswith(".png") and fn not in pages):
            os.remove(os.path.join(out, fn))

    index = os.path.join(out, ATLAS_INDEX)
    lines = []
    for group in groups:
        for line in fragments.get(group, "").splitlines():
            words = line.split()
            if words[0] == "loose":
                continue
            # A copy: where the picture is too, for the scenes that draw it with that page.
            if words[0] == "pic" and owner.get(words[1], group) != group:
                line = "copy" + line[3:]
            # Each page says its scene: the groups named alike up to a "_" (service, service_use).
            if words[0] == "page":
                line += " " + group.split("_")[0]
            lines.append(line)
    if lines:
        text = "\n".join(["# Where each picture packed by the build is (tools/atlas/pack_atlas.cpp): its atlas page,",
                          "# the part of it that shows, and its own size."] + lines) + "\n"
        try:
            with open(index) as fh:
                same = fh.read() == text
        except OSError:
            same = False
        if not same:
            with open(index + ".part", "w") as fh:
                fh.write(text)
            os.replace(index + ".part", index)
    elif os.path.exists(index):
        os.remove(index)
    with open(stamp_path + ".new", "w") as fh:
        json.dump(stamps, fh, indent=0, sort_keys=True)
    os.replace(stamp_path + ".new", stamp_path)
    return failed


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--src", required=True, help="the assets/ source folder")
    ap.add_argument("--out", required=True, help="flat output folder")
    ap.add_argument("--work", help="where pictures are made before they are shipped (default: OUT.work)")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    ap.add_argument("--force", action="store_true", help="rebuild everything")
    ap.add_argument("--art", default=ART_DIR, help="folder of picture generators (default tools/art)")
    ap.add_argument("--quiet", action="store_true")
    args = ap.parse_args(argv)

    t0 = time.time()
    work = args.work or os.path.normpath(args.out) + ".work"
    os.makedirs(args.out, exist_ok=True)
    os.makedirs(work, exist_ok=True)
    tmp = os.path.join(args.out, TMP)
    os.makedirs(tmp, exist_ok=True)
    stamp_path = os.path.join(args.out, STAMPS)
    stamps = read_record(stamp_path)

    jobs = collect(args.src, args.art)
    missing_tools(jobs, stamps, args.force)

    # Outputs we made before whose source is gone.
    for name in sorted(set(stamps) - set(jobs)):
        for folder in (args.out, work):
            try:
                os.remove(os.path.join(folder, name))
            except FileNotFoundError:
                pass
        del stamps[name]

    todo = [j for j in jobs.values()
            if args.force or stamps.get(j.name) != j.key or not os.path.exists(output_path(j, args.out, work))]
    # Slow ones first so the pool stays busy to the end.
    todo.sort(key=lambda j: (j.kind != "sound", j.name))

    failed = []
    rebuilt = set()
    bleed = bleeder(args.out) if any(j.kind in PICTURE_KINDS for j in todo) else None
    if todo:
        with concurrent.futures.ProcessPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            futs = {pool.submit(run_job, j, output_path(j, args.out, work), tmp, bleed): j for j in todo}
            for fut in concurrent.futures.as_completed(futs):
                j = futs[fut]
                name, err = fut.result()
                if err:
                    failed.append((name, err))
                    stamps.pop(name, None)
                else:
                    stamps[name] = j.key
                    rebuilt.add(name)
                    # Pictures are said to be made as they are shipped.
                    if not args.quiet and j.kind not in PICTURE_KINDS:
                        print("  made %s" % name)
    with open(stamp_path + ".new", "w") as fh:
        json.dump(stamps, fh, indent=0, sort_keys=True)
    os.replace(stamp_path + ".new", stamp_path)
    failed += ship_pictures(args.src, args.out, work, jobs, rebuilt, args.quiet, args.jobs)
    if any(j.kind in PICTURE_KINDS for j in jobs.values()):
        failed += compress_pictures(args.out, args.jobs, args.quiet)
    shutil.rmtree(tmp, ignore_errors=True)

    for name, err in sorted(failed):
        print("build_assets: FAILED %s: %s" % (name, err), file=sys.stderr)
    print("build_assets: %d files, %d rebuilt, %d failed, %.1f s" % (
        len(jobs), len(todo) - len(failed), len(failed), time.time() - t0))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
