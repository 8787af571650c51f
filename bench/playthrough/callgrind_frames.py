#!/usr/bin/env python3
"""Instruction counts per frame from a callgrind run of frame_costs (see frame_costs.cpp).

    callgrind_frames.py DIR        DIR holds cg.out.* dumps and frames.txt (frame_costs' output)
    callgrind_frames.py --frames FILE   only what frames.txt says (a native run)

Prints what frames.txt says of every frame: screens filled, draw calls at rest and at most, uploads
and the sound files the game thread decoded itself. Then, for the game thread:
  * each scene's first drawn frame against the frame after it (draw part, software renderer);
  * every frame that shows a picture for the first time (animation frames) against the frame
    after it, the worst per scene;
  * every frame a particle burst starts in: its update against the frame before, its draw
    against the frame after;
  * the heaviest update parts of the run (everything but the renderer: input, timers, actions,
    particles, preloading and uploading, building the draw list);
  * draw calls (batches) against the runs of distinct textures on screen, per scene;
the frame parts in which the game thread decoded a picture itself (a picture needed before its
worker was done), and the instructions the decoding threads ran in all.
"""
import glob
import os
import re
import sys
from collections import defaultdict


def dumps(folder):
    """{(kind, frame): Ir} for the game thread, the worker threads' total, and the frame parts in
    which the game thread decoded a picture or a sound file itself."""
    main, workers, decoding, sounds = {}, 0, set(), set()
    for path in glob.glob(os.path.join(folder, "cg.out*")):
        m = re.search(r"(?:\.(\d+))?-(\d+)$", path)
        if not m:
            continue
        thread = int(m.group(2))
        label, total, decodes, sound = None, 0, False, False
        with open(path, errors="replace") as fh:
            for line in fh:
                if line.startswith("desc: Trigger: Client Request: "):
                    label = line[len("desc: Trigger: Client Request: "):].strip()
                elif line.startswith("summary:"):
                    total = int(line.split()[1])
                elif "fn=" in line and "loadPng" in line:
                    decodes = True
                elif "fn=" in line and "Mix_LoadWAV" in line:
                    sound = True
        if thread != 1:
            workers += total
            continue
        if label:
            parts = label.split()
            key = (parts[0], int(parts[1])) if len(parts) == 2 and parts[1].isdigit() else (label, 0)
            main[key] = main.get(key, 0) + total
            if decodes:
                decoding.add(key)
            if sound:
                sounds.add(key)
    return main, workers, decoding, sounds


def frames(path):
    """{frame: its columns}, by the names in the header line."""
    out, names = {}, None
    with open(path) as fh:
        for line in fh:
            f = line.split()
            if line.startswith("# frame "):
                names = f[1:]
                continue
            if line.startswith("#") or not names or len(f) != len(names):
                continue
            row = dict(zip(names, f))
            for k, v in row.items():
                if k not in ("scene", "note"):
                    row[k] = float(v) if "." in v else int(v)
            row["batches"] = row.get("draw_calls", row.get("batches", 0))
            row["runs"] = row.get("onscreen_runs", 0)
            row["pending"] = row.get("preloads_pending", 0)
            row["systems"] = row.get("live_particle_systems", 0)
            out[row["frame"]] = row
    return out


def per_frame(fr):
    """What every frame drew and did (the issue's targets are on these)."""
    filled = [r["screens_filled"] for r in fr.values() if "screens_filled" in r]
    if filled:
        print("screens filled a frame: mean %.2f, most %.2f, frames over 2.5: %d of %d" % (
            sum(filled) / len(filled), max(filled), sum(1 for f in filled if f > 2.5), len(filled)))
    # At rest: half a second (30 frames) or more with the same draw calls in one scene.
    rest, most = defaultdict(int), defaultdict(int)
    order = sorted(fr)
    i = 0
    while i < len(order):
        j = i
        while j < len(order) and fr[order[j]]["scene"] == fr[order[i]]["scene"] and \
                fr[order[j]]["batches"] == fr[order[i]]["batches"]:
            j += 1
        s = fr[order[i]]["scene"]
        most[s] = max(most[s], fr[order[i]]["batches"])
        if j - i >= 30:
            rest[s] = max(rest[s], fr[order[i]]["batches"])
        i = j
    print("draw calls per scene, most at rest (half a second unchanged) / most in any frame:")
    for s in sorted(most):
        print("  %-16s %2d / %2d" % (s, rest.get(s, 0), most[s]))
    if any("uploads" in r for r in fr.values()):
        print("upload calls: %d in %d frames; sound files the game thread decoded: %d" % (
            sum(r["uploads"] for r in fr.values()), sum(1 for r in fr.values() if r["uploads"]),
            sum(r["decodes_here"] for r in fr.values())))


def m(ir):
    return "%.2f M" % (ir / 1e6)


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--frames":
        per_frame(frames(sys.argv[2]))
        return
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    ir, workers, decoding, sounds = dumps(folder)
    fr = frames(os.path.join(folder, "frames.txt"))
    per_frame(fr)
    print()
    draw = {f: v for (k, f), v in ir.items() if k == "draw"}
    update = {f: v for (k, f), v in ir.items() if k == "update"}

    print("launch (game start to the first scene built, its pictures ready): %s" % m(ir.get(("launch", 0), 0)))
    print("\nscene first drawn frame vs the frame after it (draw, software renderer):")
    for f in sorted(fr):
        if fr[f]["note"] == "first" and f in draw and f + 1 in draw:
            print("  %-16s frame %5d: %s vs %s = %.2f x   (update of that frame %s)" % (
                fr[f]["scene"], f, m(draw[f]), m(draw[f + 1]), draw[f] / max(1, draw[f + 1]), m(update.get(f, 0))))

    print("\nframes showing a picture for the first time vs the frame after (draw), worst per scene:")
    worst = {}
    for f in sorted(fr):
        if fr[f]["note"] == "new-picture" and f in draw and f + 1 in draw:
            r = draw[f] / max(1, draw[f + 1])
            s = fr[f]["scene"]
            if s not in worst or r > worst[s][0]:
                worst[s] = (r, f)
    for s, (r, f) in sorted(worst.items()):
        print("  %-16s %.2f x at frame %d (%s vs %s)" % (s, r, f, m(draw[f]), m(draw[f + 1])))

    print("\nbursts: the frame a burst starts in vs the frame before it (update) and the frame after it (draw),")
    print("worst per scene:")
    worst = {}
    for f in sorted(fr):
        if fr[f]["note"] == "burst" and f in update and f - 1 in update and f in draw and f + 1 in draw:
            ru = update[f] / max(1, update[f - 1])
            rd = draw[f] / max(1, draw[f + 1])
            s = fr[f]["scene"]
            total = (update[f] + draw[f]) / max(1, update[f - 1] + draw[f + 1])
            if s not in worst or total > worst[s][0]:
                worst[s] = (total, f, ru, rd)
    for s, (total, f, ru, rd) in sorted(worst.items()):
        print("  %-16s frame %5d: update %s vs %s before; draw %s vs %s after; whole frame %.2f x" % (
            s, f, m(update[f]), m(update[f - 1]), m(draw[f]), m(draw[f + 1]), total))

    print("\nheaviest update parts (game thread, everything but the renderer):")
    for f, v in sorted(update.items(), key=lambda kv: -kv[1])[:8]:
        info = fr.get(f, {})
        print("  frame %5d %-16s %s   (pictures still on their way after it: %s)" % (
            f, info.get("scene", "?"), m(v), info.get("pending", "?")))
    print("  frames over 4 M: %d of %d" % (sum(1 for v in update.values() if v > 4e6), len(update)))

    print("\ndraw calls (batches) vs runs of distinct textures on screen, per scene:")
    per = defaultdict(lambda: [0, 0, 0, 0])
    for f, info in fr.items():
        p = per[info["scene"]]
        p[0] += 1
        p[1] += info["batches"] != info["runs"]
        p[2] = max(p[2], info["batches"])
        p[3] = max(p[3], info["quads"])
    for s, (n, differ, most, quads) in sorted(per.items()):
        print("  %-16s %5d frames, %d where they differ; at most %d draw calls, %d quads" % (s, n, differ, most, quads))

    print("\nparts where the game thread itself decoded a picture: %s" % (
        ", ".join("%s %d" % k for k in sorted(decoding, key=lambda k: k[1])) or "none"))
    print("parts where the game thread itself decoded a sound file: %s" % (
        ", ".join("%s %d" % k for k in sorted(sounds, key=lambda k: k[1])) or "none"))
    print("decoding threads, whole run: %s" % m(workers))


if __name__ == "__main__":
    main()
