#!/usr/bin/env python3
"""Draw a particle property list at a few moments, to look at a burst without the game.

  particle_preview.py assets/particles/fw_0.plist --out fw0.png [--times 0.2,0.6,1.2] [--bg "#1B2A5C"]

Follows the engine's rules (emission rate = maxParticles / particleLifespan, gravity and radial
modes, colour and size eased linearly over each particle's life). Each moment is one 512x512 panel
centred on the emitter, y up; panels are joined left to right (ImageMagick's convert and rsvg-convert).
"""

import argparse
import math
import os
import plistlib
import random
import subprocess
import tempfile


def simulate(d, t_end, dt=1 / 60.0, seed=1):
    rnd = random.Random(seed)

    def r11():
        return rnd.uniform(-1, 1)

    life = d["particleLifespan"]
    rate = d["maxParticles"] / life if life > 0 else d["maxParticles"]
    parts = []
    counter = 0.0
    elapsed = 0.0
    active = True
    t = 0.0
    while t < t_end - 1e-9:
        if active:
            if len(parts) < d["maxParticles"]:
                counter += dt
            while len(parts) < d["maxParticles"] and counter > 1 / rate:
                counter -= 1 / rate
                p = {}
                p["x"] = d["sourcePositionx"] + d["sourcePositionVariancex"] * r11()
                p["y"] = d["sourcePositiony"] + d["sourcePositionVariancey"] * r11()
                p["ox"], p["oy"] = p["x"], p["y"]
                p["life"] = p["life0"] = max(0.0, life + d["particleLifespanVariance"] * r11())
                inv = 1 / p["life"] if p["life"] > 0 else 0
                s = [min(1, max(0, d["startColor" + c] + d["startColorVariance" + c] * r11()))
                     for c in ("Red", "Green", "Blue", "Alpha")]
                e = [min(1, max(0, d["finishColor" + c] + d["finishColorVariance" + c] * r11()))
                     for c in ("Red", "Green", "Blue", "Alpha")]
                p["col"], p["dcol"] = s, [(b - a) * inv for a, b in zip(s, e)]
                ss = max(0, d["startParticleSize"] + d["startParticleSizeVariance"] * r11())
                es = max(0, d["finishParticleSize"] + d["finishParticleSizeVariance"] * r11())
                p["size"], p["dsize"] = ss, (0 if d["finishParticleSize"] == -1 else (es - ss) * inv)
                a = math.radians(d["angle"] + d["angleVariance"] * r11())
                if d["emitterType"] == 0:
                    sp = d["speed"] + d["speedVariance"] * r11()
                    p["vx"], p["vy"] = math.cos(a) * sp, math.sin(a) * sp
                    p["ra"] = d["radialAcceleration"] + d["radialAccelVariance"] * r11()
                    p["ta"] = d["tangentialAcceleration"] + d["tangentialAccelVariance"] * r11()
                else:
                    r0 = d["maxRadius"] + d["maxRadiusVariance"] * r11()
                    r1 = d["minRadius"]
                    p["rad"], p["drad"], p["ang"] = r0, (r1 - r0) * inv, a
                    p["dps"] = math.radians(d["rotatePerSecond"] + d["rotatePerSecondVariance"] * r11())
                    p["x"], p["y"] = p["ox"] + math.cos(a) * r0, p["oy"] + math.sin(a) * r0
                parts.append(p)
            if len(parts) >= d["maxParticles"]:
                counter = 0
            elapsed += dt
            if d["duration"] >= 0 and elapsed > d["duration"]:
                active = False
        alive = []
        for p in parts:
            p["life"] -= dt
            if p["life"] <= 0:
                continue
            if d["emitterType"] == 0:
                ox, oy = p["x"] - d["sourcePositionx"], p["y"] - d["sourcePositiony"]
                n = math.hypot(ox, oy)
                rx, ry = (ox / n, oy / n) if n > 0 else (0, 0)
                ax = rx * p["ra"] - ry * p["ta"] + d["gravityx"]
                ay = ry * p["ra"] + rx * p["ta"] + d["gravityy"]
                p["vx"] += ax * dt
                p["vy"] += ay * dt
                p["x"] += p["vx"] * dt
                p["y"] += p["vy"] * dt
            else:
                p["ang"] += p["dps"] * dt
                p["rad"] += p["drad"] * dt
                p["x"] = p["ox"] + math.cos(p["ang"]) * p["rad"]
                p["y"] = p["oy"] + math.sin(p["ang"]) * p["rad"]
            p["col"] = [c + dc * dt for c, dc in zip(p["col"], p["dcol"])]
            p["size"] = max(0, p["size"] + p["dsize"] * dt)
            alive.append(p)
        parts = alive
        t += dt
    return parts


def panel_svg(parts, size, bg, label):
    h = size / 2
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d">' % (size, size),
           '<defs><radialGradient id="g"><stop offset="0" stop-color="#fff"/><stop offset="1" stop-color="#fff" stop-opacity="0"/></radialGradient></defs>',
           '<rect width="%d" height="%d" fill="%s"/>' % (size, size, bg)]
    for p in parts:
        r, g, b, a = [min(1, max(0, c)) for c in p["col"]]
        col = "#%02x%02x%02x" % (int(r * 255), int(g * 255), int(b * 255))
        out.append('<circle cx="%.1f" cy="%.1f" r="%.1f" fill="%s" opacity="%.2f"/>' % (
            h + p["x"], h - p["y"], max(0.5, p["size"] / 2), col, a))
    out.append('<text x="8" y="20" font-family="DejaVu Sans" font-size="14" fill="#fff">%s</text></svg>' % label)
    return "".join(out)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("plist")
    ap.add_argument("--out", required=True)
    ap.add_argument("--times", default="0.2,0.5,1.0,1.6")
    ap.add_argument("--size", type=int, default=512)
    ap.add_argument("--bg", default="#1B2A5C")
    a = ap.parse_args()
    with open(a.plist, "rb") as fh:
        d = plistlib.load(fh)
    pngs = []
    with tempfile.TemporaryDirectory() as tmp:
        for i, t in enumerate(float(x) for x in a.times.split(",")):
            parts = simulate(d, t)
            svg = panel_svg(parts, a.size, a.bg, "%s  t=%.1fs  %d" % (os.path.basename(a.plist), t, len(parts)))
            png = os.path.join(tmp, "%d.png" % i)
            subprocess.run(["rsvg-convert", "-o", png], input=svg.encode(), check=True)
            pngs.append(png)
        subprocess.run(["convert"] + pngs + ["+append", a.out], check=True)


if __name__ == "__main__":
    main()
