#!/usr/bin/env python3
"""Compiles one source of a layered library and refuses it when the compiler reached a file its
layer may not use. The compiler is the judge: its dependency file lists every header it actually
opened, however the include was written ("../giftshop/GiftLayer2.h", a header of app/ that
includes a scene, a .inl file).

Dependencies point one way (game -> scenes -> app -> engine):
  app/         may not reach scenes/, game/, platform/ nor engine/backends/
  scenes/X/    may not reach another scene folder, game/, platform/ nor engine/backends/

Used as the compiler launcher of those libraries (tools/layers.cmake):
  check_layers.py --root TREE --folder app -- c++ ... -MD -MF x.o.d -o x.o -c x.cpp
On a refusal the object file is removed, so the next build tries again.
"""
import argparse
import os
import subprocess
import sys

RULES_TEXT = "dependencies point one way: game -> scenes -> app -> engine"


def forbidden(folder, rel):
    """Why `folder` (app or scenes/X) may not reach the tree file `rel`, or None."""
    parts = rel.split("/")
    if parts[0] in ("game", "platform"):
        return "%s/ is above %s/" % (parts[0], folder)
    if parts[:2] == ["engine", "backends"]:
        return "the engine's backends belong to the hosts"
    if parts[0] == "scenes":
        if folder == "app":
            return "app/ includes no scene"
        own = folder.split("/")[1]
        if len(parts) > 2 and parts[1] != own:
            return "no scene folder includes another"
    return None


def depfile_paths(text):
    """The prerequisites of a make rule as a compiler writes it (escaped spaces, continuations)."""
    text = text.replace("\\\r\n", " ").replace("\\\n", " ")
    rule = text.split(": ", 1)[1] if ": " in text else text.split(":", 1)[-1]
    paths, word, i = [], "", 0
    while i < len(rule):
        ch = rule[i]
        if ch == "\\" and i + 1 < len(rule) and rule[i + 1] in " #":
            word += rule[i + 1]
            i += 2
            continue
        if ch == "$" and i + 1 < len(rule) and rule[i + 1] == "$":
            word += "$"
            i += 2
            continue
        if ch.isspace():
            if word:
                paths.append(word)
            word = ""
        else:
            word += ch
        i += 1
    if word:
        paths.append(word)
    return paths


def value_after(args, flag):
    for i, a in enumerate(args[:-1]):
        if a == flag:
            return args[i + 1]
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    opts = parser.parse_args()
    command = opts.command[1:] if opts.command[:1] == ["--"] else opts.command
    if not command:
        parser.error("no compiler command")

    obj = value_after(command, "-o")
    depfile = value_after(command, "-MF")
    own_depfile = depfile is None and obj is not None
    if own_depfile:
        # A generator that asks for no dependency file: ask for one of our own.
        depfile = obj + ".layers.d"
        command = command + ["-MD", "-MF", depfile]
    code = subprocess.call(command)
    if code != 0 or depfile is None:
        return code

    root = os.path.realpath(opts.root)
    source = value_after(command, "-c") or "?"
    try:
        with open(depfile, encoding="utf-8", errors="surrogateescape") as f:
            deps = depfile_paths(f.read())
    except OSError as err:
        print("check_layers: cannot read the compiler's dependency file %s: %s" % (depfile, err),
              file=sys.stderr)
        return 1
    finally:
        if own_depfile and os.path.exists(depfile):
            os.remove(depfile)

    wrong = []
    for dep in deps:
        if dep.endswith(":"):  # a rule of its own (-MP), not a prerequisite
            continue
        path = os.path.realpath(dep)
        rel = os.path.relpath(path, root)
        if rel.startswith(".."):
            continue
        why = forbidden(opts.folder, rel.replace(os.sep, "/"))
        if why:
            wrong.append((rel, why))
    if not wrong:
        return 0
    shown = os.path.relpath(os.path.realpath(source), root)
    for rel, why in wrong:
        print("%s reaches %s (%s; %s)" % (shown, rel, why, RULES_TEXT), file=sys.stderr)
    if obj and os.path.exists(obj):
        os.remove(obj)
    return 1


if __name__ == "__main__":
    sys.exit(main())
