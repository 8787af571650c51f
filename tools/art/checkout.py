"""Gift shop checkout and till: the counter with its scanner, scale and slider, the pay-now sign,
the till background, the cash drawer (open, closing, shut), its key, the coins and notes, the note
stacks in the drawer and the pointing hand.

Pictures that the game lays out together are drawn from one table of design points (y up), so the
scanner's beam, the scale's platter and the drawer's compartments line up with the places the
scenes put things. Money is told apart by colour and size: the three coins are copper, silver and
gold, small to big; the three notes green, blue and purple, small to big.
"""

from common import (INK, OUT, OUT_S, WHITE, SNOW, SNOW_D, GREEN, GREEN_D, RED, RED_D, BLUE, BLUE_D,
                    YELLOW, YELLOW_D, ORANGE, ORANGE_D, PURPLE, PURPLE_D, PINK, PINK_D, TEAL, TEAL_D, GOLD,
                    GOLD_D, GREY, GREY_D, DARK, GLASS, GLASS_D, BROWN, BROWN_D, SKIN, SKIN_D,
                    SKY_DAY_TOP, SKY_DAY_LOW, f, rect, circle, ellipse, path, line, poly, group, doc,
                    star, twinkle, text, highlight, shadow, linear)
import scenery

H768 = 768

# Where the scenes put things (design points, y up), and the drawer's compartments.
COIN_CUPS = [(300, 500), (500, 500), (700, 500)]
NOTE_TRAYS = [(270, 330), (500, 330), (720, 330)]
CUP_W, CUP_H = 180, 116
TRAY_W, TRAY_H = 214, 100
KEY_AT = (500, 215)
# The drawer front moves up as the drawer slides shut: open, half way, shut (key at y 500).
FRONT_LIFT = [0, 142, 285]
FRONT_Y0, FRONT_Y1 = 165, 268          # design y of the open drawer's front panel
HOUSING_Y0, HOUSING_Y1 = 560, 728       # the till body the drawer slides into
DRAWER_X0, DRAWER_X1 = 128, 896

# The money: (fill, shade, rim) per kind, and the size of each kind inside one shared frame.
COINS = [
    {"fill": "#E8955A", "shade": "#B8652F", "rim": "#F6B783", "d": 64, "mark": "1"},     # copper
    {"fill": "#D7DFEA", "shade": "#98A6BC", "rim": "#F2F5FA", "d": 80, "mark": "5"},     # silver
    {"fill": GOLD, "shade": GOLD_D, "rim": "#FFEB96", "d": 96, "mark": "10"},            # gold
]
COIN_FRAME = 100          # every coin picture is 100 x 100: the sprite keeps its placeholder's frame
NOTES = [
    {"fill": "#7FD98F", "shade": GREEN_D, "light": "#C9F2D0", "w": 150, "h": 78, "mark": "50"},
    {"fill": "#7DB8FF", "shade": BLUE_D, "light": "#CFE4FF", "w": 176, "h": 90, "mark": "100"},
    {"fill": "#C3A2F7", "shade": PURPLE_D, "light": "#E8DBFD", "w": 200, "h": 102, "mark": "500"},
]
NOTE_FRAME = (204, 106)


def sy(Y):
    """Design y (up) to picture y (down) on a full 1024 x 768 picture."""
    return H768 - Y


# ---------------------------------------------------------------- the checkout counter

def counter():
    """table3.png: 1024 x 300, centred at design (512, 170), so it spans design y 20..320.
    The right part is the worktop (scanner and scale stand on it, design y 220..320); the left
    end steps down to a low shelf where the slider brings the gift in."""
    w, h = 1024, 300
    top = lambda Y: 320 - Y          # design y to this picture's y
    step = 340                        # x where the worktop steps down
    defs = linear("front3", [(0, "#F7B36B"), (1, "#E0904A")])
    b = ""
    # Front face of the high part, with panels.
    b += rect(step - 10, top(222), w - step + 14, top(20) - top(222) + 4, "url(#front3)", r=0, sw=OUT)
    for x in range(step + 20, w - 40, 170):
        b += rect(x, top(196), 150, 150, "#F2A55C", r=18, sw=OUT_S)
        b += highlight(x + 14, top(186), 50, 10, opacity=0.35)
    # Worktop: the top seen from a little above, a rounded lip in front.
    b += rect(step - 24, top(318), w - step + 30, top(228) - top(318), "#FFE3B8", r=18, sw=OUT)
    b += rect(step - 28, top(238), w - step + 34, 22, BROWN, r=10, sw=OUT)
    b += highlight(step + 10, top(310), 360, 10, opacity=0.5)
    # The low shelf at the left end.
    b += rect(-8, top(96), step + 4, top(20) - top(96) + 4, "url(#front3)", sw=OUT)
    b += rect(20, top(84), step - 60, 52, "#F2A55C", r=16, sw=OUT_S)
    b += rect(-8, top(150), step + 10, top(92) - top(150), "#FFE3B8", r=14, sw=OUT)
    b += rect(-10, top(102), step + 10, 18, BROWN, r=8, sw=OUT)
    # Where the step meets the high part: a rounded post.
    b += rect(step - 30, top(318), 30, top(20) - top(318) + 4, BROWN_D, r=12, sw=OUT)
    # Little gift boxes painted on the front panels, for the shop.
    for x, col, rib in ((step + 95, RED, GOLD), (step + 265, BLUE, RED), (step + 435, GREEN, GOLD),
                        (step + 605, PURPLE, YELLOW)):
        b += gift(x, top(110), 0.9, col, rib)
    return doc(w, h, b, defs)


def gift(cx, cy, s, col, rib):
    g = rect(-26, -14, 52, 40, col, r=6, sw=3) + rect(-30, -24, 60, 14, col, r=4, sw=3)
    g += rect(-5, -24, 10, 50, rib, stroke=None) + rect(-5, -24, 10, 50, "none", sw=2)
    g += path("M0,-24 q-22,-22 -24,-6 q0,8 24,6 q22,2 24,-6 q-2,-16 -24,6 Z", rib, sw=3)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(cy), f(s)))


def slider():
    """slider.png: 320 x 80 at design (175, 123): a little conveyor, belt top at design y ~118-143."""
    w, h = 320, 80
    b = shadow(160, 74, 150, 6, 0.2)
    # Frame under the belt.
    b += rect(14, 40, w - 28, 30, BLUE, r=14, sw=OUT)
    b += rect(14, 56, w - 28, 14, BLUE_D, r=7, stroke=None)
    b += rect(14, 40, w - 28, 30, "none", r=14, sw=OUT)
    for x in range(40, w - 20, 48):
        b += circle(x, 55, 8, GREY, sw=3) + circle(x, 55, 2.5, INK, stroke=None)
    # The belt, seen from a little above: dark top with light stripes.
    b += rect(6, 10, w - 12, 34, DARK, r=17, sw=OUT)
    for x in range(30, w - 20, 36):
        b += path("M%d,16 l10,0 l-6,22 l-10,0 Z" % x, "#5B6285", stroke=None)
    b += rect(6, 10, w - 12, 34, "none", r=17, sw=OUT)
    b += circle(24, 27, 13, GREY, sw=3) + circle(w - 24, 27, 13, GREY, sw=3)
    b += circle(24, 27, 4, INK, stroke=None) + circle(w - 24, 27, 4, INK, stroke=None)
    b += highlight(44, 14, w - 90, 5, opacity=0.3)
    return doc(w, h, b)


def scanner():
    """scan_machine.png: 170 x 190 at design (465, 345) (x 380..550, y 250..440). A tower with a big
    head; the red window under the head's left end shines the beam down-left onto the counter."""
    w, h = 170, 190
    b = shadow(100, 184, 66, 6, 0.22)
    # Foot and column.
    b += rect(50, 164, 108, 22, TEAL_D, r=11, sw=OUT)
    b += rect(108, 70, 36, 104, TEAL, r=12, sw=OUT)
    b += highlight(114, 80, 8, 70, r=4, opacity=0.4)
    # Head: rounded, overhanging to the left.
    b += path("M20,18 Q20,4 36,4 H150 Q166,4 166,20 V70 Q166,86 150,86 H60 Q40,86 26,70 Q18,60 20,46 Z",
              TEAL, sw=OUT)
    b += path("M26,62 Q40,84 60,84 H150 Q164,84 166,70 V78 Q164,94 148,94 H58 Q36,94 24,76 Z", TEAL_D,
              stroke=None)
    b += highlight(40, 12, 90, 10, opacity=0.4)
    # Little screen and buttons on top of the head.
    b += rect(96, 18, 56, 30, "#2E4A5A", r=8, sw=3)
    b += path("M104,34 l6,6 l12,-14", "none", stroke="#8CFFA0", sw=4)
    b += circle(108, 62, 6, RED, sw=2) + circle(126, 62, 6, YELLOW, sw=2) + circle(144, 62, 6, GREEN, sw=2)
    # The red window under the left end.
    b += path("M24,66 Q34,84 58,88 L62,102 Q30,98 16,76 Z", "#FF8A8A", sw=3)
    b += path("M30,76 Q40,88 56,92", "none", stroke=WHITE, sw=3, extra='opacity="0.7"')
    return doc(w, h, b)


def scan_rays():
    """scan_rays.png: 140 x 100 at design (370, 305) (x 300..440, y 255..355): a red fan of light
    from the scanner's window (top right) down onto the counter."""
    w, h = 140, 100
    apex = (118, 6)
    defs = ('<linearGradient id="beam" x1="1" y1="0" x2="0" y2="1">'
            '<stop offset="0" stop-color="#FF3B3B" stop-opacity="0.95"/>'
            '<stop offset="1" stop-color="#FF6B6B" stop-opacity="0.5"/></linearGradient>')
    b = '<path d="M%d,%d L4,70 Q10,96 40,98 Z" fill="url(#beam)"/>' % apex
    for x2, y2 in ((6, 74), (16, 88), (30, 96), (46, 98)):
        b += line(apex[0], apex[1], x2, y2, stroke="#FF2E2E", sw=3, extra='opacity="0.9"')
        b += line(apex[0], apex[1], x2, y2, stroke=WHITE, sw=1, extra='opacity="0.7"')
    b += ellipse(24, 88, 22, 9, "#FF4D4D", stroke=None, extra='opacity="0.45"')
    b += circle(apex[0], apex[1], 5, WHITE, stroke=None, extra='opacity="0.9"')
    b += twinkle(36, 60, 8, fill=WHITE) + twinkle(70, 40, 6, fill=WHITE)
    return doc(w, h, b, defs)


def weighing_scale():
    """weight_machine.png: 240 x 220 at design (675, 335) (x 555..795, y 225..445). The gift lands at
    (710, 300) on the wide platter near the bottom; the round dial stands above it at the back."""
    w, h = 240, 220
    b = shadow(120, 216, 112, 5, 0.22)
    # Post and dial at the back.
    b += rect(128, 60, 28, 130, GREY_D, r=10, sw=OUT)
    b += circle(142, 44, 40, WHITE, sw=OUT)
    b += circle(142, 44, 32, "#FFF8E6", sw=3)
    for a in range(-120, 121, 40):
        b += line(142, 16, 142, 22, stroke=INK, sw=3, extra='transform="rotate(%d 142 44)"' % a)
    b += line(142, 44, 162, 30, stroke=RED, sw=5)
    b += circle(142, 44, 6, RED, sw=3)
    b += highlight(114, 12, 28, 8, opacity=0.5)
    # Body and platter.
    b += rect(10, 192, 220, 26, PINK, r=12, sw=OUT)
    b += rect(10, 206, 220, 12, PINK_D, r=6, stroke=None)
    b += rect(10, 192, 220, 26, "none", r=12, sw=OUT)
    b += ellipse(120, 190, 118, 13, GREY, sw=OUT)
    b += ellipse(120, 186, 106, 7, "#E6ECF5", stroke=None)
    b += highlight(30, 181, 70, 4, opacity=0.6)
    return doc(w, h, b)


def pay_now():
    """pay_now.png: 260 x 110 at design (727, 470): a sign over the scale, money and an arrow."""
    w, h = 260, 110
    b = line(70, 0, 80, 16, stroke=BROWN_D, sw=5) + line(190, 0, 180, 16, stroke=BROWN_D, sw=5)
    b += rect(6, 18, w - 12, h - 22, GREEN_D, r=40)
    b += rect(6, 12, w - 12, h - 22, GREEN, r=40, sw=OUT)
    b += rect(18, 22, w - 36, h - 42, "none", r=30, stroke=WHITE, sw=3, extra='opacity="0.6" stroke-dasharray="2 10"')
    # A note with a coin on it, then an arrow to the till.
    b += group(note_body(NOTES[1], 0.5), "translate(36,32) rotate(-8 40 20)")
    b += group(coin_body(COINS[2], 0.45), "translate(72,38)")
    b += path("M140,57 H196 M178,38 L200,57 L178,76", "none", stroke=INK, sw=16)
    b += path("M140,57 H196 M178,38 L200,57 L178,76", "none", stroke=WHITE, sw=9)
    b += twinkle(222, 30, 9, fill=GOLD) + twinkle(124, 88, 7, fill=WHITE)
    return doc(w, h, b)


# ---------------------------------------------------------------- money

def coin_body(c, s=1.0):
    """A coin centred in a COIN_FRAME box, scaled by s."""
    m = COIN_FRAME / 2
    r = c["d"] / 2
    g = circle(m, m + 3, r, c["shade"], sw=OUT_S)
    g += circle(m, m - 1, r - 3, c["fill"], stroke=None)
    g += circle(m, m - 1, r * 0.72, "none", stroke=c["rim"], sw=3)
    g += circle(m, m - 1, r * 0.72, "none", stroke=c["shade"], sw=1.5, extra='opacity="0.7"')
    for i in range(12):
        g += circle(m, m - 1 - r * 0.86, 1.6, c["shade"], stroke=None,
                    extra='transform="rotate(%d %s %s)"' % (i * 30, f(m), f(m - 1)))
    size = r * (0.62 if len(c["mark"]) == 1 else 0.5)
    g += text(m, m - 1 + size * 0.36, c["mark"], size, fill=c["shade"], stroke=c["rim"], sw=3)
    g += ellipse(m - r * 0.35, m - r * 0.5, r * 0.32, r * 0.14, WHITE, stroke=None,
                 extra='opacity="0.45" transform="rotate(-30 %s %s)"' % (f(m - r * 0.35), f(m - r * 0.5)))
    return group(g, "scale(%s)" % f(s)) if s != 1.0 else g


def coin(k):
    return doc(COIN_FRAME, COIN_FRAME, coin_body(COINS[k]))


def coin_placeholder():
    """coin_4.png: what a customer coin is built from before the game gives it its kind. Never shown
    on screen (it waits above the frame), but it fixes the frame every customer coin keeps."""
    c = {"fill": GREY, "shade": GREY_D, "rim": "#E6ECF5", "d": 96, "mark": "?"}
    return doc(COIN_FRAME, COIN_FRAME, coin_body(c))


def note_body(n, s=1.0):
    """A note centred in a NOTE_FRAME box."""
    fw, fh = NOTE_FRAME
    w, h = n["w"], n["h"]
    x0, y0 = (fw - w) / 2, (fh - h) / 2
    g = rect(x0, y0 + 3, w, h - 3, n["shade"], r=10, sw=OUT_S)
    g += rect(x0, y0, w, h - 4, n["fill"], r=10, sw=OUT_S)
    g += rect(x0 + 8, y0 + 7, w - 16, h - 18, "none", r=6, stroke=n["light"], sw=3)
    # A round picture in the middle: a snowflake star, and the value in two corners.
    cx, cy = fw / 2, y0 + (h - 4) / 2
    g += ellipse(cx, cy, h * 0.32, h * 0.32, n["light"], stroke=n["shade"], sw=2.5)
    g += star(cx, cy, h * 0.22, fill=WHITE, stroke=n["shade"], sw=2, n=6, inner=0.45)
    size = h * 0.26
    g += text(x0 + 12, y0 + 10 + size * 0.8, n["mark"], size, fill=WHITE, stroke=n["shade"], sw=4, anchor="start")
    g += text(x0 + w - 12, y0 + h - 14, n["mark"], size, fill=WHITE, stroke=n["shade"], sw=4, anchor="end")
    g += highlight(x0 + 14, y0 + 4, w * 0.4, 4, opacity=0.4)
    return group(g, "scale(%s)" % f(s)) if s != 1.0 else g


def note(k):
    return doc(NOTE_FRAME[0], NOTE_FRAME[1], note_body(NOTES[k]))


def note_placeholder():
    """note_4.png: the frame every customer note keeps; never on screen."""
    n = {"fill": GREY, "shade": GREY_D, "light": "#E6ECF5", "w": 200, "h": 102, "mark": "?"}
    return doc(NOTE_FRAME[0], NOTE_FRAME[1], note_body(n))


def note_stack(k):
    """notes_50/100/500.png: the drawer's stack of one kind, filling its tray (TRAY_W x TRAY_H)."""
    n = NOTES[k]
    w, h = TRAY_W, TRAY_H
    s = min((w - 8) / NOTE_FRAME[0], (h - 4) / NOTE_FRAME[1]) * (0.78 + 0.1 * k)
    fw, fh = NOTE_FRAME[0] * s, NOTE_FRAME[1] * s
    b = ""
    for i, (dx, dy, rot) in enumerate(((-8, 8, -5), (6, 4, 4), (0, -2, -1))):
        x = (w - fw) / 2 + dx
        y = (h - fh) / 2 + dy
        b += group(note_body(n), "translate(%s,%s) rotate(%d %s %s) scale(%s)" % (
            f(x), f(y), rot, f(fw / 2), f(fh / 2), f(s)))
    return doc(w, h, b)


def coin_compartment():
    """coin_hidden_1..3.png: the drop target over a coin cup. It is drawn above the drawer's coins
    and stays after the drawer shuts, so it shows nothing: the cup itself is part of the drawer."""
    return doc(CUP_W, CUP_H, "")


# ---------------------------------------------------------------- the till

def till_background():
    """bg4.png: behind the till, a warm shop wall with a snowy window and shelves of gifts; the
    counter top (wood) across the lower part."""
    W, H = 1024, 768
    defs = linear("wall4", [(0, "#FFE1EC"), (1, "#FFC6DA")])
    defs += linear("sky4", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    defs += linear("wood4", [(0, "#F0B877"), (1, "#D98F4E")])
    b = rect(0, 0, W, H, "url(#wall4)", stroke=None)
    for x in range(0, W, 64):
        b += rect(x, 0, 32, 300, "#FFD3E3", stroke=None, extra='opacity="0.7"')
    # Window onto the snowy town, left.
    b += rect(24, 40, 200, 170, BROWN, r=18, sw=OUT)
    b += rect(38, 54, 172, 142, "url(#sky4)", r=10, sw=3)
    b += path("M38,170 q40,-26 86,-6 q44,-22 86,4 V196 H38 Z", SNOW, sw=3)
    b += scenery.pine(80, 176, 44, 70) + scenery.pine(170, 172, 36, 58)
    b += line(124, 54, 124, 196, stroke=BROWN, sw=8) + line(38, 124, 210, 124, stroke=BROWN, sw=8)
    for sx, sy_, r in ((60, 80, 3), (150, 70, 2.5), (100, 100, 2), (190, 92, 3)):
        b += circle(sx, sy_, r, WHITE, stroke=None)
    # Shelves with gifts, right.
    for y in (120, 230):
        b += rect(800, y, 210, 16, BROWN, r=6, sw=OUT_S)
    b += gift(840, 98, 1.0, RED, GOLD) + gift(912, 100, 0.9, BLUE, YELLOW) + gift(976, 96, 0.8, GREEN, RED)
    b += gift(850, 208, 0.9, PURPLE, GOLD) + gift(930, 206, 1.1, ORANGE, BLUE)
    # Paper garland along the top.
    d = "M0,16 "
    for i in range(16):
        d += "Q%d,%d %d,16 " % (i * 64 + 32, 44, i * 64 + 64)
    b += path(d, "none", stroke=GREEN_D, sw=4)
    for i in range(16):
        col = [RED, GOLD, BLUE, GREEN][i % 4]
        b += path("M%d,28 l12,0 l-6,16 Z" % (i * 64 + 26), col, sw=2)
    # Counter top: wood planks seen from above, the rest of the picture.
    b += rect(-8, 280, W + 16, H - 272, "url(#wood4)", sw=OUT)
    for y in (380, 480, 580, 680):
        b += line(0, y, W, y, stroke="#C98242", sw=3)
    for x, y in ((140, 330), (860, 430), (90, 530), (930, 630), (300, 730), (720, 730)):
        b += line(x, y, x, y + 50, stroke="#C98242", sw=3)
    b += highlight(30, 290, 400, 8, opacity=0.35)
    return doc(W, H, b, defs)


def drawer(frame):
    """drawer_1/2/3.png: 1024 x 768, centred on the screen. The open drawer sticks out of the till
    towards the child; shutting it slides the tray up under the till body, so the front panel
    (and the key in its lock) rises from design y 215 to 500."""
    W, H = 1024, 768
    lift = FRONT_LIFT[frame]
    defs = linear("till", [(0, TEAL), (1, "#2FB7AC")])
    # The tray (drawn first: the till body covers the part that has slid in). What has slid in is
    # cut away, so nothing of the tray shows above the till body.
    ty0, ty1 = sy(HOUSING_Y0 + 30), sy(FRONT_Y1 + lift - 4)
    defs += '<clipPath id="inside"><rect x="0" y="%s" width="%d" height="%s"/></clipPath>' % (
        f(ty0), W, f(ty1 - ty0 + 8))
    b = ""
    b += rect(DRAWER_X0, ty0, DRAWER_X1 - DRAWER_X0, ty1 - ty0, "#E6ECF5", r=14, sw=OUT)
    b += rect(DRAWER_X0 + 14, ty0 + 12, DRAWER_X1 - DRAWER_X0 - 28, ty1 - ty0 - 20, "#C4CFE0", r=10, sw=OUT_S)
    for i, (X, Y) in enumerate(COIN_CUPS):
        c = COINS[i]
        Y += lift
        b += rect(X - CUP_W / 2, sy(Y + CUP_H / 2), CUP_W, CUP_H, "#5A6690", r=26, sw=OUT_S)
        b += rect(X - CUP_W / 2 + 8, sy(Y + CUP_H / 2) + 10, CUP_W - 16, CUP_H - 16, c["fill"], r=20,
                  stroke=c["shade"], sw=3, extra='opacity="0.55"')
    for i, (X, Y) in enumerate(NOTE_TRAYS):
        n = NOTES[i]
        Y += lift
        b += rect(X - TRAY_W / 2, sy(Y + TRAY_H / 2), TRAY_W, TRAY_H, "#5A6690", r=18, sw=OUT_S)
        b += rect(X - TRAY_W / 2 + 8, sy(Y + TRAY_H / 2) + 8, TRAY_W - 16, TRAY_H - 14, n["fill"], r=12,
                  stroke=n["shade"], sw=3, extra='opacity="0.55"')
    # A divider between the rows.
    b += line(DRAWER_X0 + 20, sy(FRONT_Y1 + lift + 130), DRAWER_X1 - 20, sy(FRONT_Y1 + lift + 130),
              stroke="#98A6BC", sw=6)
    b = group(b, clip="inside")
    # Front panel with its lock plate and two grips.
    fy0, fy1 = sy(FRONT_Y1 + lift), sy(FRONT_Y0 + lift)
    b += rect(DRAWER_X0 - 12, fy0 + 6, DRAWER_X1 - DRAWER_X0 + 24, fy1 - fy0, TEAL_D, r=22, sw=OUT)
    b += rect(DRAWER_X0 - 12, fy0, DRAWER_X1 - DRAWER_X0 + 24, fy1 - fy0 - 6, "url(#till)", r=22, sw=OUT)
    b += highlight(DRAWER_X0 + 20, fy0 + 8, 300, 8, opacity=0.35)
    kx, ky = KEY_AT[0], sy(KEY_AT[1] + lift)
    b += circle(kx, ky, 40, GREY, sw=OUT)
    b += circle(kx, ky, 30, "#E6ECF5", sw=3)
    b += path("M%s,%s l-6,20 h12 Z" % (f(kx), f(ky - 8)), INK, sw=2) + circle(kx, ky - 8, 7, INK, stroke=None)
    for gx in (DRAWER_X0 + 90, DRAWER_X1 - 90):
        b += rect(gx - 60, ky - 12, 120, 24, "#2E8C85", r=12, sw=OUT_S)
        b += highlight(gx - 48, ky - 8, 60, 5, opacity=0.4)
    # The till body, over the part of the tray inside it.
    hy0, hy1 = sy(HOUSING_Y1), sy(HOUSING_Y0)
    b += rect(DRAWER_X0 - 30, hy0, DRAWER_X1 - DRAWER_X0 + 60, hy1 - hy0, "url(#till)", r=30, sw=OUT)
    b += rect(DRAWER_X0 - 30, hy1 - 24, DRAWER_X1 - DRAWER_X0 + 60, 24, TEAL_D, r=12, sw=OUT)
    b += highlight(DRAWER_X0, hy0 + 10, 500, 10, opacity=0.35)
    # A shallow tray on top where the customer puts her money.
    b += rect(290, hy0 + 22, 444, hy1 - hy0 - 60, "#2E8C85", r=22, sw=OUT_S)
    b += rect(300, hy0 + 30, 424, hy1 - hy0 - 76, "#E4FBF8", r=16, stroke=None, extra='opacity="0.5"')
    # Buttons at the sides of the till body.
    for i, col in enumerate((RED, YELLOW, GREEN, BLUE)):
        b += rect(DRAWER_X0 + 4 + (i % 2) * 56, hy0 + 26 + (i // 2) * 48, 46, 36, col, r=10, sw=OUT_S)
    b += rect(DRAWER_X1 - 116, hy0 + 26, 100, 60, "#2E4A5A", r=12, sw=OUT_S)
    b += path("M%d,%d l10,10 l20,-22" % (DRAWER_X1 - 84, hy0 + 58), "none", stroke="#8CFFA0", sw=5)
    return doc(W, H, b, defs)


def key():
    """key.png: 96 x 130 at design (500, 215), standing in the lock: a big gold key to tap."""
    w, h = 96, 130
    b = rect(40, 60, 16, 62, GOLD_D, r=6, sw=OUT_S)
    b += rect(38, 58, 16, 62, GOLD, r=6, sw=OUT_S)
    b += path("M38,92 h-12 v10 h12 M38,106 h-8 v8 h8", GOLD, sw=OUT_S)
    b += circle(48, 38, 34, GOLD_D, sw=OUT)
    b += circle(48, 35, 31, GOLD, stroke=None)
    b += circle(48, 36, 12, "#FFF4C2", sw=OUT_S)
    b += star(48, 36, 8, fill=ORANGE, sw=2)
    b += highlight(26, 14, 26, 9, opacity=0.5)
    b += twinkle(82, 12, 8, fill=WHITE)
    return doc(w, h, b)


def items():
    out = [("table3.png", counter()), ("slider.png", slider()), ("scan_machine.png", scanner()),
           ("scan_rays.png", scan_rays()), ("weight_machine.png", weighing_scale()),
           ("pay_now.png", pay_now()), ("bg4.png", till_background()), ("key.png", key()),
           # hand_garbage.png, the pointing hand, is the bus stop's (tools/art/busstop.py).
           ("coin_4.png", coin_placeholder()), ("note_4.png", note_placeholder())]
    for k in range(3):
        out.append(("coin_%d.png" % (k + 1), coin(k)))
        out.append(("note_%d.png" % (k + 1), note(k)))
        out.append(("notes_%s.png" % NOTES[k]["mark"], note_stack(k)))
        out.append(("coin_hidden_%d.png" % (k + 1), coin_compartment()))
        out.append(("drawer_%d.png" % (k + 1), drawer(k)))
    return out
