#!/usr/bin/env python3
"""Packs the game's built files into the pieces the browser downloads (platform/web/packs.txt).

  pack.py --assets BUILT_ASSETS --site DIR [--table packs.txt]

Writes DIR/packs/NAME-HASH.pack (the piece's files one after another; the name carries a hash of
the bytes, so a browser never takes a piece of another build from its cache) and DIR/packs.js,
which tells the page each piece's address, size, the pieces it needs first and where each file
lies in it. The asset build's own records and tools (names starting with a dot) and the page's
icons (web_*.png) are no part of the game. Every other file must be in a piece: one in none
stops the build, naming it.
"""
import argparse
import fnmatch
import hashlib
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def read_table(path):
    """[(name, needs, patterns)] in order."""
    pieces = []
    with open(path, encoding="utf-8") as fh:
        for lineno, line in enumerate(fh, 1):
            text = line.split("#", 1)[0]
            if not text.strip():
                continue
            words = text.split()
            if text[0].isspace():
                if not pieces:
                    raise SystemExit("pack.py: %s:%d: a continuation with no piece" % (path, lineno))
                pieces[-1][2].extend(words)
                continue
            name, rest, needs = words[0], words[1:], []
            if rest[:1] == ["needs"]:
                needs, rest = [rest[1]], rest[2:]
            known = [p[0] for p in pieces]
            for n in needs:
                if n not in known:
                    raise SystemExit("pack.py: %s:%d: %s needs %s, which is not an earlier piece" % (path, lineno, name, n))
            pieces.append((name, needs, rest))
    return pieces


def shipped(assets):
    return sorted(n for n in os.listdir(assets)
                  if not n.startswith(".") and not n.startswith("web_") and os.path.isfile(os.path.join(assets, n)))


def assign(pieces, names):
    """{piece: [file, ...]} (each file in the first piece that names it), and the files in none."""
    out = {name: [] for name, _, _ in pieces}
    lost = []
    for n in names:
        for name, _, patterns in pieces:
            if any(fnmatch.fnmatchcase(n, p) for p in patterns):
                out[name].append(n)
                break
        else:
            lost.append(n)
    return out, lost


def write_if_changed(path, data):
    try:
        with open(path, "rb") as fh:
            if fh.read() == data:
                return
    except OSError:
        pass
    with open(path + ".part", "wb") as fh:
        fh.write(data)
    os.replace(path + ".part", path)


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--assets", required=True)
    ap.add_argument("--site", required=True)
    ap.add_argument("--table", default=os.path.join(HERE, "packs.txt"))
    a = ap.parse_args(argv)
    pieces = read_table(a.table)
    files, lost = assign(pieces, shipped(a.assets))
    if lost:
        raise SystemExit("pack.py: in no piece of %s: %s" % (a.table, " ".join(lost)))
    folder = os.path.join(a.site, "packs")
    os.makedirs(folder, exist_ok=True)
    index, keep = [], set()
    for name, needs, _ in pieces:
        blob, entries = bytearray(), []
        for n in files[name]:
            with open(os.path.join(a.assets, n), "rb") as fh:
                data = fh.read()
            entries.append([n, len(blob), len(data)])
            blob += data
        url = "packs/%s-%s.pack" % (name, hashlib.sha256(blob).hexdigest()[:12])
        write_if_changed(os.path.join(a.site, url), bytes(blob))
        keep.add(os.path.basename(url))
        index.append({"name": name, "url": url, "size": len(blob), "needs": needs, "files": entries})
    for old in os.listdir(folder):
        if old not in keep:
            os.remove(os.path.join(folder, old))
    text = ("// The pieces the game's files come down in, in order (written by platform/web/pack.py).\n"
            "var snowbusPacks = %s;\n" % json.dumps(index, separators=(",", ":")))
    write_if_changed(os.path.join(a.site, "packs.js"), text.encode("utf-8"))
    print("pack: " + ", ".join("%s %.0f KB" % (p["name"], p["size"] / 1024.0) for p in index))
    return 0


if __name__ == "__main__":
    sys.exit(main())
