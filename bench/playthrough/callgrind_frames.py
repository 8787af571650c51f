#!/usr/bin/env python3
"""Instruction counts per frame from a callgrind run of frame_costs (see frame_costs.cpp).

    callgrind_frames.py DIR        DIR holds cg.out.* dumps and frames.txt (frame_costs' output)

Prints, for the game thread:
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
    """{(kind, frame): Ir} for the game thread, and the worker threads' total."""
    main, workers, decoding = {}, 0, set()
    for path in glob.glob(os.path.join(folder, "cg.out*")):
        m = re.search(r"(?:\.(\d+))?-(\d+)$", path)
        if not m:
            continue
        thread = int(m.group(2))
        label, total, decodes = None, 0, False
        with open(path, errors="replace") as fh:
            for line in fh:
                if line.startswith("desc: Trigger: Client Request: "):
                    label = line[len("desc: Trigger: Client Request: "):].strip()
                elif line.startswith("summary:"):
                    total = int(line.split()[1])
                elif "loadPng" in line and ("fn=" in line):
                    decodes = True
        if thread != 1:
            workers += total
            continue
        if label:
            parts = label.split()
            key = (parts[0], int(parts[1])) if len(parts) == 2 and parts[1].isdigit() else (label, 0)
            main[key] = main.get(key, 0) + total
            if decodes:
                decoding.add(key)
    return main, workers, decoding


def frames(folder):
    out = {}
    with open(os.path.join(folder, "frames.txt")) as fh:
        for line in fh:
            if line.startswith("#"):
                continue
            f = line.split()
            out[int(f[0])] = {"scene": f[1], "quads": int(f[4]), "batches": int(f[5]), "runs": int(f[6]),
                              "pending": int(f[7]), "systems": int(f[8]) if len(f) > 9 else 0, "note": f[-1]}
    return out


def m(ir):
    return "%.2f M" % (ir / 1e6)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "."
    ir, workers, decoding = dumps(folder)
    fr = frames(folder)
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
    print("decoding threads, whole run: %s" % m(workers))


if __name__ == "__main__":
    main()
