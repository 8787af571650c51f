#!/usr/bin/env python3
"""Finishes the web build's folder of static files (the site) as an app that installs and plays offline.

  site.py --site DIR [--assets BUILT_ASSETS] [--template platform/web/sw.js]

With --assets: the icons the asset build drew (web_*.png) go to DIR/icons/, and DIR/favicon.ico is
made from the small ones. Always: DIR/sw.js is written from the template with this build's
version and the list of every file in DIR (path, size, SHA-256), so the service worker caches
exactly this build, whatever files it has. The version is a hash of that list: a build that
changes nothing keeps its version, and any changed file gives a new one.
"""
import argparse
import hashlib
import json
import os
import shutil
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Built picture -> its place in the site.
ICONS = {
    "web_icon_192.png": "icons/icon_192.png",
    "web_icon_512.png": "icons/icon_512.png",
    "web_icon_maskable_512.png": "icons/icon_maskable_512.png",
    "web_icon_180.png": "icons/apple_touch_icon.png",
    "web_icon_32.png": "icons/icon_32.png",
    "web_turn.png": "icons/turn.png",
}
FAVICON_SIZES = ("web_icon_16.png", "web_icon_32.png", "web_icon_48.png")
WORKER = "sw.js"


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise SystemExit("site.py: not a PNG")
    return struct.unpack(">II", data[16:24])


def favicon(pngs):
    """An .ico holding the PNGs as they are (every browser of the last decade reads that)."""
    head = struct.pack("<HHH", 0, 1, len(pngs))
    entries, offset = b"", 6 + 16 * len(pngs)
    for data in pngs:
        w, h = png_size(data)
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return head + entries + b"".join(pngs)


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except OSError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".part", "wb") as f:
        f.write(data)
    os.replace(path + ".part", path)


def icons(site, assets):
    for src, dst in ICONS.items():
        with open(os.path.join(assets, src), "rb") as f:
            write_if_changed(os.path.join(site, dst), f.read())
    pngs = []
    for name in FAVICON_SIZES:
        with open(os.path.join(assets, name), "rb") as f:
            pngs.append(f.read())
    write_if_changed(os.path.join(site, "favicon.ico"), favicon(pngs))


def listing(site):
    """Every file of the site but the worker itself, in a fixed order."""
    files = []
    for root, dirs, names in os.walk(site):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(root, name), site).replace(os.sep, "/")
            if rel == WORKER or name.startswith(".") or name.endswith(".part"):
                continue
            with open(os.path.join(root, name), "rb") as f:
                data = f.read()
            files.append({"url": rel, "size": len(data), "sha256": hashlib.sha256(data).hexdigest()})
    return files


def worker(site, template):
    files = listing(site)
    version = hashlib.sha256(json.dumps(files, sort_keys=True).encode()).hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if "@VERSION@" not in text or "@FILES@" not in text:
        raise SystemExit("site.py: %s lacks @VERSION@ or @FILES@" % template)
    text = text.replace("@VERSION@", version).replace("@FILES@", json.dumps(files, indent=1))
    write_if_changed(os.path.join(site, WORKER), text.encode("utf-8"))
    return version, files


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--site", required=True)
    ap.add_argument("--assets")
    ap.add_argument("--template", default=os.path.join(HERE, "sw.js"))
    ap.add_argument("--quiet", action="store_true")
    a = ap.parse_args(argv)
    if a.assets:
        icons(a.site, a.assets)
    version, files = worker(a.site, a.template)
    if not a.quiet:
        print("site: build %s, %d files, %.1f MB" % (version, len(files), sum(f["size"] for f in files) / 1e6))
    return 0


if __name__ == "__main__":
    sys.exit(main())
