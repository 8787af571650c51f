"""The bus stop: the snowy street, the shelter with its marks, garbage, bench, bin, the four tools,
the bench close-up, the decorations and the progress bar.

Most pictures sit on the shelter at fixed design points, so they are drawn with a Frame that turns
design points (y up) into the picture's own pixels. Pictures the child drags or rubs are sized for
their touch: the tools' boxes decide what they clean, the marks' boxes what can be rubbed.
"""

import math

import scenery
import ui
from common import (INK, OUT, OUT_S, WHITE, SNOW, SNOW_D, RED, RED_D, BLUE, BLUE_D, GREEN, GREEN_D,
                    YELLOW, YELLOW_D, ORANGE, ORANGE_D, PURPLE, PURPLE_D, PINK, PINK_D, TEAL, TEAL_D,
                    GOLD, GOLD_D, GREY, GREY_D, DARK, GLASS, GLASS_D, BROWN, BROWN_D, SKY_DAY_TOP,
                    SKY_DAY_LOW, f, rect, circle, ellipse, path, line, poly, group, doc, linear, star,
                    twinkle, highlight, shadow, round_button, pointing_glove, padded)

W, H = 1024, 768


class Frame:
    """A picture of w x h pixels whose centre stands at design point (cx, cy)."""

    def __init__(self, cx, cy, w, h):
        self.cx, self.cy, self.w, self.h = cx, cy, w, h

    def x(self, X):
        return X - (self.cx - self.w / 2)

    def y(self, Y):
        return (self.cy + self.h / 2) - Y

    def doc(self, body, defs=""):
        return doc(self.w, self.h, body, defs)


def blank(w, h):
    """A transparent picture: a hidden touch area, or "nothing" in a family of one frame size."""
    return doc(w, h, "")


# The shelter and the pictures drawn in its frame (decorations keep its frame size).
SHELTER = Frame(415, 435, 800, 520)
OVERLAY = Frame(457, 437, 800, 520)
# Shelter parts in design points.
POST_X = (92, 718)          # left edges of the two posts, 22 wide
GLASS_Y = (232, 556)        # back glass, bottom and top
ROOF = (36, 794, 556, 646)  # x0, x1, y0, y1 of the roof fascia


# ---------------------------------------------------------------- background

def background():
    defs = linear("sky", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    defs += linear("pave", [(0, "#D7E2F0"), (1, "#B9C8DC")])
    b = rect(0, 0, W, H, "url(#sky)", stroke=None)
    b += circle(820, 70, 40, "#FFF3B0", sw=OUT) + circle(820, 70, 56, "#FFF3B0", stroke=None, extra='opacity="0.35"')
    # Far hills and the little town behind the stop.
    b += path("M-10,420 Q160,330 360,390 Q560,320 760,380 Q900,340 1034,372 V470 H-10 Z", "#EAF4FF", sw=OUT)
    b += scenery.house(40, 440, 80, 64, "#FFE08A", RED, seed=1)
    b += scenery.house(850, 436, 84, 66, "#FFD0E6", BLUE, seed=2)
    b += scenery.house(934, 446, 70, 56, "#C8F0C0", PURPLE, seed=3)
    for x, base, w, h in ((170, 448, 54, 90), (780, 446, 50, 84), (985, 470, 40, 66), (120, 462, 44, 70)):
        b += scenery.pine(x, base, w, h)
    # Snow bank and the pavement the stop stands on.
    b += path("M-10,470 Q200,440 420,462 T1034,456 V500 H-10 Z", SNOW, sw=OUT)
    b += rect(-10, 486, W + 20, 190, "url(#pave)", stroke=INK, sw=OUT)
    for y in (534, 590):
        b += line(-10, y, W + 10, y, stroke="#A6B6CC", sw=3)
    for i, x in enumerate(range(-40, W + 40, 96)):
        off = 40 if i % 2 else 0
        b += line(x + off, 490, x + off - 8, 534, stroke="#A6B6CC", sw=3)
        b += line(x + 48 + off, 534, x + 40 + off, 590, stroke="#A6B6CC", sw=3)
        b += line(x + off, 590, x + off - 10, 672, stroke="#A6B6CC", sw=3)
    # Kerb and a bit of road with a bus-yellow line.
    b += rect(-10, 668, W + 20, 20, GREY, stroke=INK, sw=OUT)
    b += rect(-10, 688, W + 20, 90, "#6F7FA6", stroke=INK, sw=OUT)
    for x in range(20, W, 150):
        b += rect(x, 724, 80, 10, YELLOW, r=5, stroke=None)
    # Snow heaped along the kerb ends.
    b += path("M-10,676 Q40,646 90,668 Q120,650 150,676 Z", SNOW, sw=OUT_S)
    b += path("M880,676 Q930,650 980,666 Q1010,648 1034,672 Z", SNOW, sw=OUT_S)
    b += scenery.snowflakes(W, 440, 40, seed=3, r=(2, 4), opacity=0.9)
    return doc(W, H, b, defs)


# ---------------------------------------------------------------- the shelter

def shelter():
    s = SHELTER
    X, Y = s.x, s.y
    b = shadow(X(415), Y(190), 360, 16, 0.22)
    # Back glass in three panes.
    x0, x1 = POST_X[0] + 22, POST_X[1]
    b += rect(X(x0), Y(GLASS_Y[1]), x1 - x0, GLASS_Y[1] - GLASS_Y[0], GLASS, sw=OUT)
    for k, (a, c) in enumerate(((x0, 318), (318, 516), (516, x1))):
        b += highlight(X(a + 18), Y(GLASS_Y[1] - 20), 26, 150, r=13, opacity=0.45)
        b += '<path d="M%s,%s l60,-60 M%s,%s l30,-30" stroke="#FFFFFF" stroke-width="8" stroke-linecap="round" opacity="0.5"/>' % (
            f(X(c - 90)), f(Y(GLASS_Y[1] - 60)), f(X(c - 60)), f(Y(GLASS_Y[1] - 110)))
    for xm in (318, 516):
        b += rect(X(xm - 6), Y(GLASS_Y[1]), 12, GLASS_Y[1] - GLASS_Y[0], GREY_D, r=3, sw=3)
    b += rect(X(x0), Y(GLASS_Y[0] + 10), x1 - x0, 12, GREY_D, sw=3)
    # A map of the bus line on the middle pane: the child's own bus going round the town.
    b += rect(X(344), Y(540), 146, 96, "#FFFDF5", r=10, sw=OUT_S)
    b += path("M%s,%s C%s,%s %s,%s %s,%s" % (f(X(360)), f(Y(470)), f(X(390)), f(Y(540)), f(X(440)), f(Y(450)),
                                             f(X(474)), f(Y(520))), "none", stroke=RED, sw=6)
    for px, py, c in ((360, 470, BLUE), (404, 496, GREEN), (446, 478, ORANGE), (474, 520, PINK)):
        b += circle(X(px), Y(py), 7, c, sw=2.5)
    # Posts.
    for px in POST_X:
        b += rect(X(px), Y(ROOF[2] + 4), 22, ROOF[2] + 4 - 192, GREY_D, r=6, sw=OUT)
        b += rect(X(px + 4), Y(ROOF[2]), 6, ROOF[2] - 200, WHITE, r=3, stroke=None, extra='opacity="0.4"')
        b += rect(X(px - 8), Y(200), 38, 12, DARK, r=4, sw=3)
    # Roof: a deep blue fascia with a lighter band, snow piled on top, icicles underneath.
    rx0, rx1, ry0, ry1 = ROOF
    b += rect(X(rx0), Y(ry1), rx1 - rx0, ry1 - ry0, BLUE, r=14, sw=OUT)
    b += rect(X(rx0 + 6), Y(ry0 + 18), rx1 - rx0 - 12, 14, BLUE_D, r=7, stroke=None)
    b += highlight(X(rx0 + 20), Y(ry1 - 8), rx1 - rx0 - 40, 12, opacity=0.35)
    for ix in range(70, 780, 46):
        hgt = 14 + (ix * 7) % 16
        b += path("M%s,%s l8,%s l8,-%s Z" % (f(X(ix)), f(Y(ry0) - 2), f(hgt), f(hgt)), "#E9F6FF", sw=2)
    d = "M%s,%s " % (f(X(rx0 - 4)), f(Y(ry1 - 6)))
    n = 9
    for i in range(n):
        a = rx0 - 4 + (rx1 - rx0 + 8) * (i + 0.5) / n
        c = rx0 - 4 + (rx1 - rx0 + 8) * (i + 1) / n
        d += "Q%s,%s %s,%s " % (f(X(a)), f(Y(ry1 + 30 + 10 * (i % 2))), f(X(c)), f(Y(ry1 - 6)))
    d += "Q%s,%s %s,%s Z" % (f(X(415)), f(Y(ry1 - 18)), f(X(rx0 - 4)), f(Y(ry1 - 6)))
    b += path(d, SNOW, sw=OUT)
    b += path("M%s,%s q30,-12 60,-4" % (f(X(120)), f(Y(ry1 + 16))), "none", stroke=SNOW_D, sw=6)
    return s.doc(b)


def shelter_lights(lit):
    """A row of bulbs along the roof's lower edge and a lamp under it; the lit copy blinks."""
    o = OVERLAY
    X, Y = o.x, o.y
    cols = [RED, GOLD, GREEN, BLUE, PINK, ORANGE]
    b = ""
    xs = list(range(60, 800, 62))
    for i, bx in enumerate(xs):
        by = ROOF[2] - 6 - (8 if i % 2 else 0)
        b += line(X(bx), Y(ROOF[2] + 2), X(bx), Y(by + 6), stroke=INK, sw=2)
        on = lit and True
        c = cols[i % len(cols)] if on else "#E3E8F0"
        if on:
            b += '<circle cx="%s" cy="%s" r="16" fill="%s" opacity="0.35"/>' % (f(X(bx)), f(Y(by)), c)
        b += ellipse(X(bx), Y(by), 7, 9, c, sw=2.5)
        if on:
            b += circle(X(bx) - 2, Y(by) - 3, 2.2, WHITE, stroke=None)
    # The lamp over the bench.
    b += rect(X(572), Y(ROOF[2] + 2), 60, 14, GREY_D, r=5, sw=3)
    b += ellipse(X(602), Y(ROOF[2] - 18), 34, 8, "#FFF7B0" if lit else "#EEF2F8", sw=3)
    if lit:
        b += '<path d="M%s,%s L%s,%s H%s L%s,%s Z" fill="#FFF7B0" opacity="0.3"/>' % (
            f(X(570)), f(Y(ROOF[2] - 22)), f(X(520)), f(Y(380)), f(X(684)), f(X(634)), f(Y(ROOF[2] - 22)))
        b += twinkle(X(700), Y(600), 12, fill=GOLD) + twinkle(X(120), Y(610), 10, fill=GOLD)
    return o.doc(b)


# ---------------------------------------------------------------- the hanging route sign

BANNER = Frame(70, 477, 124, 160)


def banner_chain():
    w, h = 40, 180
    b = ""
    for y in range(6, h - 4, 18):
        b += ellipse(w / 2, y + 6, 6, 10, GREY, sw=3)
    return doc(w, h, b)


def banner_board():
    """The frame of the route sign, drawn over its face."""
    w, h = BANNER.w, BANNER.h
    b = rect(4, 4, w - 8, h - 8, "none", r=22, stroke=INK, sw=10)
    b += rect(4, 4, w - 8, h - 8, "none", r=22, stroke=YELLOW, sw=5)
    b += circle(w / 2, 10, 8, GREY, sw=3)
    # A small bus on the board: the sign of the stop.
    bus = rect(-34, -20, 68, 34, YELLOW, r=9, sw=3)
    for k in range(3):
        bus += rect(-28 + k * 20, -14, 14, 12, GLASS, r=3, sw=2)
    bus += circle(-18, 16, 8, DARK, sw=2.5) + circle(18, 16, 8, DARK, sw=2.5)
    b += group(bus, "translate(%s,%s)" % (f(w / 2), f(h * 0.38)))
    return doc(w, h, b)


def banner_face(lit):
    w, h = BANNER.w, BANNER.h
    b = rect(8, 8, w - 16, h - 16, BLUE if not lit else "#6FB2FF", r=20, stroke=None)
    cols = [RED, GOLD, GREEN, PINK]
    for i in range(4):
        c = cols[i] if lit else "#C9D6EA"
        cx = 26 + i * 24
        if lit:
            b += '<circle cx="%s" cy="%s" r="13" fill="%s" opacity="0.35"/>' % (f(cx), f(h - 40), c)
        b += circle(cx, h - 40, 7, c, sw=2.5)
    if lit:
        b += twinkle(24, 24, 9, fill=GOLD) + twinkle(w - 24, h - 72, 8, fill=WHITE)
    return doc(w, h, b)


# ---------------------------------------------------------------- bench, bin, garbage

BENCH = Frame(585, 300, 280, 160)


def bench(repaired):
    fr = BENCH
    b = shadow(140, 150, 122, 8)
    wood, wood_d = (BROWN, BROWN_D)
    # Legs: metal frames at both ends.
    for lx in (42, 222):
        b += rect(lx, 76, 18, 74, GREY_D, r=5, sw=OUT_S)
        b += rect(lx - 6, 142, 30, 10, DARK, r=4, sw=2.5)
    # Back rest on two uprights.
    for lx in (46, 226):
        b += rect(lx, 12, 10, 70, GREY_D, r=4, sw=OUT_S)
    if repaired:
        b += rect(20, 16, 240, 24, wood, r=10, sw=OUT_S) + rect(20, 44, 240, 22, wood, r=10, sw=OUT_S)
    else:
        b += group(rect(20, 16, 240, 24, wood, r=10, sw=OUT_S), "rotate(-7 40 28)")
        b += rect(20, 44, 240, 22, wood, r=10, sw=OUT_S)
        b += path("M150,44 l10,10 l-8,6 l10,6", "none", stroke=INK, sw=3)
    # Seat plank.
    if repaired:
        b += rect(10, 78, 260, 28, wood, r=12, sw=OUT)
        b += highlight(24, 82, 120, 6, opacity=0.35)
        for bx in (51, 231):
            b += circle(bx, 92, 6, GOLD, sw=2.5)
            b += circle(bx - 2, 90, 1.8, WHITE, stroke=None)
    else:
        b += group(rect(10, 78, 260, 28, wood, r=12, sw=OUT) +
                   path("M120,78 l14,12 l-10,6 l12,10", "none", stroke=INK, sw=3), "rotate(9 60 92)")
        # Loose bolts sticking out of the right leg.
        b += rect(236, 80, 22, 8, GREY, r=3, sw=2, extra='transform="rotate(-20 236 84)"')
        b += rect(240, 108, 22, 8, GREY, r=3, sw=2, extra='transform="rotate(15 240 112)"')
    for plank_y in (28, 56):
        b += '<path d="M%d,%d h40 M%d,%d h30" stroke="%s" stroke-width="3" stroke-linecap="round"/>' % (
            50, plank_y, 170, plank_y, wood_d)
    return fr.doc(b)


def dustbin():
    w, h = 120, 160
    b = shadow(60, 154, 50, 6)
    b += path("M16,40 H104 L96,150 Q60,158 24,150 Z", GREEN, sw=OUT)
    b += path("M86,44 H100 L92,148 Q86,150 80,150 Z", GREEN_D, stroke=None)
    for x in (38, 60, 82):
        b += line(x, 60, x - (x - 60) * 0.1, 138, stroke=GREEN_D, sw=5)
    b += rect(8, 24, 104, 20, GREEN_D, r=9, sw=OUT)
    b += rect(46, 10, 28, 16, GREEN_D, r=7, sw=OUT_S)
    b += highlight(22, 28, 48, 6, opacity=0.4)
    # A happy face.
    b += circle(46, 88, 6, INK, stroke=None) + circle(74, 88, 6, INK, stroke=None)
    b += circle(48, 86, 2, WHITE, stroke=None) + circle(76, 86, 2, WHITE, stroke=None)
    b += path("M48,104 Q60,116 72,104", "none", sw=4)
    b += circle(36, 102, 6, "#FFB7C9", stroke=None, extra='opacity="0.8"')
    b += circle(84, 102, 6, "#FFB7C9", stroke=None, extra='opacity="0.8"')
    return doc(w, h, b)


def can(cx, cy, s, rot):
    g = rect(-16, -26, 32, 52, RED, r=6, sw=OUT_S) + rect(-16, -8, 32, 14, WHITE, stroke=None)
    g += rect(-16, -26, 32, 52, "none", r=6, sw=OUT_S) + ellipse(0, -26, 16, 5, GREY, sw=2.5)
    g += path("M-10,-2 q10,8 20,0", "none", stroke=RED, sw=3)
    return group(g, "translate(%s,%s) rotate(%s) scale(%s)" % (f(cx), f(cy), f(rot), f(s)))


def paper_ball(cx, cy, s):
    g = path("M-22,-6 Q-24,-22 -6,-24 Q10,-28 20,-14 Q28,0 18,16 Q4,26 -10,20 Q-26,12 -22,-6 Z", "#F4F7FB", sw=OUT_S)
    g += path("M-12,-12 l10,6 l-4,10 M6,-16 l2,12 l10,4 M-14,8 l10,-2", "none", stroke=GREY_D, sw=2.5)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def banana(cx, cy, s):
    g = path("M-4,-6 Q-30,-10 -34,14 Q-20,2 -6,4 Z", YELLOW, sw=OUT_S)
    g += path("M4,-6 Q30,-10 34,14 Q20,2 6,4 Z", YELLOW, sw=OUT_S)
    g += path("M-6,-8 Q0,-30 8,-22 Q6,-12 6,4 Q0,10 -6,4 Z", YELLOW_D, sw=OUT_S)
    g += rect(-2, -30, 6, 8, BROWN_D, r=2, sw=2)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def bottle(cx, cy, s, rot):
    g = path("M-12,-10 Q-12,-18 -5,-22 V-32 H5 V-22 Q12,-18 12,-10 V28 Q12,32 8,32 H-8 Q-12,32 -12,28 Z",
             "#9FE6E0", sw=OUT_S)
    g += rect(-6, -40, 12, 9, TEAL_D, r=2, sw=2.5) + rect(-12, 0, 24, 12, TEAL, stroke=None)
    g += rect(-12, 0, 24, 12, "none", sw=2) + rect(-7, -14, 4, 14, WHITE, r=2, stroke=None, extra='opacity="0.6"')
    return group(g, "translate(%s,%s) rotate(%s) scale(%s)" % (f(cx), f(cy), f(rot), f(s)))


def apple_core(cx, cy, s):
    g = path("M-14,-22 Q-4,-14 -8,0 Q-4,14 -14,22 H14 Q4,14 8,0 Q4,-14 14,-22 Z", "#FFF3D6", sw=OUT_S)
    g += path("M-16,-24 Q0,-32 16,-24 Q0,-18 -16,-24 Z", RED, sw=2.5)
    g += path("M-16,24 Q0,32 16,24 Q0,18 -16,24 Z", RED, sw=2.5)
    g += line(0, -28, 2, -38, stroke=BROWN_D, sw=3) + ellipse(8, -36, 6, 3, GREEN, sw=2)
    g += ellipse(-2, -4, 2, 3.5, BROWN_D, stroke=None) + ellipse(3, 4, 2, 3.5, BROWN_D, stroke=None)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def juice_box(cx, cy, s, rot):
    g = rect(-16, -20, 32, 42, ORANGE, r=4, sw=OUT_S) + path("M-16,-20 l6,-8 h32 l-6,8 Z", ORANGE_D, sw=2.5)
    g += circle(0, 2, 9, GOLD, sw=2) + line(8, -28, 14, -42, stroke=PINK, sw=4)
    return group(g, "translate(%s,%s) rotate(%s) scale(%s)" % (f(cx), f(cy), f(rot), f(s)))


def wrapper(cx, cy, s, rot):
    g = path("M-14,-10 H14 V10 H-14 Z", PINK, sw=OUT_S)
    g += path("M-14,-10 L-28,-18 L-26,0 L-28,16 L-14,10 Z", PINK_D, sw=2.5)
    g += path("M14,-10 L28,-18 L26,0 L28,16 L14,10 Z", PINK_D, sw=2.5)
    g += line(-8, -4, 8, 4, stroke=WHITE, sw=3) + line(-8, 4, 0, 0, stroke=WHITE, sw=3)
    return group(g, "translate(%s,%s) rotate(%s) scale(%s)" % (f(cx), f(cy), f(rot), f(s)))


GARBAGE = [
    lambda: paper_ball(36, 36, 1.15),
    lambda: can(36, 36, 1.0, 70),
    lambda: banana(36, 38, 0.95),
    lambda: bottle(36, 36, 0.95, -60),
    lambda: apple_core(36, 38, 0.85),
    lambda: juice_box(36, 40, 1.0, 15),
    lambda: wrapper(36, 36, 1.0, -12),
]


def garbage_piece(k):
    return doc(72, 72, GARBAGE[k]())


def garbage_pile():
    w, h = 170, 112
    b = shadow(85, 104, 76, 8)
    b += path("M14,100 Q20,52 62,38 Q96,24 128,42 Q160,62 158,100 Z", "#C9B48F", sw=OUT)
    b += path("M30,98 Q40,72 70,62", "none", stroke="#A89168", sw=5)
    b += paper_ball(52, 58, 0.8) + can(118, 58, 0.8, -30) + banana(86, 38, 0.7)
    b += bottle(40, 86, 0.7, -80) + juice_box(130, 84, 0.75, 20) + wrapper(86, 80, 0.8, 10)
    b += apple_core(98, 62, 0.6)
    # Two flies would be unkind; three little stink wiggles will do.
    for x in (48, 86, 124):
        b += path("M%d,22 q-6,-6 0,-12 q6,-6 0,-12" % x, "none", stroke=GREEN_D, sw=3, extra='opacity="0.7"')
    return doc(w, h, b)


# ---------------------------------------------------------------- marks: stains, sticker, scratches

STAIN_COLOURS = [(BROWN, BROWN_D), (PURPLE, PURPLE_D), (GREEN, GREEN_D), (BLUE_D, "#1F5BB0"),
                 (ORANGE, ORANGE_D), (PINK, PINK_D)]


def stain(k):
    """A paint splat with drips, different for each k."""
    w, h = 96, 88
    col, shade = STAIN_COLOURS[k]
    rr = [30, 26, 32, 24, 29, 27][k]
    pts = []
    n = 11
    for i in range(n):
        a = 2 * math.pi * i / n + k
        r = rr * (1.0 + 0.28 * math.sin(i * 2.7 + k * 1.3))
        pts.append((48 + r * math.cos(a), 40 + r * math.sin(a) * 0.86))
    d = "M%s,%s " % (f(pts[0][0]), f(pts[0][1]))
    for i in range(n):
        p0, p1 = pts[i], pts[(i + 1) % n]
        mx, my = (p0[0] + p1[0]) / 2, (p0[1] + p1[1]) / 2
        d += "Q%s,%s %s,%s " % (f(p0[0] * 1.08 - 48 * 0.08), f(p0[1] * 1.08 - 40 * 0.08), f(mx), f(my))
    d += "Z"
    b = path(d, col, sw=OUT_S)
    b += path("M%d,60 v%d" % (38 + k * 3, 12 + k % 3 * 4), "none", stroke=INK, sw=11)
    b += path("M%d,60 v%d" % (38 + k * 3, 12 + k % 3 * 4), "none", stroke=col, sw=6)
    b += circle(48 + rr + 6, 18, 5, col, sw=2.5) + circle(48 - rr - 4, 62, 4, col, sw=2.5)
    b += ellipse(38, 30, 10, 6, shade, stroke=None, extra='opacity="0.6"')
    b += ellipse(56, 28, 7, 4, WHITE, stroke=None, extra='opacity="0.4"')
    return doc(w, h, b)


def sticker():
    w, h = 92, 92
    b = circle(46, 46, 38, "#FFF06A", sw=OUT_S)
    b += circle(46, 46, 30, "none", stroke=PINK, sw=4, extra='stroke-dasharray="6 6"')
    b += group(star(0, 0, 20, fill=ORANGE, sw=OUT_S), "translate(46,44)")
    b += circle(40, 42, 2.5, INK, stroke=None) + circle(52, 42, 2.5, INK, stroke=None)
    b += path("M40,50 Q46,55 52,50", "none", sw=2.5)
    # The corner peeling up.
    b += path("M68,72 Q84,66 80,82 Q72,84 68,72 Z", WHITE, sw=OUT_S)
    return doc(w, h, b)


def scratch(k):
    """Three scrapes in the roof's paint, showing the grey metal under the blue."""
    w, h = 120, 52
    b = ""
    rot = [-8, 10, -14, 6][k]
    for i in range(3):
        y = 12 + i * 13
        x0 = 12 + (i * 9 + k * 5) % 16
        x1 = 104 - (i * 7 + k * 3) % 18
        d = "M%s,%s Q%s,%s %s,%s" % (f(x0), f(y + 4), f((x0 + x1) / 2), f(y - 4 + k % 2 * 6), f(x1), f(y + 2))
        b += path(d, "none", stroke=INK, sw=9)
        b += path(d, "none", stroke="#DCE6F4", sw=5)
    # The brush must rub it: a clear margin above and below makes it the touch size.
    return padded(w, h, group(b, "rotate(%d 60 26)" % rot))


# ---------------------------------------------------------------- hints

def arrow(down_right=True):
    """A fat pulsing arrow pointing down and to the right (or the left) at what to clean."""
    w, h = 72, 72
    a = path("M-28,-9 H2 V-22 L30,0 L2,22 V9 H-28 Q-32,9 -32,5 V-5 Q-32,-9 -28,-9 Z", YELLOW, sw=OUT)
    a += path("M-24,-4 H4", "none", stroke=WHITE, sw=4, extra='opacity="0.6"')
    a = group(a, "translate(36,36) rotate(%d)" % (45 if down_right else 135))
    return doc(w, h, a)


def hand():
    """A pointing hand: the finger touches the pile, then shows the way to the bin."""
    return doc(90, 104, pointing_glove())


# ---------------------------------------------------------------- the tools

def broom(frame):
    """The cleaner: a broom with a red bristle head; frames 1..3 swing the head left, middle, right.
    Small on the bar (a quarter), so drawn chunky; the bristles cover the sweeping area, 110 below
    the centre."""
    w, h = 260, 300
    swing = {1: -14, 2: 0, 3: 14}[frame]
    g = line(184, 16, 130, 190, stroke=INK, sw=30) + line(184, 16, 130, 190, stroke=BROWN, sw=20)
    g += line(178, 30, 164, 76, stroke=WHITE, sw=6, extra='opacity="0.45"')
    g += circle(186, 16, 14, RED, sw=OUT)
    head = rect(-80, -18, 160, 34, BLUE, r=14, sw=OUT)
    head += highlight(-68, -12, 80, 8, opacity=0.4)
    bristles = path("M-76,14 L-96,86 H96 L76,14 Z", RED, sw=OUT)
    for bx in range(-60, 70, 20):
        bristles += line(bx, 24, bx * 1.2, 78, stroke=RED_D, sw=5)
    head = bristles + head
    g += group(head, "translate(130,200) rotate(%d 0 -18)" % swing)
    # Puffs of dust only while sweeping: frame 1 is also the broom resting on the bar.
    if frame != 1:
        side = -1 if frame == 2 else 1
        for dx, dy, r in ((96, 280, 14), (116, 266, 10), (124, 288, 8)):
            g += circle(130 + side * dx, dy, r, "#E8E1D2", sw=2.5, extra='opacity="0.9"')
    return doc(w, h, g)


def brush():
    """The scrubbing brush, bristles down."""
    w, h = 170, 170
    g = shadow(85, 150, 62, 8)
    g += path("M38,70 Q40,30 85,26 Q130,30 132,70 Z", "none", stroke=INK, sw=22)
    g += path("M38,70 Q40,30 85,26 Q130,30 132,70 Z", "none", stroke=BLUE, sw=12)
    g += rect(18, 66, 134, 42, ORANGE, r=20, sw=OUT)
    g += highlight(32, 72, 80, 8, opacity=0.45)
    g += path("M26,106 L20,142 H150 L144,106 Z", "#FFF1B8", sw=OUT)
    for bx in range(34, 140, 14):
        g += line(bx, 112, bx + (bx - 85) * 0.08, 136, stroke=GOLD_D, sw=3)
    return doc(w, h, g)


def cloth():
    """A soft folded cloth with soap bubbles."""
    w, h = 180, 160
    g = shadow(90, 146, 70, 8)
    g += path("M22,60 Q30,34 60,38 L150,30 Q166,34 160,60 L156,120 Q150,140 126,136 L36,140 Q16,136 20,112 Z",
              YELLOW, sw=OUT)
    g += path("M24,96 Q90,84 158,92 L156,120 Q150,140 126,136 L36,140 Q16,136 20,112 Z", YELLOW_D, sw=OUT_S)
    for x in range(40, 150, 20):
        g += circle(x, 64 + (x % 3) * 6, 3, "#FFE27A", stroke=None)
    g += highlight(40, 44, 70, 8, opacity=0.5)
    for cx, cy, r in ((150, 28, 14), (128, 14, 9), (168, 50, 7)):
        g += circle(cx, cy, r, "#E6F7FF", sw=2.5, extra='opacity="0.95"')
        g += circle(cx - r * 0.35, cy - r * 0.35, r * 0.25, WHITE, stroke=None)
    return doc(w, h, g)


def hammer():
    """Head at the upper right with its face to the right, handle down to the lower left: the
    face sits about (55, 22) from the centre, where the close-up's striking point is carried."""
    w, h = 180, 200
    g = line(104, 92, 44, 188, stroke=INK, sw=24) + line(104, 92, 44, 188, stroke=BROWN, sw=14)
    g += line(90, 116, 60, 164, stroke=WHITE, sw=4, extra='opacity="0.4"')
    g += rect(40, 172, 22, 24, RED, r=8, sw=OUT_S, extra='transform="rotate(32 51 184)"')
    # Head: the striking face right, a claw left.
    g += rect(74, 58, 72, 38, GREY, r=8, sw=OUT)
    g += rect(138, 54, 12, 46, GREY_D, r=4, sw=OUT_S)
    g += path("M76,62 Q46,56 30,74 Q46,70 74,86 Z", GREY_D, sw=OUT_S)
    g += highlight(82, 62, 46, 8, opacity=0.5)
    return doc(w, h, g)


def tool_slot():
    w = h = 124
    b = rect(4, 8, w - 8, h - 10, "#9CC3EA", r=30, sw=OUT)
    b += rect(4, 4, w - 8, h - 12, "#EAF5FF", r=30, sw=OUT)
    b += rect(14, 14, w - 28, h - 32, "none", r=22, stroke="#9CC3EA", sw=3, extra='stroke-dasharray="2 9"')
    b += path("M16,10 Q40,-2 62,8 Q84,-2 108,10 Q86,18 62,14 Q38,18 16,10 Z", SNOW, sw=OUT_S)
    return doc(w, h, b)


def decor_button():
    icon = path("M10,40 Q50,70 90,40", "none", stroke=INK, sw=10) + path("M10,40 Q50,70 90,40", "none", stroke=WHITE, sw=5)
    for x, y, c in ((22, 50, RED), (50, 58, GOLD), (78, 50, GREEN)):
        icon += ellipse(x, y + 10, 9, 11, c, sw=3)
    icon += group(star(0, 0, 22, fill=GOLD, sw=OUT_S), "translate(50,22)")
    return doc(96, 96, round_button(96, PURPLE, PURPLE_D, icon))


def close_button():
    icon = path("M26,26 L74,74 M74,26 L26,74", "none", stroke=INK, sw=22)
    icon += path("M26,26 L74,74 M74,26 L26,74", "none", stroke=WHITE, sw=12)
    return doc(76, 76, round_button(76, RED, RED_D, icon))


# ---------------------------------------------------------------- the bench close-up

ZOOM_W, ZOOM_H = 560, 260


def zy(y):
    """A y of the close-up's own coordinates (up) in its picture's pixels (down)."""
    return ZOOM_H - y


def bench_zoom():
    w, h = ZOOM_W, ZOOM_H
    b = rect(4, 4, w - 8, h - 8, "#FFF6E6", r=34, sw=OUT)
    b += rect(18, 18, w - 36, h - 36, "#FFE9C7", r=24, stroke=None)
    # The seat and back planks seen close, meeting the metal leg plate on the right.
    b += rect(30, zy(214), 470, 66, BROWN, r=14, sw=OUT)
    b += rect(30, zy(124), 470, 66, BROWN, r=14, sw=OUT)
    for y in (181, 91):
        b += '<path d="M60,%d h120 M230,%d h90 M360,%d h100" stroke="%s" stroke-width="4" stroke-linecap="round"/>' % (
            zy(y), zy(y - 8), zy(y + 6), BROWN_D)
    b += highlight(44, zy(206), 200, 9, opacity=0.35) + highlight(44, zy(116), 200, 9, opacity=0.35)
    b += rect(470, zy(236), 74, 212, GREY, r=14, sw=OUT)
    b += highlight(480, zy(228), 10, 180, r=5, opacity=0.4)
    # Holes where the bolts go.
    for y in (175, 90):
        b += circle(485, zy(y), 13, DARK, sw=OUT_S)
    return doc(w, h, b)


def bench_base():
    return doc(680, 440, ui.snowy_board(680, 440))


def bolt_out():
    """A loose bolt, half out of its hole: head on the left, thread to the right."""
    w, h = 72, 44
    g = rect(30, 16, 38, 12, GREY, r=3, sw=OUT_S)
    for x in range(36, 66, 7):
        g += line(x, 16, x - 3, 28, stroke=GREY_D, sw=2)
    g += poly([(8, 8), (28, 6), (32, 22), (28, 38), (8, 36), (4, 22)], GREY, sw=OUT_S)
    g += line(12, 14, 12, 30, stroke=WHITE, sw=3, extra='opacity="0.6"')
    # The big hammer's tip must meet it: a clear margin above and below makes it the touch size.
    return padded(w, h, g)


def bolt_fixed():
    """A bolt driven home: a shiny hex head with a washer, flat on the plate."""
    w, h = 44, 44
    g = circle(22, 22, 18, GREY_D, sw=OUT_S)
    g += poly([(22 + 12 * math.cos(math.radians(a)), 22 + 12 * math.sin(math.radians(a))) for a in range(0, 360, 60)],
              GOLD, sw=OUT_S)
    g += circle(18, 18, 3, WHITE, stroke=None, extra='opacity="0.8"')
    return doc(w, h, g)


# ---------------------------------------------------------------- decorations

def decoration(k):
    """Three ways to dress the clean shelter, in its own frame: 1 lights and a wreath, 2 bunting,
    3 tinsel, stars and a bow."""
    s = SHELTER
    X, Y = s.x, s.y
    b = ""
    rx0, rx1, ry0, ry1 = ROOF
    if k == 1:
        d = "M%s,%s" % (f(X(rx0 + 10)), f(Y(ry0 + 40)))
        xs = [rx0 + 10 + i * (rx1 - rx0 - 20) / 6 for i in range(7)]
        for a, c in zip(xs, xs[1:]):
            d += " Q%s,%s %s,%s" % (f(X((a + c) / 2)), f(Y(ry0 + 4)), f(X(c)), f(Y(ry0 + 40)))
        b += path(d, "none", stroke=GREEN_D, sw=10) + path(d, "none", stroke=GREEN, sw=5)
        cols = [RED, GOLD, BLUE, PINK, ORANGE, TEAL]
        for i in range(30):
            t = i / 29
            x = rx0 + 10 + t * (rx1 - rx0 - 20)
            seg = (t * 6) % 1
            yy = ry0 + 40 - 36 * 4 * seg * (1 - seg)
            b += ellipse(X(x), Y(yy) + 8, 6, 8, cols[i % len(cols)], sw=2)
        # A wreath in the middle of the roof.
        b += circle(X(415), Y(ry1 - 44), 40, "none", stroke=INK, sw=26)
        b += circle(X(415), Y(ry1 - 44), 40, "none", stroke=GREEN, sw=20)
        for a in range(0, 360, 45):
            b += circle(X(415) + 40 * math.cos(math.radians(a)), Y(ry1 - 44) + 40 * math.sin(math.radians(a)), 5,
                        RED, sw=2)
        b += path("M%s,%s l-16,18 l16,-6 l16,6 Z" % (f(X(415)), f(Y(ry1 - 84))), RED, sw=OUT_S)
    elif k == 2:
        cols = [RED, YELLOW, BLUE, GREEN, PINK, ORANGE, PURPLE]
        for row, (y0, dip) in enumerate(((ry0 - 8, 34), (GLASS_Y[1] - 120, 26))):
            x0, x1 = (rx0 + 16, rx1 - 16) if row == 0 else (POST_X[0] + 22, POST_X[1])
            n = 16 if row == 0 else 12
            b += path("M%s,%s Q%s,%s %s,%s" % (f(X(x0)), f(Y(y0)), f(X((x0 + x1) / 2)), f(Y(y0 - dip)),
                                               f(X(x1)), f(Y(y0))), "none", stroke=INK, sw=3)
            for i in range(n):
                t = (i + 0.5) / n
                x = x0 + t * (x1 - x0)
                yy = y0 - dip * 4 * t * (1 - t)
                c = cols[(i + row) % len(cols)]
                b += poly([(X(x) - 14, Y(yy)), (X(x) + 14, Y(yy)), (X(x), Y(yy) + 30)], c, sw=2.5)
        b += twinkle(X(140), Y(ry1 + 10), 14, fill=GOLD) + twinkle(X(700), Y(ry1 + 14), 12, fill=GOLD)
    elif k == 3:
        d = "M%s,%s" % (f(X(rx0 + 6)), f(Y(ry0 + 10)))
        for i in range(1, 9):
            x = rx0 + 6 + i * (rx1 - rx0 - 12) / 8
            d += " Q%s,%s %s,%s" % (f(X(x - (rx1 - rx0) / 16)), f(Y(ry0 - 26)), f(X(x)), f(Y(ry0 + 10)))
        b += path(d, "none", stroke=GOLD_D, sw=16) + path(d, "none", stroke=GOLD, sw=9, extra='stroke-dasharray="3 5"')
        for i, x in enumerate(range(rx0 + 128, rx1 - 20, 88)):
            yy = ry0 - 40 - (i % 2) * 30
            b += line(X(x), Y(ry0 - 8), X(x), Y(yy) - 14, stroke=INK, sw=2)
            b += group(star(0, 0, 16, fill=[GOLD, SNOW, PINK, TEAL][i % 4], sw=OUT_S), "translate(%s,%s)" % (
                f(X(x)), f(Y(yy))))
        # Big red bows on the right post and the middle frame (the route sign hides the left post).
        for px in (318 - 11, POST_X[1]):
            cx, cy = X(px + 11), Y(ry0 - 40)
            bow = path("M0,0 Q-30,-24 -34,0 Q-30,24 0,0 Z", RED, sw=OUT_S) + path("M0,0 Q30,-24 34,0 Q30,24 0,0 Z", RED, sw=OUT_S)
            bow += path("M-4,2 L-16,40 L-6,36 Z M4,2 L16,40 L6,36 Z", RED_D, sw=2.5) + circle(0, 0, 8, RED_D, sw=OUT_S)
            b += group(bow, "translate(%s,%s)" % (f(cx), f(cy)))
        for x, y in ((200, 500), (620, 520), (330, 300), (560, 260)):
            b += twinkle(X(x), Y(y), 10, fill=WHITE)
    return s.doc(b)


# ---------------------------------------------------------------- the progress bar

PROGRESS_W, PROGRESS_H = 522, 74
FILL_X0, FILL_X1 = 88, 500     # the trough, in the bar's pixels


def progress_bar():
    w, h = PROGRESS_W, PROGRESS_H
    b = rect(4, 8, w - 8, h - 10, BLUE_D, r=(h - 10) / 2)
    b += rect(4, 4, w - 8, h - 12, BLUE, r=(h - 12) / 2)
    b += rect(FILL_X0, 16, FILL_X1 - FILL_X0, h - 34, "#E8F0FA", r=(h - 34) / 2, sw=OUT_S)
    # The bus stop's own badge at the left end: a broom and a star.
    b += circle(42, 35, 27, WHITE, sw=OUT_S)
    b += group(star(0, 0, 18, fill=GOLD, sw=OUT_S), "translate(42,35)")
    for k in range(1, 4):
        x = FILL_X0 + (FILL_X1 - FILL_X0) * k / 4
        b += line(x, 20, x, h - 22, stroke="#B8C7DA", sw=3)
    return doc(w, h, b)


def progress_fill(k):
    """k quarters of the trough filled, drawn in the bar's own frame so it lies inside it."""
    w, h = PROGRESS_W, PROGRESS_H
    x1 = FILL_X0 + (FILL_X1 - FILL_X0) * k / 4
    cols = [GREEN, GREEN, GREEN, GOLD]
    b = rect(FILL_X0 + 3, 19, x1 - FILL_X0 - 6, h - 40, cols[k - 1], r=(h - 40) / 2, sw=OUT_S)
    b += highlight(FILL_X0 + 14, 23, max(10, x1 - FILL_X0 - 40), 6, opacity=0.45)
    for q in range(k):
        cx = FILL_X0 + (FILL_X1 - FILL_X0) * (q + 0.5) / 4
        b += group(star(0, 0, 11, fill=WHITE, sw=2.5), "translate(%s,%s)" % (f(cx), f(h / 2 - 2)))
    return doc(w, h, b)


def items():
    out = [("bg_clean.png", background()),
           ("bus_stop.png", shelter()),
           ("bus_stop_1.png", shelter_lights(False)),
           ("bus_stop_2.png", shelter_lights(True)),
           ("bench.png", bench(False)),
           ("bench_repaired.png", bench(True)),
           ("dustbin.png", dustbin()),
           ("banner_chain.png", banner_chain()),
           ("banner_1.png", banner_face(False)),
           ("banner_2.png", banner_face(True)),
           ("banner.png", banner_board()),
           ("garbage.png", garbage_pile()),
           ("garbage_hidden.png", blank(170, 150)),
           ("sticker.png", sticker()),
           ("decore_hidden.png", blank(SHELTER.w, SHELTER.h)),
           ("button.png", tool_slot()),
           ("arrow.png", arrow(True)),
           ("arrow2.png", arrow(False)),
           ("hand_garbage.png", hand()),
           ("cleaner_hidden.png", blank(150, 70)),
           ("brush.png", brush()),
           ("cloth.png", cloth()),
           ("hammer.png", hammer()),
           ("dec_btn.png", decor_button()),
           ("base.png", bench_base()),
           ("bench_zoom.png", bench_zoom()),
           ("bolt_out.png", bolt_out()),
           ("bolt_fixed.png", bolt_fixed()),
           ("bolt_hidden.png", blank(40, 40)),
           ("close_btn.png", close_button()),
           ("progress.png", progress_bar())]
    for k in range(7):
        out.append(("garbage_%d.png" % (k + 1), garbage_piece(k)))
    for k in range(6):
        out.append(("color_%d.png" % (k + 1), stain(k)))
    for k in range(4):
        out.append(("scratch_%d.png" % (k + 1), scratch(k)))
    for k in range(1, 4):
        out.append(("cleaner_%d.png" % k, broom(k)))
        out.append(("decore_%d.png" % k, decoration(k)))
    for k in range(1, 5):
        out.append(("progress_%d.png" % k, progress_fill(k)))
    return out
