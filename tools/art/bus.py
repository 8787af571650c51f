"""The one bus of the game, drawn once in the body shop's 1024x768 frame and split into four parts.

The body shop fits the parts (back, front, windows, tyres) one over the other, each centred at a
fixed point, so every part is drawn in the same frame coordinates (SVG, y down) and only cut out
afterwards. The title screen and the ride draw the whole bus from the same parts, scaled.
Drawing order is the body shop's: back, tyres, windows, front.
"""

import math

from common import (INK, OUT, DARK, GLASS, GLASS_D, GREY, GREY_D, WHITE, RED, RED_D, SKIN, GOLD,
                    YELLOW, YELLOW_D, BLUE, BLUE_D, GREEN, GREEN_D, PURPLE, PURPLE_D, ORANGE,
                    ORANGE_D, PINK, TEAL, TEAL_D, f, rect, circle, ellipse, path, line, group, star,
                    highlight)

ROOF = 296        # top of the body
BOTTOM = 540      # bottom of the body
WY = 548          # wheel centre
R = 50            # tyre radius
FX, RX = 484, 852  # front and rear wheel centres
ARCH = 62

# Points the body shop centres the part images on (SVG y = 768 - design y).
CENTRES = {
    "back": (753, 768 - 352),
    "front": (520, 768 - 372),
    "windows": (815, 768 - 338),
    "tyres": (803, 768 - 224),
}

# Content boxes of each part (x0, y0, x1, y1), generous by a few pixels for the outline.
BOXES = {
    "back": (570, ROOF - 34, 972, BOTTOM + 6),
    "front": (372, ROOF - 40, 626, BOTTOM + 10),
    "windows": (630, 312, 944, 432),
    "tyres": (FX - R - 6, WY - R - 6, RX + R + 6, WY + R + 6),
}

FRONT_COLOURS = [(YELLOW, YELLOW_D), (RED, RED_D), (BLUE, BLUE_D), (GREEN, GREEN_D), (PURPLE, PURPLE_D)]
BACK_COLOURS = [(YELLOW, YELLOW_D), (RED, RED_D), (TEAL, TEAL_D), (GREEN, GREEN_D), (ORANGE, ORANGE_D)]
TRIM = ["#FFFFFF", "#FFFFFF", "#FFE27A", "#FFFFFF", "#FFFFFF"]


def back_part(v):
    col, shade = BACK_COLOURS[v]
    x0, x1 = 586, 962
    d = ("M%d,%d H%d Q%d,%d %d,%d V%d Q%d,%d %d,%d H%d A%d,%d 0 0 0 %d,%d H%d Z" % (
        x0, ROOF, x1 - 34, x1, ROOF, x1, ROOF + 34, BOTTOM - 14, x1, BOTTOM, x1 - 14, BOTTOM,
        RX + ARCH, ARCH, ARCH, RX - ARCH, BOTTOM, x0))
    out = path(d, col)
    # Darker skirt along the bottom, clipped by drawing it as the same outline's lower band.
    skirt = ("M%d,%d H%d V%d Q%d,%d %d,%d H%d A%d,%d 0 0 0 %d,%d H%d Z" % (
        x0 + 2, 500, x1 - 2, BOTTOM - 14, x1 - 2, BOTTOM - 2, x1 - 14, BOTTOM - 2,
        RX + ARCH - 2, ARCH - 2, ARCH - 2, RX - ARCH + 2, BOTTOM - 2, x0 + 2))
    out += path(skirt, shade, stroke=None)
    out += path("M%d,500 H%d" % (x0, x1), "none", sw=3)
    out += '<clipPath id="backbody%d"><path d="%s"/></clipPath>' % (v, d)
    out += '<g clip-path="url(#backbody%d)">' % v
    # Body decoration differs per variant.
    if v == 0:
        out += rect(x0, 446, x1 - x0 - 2, 22, WHITE, r=0, sw=3)
    elif v == 1:
        for i in range(3):
            out += path("M%d,%d h%d" % (x0, 450 + i * 14, x1 - x0 - 4), "none", stroke=WHITE, sw=7)
    elif v == 2:
        for i, x in enumerate(range(622, 950, 64)):
            out += star(x, 466, 15 if i % 2 == 0 else 11, fill="#FFE27A", sw=3)
    elif v == 3:
        for i, x in enumerate(range(616, 950, 44)):
            out += circle(x, 466 + (8 if i % 2 else -8), 9, "#FFFFFF", sw=3)
    else:
        wave = "M%d,466 " % x0 + " ".join("q16,-18 32,0 q16,18 32,0" for _ in range(6))
        out += path(wave, "none", stroke=WHITE, sw=9)
        out += path(wave, "none", stroke=RED, sw=3)
    out += "</g>"
    # Roof rim and roof box.
    out += rect(660, ROOF - 22, 200, 24, GREY, r=10, sw=3)
    out += highlight(670, ROOF - 18, 120, 7)
    out += highlight(x0 + 10, ROOF + 8, x1 - x0 - 60, 8)
    # Tail lamp and rear bumper.
    out += rect(x1 - 14, 420, 20, 40, RED, r=8, sw=3)
    out += rect(x1 - 16, 500, 22, 34, GREY_D, r=8, sw=3)
    # Wheel arch shadow so the tyre sits inside the body.
    out += path("M%d,%d A%d,%d 0 0 1 %d,%d" % (RX - ARCH + 6, BOTTOM, ARCH - 6, ARCH - 6, RX + ARCH - 6, BOTTOM),
                "none", stroke=shade, sw=6)
    return out


def front_part(v, santa=False, driver=False):
    col, shade = FRONT_COLOURS[v]
    x1 = 624
    d = ("M%d,%d H%d Q%d,%d %d,%d V%d Q%d,%d %d,%d H%d A%d,%d 0 0 1 %d,%d H%d Z" % (
        x1, ROOF, 440, 392, ROOF, 388, ROOF + 52, BOTTOM - 18, 388, BOTTOM, 406, BOTTOM,
        FX - ARCH, ARCH, ARCH, FX + ARCH, BOTTOM, x1))
    out = ""
    out += path(d, col)
    # Darker skirt between nose and arch, and between arch and the back edge.
    out += path("M390,500 H%d V%d H406 Q390,%d 390,%d Z" % (FX - ARCH + 2, BOTTOM - 2, BOTTOM - 2, BOTTOM - 18),
                shade, stroke=None)
    out += path("M%d,500 H%d V%d H%d Z" % (FX + ARCH - 2, x1 - 2, BOTTOM - 2, FX + ARCH - 2), shade, stroke=None)
    out += path("M390,500 H%d M%d,500 H%d" % (FX - ARCH + 4, FX + ARCH - 4, x1), "none", sw=3)
    out += path("M%d,%d A%d,%d 0 0 1 %d,%d" % (FX - ARCH + 6, BOTTOM, ARCH - 6, ARCH - 6, FX + ARCH - 6, BOTTOM),
                "none", stroke=shade, sw=6)
    # Seam where the cab meets the body.
    out += path("M%d,%d V%d" % (x1, ROOF, BOTTOM), "none", sw=OUT)
    # Windscreen, with the driver behind it.
    ws = "M420,318 H520 V432 H404 V350 Q404,318 420,318 Z"
    out += '<clipPath id="ws%d"><path d="%s"/></clipPath>' % (v, ws)
    inner = rect(400, 310, 130, 130, GLASS, stroke=None)
    inner += path("M404,400 L460,318 H480 L420,432 H404 Z", "#FFFFFF", stroke=None, extra='opacity="0.45"')
    if santa:
        inner += santa_head(470, 392, 1.0)
    elif driver:
        inner += driver_head(470, 398)
    out += group(inner, clip="ws%d" % v)
    out += path(ws, "none")
    # Door with two panes.
    out += rect(534, 318, 74, 212, shade, r=8, sw=3)
    out += rect(542, 326, 58, 92, GLASS, r=6, sw=3)
    out += rect(542, 428, 58, 92, GLASS_D, r=6, sw=3)
    out += line(571, 326, 571, 520, stroke=INK, sw=3)
    out += highlight(404, ROOF + 6, 120, 8)
    # Destination sign above the windscreen.
    out += rect(430, ROOF - 20, 150, 26, DARK, r=8, sw=3)
    out += star(505, ROOF - 7, 9, fill=GOLD, sw=2)
    out += circle(465, ROOF - 7, 5, "#7CF08A", stroke=None)
    out += circle(545, ROOF - 7, 5, "#7CF08A", stroke=None)
    out += headlamp(v)
    out += bumper(v)
    out += mirror()
    return out


def mirror():
    return (path("M400,330 Q380,328 378,346", "none", sw=4) +
            rect(368, 344, 16, 32, DARK, r=6, sw=3))


def headlamp(v):
    cx, cy = 404, 470
    if v == 0:
        return circle(cx, cy, 15, "#FFF7B0", sw=3) + circle(cx - 4, cy - 4, 5, WHITE, stroke=None)
    if v == 1:
        return rect(cx - 13, cy - 14, 26, 28, "#FFF7B0", r=5, sw=3) + rect(cx - 8, cy - 9, 8, 8, WHITE, stroke=None)
    if v == 2:
        return ellipse(cx, cy - 4, 12, 20, "#FFF7B0", sw=3) + circle(cx - 3, cy - 12, 4, WHITE, stroke=None)
    if v == 3:
        return (circle(cx - 2, cy - 14, 11, "#FFF7B0", sw=3) + circle(cx - 2, cy + 12, 11, ORANGE, sw=3))
    return star(cx, cy, 18, fill="#FFF7B0", sw=3)


def bumper(v):
    y = 512
    if v == 0:
        return rect(376, y, 70, 28, GREY, r=14, sw=3) + highlight(384, y + 5, 40, 6)
    if v == 1:
        return rect(378, y - 2, 62, 32, DARK, r=4, sw=3) + rect(384, y + 6, 50, 6, GREY, r=3, stroke=None)
    if v == 2:
        return (rect(374, y, 74, 30, "#E7EEF8", r=8, sw=3) +
                line(384, y + 10, 438, y + 10, stroke=GREY_D, sw=3) + line(384, y + 20, 438, y + 20, stroke=GREY_D, sw=3))
    if v == 3:
        return (path("M372,%d V%d M372,%d H440 M372,%d H440" % (y - 28, y + 28, y - 10, y + 14), "none",
                     stroke=INK, sw=11) +
                path("M372,%d V%d M372,%d H440 M372,%d H440" % (y - 28, y + 28, y - 10, y + 14), "none",
                     stroke=GREY, sw=5))
    return rect(374, y, 72, 30, ORANGE, r=15, sw=3) + circle(392, y + 15, 5, "#FFE27A", stroke=None) + \
        circle(426, y + 15, 5, "#FFE27A", stroke=None)


WINDOW_FRAMES = [WHITE, "#FFE27A", "#FFB3D1", "#B6F5C4", "#D9C8FF"]


def windows_part(v):
    fr = WINDOW_FRAMES[v]
    out = ""
    top, bot = 322, 422
    if v == 0:
        for x in (640, 742, 844):
            out += rect(x, top, 90, bot - top, fr, r=10, sw=OUT)
            out += rect(x + 7, top + 7, 76, bot - top - 14, GLASS, r=6, sw=2)
            out += path("M%d,%d l24,-%d h14 l-24,%d Z" % (x + 12, bot - 12, 60, 60), WHITE, stroke=None,
                        extra='opacity="0.5"')
    elif v == 1:
        for x in (686, 788, 890):
            out += circle(x, 372, 48, fr, sw=OUT)
            out += circle(x, 372, 39, GLASS, sw=2)
            out += path("M%d,%d a30,30 0 0 1 26,-22" % (x - 26, 362), "none", stroke=WHITE, sw=7,
                        extra='opacity="0.7"')
    elif v == 2:
        out += rect(638, top, 302, bot - top, fr, r=22, sw=OUT)
        out += rect(646, top + 8, 286, bot - top - 16, GLASS, r=16, sw=2)
        for x in (742, 840):
            out += line(x, top + 8, x, bot - 8, stroke=fr, sw=8)
        for x in (660, 760, 858):
            out += path("M%d,%d l30,-%d h16 l-30,%d Z" % (x, bot - 14, 70, 70), WHITE, stroke=None,
                        extra='opacity="0.5"')
    elif v == 3:
        for x in (640, 742, 844):
            d = "M%d,%d V%d A45,45 0 0 1 %d,%d V%d Z" % (x, bot, top + 45, x + 90, top + 45, bot)
            out += path(d, fr)
            d2 = "M%d,%d V%d A38,38 0 0 1 %d,%d V%d Z" % (x + 7, bot - 7, top + 45, x + 83, top + 45, bot - 7)
            out += path(d2, GLASS, sw=2)
            out += line(x + 45, top + 10, x + 45, bot - 7, stroke=fr, sw=5)
    else:
        for x in (640, 742, 844):
            out += rect(x, top, 90, bot - top, fr, r=10, sw=OUT)
            out += rect(x + 7, top + 7, 76, bot - top - 14, GLASS, r=6, sw=2)
            # Little curtains tied back at each side.
            out += path("M%d,%d q16,30 2,%d h-10 Z" % (x + 9, top + 9, bot - top - 40), PINK, sw=2)
            out += path("M%d,%d q-16,30 -2,%d h10 Z" % (x + 81, top + 9, bot - top - 40), PINK, sw=2)
            out += star(x + 45, top + 58, 10, fill=GOLD, sw=2)
    return out


RIMS = [WHITE, "#FFE27A", "#FF8FBF", "#9FE6FF", "#B6F5C4"]


def wheel(cx, cy, v, angle):
    rim = RIMS[v]
    out = circle(cx, cy, R, DARK, sw=OUT)
    out += circle(cx, cy, R - 9, "#4B5170", stroke=None)
    inner = ""
    if v == 0:
        inner += circle(0, 0, 28, rim, sw=3)
        for i in range(5):
            a = math.radians(i * 72)
            inner += circle(16 * math.cos(a), 16 * math.sin(a), 5, GREY_D, stroke=None)
        inner += circle(0, 0, 7, GREY_D, sw=2)
    elif v == 1:
        inner += star(0, 0, 32, fill=rim, sw=3, inner=0.55)
        inner += circle(0, 0, 8, ORANGE, sw=2)
    elif v == 2:
        for i in range(6):
            a = math.radians(i * 60)
            inner += circle(17 * math.cos(a), 17 * math.sin(a), 12, rim, sw=2)
        inner += circle(0, 0, 11, GOLD, sw=2)
    elif v == 3:
        inner += circle(0, 0, 30, rim, sw=3)
        for i in range(6):
            a = math.radians(i * 60)
            inner += line(0, 0, 28 * math.cos(a), 28 * math.sin(a), stroke=INK, sw=4)
        inner += circle(0, 0, 8, BLUE, sw=2)
    else:
        inner += circle(0, 0, 30, rim, sw=3)
        for i in range(3):
            a = math.radians(i * 120)
            inner += path("M0,0 L%s,%s A28,28 0 0 1 %s,%s Z" % (
                f(26 * math.cos(a)), f(26 * math.sin(a)), f(26 * math.cos(a + 1.05)), f(26 * math.sin(a + 1.05))),
                GREEN_D, sw=2)
        inner += circle(0, 0, 8, WHITE, sw=2)
    out += group(inner, "translate(%s,%s) rotate(%s)" % (f(cx), f(cy), f(angle)))
    # Tread bumps stay put (they would blur when turning anyway); a soft shine on top.
    out += '<path d="M%s,%s a%s,%s 0 0 1 %s,%s" fill="none" stroke="#FFFFFF" stroke-width="4" opacity="0.25" stroke-linecap="round"/>' % (
        f(cx - R + 12), f(cy - 12), R - 12, R - 12, f(26), f(-24))
    return out


def tyres_part(v, angle=0.0):
    return wheel(FX, WY, v, angle) + wheel(RX, WY, v, angle)


def santa_head(cx, cy, s):
    g = ""
    g += ellipse(0, 40, 40, 30, RED, sw=3)                  # coat
    g += path("M-26,4 Q0,62 26,4 Q28,-10 0,-10 Q-28,-10 -26,4 Z", WHITE, sw=3)  # beard
    g += circle(0, -12, 18, SKIN, sw=3)
    g += circle(-6, -15, 2.6, INK, stroke=None) + circle(6, -15, 2.6, INK, stroke=None)
    g += circle(0, -8, 4.5, "#FF9C8A", stroke=None)
    g += path("M-9,-2 Q0,6 9,-2", "none", sw=2.5)
    g += path("M-20,-24 Q-6,-58 24,-46 Q12,-38 16,-24 Z", RED, sw=3)   # hat
    g += rect(-22, -30, 44, 11, WHITE, r=5, sw=3)
    g += circle(26, -46, 7, WHITE, sw=3)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def driver_head(cx, cy):
    g = ellipse(0, 40, 36, 28, BLUE, sw=3)
    g += circle(0, -10, 18, SKIN, sw=3)
    g += circle(-6, -12, 2.6, INK, stroke=None) + circle(6, -12, 2.6, INK, stroke=None)
    g += path("M-8,-2 Q0,5 8,-2", "none", sw=2.5)
    g += path("M-19,-18 Q0,-40 19,-18 Z", BLUE_D, sw=3) + rect(-4, -22, 30, 7, BLUE_D, r=3, sw=3)
    return group(g, "translate(%s,%s)" % (f(cx), f(cy)))


def whole(front=0, back=0, windows=0, tyres=0, angle=0.0, santa=False, driver=False, sack=False):
    out = back_part(back)
    if sack:
        out += gift_sack()
    out += tyres_part(tyres, angle)
    out += windows_part(windows)
    out += front_part(front, santa=santa, driver=driver)
    return out


def gift_sack():
    """A sack of presents on the roof for Santa's ride."""
    g = rect(700, ROOF - 70, 60, 52, GREEN, r=6, sw=3) + rect(724, ROOF - 70, 12, 52, GOLD, stroke=None)
    g += rect(770, ROOF - 96, 70, 78, "#FF7BB0", r=6, sw=3) + rect(800, ROOF - 96, 10, 78, WHITE, stroke=None)
    g += path("M805,%d q-20,-22 -2,-24 q8,0 2,24 q10,-24 22,-18 q6,10 -22,18 Z" % (ROOF - 96), GOLD, sw=2)
    # The sack itself: a round bag with a gathered neck and a gold cord.
    y = ROOF - 2
    g += path("M652,%d Q640,%d 664,%d Q676,%d 682,%d L694,%d Q702,%d 716,%d Q738,%d 724,%d Z" % (
        y, y - 40, y - 58, y - 64, y - 72, y - 72, y - 64, y - 58, y - 40, y), BROWN_SACK, sw=3)
    g += path("M676,%d q12,-14 24,0 q-4,-12 -12,-14 q-8,2 -12,14 Z" % (y - 70), BROWN_SACK, sw=3)
    g += path("M672,%d Q688,%d 706,%d" % (y - 66, y - 60, y - 66), "none", stroke=GOLD, sw=5)
    g += path("M664,%d Q676,%d 670,%d" % (y - 48, y - 30, y - 14), "none", stroke="#E0A66A", sw=4)
    return g


BROWN_SACK = "#C98A4B"

# Bounding box of the whole bus in the body shop frame (outline included), used to place it elsewhere.
WHOLE_BOX = (364, ROOF - 40, 972, WY + R + 4)
