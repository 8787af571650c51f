"""The wrapping choices: eight papers, six ribbons, eight decorations (bows and toppers) and eight
gift tags, each as the full-size layer for the box and as a thumbnail for the choice panel.

The layers stack into one wrapped gift. Every layer is drawn in design points around the box of
the wrapping counter (front face x 430..794, y 128..236; top up to y 340) and cut as a picture
centred on the point where the game shows it:

  paper      426 x 264 at (612, 250)   the closed box covered in paper
  ribbon     426 x 264 at (610, 252)   a band down the front and over the top, one across the top
  decoration 200 x 200 at (650, 260)   a bow or topper where the bands cross, at (612, 292)
  tag        120 x  90 at (710, 184)   a gift tag on the front, right of the band

The later gift shop scenes show the same pictures as children of the paper, at the paper's own
pixel positions of those points, so the pieces fit there too.
"""

from common import (INK, OUT, OUT_S, WHITE, SNOW, RED, RED_D, BLUE, BLUE_D, GREEN, GREEN_D, YELLOW,
                    YELLOW_D, ORANGE, ORANGE_D, PINK, PINK_D, PURPLE, PURPLE_D, TEAL, TEAL_D, BROWN,
                    GREY, GREY_D, GOLD, GOLD_D, DARK, f, rect, circle, ellipse, path, line, poly, group,
                    doc, star, star_points, twinkle, highlight, fit)

X0, X1, BASE, EDGE, BACK = 430, 794, 128, 236, 340
CROSS_Y = 288            # the band across the top, half way back
BOW = (612, 292)
THUMB_W, THUMB_H = 130, 90

LAYERS = {  # centre and size of each layer picture
    "wrap": ((612, 250), (426, 264)),
    "rib": ((610, 252), (426, 264)),
    "decor": ((650, 260), (200, 200)),
    "card": ((710, 184), (120, 90)),
}


def canvas(kind, body, defs=""):
    (cx, cy), (w, h) = LAYERS[kind]
    return doc(w, h, group(body, "translate(%s,%s) scale(1,-1) translate(%s,%s)" % (
        f(w / 2), f(h / 2), f(-cx), f(-cy))), defs)


def up(body, x, y, s=1.0):
    """Draw a picture-space (y down) body around design point (x, y) inside a canvas."""
    return group(body, "translate(%s,%s) scale(%s,%s)" % (f(x), f(y), f(s), f(-s)))


# ---------------------------------------------------------------- papers

def pattern(k, pid, scale=1.0):
    """The paper's repeating pattern k (1..8) as an SVG pattern with id pid."""
    s = scale
    def pat(w, h, bg, body):
        return ('<pattern id="%s" width="%s" height="%s" patternUnits="userSpaceOnUse" '
                'patternTransform="scale(%s)">%s%s</pattern>' % (
                    pid, f(w), f(h), f(s), rect(0, 0, w, h, bg, stroke=None), body))
    if k == 1:     # red, white polka dots
        return pat(40, 40, RED, circle(10, 10, 6, WHITE, stroke=None) + circle(30, 30, 6, WHITE, stroke=None))
    if k == 2:     # blue, snowflakes
        flake = ""
        for a in range(0, 180, 60):
            flake += line(0, -9, 0, 9, stroke=WHITE, sw=2.5, extra='transform="rotate(%d)"' % a)
        return pat(48, 48, BLUE, group(flake, "translate(12,12)") + group(flake, "translate(36,36) scale(0.7)"))
    if k == 3:     # green, gold stars
        return pat(50, 50, GREEN, star(13, 14, 9, fill=GOLD, stroke=None) + star(38, 38, 7, fill=GOLD, stroke=None))
    if k == 4:     # pink, white hearts
        heart = path("M0,6 C-10,-2 -8,-10 -3,-10 C-1,-10 0,-8 0,-6 C0,-8 1,-10 3,-10 C8,-10 10,-2 0,6 Z", WHITE,
                     stroke=None)
        return pat(44, 44, PINK, group(heart, "translate(11,14)") + group(heart, "translate(33,36)"))
    if k == 5:     # yellow, orange stripes
        return pat(32, 32, YELLOW, path("M-8,8 L8,-8 M-8,40 L40,-8 M24,40 L40,24", "none", stroke=ORANGE, sw=9))
    if k == 6:     # purple, white zigzag
        return pat(36, 24, PURPLE, path("M0,16 L9,6 L18,16 L27,6 L36,16", "none", stroke=WHITE, sw=4))
    if k == 7:     # teal gingham
        return pat(32, 32, TEAL, rect(0, 0, 16, 32, WHITE, stroke=None, extra='opacity="0.35"') +
                   rect(0, 0, 32, 16, WHITE, stroke=None, extra='opacity="0.35"'))
    # 8: candy stripes, red and green on white
    return pat(36, 36, WHITE, path("M-9,9 L9,-9 M-9,45 L45,-9 M27,45 L45,27", "none", stroke=RED, sw=8) +
               path("M9,45 L45,9 M-9,27 L27,-9", "none", stroke=GREEN, sw=3))


def wrap_layer(k):
    defs = pattern(k, "p")
    front = rect(X0, BASE, X1 - X0, EDGE - BASE, "url(#p)", r=6, sw=OUT)
    top = rect(X0, EDGE, X1 - X0, BACK - EDGE, "url(#p)", r=6, sw=OUT)
    b = top + rect(X0, EDGE, X1 - X0, BACK - EDGE, WHITE, r=6, stroke=None, extra='opacity="0.22"')
    b += front + rect(X0 + 2, BASE + 2, X1 - X0 - 4, 22, INK, r=4, stroke=None, extra='opacity="0.12"')
    b += rect(X0, BASE, X1 - X0, EDGE - BASE, "none", r=6, sw=OUT)
    b += rect(X0 + 20, BACK - 20, 120, 8, WHITE, r=4, stroke=None, extra='opacity="0.4"')
    return canvas("wrap", b, defs)


def mini_box(k, pid):
    """A small wrapped box in paper k, in a 100 x 70 picture-space box (y down)."""
    b = rect(8, 26, 84, 40, "url(#%s)" % pid, r=5, sw=OUT_S)
    b += rect(8, 8, 84, 22, "url(#%s)" % pid, r=5, sw=OUT_S)
    b += rect(8, 8, 84, 22, WHITE, r=5, stroke=None, extra='opacity="0.25"')
    return b


def thumb_card(body, defs=""):
    b = rect(3, 3, THUMB_W - 6, THUMB_H - 6, "#FFFDF5", r=16, sw=OUT_S)
    return doc(THUMB_W, THUMB_H, b + body, defs)


def wrap_thumb(k):
    defs = pattern(k, "p", 0.6)
    return thumb_card(group(mini_box(k, "p"), "translate(15,10)"), defs)


# ---------------------------------------------------------------- ribbons

RIBBONS = [  # (band colour, edge colour, decoration)
    (GOLD, GOLD_D, None), (RED, WHITE, None), (WHITE, RED, "stripes"), (BLUE, BLUE_D, "dots"),
    (GREEN, GOLD, "dashes"), (PURPLE, PURPLE_D, "shine"),
]


def band(x0, y0, x1, y1, k, vertical):
    """One straight ribbon band from (x0, y0) to (x1, y1), design points, 26 wide."""
    col, edge, deco = RIBBONS[k - 1]
    half = 13
    if vertical:
        body = rect(x0 - half, y0, 2 * half, y1 - y0, col, sw=OUT_S)
        if edge != INK:
            body += line(x0 - half + 4, y0 + 2, x0 - half + 4, y1 - 2, stroke=edge, sw=3)
            body += line(x0 + half - 4, y0 + 2, x0 + half - 4, y1 - 2, stroke=edge, sw=3)
        length, along = y1 - y0, lambda t: (x0, y0 + t)
    else:
        body = rect(x0, y0 - half, x1 - x0, 2 * half, col, sw=OUT_S)
        if edge != INK:
            body += line(x0 + 2, y0 - half + 4, x1 - 2, y0 - half + 4, stroke=edge, sw=3)
            body += line(x0 + 2, y0 + half - 4, x1 - 2, y0 + half - 4, stroke=edge, sw=3)
        length, along = x1 - x0, lambda t: (x0 + t, y0)
    t = 10
    while deco and t < length - 6:
        x, y = along(t)
        if deco == "stripes":
            body += rect(x - 4, y - 4, 8, 8, edge, stroke=None) if False else (
                line(x - 6, y - 6, x + 6, y + 6, stroke=edge, sw=5) if vertical else line(x - 6, y + 6, x + 6, y - 6, stroke=edge, sw=5))
        elif deco == "dots":
            body += circle(x, y, 3.5, WHITE, stroke=None)
        elif deco == "dashes":
            body += line(*((x, y - 4, x, y + 4) if vertical else (x - 4, y, x + 4, y)), stroke=GOLD, sw=4)
        elif deco == "shine":
            body += circle(x, y, 1.8, WHITE, stroke=None, extra='opacity="0.8"')
        t += 16
    return body


def rib_layer(k):
    cx = BOW[0]
    b = band(cx, BASE, cx, EDGE, k, True)
    b += band(cx, EDGE, cx, BACK, k, True)
    b += band(X0, CROSS_Y, X1, CROSS_Y, k, False)
    b += rect(cx - 13, CROSS_Y - 13, 26, 26, RIBBONS[k - 1][0], sw=OUT_S)
    return canvas("rib", b)


def ribbon_curl(k):
    """A curled piece of ribbon k for the thumbnail (picture space, in a 110 x 70 box)."""
    col, edge, deco = RIBBONS[k - 1]
    d = "M10,50 C30,10 50,10 55,35 C60,60 80,60 100,20"
    b = path(d, "none", stroke=INK, sw=26) + path(d, "none", stroke=col, sw=20)
    if deco == "dots":
        b += path(d, "none", stroke=WHITE, sw=6, extra='stroke-dasharray="0.1 14"')
    elif deco == "stripes":
        b += path(d, "none", stroke=RED, sw=20, extra='stroke-dasharray="5 9"')
    elif deco == "dashes":
        b += path(d, "none", stroke=GOLD, sw=5, extra='stroke-dasharray="6 8"')
    elif deco == "shine":
        b += path(d, "none", stroke=WHITE, sw=4, extra='opacity="0.5"')
    else:
        b += path(d, "none", stroke=WHITE, sw=4, extra='opacity="0.35"')
    return b


def rib_thumb(k):
    return thumb_card(group(ribbon_curl(k), "translate(10,10)"))


# ---------------------------------------------------------------- decorations: bows and toppers

def bow(col, shade, knot=None, tails=True):
    """A bow centred on (0, 0), picture space, about 110 x 80."""
    knot = knot or col
    b = ""
    if tails:
        b += path("M-6,6 L-26,40 L-14,38 L-8,46 L4,8 Z", shade, sw=OUT_S)
        b += path("M6,6 L26,40 L14,38 L8,46 L-4,8 Z", shade, sw=OUT_S)
    b += path("M0,0 C-20,-34 -56,-30 -52,-6 C-50,12 -20,12 0,0 Z", col, sw=OUT_S)
    b += path("M0,0 C20,-34 56,-30 52,-6 C50,12 20,12 0,0 Z", col, sw=OUT_S)
    b += path("M-8,-4 C-20,-20 -38,-20 -40,-8", "none", stroke=shade, sw=3)
    b += path("M8,-4 C20,-20 38,-20 40,-8", "none", stroke=shade, sw=3)
    b += ellipse(0, 0, 11, 10, knot, sw=OUT_S)
    b += ellipse(-28, -16, 8, 4, WHITE, stroke=None, extra='opacity="0.5"')
    return b


def rosette(col, shade):
    b = ""
    for i in range(10):
        b += group(ellipse(0, -22, 9, 20, col if i % 2 else shade, sw=2.5), "rotate(%d)" % (i * 36))
    b += circle(0, 0, 12, col, sw=OUT_S) + circle(-3, -3, 4, WHITE, stroke=None, extra='opacity="0.6"')
    return b


def flower():
    b = ""
    for i in range(6):
        b += group(ellipse(0, -20, 12, 18, PINK, sw=OUT_S), "rotate(%d)" % (i * 60))
    b += circle(0, 0, 12, YELLOW, sw=OUT_S)
    b += path("M-30,24 Q-40,12 -28,6 Q-22,18 -30,24 Z", GREEN, sw=2.5)
    b += path("M30,24 Q40,12 28,6 Q22,18 30,24 Z", GREEN, sw=2.5)
    return b


def star_topper():
    b = path("M-34,22 Q0,40 34,22", "none", stroke=GOLD_D, sw=5)
    b += star(0, -6, 38, fill=GOLD, sw=OUT_S, inner=0.5)
    b += star(0, -6, 18, fill=YELLOW, stroke=None, inner=0.5)
    b += twinkle(34, -34, 9, fill=WHITE, stroke=INK, sw=1.5)
    return b


def snowflake_topper():
    b = ""
    for a in range(0, 180, 30):
        arm = line(0, -40, 0, 40, stroke=INK, sw=10) + line(0, -40, 0, 40, stroke=WHITE, sw=5)
        b += group(arm, "rotate(%d)" % a)
    for a in range(0, 360, 60):
        tip = path("M-9,-36 L0,-26 L9,-36", "none", stroke=INK, sw=8) + path("M-9,-36 L0,-26 L9,-36", "none", stroke=WHITE, sw=3.5)
        b += group(tip, "rotate(%d)" % a)
    b += circle(0, 0, 9, "#BFEAFF", sw=OUT_S)
    return b


def holly():
    leaf = "M0,0 Q10,-8 18,-4 Q22,-12 30,-8 Q34,-16 44,-10 Q38,0 44,10 Q34,8 30,14 Q22,10 18,16 Q8,10 0,0 Z"
    b = group(path(leaf, GREEN, sw=OUT_S), "rotate(-20)") + group(path(leaf, GREEN_D, sw=OUT_S), "scale(-1,1) rotate(-20)")
    b += path("M6,-2 L36,-14", "none", stroke=GREEN_D, sw=2) + path("M-6,-2 L-36,-14", "none", stroke=GREEN, sw=2)
    for x, y in ((-8, 4), (8, 4), (0, -8)):
        b += circle(x, y, 8, RED, sw=OUT_S) + circle(x - 2, y - 3, 2.5, WHITE, stroke=None)
    return b


def candy_cane():
    d = "M8,40 V-14 Q8,-34 -8,-34 Q-24,-34 -24,-18"
    b = path(d, "none", stroke=INK, sw=20) + path(d, "none", stroke=WHITE, sw=13)
    b += path(d, "none", stroke=RED, sw=13, extra='stroke-dasharray="8 8"')
    b += group(bow(GREEN, GREEN_D, tails=False), "translate(8,8) scale(0.45)")
    return b


DECORATIONS = [
    lambda: bow(RED, RED_D),
    lambda: rosette(GOLD, GOLD_D),
    lambda: bow(BLUE, BLUE_D, knot=WHITE),
    flower,
    star_topper,
    snowflake_topper,
    holly,
    candy_cane,
]


def decor_layer(k):
    return canvas("decor", up(DECORATIONS[k - 1](), BOW[0], BOW[1]))


def decor_thumb(k):
    return thumb_card(group(DECORATIONS[k - 1](), "translate(65,46) scale(0.72)"))


# ---------------------------------------------------------------- gift tags

CARDS = [  # (card colour, picture)
    (WHITE, "heart"), ("#FFF3B0", "star"), ("#FFD6E7", "snowman"), ("#D6ECFF", "tree"),
    ("#DDF7E2", "bell"), ("#EADCFF", "sun"), ("#FFE3C6", "snowflake"), ("#FFD9D6", "candy"),
]


def tag_picture(kind):
    """A small picture in a 40 x 40 box centred on (0, 0), picture space."""
    if kind == "heart":
        return path("M0,14 C-22,0 -18,-16 -8,-16 C-3,-16 0,-12 0,-8 C0,-12 3,-16 8,-16 C18,-16 22,0 0,14 Z", RED,
                    sw=2.5)
    if kind == "star":
        return star(0, 0, 17, fill=GOLD, sw=2.5)
    if kind == "snowman":
        return (circle(0, 8, 10, WHITE, sw=2.5) + circle(0, -8, 8, WHITE, sw=2.5) +
                circle(-3, -9, 1.6, INK, stroke=None) + circle(3, -9, 1.6, INK, stroke=None) +
                poly([(0, -7), (7, -5), (0, -4)], ORANGE, stroke=None))
    if kind == "tree":
        return (poly([(0, -18), (14, 8), (-14, 8)], GREEN, sw=2.5) + rect(-3, 8, 6, 8, BROWN, sw=2) +
                star(0, -18, 5, fill=GOLD, sw=1.5) + circle(-4, 0, 2, RED, stroke=None) + circle(5, 3, 2, GOLD, stroke=None))
    if kind == "bell":
        return (path("M-12,8 Q-12,-14 0,-14 Q12,-14 12,8 L15,11 H-15 Z", GOLD, sw=2.5) + circle(0, 14, 3.5, GOLD_D, sw=2) +
                path("M-6,-14 Q0,-20 6,-14", "none", stroke=RED, sw=3))
    if kind == "sun":
        rays = "".join(line(0, -17, 0, -12, stroke=ORANGE, sw=3, extra='transform="rotate(%d)"' % a) for a in range(0, 360, 45))
        return rays + circle(0, 0, 10, YELLOW, sw=2.5) + circle(-3, -2, 1.5, INK, stroke=None) + \
            circle(3, -2, 1.5, INK, stroke=None) + path("M-4,3 Q0,6 4,3", "none", sw=1.5)
    if kind == "snowflake":
        return "".join(line(0, -16, 0, 16, stroke=BLUE, sw=3.5, extra='transform="rotate(%d)"' % a) for a in (0, 60, 120)) + \
            circle(0, 0, 4, WHITE, sw=2)
    d = "M4,16 V-4 Q4,-14 -4,-14 Q-12,-14 -12,-6"
    return path(d, "none", stroke=INK, sw=10) + path(d, "none", stroke=WHITE, sw=6) + \
        path(d, "none", stroke=RED, sw=6, extra='stroke-dasharray="4 4"')


def tag(k):
    """Gift tag k in picture space around (0, 0), about 110 x 76, hole on the left."""
    col, pic = CARDS[k - 1]
    b = path("M-36,-34 H50 Q54,-34 54,-30 V30 Q54,34 50,34 H-36 L-54,12 V-12 Z", col, sw=OUT_S)
    b += circle(-40, 0, 5, "#FFFDF5", sw=2.5)
    b += path("M-44,0 Q-58,-20 -48,-36", "none", stroke=GOLD_D, sw=3)
    b += rect(-24, -26, 70, 52, "none", r=8, stroke=INK, sw=1.5, extra='stroke-dasharray="3 5" opacity="0.5"')
    b += group(tag_picture(pic), "translate(11,0) scale(1.1)")
    return b


def card_layer(k):
    return canvas("card", up(tag(k), 710, 184, 0.95))


def card_thumb(k):
    return thumb_card(group(tag(k), "translate(68,45) scale(0.88)"))


# ---------------------------------------------------------------- category icons

def category_icon(kind, cx, cy):
    """The picture on a category button, in picture space around (cx, cy), about 80 x 60."""
    if kind == "wrap":        # a roll of paper, a sheet unrolled
        defs = pattern(1, "cat_wrap", 0.45)
        b = '<defs>%s</defs>' % defs
        b += path("M-30,-16 H28 V22 H-30 Z", "url(#cat_wrap)", sw=OUT_S)
        b += rect(-38, -26, 18, 52, RED, r=9, sw=OUT_S) + ellipse(-29, -26, 9, 4, RED_D, sw=2.5)
        b += ellipse(-29, -26, 3, 1.5, INK, stroke=None)
        return group(b, "translate(%s,%s) rotate(-8)" % (f(cx + 4), f(cy)))
    if kind == "ribbon":      # a wavy ribbon with a curl
        d = "M-34,10 C-20,-22 -4,-22 0,2 C4,24 22,24 34,-12"
        b = path(d, "none", stroke=INK, sw=20) + path(d, "none", stroke=GREEN, sw=14)
        b += path(d, "none", stroke=WHITE, sw=3, extra='opacity="0.6"')
        return group(b, "translate(%s,%s)" % (f(cx), f(cy)))
    if kind == "decor":       # a bow
        return group(bow(RED, RED_D), "translate(%s,%s) scale(0.6)" % (f(cx), f(cy - 4)))
    return group(tag(1), "translate(%s,%s) scale(0.62)" % (f(cx + 2), f(cy)))   # a tag


def items():
    out = []
    for k in range(1, 9):
        out.append(("wrap_00%d.png" % k, wrap_layer(k)))
        out.append(("wrap_thumb_00%d.png" % k, wrap_thumb(k)))
        out.append(("decor_00%d.png" % k, decor_layer(k)))
        out.append(("decor_thumb_00%d.png" % k, decor_thumb(k)))
        out.append(("card_00%d.png" % k, card_layer(k)))
        out.append(("card_thumb_00%d.png" % k, card_thumb(k)))
    for k in range(1, 7):
        out.append(("rib_00%d.png" % k, rib_layer(k)))
        out.append(("rib_thumb_00%d.png" % k, rib_thumb(k)))
    for kind, (_, (w, h)) in (("wrap", LAYERS["wrap"]), ("rib", LAYERS["rib"]), ("decor", LAYERS["decor"]),
                              ("card", LAYERS["card"])):
        out.append(("%s_hidden.png" % kind, doc(w, h, "")))
    return out
