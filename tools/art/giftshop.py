"""Gift shop pictures, first half: the shop with its 27 gifts, the door, the girl, the bubble, the
hands, and the wrapping counter with the folding box, scissors, panels and buttons.

Positions below are design points (y up) where the game puts each picture; every picture is
drawn so that what it shows lines up with its neighbours at those points (the girl's eyes and
lips, the box sides and their fold frames, the box and the wrapping layers of wrapping.py).
"""

import math

import toys
import ui
import wrapping
from common import (INK, OUT, OUT_S, WHITE, SNOW, SNOW_D, RED, RED_D, BLUE, BLUE_D, GREEN, GREEN_D,
                    YELLOW, YELLOW_D, ORANGE, ORANGE_D, PINK, PINK_D, PURPLE, PURPLE_D, TEAL, TEAL_D,
                    BROWN, BROWN_D, GREY, GREY_D, DARK, GLASS, GLASS_D, GOLD, GOLD_D, SKIN, SKIN_D,
                    SKY_DAY_TOP, SKY_DAY_LOW, W, H, f, rect, circle, ellipse, path, line, poly, group,
                    doc, linear, star, twinkle, highlight, shadow, fit, round_button, pill_button,
                    pointing_glove, padded)
from scenery import pine, snow_bank, snowflakes

# Where the gifts stand on the shelves (design points, y up): gift k at SHELF[k - 1].
SHELF = [(350, 700), (475, 700), (600, 700), (351, 599), (430, 590), (520, 590), (620, 590),
         (365, 470), (475, 470), (600, 470), (360, 358), (490, 351), (610, 357), (962, 406),
         (410, 235), (530, 235), (820, 710), (630, 235), (830, 580), (930, 575), (757, 465),
         (828, 113), (853, 423), (790, 310), (870, 280), (940, 220), (750, 190)]
GIFT = toys.SIZE          # every gift picture is GIFT x GIFT
WOOD, WOOD_D, WOOD_L = "#D99A5B", "#B5743A", "#F0C08A"
WALL_TOP, WALL_LOW = "#FFE3EE", "#FFD0E1"


def sy(Y):
    """Design y (up) to picture y (down) on a full-screen picture."""
    return H - Y


# ---------------------------------------------------------------- the shop (GiftLayer1)

def doorway_view():
    """What is seen through the open door: a snowy street. Doorway: x 0..230, y 124..644."""
    b = rect(0, 124, 230, 520, "url(#street)", stroke=None)
    b += snowflakes(230, 400, 14, seed=5)
    b += pine(60, 520, 70, 150, seed=2) + pine(180, 500, 56, 120, seed=4)
    b += path("M0,520 Q60,496 120,512 Q180,528 230,504 V644 H0 Z", SNOW, stroke=None)
    b += path("M0,520 Q60,496 120,512 Q180,528 230,504", "none", stroke=SNOW_D, sw=3)
    b += rect(0, 600, 230, 44, "#C9D6E8", stroke=None)           # door mat / threshold
    return group(b)


def shelf_board(x0, x1, top, depth=14):
    b = rect(x0, top, x1 - x0, depth, WOOD, r=4, sw=OUT_S)
    b += rect(x0 + 4, top + 2, x1 - x0 - 8, 3, WOOD_L, r=1.5, stroke=None)
    return b


def bracket(x, top):
    return path("M%s,%s h10 v6 q-2,16 -10,20 Z" % (f(x - 5), f(top)), WOOD_D, sw=2.5)


def shelves():
    """Boards under every gift: a tall case for the left block, wall shelves on the right."""
    b = ""
    # The case behind the left block: five rows of boards.
    left = [k for k in range(1, 28) if SHELF[k - 1][0] < 700]
    b += rect(292, sy(760), 400, sy(150) - sy(760), "#F7D9B5", r=18, sw=OUT)
    b += rect(306, sy(760), 372, sy(166) - sy(760), "#EFC79A", r=10, stroke=None)
    rows = {}
    for k in left:
        X, Y = SHELF[k - 1]
        rows.setdefault(round(Y / 40.0), []).append((X, Y))
    for key in sorted(rows):
        pts = rows[key]
        board = min(Y for _, Y in pts) - GIFT / 2
        b += shelf_board(300, 684, sy(board))
        # A gift that stands higher than its board sits on a little block.
        for X, Y in pts:
            lift = Y - GIFT / 2 - board
            if lift > 2:
                b += rect(X - 22, sy(board + lift), 44, lift, WHITE, r=3, sw=2.5)
    # Right: one short wall shelf under each gift, the floor gift stands on a rug.
    for k in range(1, 28):
        X, Y = SHELF[k - 1]
        if X < 700:
            continue
        top = sy(Y - GIFT / 2)
        if Y < 150:
            b += ellipse(X, top - 4, 60, 12, "#A77BF3", sw=OUT_S)
            b += ellipse(X, top - 6, 44, 7, "#C7A6FA", stroke=None)
            continue
        b += bracket(X - 30, top + 10) + bracket(X + 30, top + 10)
        b += shelf_board(X - 50, X + 50, top, 12)
    return b


def garland(x0, x1, y, n, seed=0):
    """A string of coloured bulbs hanging in swags."""
    b = ""
    step = (x1 - x0) / n
    d = "M%s,%s " % (f(x0), f(y))
    for i in range(n):
        a = x0 + step * (i + 0.5)
        c = x0 + step * (i + 1)
        d += "Q%s,%s %s,%s " % (f(a), f(y + 26), f(c), f(y))
    b += path(d, "none", stroke=GREEN_D, sw=4)
    cols = [RED, GOLD, BLUE, GREEN, PINK, ORANGE]
    for i in range(n * 2):
        t = (i + 0.5) / (n * 2)
        x = x0 + (x1 - x0) * t
        k = (t * n) % 1.0
        yy = y + 4 * 26 * k * (1 - k) * 0.5 + 4
        b += ellipse(x, yy + 6, 5, 7, cols[(i + seed) % len(cols)], sw=2)
    return b


def shop_background():
    defs = linear("wall", [(0, WALL_TOP), (1, WALL_LOW)])
    defs += linear("street", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    defs += linear("floor", [(0, "#E2B583"), (1, "#C8935D")])
    b = rect(0, 0, W, H, "url(#wall)", stroke=None)
    # Wallpaper: soft stripes with little stars.
    for x in range(260, W, 56):
        b += rect(x, 0, 24, 680, "#FFFFFF", stroke=None, extra='opacity="0.25"')
    for i, (x, y) in enumerate(((270, 110), (720, 80), (990, 120), (1000, 300), (700, 610), (270, 480))):
        b += twinkle(x, y, 9, fill=WHITE)
    b += garland(240, 1024, 8, 6, seed=1)
    # Floor.
    b += rect(0, 680, W, 88, "url(#floor)", stroke=INK, sw=OUT)
    for x in range(-40, W, 90):
        b += line(x, 680, x - 30, 768, stroke="#B98250", sw=3)
    b += rect(0, 672, W, 12, WOOD_D, stroke=INK, sw=OUT_S)          # skirting board
    # The door: street behind the doorway, wooden frame around it.
    b += doorway_view()
    b += path("M-10,652 V112 Q-10,100 2,100 H236 Q248,100 248,112 V652", "none", stroke=INK, sw=OUT + 18)
    b += path("M-10,652 V112 Q-10,100 2,100 H236 Q248,100 248,112 V652", "none", stroke=WOOD, sw=18)
    b += path("M-4,650 V118 Q-4,106 6,106 H232 Q242,106 242,118 V650", "none", stroke=WOOD_L, sw=3)
    b += shelves()
    return doc(W, H, b, defs)


def door_panel(theta):
    """The shop door, swung open by theta degrees on its left hinge (0: closed), in the doorway's
    230 x 520 box. It opens inwards: the free edge gets shorter and moves to the hinge."""
    w, h = 230, 520
    c = math.cos(math.radians(theta))
    s = math.sin(math.radians(theta))
    xr = 4 + (w - 8) * c
    dy = 26 * s
    corners = [(4, 4), (xr, 4 + dy), (xr, h - 4 - dy), (4, h - 4)]

    def at(u, v):
        """A point u across (0..1), v down (0..1) of the door face."""
        x = 4 + (xr - 4) * u
        top = 4 + dy * u
        bot = h - 4 - dy * u
        return (x, top + (bot - top) * v)

    def quad(u0, v0, u1, v1):
        return [at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)]

    b = poly(corners, RED_D if theta > 0 else RED, sw=OUT)
    if theta < 80:
        b += poly(quad(0.04, 0.02, 0.96, 0.98), RED, stroke=None)
        b += poly(quad(0.16, 0.08, 0.84, 0.42), GLASS, sw=OUT_S)        # window
        b += poly(quad(0.2, 0.1, 0.4, 0.22), WHITE, stroke=None, extra='opacity="0.45"')
        b += poly(quad(0.16, 0.52, 0.84, 0.86), RED_D, sw=OUT_S)        # lower panel
        hx, hy = at(0.85, 0.55)
        b += circle(hx, hy, max(3.0, 9 * c), GOLD, sw=OUT_S)            # handle
        # A little wreath on the window.
        wx, wy = at(0.5, 0.25)
        b += ellipse(wx, wy, 34 * c + 4, 34, "none", stroke=GREEN_D, sw=12)
        b += ellipse(wx, wy, 34 * c + 4, 34, "none", stroke=GREEN, sw=7, extra='stroke-dasharray="6 5"')
        b += circle(wx, wy + 32, 7, RED, sw=2.5)
    return doc(w, h, b)


def door_decoration():
    """Over the door: a holly swag with a golden bell (230 x 80, at (115, 725))."""
    w, h = 230, 80
    b = path("M8,20 Q115,70 222,20", "none", stroke=GREEN_D, sw=18)
    b += path("M8,20 Q115,70 222,20", "none", stroke=GREEN, sw=10, extra='stroke-dasharray="10 6"')
    for x, y in ((40, 34), (80, 46), (150, 46), (190, 34)):
        b += circle(x, y, 6, RED, sw=2.5)
    b += path("M98,18 Q115,6 132,18 L138,52 H92 Z", GOLD, sw=OUT_S)
    b += circle(115, 56, 7, GOLD_D, sw=2.5)
    b += path("M100,28 Q104,20 112,18", "none", stroke=WHITE, sw=4, extra='opacity="0.6"')
    b += path("M96,14 Q115,-2 134,14 L128,22 Q115,12 102,22 Z", RED, sw=2.5)
    return doc(w, h, b)


def shop_counter():
    """The counter by the door (310 x 180 at (190, 140)); the gift is put down on its top."""
    w, h = 310, 180
    b = shadow(155, 172, 150, 8)
    b += rect(6, 54, w - 12, 118, WOOD, r=14, sw=OUT)                 # front
    b += rect(20, 70, w - 40, 86, WOOD_D, r=10, stroke=None, extra='opacity="0.35"')
    for x in (70, 155, 240):
        b += star(x, 112, 18, fill=GOLD, sw=OUT_S)
    b += rect(0, 20, w, 40, WOOD_L, r=12, sw=OUT)                      # top
    b += highlight(24, 26, 140, 8, opacity=0.5)
    return doc(w, h, b)


# ---------------------------------------------------------------- the girl

# The girl is drawn once, in girl1's 184 x 460 frame: eyes at (92, 81) and lips at (90, 123),
# picture y down. girl2 is the same drawing, larger, placed so that her eyes and lips land on
# (122, 115) and (122, 166) of its 244 x 620 frame.
GIRL2_SCALE = 51.0 / 42.0
GIRL2_SHIFT = (122 - 92 * GIRL2_SCALE, 115 - 81 * GIRL2_SCALE)
HAIR, HAIR_D = "#A8602E", "#84461C"
COAT, COAT_D = PURPLE, PURPLE_D


def girl_body():
    b = shadow(92, 454, 60, 7)
    # Boots and legs.
    b += rect(62, 384, 22, 50, DARK, r=8, sw=OUT_S) + rect(100, 384, 22, 50, DARK, r=8, sw=OUT_S)
    b += path("M54,456 Q54,430 72,430 H86 V456 Z", BROWN, sw=OUT_S)
    b += path("M130,456 Q130,430 112,430 H98 V456 Z", BROWN, sw=OUT_S)
    b += rect(56, 428, 32, 8, SNOW, r=4, sw=2.5) + rect(96, 428, 32, 8, SNOW, r=4, sw=2.5)
    # Pigtails behind the coat.
    b += path("M44,98 Q18,120 26,170 Q36,150 48,140 Z", HAIR, sw=OUT_S)
    b += path("M140,98 Q166,120 158,170 Q148,150 136,140 Z", HAIR, sw=OUT_S)
    b += circle(40, 112, 8, PINK, sw=2.5) + circle(144, 112, 8, PINK, sw=2.5)
    # Coat: A-line, with a white hem and big buttons.
    b += path("M60,152 Q92,140 124,152 L150,384 Q92,398 34,384 Z", COAT, sw=OUT)
    b += path("M36,372 Q92,388 148,372 L150,386 Q92,402 34,386 Z", SNOW, sw=OUT_S)
    b += line(92, 160, 92, 380, stroke=COAT_D, sw=3)
    for y in (200, 250, 300):
        b += circle(104, y, 6, GOLD, sw=2.5)
    b += path("M64,170 Q60,230 56,300", "none", stroke=WHITE, sw=6, extra='opacity="0.3"')
    # Arms with mittens.
    b += path("M62,160 Q38,200 36,270", "none", stroke=INK, sw=26)
    b += path("M62,160 Q38,200 36,270", "none", stroke=COAT, sw=19)
    b += path("M122,160 Q146,200 148,270", "none", stroke=INK, sw=26)
    b += path("M122,160 Q146,200 148,270", "none", stroke=COAT, sw=19)
    b += circle(36, 280, 14, RED, sw=OUT_S) + circle(148, 280, 14, RED, sw=OUT_S)
    # Scarf.
    b += path("M56,138 Q92,160 128,138 L130,156 Q92,176 54,156 Z", TEAL, sw=OUT_S)
    b += path("M104,158 L114,214 L96,216 L92,162 Z", TEAL, sw=OUT_S)
    b += line(98, 204, 112, 202, stroke=WHITE, sw=3)
    # Head: face without eyes and mouth (those are separate pictures on top).
    b += circle(92, 90, 50, SKIN, sw=OUT)
    b += path("M44,84 Q46,40 92,38 Q138,40 140,84 Q128,62 100,60 Q70,58 44,84 Z", HAIR, sw=OUT_S)
    b += circle(62, 108, 9, PINK, stroke=None, extra='opacity="0.6"')
    b += circle(122, 108, 9, PINK, stroke=None, extra='opacity="0.6"')
    b += ellipse(92, 100, 4, 3, SKIN_D, stroke=None)
    # Bobble hat.
    b += path("M40,70 Q40,8 92,8 Q144,8 144,70 Z", PINK, sw=OUT)
    b += rect(36, 58, 112, 20, WHITE, r=10, sw=OUT_S)
    for x in (62, 92, 122):
        b += path("M%d,20 V56" % x, "none", stroke=PINK_D, sw=4)
    b += circle(92, 10, 13, WHITE, sw=OUT_S)
    return b


def girl(which):
    if which == 1:
        return doc(184, 460, girl_body())
    return doc(244, 620, group(girl_body(), "translate(%s,%s) scale(%s)" % (
        f(GIRL2_SHIFT[0]), f(GIRL2_SHIFT[1]), f(GIRL2_SCALE))))


def girl_eyes(which, open_):
    s = 1.0 if which == 1 else GIRL2_SCALE
    w, h = 64 * s, 28 * s
    b = ""
    for x in (14, 50):
        if open_:
            b += ellipse(x, 14, 6.5, 8, INK, stroke=None)
            b += circle(x + 2.4, 10.5, 2.4, WHITE, stroke=None)
        else:
            b += path("M%d,15 Q%d,7 %d,15" % (x - 8, x, x + 8), "none", sw=4)
        b += path("M%d,3 Q%d,0 %d,3" % (x - 7, x, x + 7), "none", stroke=HAIR_D, sw=3)  # brows
    return doc(int(math.ceil(w)), int(math.ceil(h)), group(b, "scale(%s)" % f(s)))


def girl_lips(which, open_):
    s = 1.0 if which == 1 else GIRL2_SCALE
    w, h = 40 * s, 24 * s
    if open_:
        b = path("M8,6 Q20,8 32,6 Q30,22 20,22 Q10,22 8,6 Z", "#B83A4B", sw=3)
        b += path("M13,16 Q20,12 27,16 Q24,21 20,21 Q16,21 13,16 Z", PINK, stroke=None)
    else:
        b = path("M8,9 Q20,20 32,9", "none", sw=3.5)
    return doc(int(math.ceil(w)), int(math.ceil(h)), group(b, "scale(%s)" % f(s)))


# ---------------------------------------------------------------- bubble and hands

def think_bubble():
    """The thought bubble (200 x 180 at (100, 640)); the wished gift shows at its (100, 70)."""
    w, h = 200, 180
    d = ("M40,112 Q8,112 12,80 Q4,46 36,40 Q44,10 80,16 Q100,0 124,14 Q160,8 168,40 "
         "Q196,52 186,84 Q194,116 160,118 Q146,136 118,126 Q96,140 74,126 Q48,134 40,112 Z")
    b = path(d, WHITE, sw=OUT)
    b += path("M30,60 Q34,40 52,36", "none", stroke=GLASS, sw=5)
    b += circle(150, 146, 12, WHITE, sw=OUT_S) + circle(172, 168, 7, WHITE, sw=OUT_S)
    return doc(w, h, b)


def pointing_hand(angle):
    """The game's pointing glove turned by angle (0: finger straight up) about the finger, on a
    square canvas that keeps it whole at any turn."""
    w = h = 136
    return doc(w, h, group(pointing_glove(), "translate(68,68) rotate(%s) scale(0.95) translate(-38,-54)"
                            % f(angle)))


# ---------------------------------------------------------------- the wrapping counter (GiftLayer2)

def counter_background():
    defs = linear("wall2", [(0, "#FFE9F1"), (1, "#FFD4E3")])
    defs += linear("win", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    b = rect(0, 0, W, H, "url(#wall2)", stroke=None)
    for x in range(0, W, 64):
        b += rect(x, 0, 30, 560, WHITE, stroke=None, extra='opacity="0.22"')
    # A window on the snowy street behind the girl.
    b += rect(770, 150, 220, 250, WOOD, r=22, sw=OUT)
    b += rect(786, 166, 188, 218, "url(#win)", r=12, sw=OUT_S)
    b += path("M786,330 Q840,300 890,320 Q940,300 974,320 V384 H786 Z", SNOW, stroke=None)
    b += pine(830, 350, 40, 90, seed=1) + pine(935, 340, 34, 76, seed=3)
    b += line(880, 166, 880, 384, stroke=WOOD, sw=8) + line(786, 272, 974, 272, stroke=WOOD, sw=8)
    b += path("M776,150 Q880,120 984,150 L984,164 H776 Z", SNOW, sw=OUT_S)
    # Shelves of wrapped presents on the left wall, above the panels.
    for y in (200, 330):
        b += shelf_board(300, 520, y, 14)
        b += bracket(330, y + 12) + bracket(490, y + 12)
    gifts = [(330, 200, RED, GOLD), (380, 200, BLUE, WHITE), (440, 200, GREEN, RED), (495, 200, PURPLE, GOLD),
             (340, 330, ORANGE, BLUE), (400, 330, PINK, WHITE), (470, 330, TEAL, GOLD)]
    for i, (x, y, col, rib) in enumerate(gifts):
        s = 0.75 + 0.12 * (i % 3)
        b += group(_mini_gift(col, rib), "translate(%s,%s) scale(%s)" % (f(x), f(y), f(s)))
    b += garland(0, 1024, 6, 7, seed=3)
    b += rect(0, 560, W, 208, "#E6B686", stroke=INK, sw=OUT)           # lower wall behind the counter
    return doc(W, H, b, defs)


def _mini_gift(col, rib):
    """A small wrapped present standing on y 0."""
    g = rect(-22, -40, 44, 40, col, r=5, sw=OUT_S)
    g += rect(-5, -40, 10, 40, rib, stroke=None) + rect(-5, -40, 10, 40, "none", sw=2)
    g += path("M0,-40 q-18,-18 -20,-4 q0,6 20,4 q18,2 20,-4 q-2,-14 -20,4 Z", rib, sw=2.5)
    return g


def wrap_counter():
    """The wrapping counter (1024 x 300 at (512, 150)): top from y 300 down to 170."""
    w, h = 1024, 300
    defs = linear("ctop", [(0, "#F6D2A6"), (1, "#E8B884")])
    b = rect(-10, 10, w + 20, 140, "url(#ctop)", stroke=INK, sw=OUT)
    b += highlight(40, 18, 600, 10, opacity=0.45)
    b += rect(-10, 140, w + 20, 170, WOOD, stroke=INK, sw=OUT)
    b += rect(-10, 140, w + 20, 16, WOOD_D, stroke=INK, sw=OUT_S)
    for x in range(40, w, 170):
        b += rect(x, 176, 130, 100, WOOD_D, r=14, stroke=INK, sw=OUT_S, extra='fill-opacity="0.45"')
        b += circle(x + 65, 226, 7, GOLD, sw=2.5)
    return doc(w, h, b, defs)


# The box, seen from the front and a little from above, in design points: the front face
# x 430..794, y 128..236; the top from the front edge (y 236) to the back edge (y 340). A depth
# z (0 at the front, 190 at the back) shows 0.55 z higher on the screen.
BOX_X0, BOX_X1, BOX_BASE, BOX_TOP, BOX_DEPTH, DEPTH_Y = 430, 794, 128, 236, 190, 0.55
CARD, CARD_D, CARD_IN, CARD_L = "#E0A868", "#C4874A", "#9C6433", "#F2CB97"


def proj(x, y, z):
    """World point (x across, y up from the box's foot, z back) to design point."""
    return (x, BOX_BASE + y + DEPTH_Y * z)


def box_canvas(body, cx, cy, w, h):
    """A picture w x h centred on design point (cx, cy); body is drawn in design points."""
    return doc(w, h, group(body, "translate(%s,%s) scale(1,-1) translate(%s,%s)" % (
        f(w / 2), f(h / 2), f(-cx), f(-cy))))


def dpoly(points, fill, stroke=INK, sw=OUT):
    """A polygon in design points (y up) inside a box_canvas."""
    return poly(points, fill, stroke, sw)


def gift_box_back():
    """The open box: inside and back wall (drawn behind the gift)."""
    top = BOX_TOP - BOX_BASE
    inner = [proj(BOX_X0, top, 0), proj(BOX_X1, top, 0), proj(BOX_X1, top, BOX_DEPTH), proj(BOX_X0, top, BOX_DEPTH)]
    b = ellipse(612, BOX_BASE, 196, 8, INK, stroke=None, extra='opacity="0.18"')   # its shadow on the counter
    b += dpoly(inner, CARD_IN)
    # The back wall's inner face, lit a little.
    b += dpoly([proj(BOX_X0 + 8, top - 4, BOX_DEPTH), proj(BOX_X1 - 8, top - 4, BOX_DEPTH),
                proj(BOX_X1 - 8, top - 60, BOX_DEPTH), proj(BOX_X0 + 8, top - 60, BOX_DEPTH)],
               CARD_D, stroke=None)
    b += dpoly(inner, "none")
    return box_canvas(b, 612, 250, 426, 264)


def gift_box_front():
    """The box's front face (drawn over the gift, so the gift shows inside)."""
    top = BOX_TOP - BOX_BASE
    b = dpoly([proj(BOX_X0, 0, 0), proj(BOX_X1, 0, 0), proj(BOX_X1, top, 0), proj(BOX_X0, top, 0)], CARD)
    b += dpoly([proj(BOX_X0 + 10, 8, 0), proj(BOX_X1 - 10, 8, 0), proj(BOX_X1 - 10, 24, 0), proj(BOX_X0 + 10, 24, 0)],
               CARD_D, stroke=None)
    # A printed arrow "this side up" and a tape strip.
    b += rect(600, 138, 24, 98, "#F4E3C0", stroke=None, extra='opacity="0.7"')
    b += dpoly([(470, 160), (490, 160), (490, 190), (500, 190), (480, 212), (460, 190), (470, 190)], CARD_D,
               stroke=None)
    return box_canvas(b, 612, 250, 426, 264)


def flap_quad(side, theta):
    """The four corners (design points) of a flap turned theta degrees open from shut."""
    top = BOX_TOP - BOX_BASE
    c, s = math.cos(math.radians(theta)), math.sin(math.radians(theta))
    if side in ("left", "right"):
        half = (BOX_X1 - BOX_X0) / 2
        hx = BOX_X0 if side == "left" else BOX_X1
        sign = 1 if side == "left" else -1
        fx = hx + sign * half * c
        fy = top + half * s
        return [proj(hx, top, 0), proj(hx, top, BOX_DEPTH), proj(fx, fy, BOX_DEPTH), proj(fx, fy, 0)]
    length = BOX_DEPTH / 2
    if side == "back":
        fz = BOX_DEPTH - length * c
        fy = top + length * s
        return [proj(BOX_X0, top, BOX_DEPTH), proj(BOX_X1, top, BOX_DEPTH), proj(BOX_X1, fy, fz), proj(BOX_X0, fy, fz)]
    fz = length * c
    fy = top + length * s
    return [proj(BOX_X0, top, 0), proj(BOX_X1, top, 0), proj(BOX_X1, fy, fz), proj(BOX_X0, fy, fz)]


# Each side's picture centre (where the game puts it) and size, and its four fold angles:
# frame 1 wide open, frame 4 shut.
FLAPS = {
    "left": ((458, 298), (420, 320), (160, 110, 55, 0)),
    "right": ((762, 302), (420, 320), (160, 110, 55, 0)),
    "back": ((610, 359), (400, 250), (140, 95, 45, 0)),
    "front": ((612, 227), (400, 300), (205, 140, 70, 0)),
}


def box_side(side, frame):
    (cx, cy), (w, h), angles = FLAPS[side]
    theta = angles[frame - 1]
    q = flap_quad(side, theta)
    # Turned past upright a flap shows its lighter inside; shut, or hanging down, its outside.
    b = dpoly(q, CARD_L if 90 < theta <= 180 else CARD)
    # A darker strip along the free edge, so the fold reads at a glance.
    inset = [(f + (h - f) * 0.12, g + (k - g) * 0.12) for (f, g), (h, k) in ((q[3], q[0]), (q[2], q[1]))]
    b += dpoly([q[3], q[2], inset[1], inset[0]], CARD_D, stroke=None)
    b += dpoly(q, "none")
    if theta == 0:
        mid = [((q[0][0] + q[3][0]) / 2, (q[0][1] + q[3][1]) / 2), ((q[1][0] + q[2][0]) / 2, (q[1][1] + q[2][1]) / 2)]
        b += line(mid[0][0], mid[0][1], mid[1][0], mid[1][1], stroke=CARD_D, sw=3)
    return box_canvas(b, cx, cy, w, h)


def tape_roll():
    w, h = 96, 72
    b = shadow(48, 66, 40, 5)
    b += rect(8, 36, 80, 28, GREY_D, r=8, sw=OUT_S)                       # dispenser
    b += circle(44, 34, 26, "#FFF2B8", sw=OUT_S, extra='fill-opacity="0.9"')
    b += circle(44, 34, 12, WHITE, sw=OUT_S)
    b += path("M70,30 L90,40 L84,46 Z", GREY, sw=2.5)
    return doc(w, h, b)


def ribbon_roll():
    # Stands at (978, 222), 46 points from the right edge: the spool sits in the left of its
    # picture and its loose end curls back to the left, so nothing reaches the screen's edge.
    w, h = 84, 84
    cx, cy, r = 34, 46, 25
    b = shadow(cx, 78, 26, 5)
    b += path("M%d,%d Q%d,%d %d,%d Q%d,%d %d,%d" % (cx - 8, cy + r - 2, cx - 14, 76, cx - 22, 74,
                                                    cx - 28, 72, cx - 24, 64), "none", stroke=INK, sw=10)
    b += path("M%d,%d Q%d,%d %d,%d Q%d,%d %d,%d" % (cx - 8, cy + r - 2, cx - 14, 76, cx - 22, 74,
                                                    cx - 28, 72, cx - 24, 64), "none", stroke=RED, sw=5)
    b += circle(cx, cy, r, RED, sw=OUT_S)
    for rr in (18, 12):
        b += circle(cx, cy, rr, "none", stroke=RED_D, sw=3)
    b += circle(cx, cy, 8, "#FFF3DB", sw=OUT_S)
    b += highlight(cx - 15, cy - 20, 15, 6, opacity=0.5)
    return doc(w, h, b)


def scissors(openness, lying=False):
    """Scissors pointing up (72 x 110); openness 0 shut .. 1 wide."""
    w, h = 72, 110
    a = 4 + 16 * openness

    def blade(sign):
        g = path("M-8,0 L-9,-50 Q0,-72 9,-50 L8,0 Z", "#DDE6F2", sw=OUT_S)
        g += path("M-3,-6 L-3,-52", "none", stroke=WHITE, sw=3)
        handle = RED if sign < 0 else ORANGE
        g += ellipse(0, 24, 15, 13, handle, sw=OUT_S) + ellipse(0, 24, 7, 6, WHITE, sw=2.5)
        g += rect(-6, 0, 12, 12, handle, r=4, sw=2.5)
        return group(g, "rotate(%s)" % f(sign * a))

    body = blade(-1) + blade(1) + circle(0, 0, 5, GREY_D, sw=2.5)
    if lying:   # on the counter, blades to the right (110 x 72)
        return doc(h, w, group(body, "translate(40,36) rotate(90)"))
    return doc(w, h, group(body, "translate(36,72)"))


def hanging_board():
    """The sign board over the counter (360 x 200 at (500, 700)), hanging on two ropes."""
    w, h = 360, 200
    b = path("M90,0 L110,70 M270,0 L250,70", "none", stroke=BROWN_D, sw=6)
    b += rect(10, 66, w - 20, 124, BROWN_D, r=26)
    b += rect(10, 60, w - 20, 124, "#F3C27E", r=26, sw=OUT)
    b += rect(26, 74, w - 52, 96, "none", r=18, stroke="#FFE3B0", sw=4)
    b += circle(110, 72, 8, GREY, sw=3) + circle(250, 72, 8, GREY, sw=3)
    b += path("M30,60 Q90,44 150,58 Q210,44 270,58 Q320,46 340,62", SNOW, sw=OUT_S)
    return doc(w, h, b)


def wrap_it_up():
    """What the board says, in pictures (300 x 110 at (500, 665)): box, paper roll, bow, sparkle."""
    w, h = 300, 110
    b = group(_mini_gift(RED, GOLD), "translate(70,96) scale(1.55)")
    b += path("M130,54 H158 M148,44 L160,54 L148,64", "none", stroke=INK, sw=8)
    b += path("M130,54 H158 M148,44 L160,54 L148,64", "none", stroke=WHITE, sw=4)
    b += group(_mini_gift(GREEN, RED), "translate(220,96) scale(1.55)")
    b += star(220, 64, 10, fill=GOLD, sw=2) + twinkle(262, 28, 10, fill=GOLD) + twinkle(186, 24, 8, fill=GOLD)
    return doc(w, h, b)


def category_panel():
    w, h = 140, 440
    b = rect(4, 10, w - 8, h - 14, "#D985B0", r=30)
    b += rect(4, 4, w - 8, h - 14, PINK, r=30, sw=OUT)
    b += rect(16, 16, w - 32, h - 38, "none", r=22, stroke=WHITE, sw=3, extra='opacity="0.6" stroke-dasharray="2 10"')
    return doc(w, h, b)


def thumb_panel():
    w, h = 160, 430
    b = rect(4, 10, w - 8, h - 14, "#D99E3E", r=30)
    b += rect(4, 4, w - 8, h - 14, "#F6C46B", r=30, sw=OUT)
    for y in (22, 122, 222, 322):
        b += rect(14, y, w - 28, 88, "#FFF3D6", r=16, stroke=None, extra='opacity="0.6"')
    return doc(w, h, b)


def arrow_button(up):
    w, h = 100, 56
    d = "M30,36 L50,18 L70,36" if up else "M30,20 L50,38 L70,20"
    icon = path(d, "none", stroke=INK, sw=14) + path(d, "none", stroke=WHITE, sw=7)
    # A clear margin above and below makes the pill the touch size.
    return padded(w, h, pill_button(w, h, ORANGE, ORANGE_D, icon))


def category_button(kind):
    """110 x 92: paper roll, ribbon, bow, gift tag; each on its own colour."""
    w, h = 110, 92
    cols = {"wrap": (BLUE, BLUE_D), "ribbon": (GREEN, GREEN_D), "decor": (ORANGE, ORANGE_D),
            "card": (PURPLE, PURPLE_D)}
    col, shade = cols[kind]
    b = rect(3, 7, w - 6, h - 10, shade, r=22) + rect(3, 3, w - 6, h - 12, col, r=22)
    b += rect(12, 10, w - 24, h - 28, "#FFFDF5", r=14, sw=OUT_S)
    b += wrapping.category_icon(kind, 55, 42)
    return doc(w, h, b)


def transparent(w, h):
    return doc(w, h, "")


def items():
    out = [("bg.png", shop_background()), ("door.png", door_panel(0))]
    for i in range(1, 11):
        out.append(("door_%d.png" % i, door_panel(8.6 * i)))
    out += [("door_decoration.png", door_decoration()), ("table.png", shop_counter())]
    for k in range(1, 28):
        out.append(("gift_%d.png" % k, doc(GIFT, GIFT, toys.toy(k))))
    out += [("gift_hidden.png", transparent(GIFT, GIFT)), ("gift_hidden_2.png", transparent(GIFT, GIFT))]
    for which in (1, 2):
        out.append(("girl%d.png" % which, girl(which)))
        out.append(("eye_open%d.png" % which, girl_eyes(which, True)))
        out.append(("eye_close%d.png" % which, girl_eyes(which, False)))
        out.append(("lip_open%d.png" % which, girl_lips(which, True)))
        out.append(("lip_close%d.png" % which, girl_lips(which, False)))
    out += [("think.png", think_bubble()), ("hand_gift.png", pointing_hand(160)),
            ("hand_door.png", pointing_hand(-35))]
    out += [("bg2.png", counter_background()), ("table2.png", wrap_counter()),
            ("gift_box.png", gift_box_back()), ("gift_box_front.png", gift_box_front())]
    for side in FLAPS:
        for frame in range(1, 5):
            out.append(("box_%s_00%d.png" % (side, frame), box_side(side, frame)))
    out += [("cello_tap.png", tape_roll()), ("ribbon_roll.png", ribbon_roll()),
            ("scissor.png", scissors(0.4, lying=True))]
    for i, openness in enumerate((1.0, 0.45, 0.0), 1):
        out.append(("scissor_%d.png" % i, scissors(openness)))
    out += [("wrap_board.png", hanging_board()), ("wrap_it_up.png", wrap_it_up()),
            ("grid.png", category_panel()), ("grid2.png", thumb_panel()),
            ("up_button.png", arrow_button(True)), ("down_button.png", arrow_button(False)),
            ("next_btn.png", ui.tick_button())]
    for i, kind in enumerate(("wrap", "ribbon", "decor", "card"), 1):
        out.append(("button_00%d.png" % i, category_button(kind)))
    return out
