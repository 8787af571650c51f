"""Body shop pictures: the workshop, the bus split in four parts x 5 variants, thumbnails, buttons, panels."""

import math

import bus
from common import (INK, OUT, OUT_S, WHITE, GREY, DARK, YELLOW, BLUE, BLUE_D, GREEN, GREEN_D,
                    ORANGE, ORANGE_D, PURPLE, PURPLE_D, SKY_NIGHT_TOP, SKY_NIGHT_LOW, SNOW, rect,
                    circle, ellipse, path, line, group, doc, fit, linear, shadow)

PARTS = {
    "back": ("part_%d.png", "part_thumb_%d.png", bus.back_part),
    "front": ("frontpart_%d.png", "frontpart_thumb_%d.png", bus.front_part),
    "windows": ("window_%d.png", "window_thumb_%d.png", bus.windows_part),
    "tyres": ("tire_%d.png", "tire_thumb_%d.png", bus.tyres_part),
}


def part_image(kind, v):
    """The part in frame coordinates, cut as a box centred on its body shop point."""
    cx, cy = bus.CENTRES[kind]
    x0, y0, x1, y1 = bus.BOXES[kind]
    hw = int(math.ceil(max(cx - x0, x1 - cx)))
    hh = int(math.ceil(max(cy - y0, y1 - cy)))
    body = PARTS[kind][2](v)
    return doc(2 * hw, 2 * hh, group(body, "translate(%d,%d)" % (hw - cx, hh - cy)))


def thumb(kind, v):
    w, h = 150, 80
    card = rect(2, 2, w - 4, h - 4, "#FFFDF5", r=16, sw=OUT_S)
    if kind == "tyres":
        body = bus.wheel(0, 0, v, 0)
        box = (-bus.R - 4, -bus.R - 4, bus.R + 4, bus.R + 4)
    else:
        body = PARTS[kind][2](v)
        box = bus.BOXES[kind]
    return doc(w, h, card + fit(body, box, w, h, pad=8))


def category_button(i):
    """0 front, 1 windows, 2 back, 3 tyres: four colours, four pictures."""
    w, h = 110, 100
    fills = [(ORANGE, ORANGE_D), (BLUE, BLUE_D), (GREEN, GREEN_D), (PURPLE, PURPLE_D)]
    col, shade = fills[i]
    base = rect(3, 7, w - 6, h - 10, shade, r=22) + rect(3, 3, w - 6, h - 12, col, r=22)
    base += rect(12, 10, w - 24, h - 28, "#FFFDF5", r=14, sw=OUT_S)
    if i == 0:
        pic = fit(bus.front_part(0), bus.BOXES["front"], w, h - 16, pad=14)
    elif i == 1:
        pic = fit(bus.windows_part(0), (630, 312, 944, 432), w, h - 16, pad=12)
    elif i == 2:
        pic = fit(bus.back_part(0), bus.BOXES["back"], w, h - 16, pad=13)
    else:
        pic = fit(bus.wheel(0, 0, 1, 0), (-56, -56, 56, 56), w, h - 16, pad=14)
    return doc(w, h, base + pic)


def panel(w, h, col, shade):
    body = rect(4, 8, w - 8, h - 12, shade, r=26)
    body += rect(4, 4, w - 8, h - 12, col, r=26)
    body += rect(14, 14, w - 28, h - 34, "none", r=18, stroke=WHITE, sw=3, extra='opacity="0.6" stroke-dasharray="2 10"')
    for x in (18, w - 18):
        for y in (18, h - 26):
            body += circle(x, y, 5, GREY, sw=2)
    return doc(w, h, body)


def background():
    W, H = 1024, 768
    defs = linear("sky", [(0, SKY_NIGHT_TOP), (1, SKY_NIGHT_LOW)])
    defs += linear("wall", [(0, "#CFE8F7"), (1, "#A9D2EC")])
    defs += linear("floor", [(0, "#8FA6C4"), (1, "#6F86A8")])
    b = rect(0, 0, W, H, "url(#wall)", stroke=None)
    # High windows onto the snowy night.
    for x in (130, 400, 670):
        b += rect(x, 40, 220, 200, "#7D92B5", r=20, sw=OUT)
        b += rect(x + 12, 52, 196, 176, "url(#sky)", r=12, sw=3)
        for sx, sy, r in ((40, 40, 3), (120, 70, 2.5), (170, 30, 3), (70, 130, 2), (150, 150, 3)):
            b += circle(x + 12 + sx, 52 + sy, r, WHITE, stroke=None)
        b += path("M%d,%d q50,-26 98,-6 q50,-20 98,8 V%d H%d Z" % (x + 12, 200, 228, x + 12), SNOW, stroke=None)
        b += line(x + 110, 52, x + 110, 228, stroke="#7D92B5", sw=8)
        b += line(x + 12, 140, x + 208, 140, stroke="#7D92B5", sw=8)
    # Striped beam and hanging lamps.
    b += rect(0, 262, W, 30, YELLOW, stroke=INK, sw=OUT)
    for x in range(-20, W, 60):
        b += path("M%d,264 l30,0 l-22,26 l-30,0 Z" % x, DARK, stroke=None, extra='opacity="0.85"')
    b += rect(0, 262, W, 30, "none", stroke=INK, sw=OUT)
    for x in (520, 820):
        b += line(x, 292, x, 326, sw=4)
        b += path("M%d,326 h60 l14,34 h-88 Z" % (x - 30), GREEN, sw=OUT)
        b += ellipse(x, 362, 30, 8, "#FFF7B0", sw=3)
        b += '<path d="M%d,366 L%d,560 H%d L%d,366 Z" fill="#FFF7B0" opacity="0.18"/>' % (x - 28, x - 110, x + 110, x + 28)
    # Floor with a painted bay and a low lift under the bus.
    b += rect(0, 600, W, 168, "url(#floor)", stroke=INK, sw=OUT)
    for x in range(0, W, 128):
        b += line(x, 600, x - 60, 768, stroke="#5E759A", sw=3)
    b += line(0, 680, W, 680, stroke="#5E759A", sw=3)
    b += path("M380,640 H990 L1010,700 H360 Z", YELLOW, sw=OUT, extra='opacity="0.9"')
    b += path("M400,652 H975 L988,690 H386 Z", "#8FA6C4", stroke=None)
    b += shadow(668, 604, 310, 14, 0.25)
    return doc(W, H, b, defs)


def items():
    out = []
    for kind, (name, tname, _) in PARTS.items():
        for v in range(5):
            out.append((name % v, part_image(kind, v)))
            out.append((tname % v, thumb(kind, v)))
    for i in range(4):
        out.append(("bodypart_button_%d.png" % i, category_button(i)))
    out.append(("body_partgrid_1.png", panel(170, 470, "#7FB8E8", "#5A93C6")))
    out.append(("body_partgrid_2.png", panel(180, 470, "#F6C46B", "#D99E3E")))
    out.append(("bodyparts_bg.png", background()))
    return out
