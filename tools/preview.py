#!/usr/bin/env python3
"""Compose a 1024x768 preview of a screen from built pictures, to look at the art without the game.

  preview.py --dir build/assets --out shot.png  bg_home.png:512,384  bus_1.png:445,380  play.png:612,224:1,0.5

Each item is FILE:X,Y[:AX,AY]: the picture's anchor (default centre) goes to design point (X, Y), y up.
A picture the build packed into an atlas is taken from the work folder beside DIR (DIR.work), where
every picture is a file of its own. Uses ImageMagick's convert.
"""

import argparse
import os
import struct
import subprocess


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("items", nargs="+")
    a = ap.parse_args()
    cmd = ["convert", "-size", "1024x768", "xc:#808080"]
    for it in a.items:
        parts = it.split(":")
        name, (x, y) = parts[0], map(float, parts[1].split(","))
        ax, ay = (map(float, parts[2].split(",")) if len(parts) > 2 else (0.5, 0.5))
        p = os.path.join(a.dir, name)
        if not os.path.exists(p):
            p = os.path.join(os.path.normpath(a.dir) + ".work", name)
        w, h = png_size(p)
        left = x - ax * w
        top = (768 - y) - (1 - ay) * h
        cmd += [p, "-geometry", "%+d%+d" % (round(left), round(top)), "-composite"]
    cmd.append(a.out)
    subprocess.run(cmd, check=True)


if __name__ == "__main__":
    main()
