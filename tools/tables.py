"""The plain tables the build reads (assets/atlases.txt, platform/web/packs.txt): one entry a line,
`#` starts a comment, and a line that starts with a space or a tab goes on with the entry above."""


def entries(path, who):
    """[(line number, words)] for each entry, in order, its continuation lines' words added on."""
    out = []
    with open(path, encoding="utf-8") as fh:
        for lineno, line in enumerate(fh, 1):
            text = line.split("#", 1)[0]
            if not text.strip():
                continue
            words = text.split()
            if text[0].isspace():
                if not out:
                    raise SystemExit("%s: %s:%d: a continuation with nothing above it" % (who, path, lineno))
                out[-1][1].extend(words)
            else:
                out.append((lineno, words))
    return out
