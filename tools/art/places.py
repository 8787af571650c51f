"""The four destinations: buildings and their signs for the town map, and the big ones for the ride.

A building is drawn in a 240x210 box; its sign is a separate picture that the game puts on the
facade (map: 80-98 points above the building's centre). The blinking copy "_2" is the same sign
with its bulbs lit, drawn over the steady one.
"""

from common import (INK, OUT, OUT_S, WHITE, SNOW, GREEN, GREEN_D, RED, RED_D, BLUE, BLUE_D, YELLOW,
                    ORANGE, ORANGE_D, PINK, PINK_D, GOLD, GREY, GREY_D, DARK, GLASS, BROWN, BROWN_D,
                    f, rect, circle, ellipse, path, line, group, doc, twinkle, highlight, shadow)

KINDS = ["giftshop", "busstop", "bodyshop", "servicecenter"]
BW, BH = 240, 210


def snow_roof(x0, x1, y, depth=14):
    d = "M%s,%s " % (f(x0 - 6), f(y + 4))
    n = 5
    for i in range(n):
        a = x0 - 6 + (x1 - x0 + 12) * (i + 0.5) / n
        b = x0 - 6 + (x1 - x0 + 12) * (i + 1) / n
        d += "Q%s,%s %s,%s " % (f(a), f(y - depth), f(b), f(y + 4))
    d += "Q%s,%s %s,%s Z" % (f((x0 + x1) / 2), f(y + 14), f(x0 - 6), f(y + 4))
    return path(d, SNOW, sw=OUT_S)


def gift_icon(cx, cy, s, col=RED, ribbon=GOLD):
    g = rect(-26, -14, 52, 40, col, r=5, sw=3) + rect(-30, -24, 60, 14, col, r=4, sw=3)
    g += rect(-5, -24, 10, 50, ribbon, stroke=None) + rect(-5, -24, 10, 50, "none", sw=2)
    g += path("M0,-24 q-22,-22 -24,-6 q0,8 24,6 q22,2 24,-6 q-2,-16 -24,6 Z", ribbon, sw=3)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def building(kind):
    """The building in its 240x210 box, ground at y 200."""
    g = shadow(120, 200, 112, 10)
    if kind == "giftshop":
        g += rect(18, 60, 204, 140, "#FFD0E6", r=8)
        g += rect(12, 34, 216, 34, PINK, r=10)               # sign band
        # Striped awning.
        for i in range(8):
            c = RED if i % 2 == 0 else WHITE
            g += path("M%d,80 h26 l-2,26 q-11,10 -22,0 Z" % (16 + i * 26), c, sw=3)
        g += rect(30, 116, 100, 70, GLASS, r=6, sw=OUT_S)
        g += gift_icon(58, 160, 0.6, col=GREEN) + gift_icon(100, 164, 0.5, col=BLUE, ribbon=RED)
        g += highlight(38, 122, 30, 8)
        g += rect(150, 112, 56, 88, RED_D, r=8, sw=OUT_S)
        g += rect(158, 122, 40, 34, GLASS, r=5, sw=3) + circle(196, 166, 4, GOLD, stroke=None)
        g += snow_roof(14, 226, 34)
    elif kind == "busstop":
        g += rect(30, 44, 12, 156, GREY_D, r=5)              # shelter posts
        g += rect(178, 44, 12, 156, GREY_D, r=5)
        g += rect(40, 70, 140, 100, GLASS, r=6, sw=OUT_S, extra='opacity="0.8"')
        g += highlight(52, 78, 40, 10)
        g += path("M14,56 Q110,24 206,56 L206,70 H14 Z", BLUE, sw=OUT)
        g += rect(14, 26, 196, 32, BLUE_D, r=10)             # sign band
        g += rect(52, 150, 116, 14, BROWN, r=5, sw=OUT_S)    # bench
        g += rect(60, 164, 8, 30, BROWN_D, r=3, sw=2) + rect(152, 164, 8, 30, BROWN_D, r=3, sw=2)
        g += rect(211, 60, 8, 140, GREY, r=4, sw=3)          # pole with a round sign
        g += circle(215, 64, 20, YELLOW, sw=OUT_S) + circle(215, 64, 12, "none", stroke=WHITE, sw=3)
        g += snow_roof(14, 210, 26)
    elif kind == "bodyshop":
        g += rect(16, 56, 208, 144, "#FFE0B0", r=8)
        g += rect(10, 24, 220, 38, ORANGE, r=10)             # sign band
        g += rect(40, 82, 160, 118, GREY, r=8, sw=OUT_S)     # roll-up door
        for y in range(96, 196, 16):
            g += line(44, y, 196, y, stroke=GREY_D, sw=3)
        for i, c in enumerate((RED, BLUE, GREEN)):
            g += path("M%d,200 q6,-26 24,-30 q18,4 22,30 Z" % (60 + i * 44), c, sw=3)
        g += snow_roof(10, 230, 24)
    else:
        g += rect(16, 60, 208, 140, "#C8F0C0", r=8)
        g += rect(10, 32, 220, 34, GREEN, r=10)              # sign band
        g += rect(28, 84, 120, 116, "#7D92B5", r=8, sw=OUT_S)
        g += rect(36, 92, 104, 40, GLASS, r=5, sw=3)
        for y in range(140, 196, 14):
            g += line(32, y, 144, y, stroke="#5E759A", sw=3)
        for k, y in enumerate((178, 156, 134)):             # a stack of tyres
            g += ellipse(190, y, 26, 12, DARK, sw=OUT_S) + ellipse(190, y, 10, 4, GREY_D, stroke=None)
        g += snow_roof(10, 230, 32)
    return g


def sign(kind, lit):
    """A sign board with a picture and a row of bulbs; lit=True is the blinking copy."""
    w, h = 150, 64
    cols = {"giftshop": (PINK, PINK_D), "busstop": (BLUE, BLUE_D), "bodyshop": (ORANGE, ORANGE_D),
            "servicecenter": (GREEN, GREEN_D)}
    col, shade = cols[kind]
    g = rect(4, 6, w - 8, h - 10, shade, r=14) + rect(4, 4, w - 8, h - 12, "#FFFDF5", r=14, sw=OUT_S)
    # Picture.
    if kind == "giftshop":
        g += gift_icon(75, 32, 0.62, col=RED)
    elif kind == "busstop":
        g += rect(48, 14, 56, 28, YELLOW, r=8, sw=3) + rect(54, 19, 14, 11, GLASS, r=2, sw=2) + \
            rect(72, 19, 14, 11, GLASS, r=2, sw=2) + rect(90, 19, 10, 11, GLASS, r=2, sw=2)
        g += circle(60, 44, 6, DARK, sw=2) + circle(92, 44, 6, DARK, sw=2)
    elif kind == "bodyshop":
        g += rect(62, 18, 26, 34, RED, r=6, sw=3) + rect(68, 10, 14, 9, GREY, r=2, sw=2)
        for i, c in enumerate((GOLD, BLUE, GREEN)):
            g += circle(98 + i * 8, 22 + i * 6, 4, c, stroke=None)
        g += rect(66, 26, 18, 10, WHITE, r=3, stroke=None, extra='opacity="0.6"')
    else:
        gear = ""
        for i in range(8):
            a = i * 45
            gear += rect(-4, -20, 8, 10, GREY, r=1, sw=2, extra='transform="rotate(%d)"' % a)
        gear += circle(0, 0, 15, GREY, sw=3) + circle(0, 0, 6, "#FFFDF5", sw=2)
        g += group(gear, "translate(62,32)")
        wrench = rect(-5, -2, 10, 32, GREY, r=5, sw=2.5)
        wrench += circle(0, -8, 12, GREY, sw=2.5)
        wrench += rect(-4.5, -24, 9, 14, "#FFFDF5", r=2, stroke=None)   # the open jaw
        wrench += path("M-4.5,-14 V-21 M4.5,-14 V-21", "none", stroke=INK, sw=2.5)
        g += group(wrench, "translate(98,34) rotate(40)")
    # Bulbs along the edge.
    for i in range(7):
        x = 16 + i * 19.6
        on = lit if i % 2 == 0 else not lit
        c = "#FFF06A" if on else "#D5D9E2"
        g += circle(x, 58, 4.5, c, sw=1.5)
        if on:
            g += '<circle cx="%s" cy="58" r="9" fill="#FFF06A" opacity="0.35"/>' % f(x)
    if lit:
        g += twinkle(18, 14, 10, fill=GOLD) + twinkle(134, 16, 8, fill=GOLD)
    return g, w, h


def items():
    out = []
    for kind in KINDS:
        out.append(("%s.png" % kind, doc(BW, BH, building(kind))))
        big = 1.5
        out.append(("%s2.png" % kind, doc(int(BW * big), int(BH * big),
                                          group(building(kind), "scale(%s)" % big))))
        for lit in (False, True):
            g, w, h = sign(kind, lit)
            n = 2 if lit else 1
            out.append(("%s_%d.png" % (kind, n), doc(w, h, g)))
            s = 1.5
            out.append(("%s2_%d.png" % (kind, n), doc(int(w * s), int(h * s), group(g, "scale(%s)" % s))))
    return out
