"""Title screen: snowy street, title board, the bus driving in place, trees, snowman, buttons."""

import math

import bus
import scenery
from common import (INK, OUT, WHITE, SNOW, SNOW_D, GREEN, GREEN_D, RED, RED_D, BLUE, BLUE_D, YELLOW,
                    ORANGE, ORANGE_D, PURPLE, PURPLE_D, PINK, TEAL, GOLD, GREY, GREY_D, DARK,
                    SKY_DAY_TOP, SKY_DAY_LOW, f, rect, circle, ellipse, path, group, doc, linear,
                    twinkle, shadow, text, round_button, pill_button)

# Title bus: 500x260 image centred at (445, 380); the bus faces right and its wheels touch
# image y 247, which is SVG y 505 of the background (the road's middle lane).
BUS_W, BUS_H = 500, 260
BUS_SCALE = 0.68
ROAD_Y = 505


def drive_frame(i, n, w, h, scale, mirror, santa=False, sack=False, bounce=2.5, left=None, top=12):
    """One frame of a bus driving in place: turning wheels, a little bounce, exhaust puffs."""
    x0, y0, x1, y1 = bus.WHOLE_BOX
    angle = -i * 24.0                       # 24 deg a frame; the rims repeat every 60 or 72 deg
    lift = -bounce * abs(math.sin(i * math.pi / 3))
    body = bus.back_part(0)
    if sack:
        body += bus.gift_sack()
    upper = group(body, "translate(0,%s)" % f(lift / scale))
    wheels = bus.tyres_part(0, angle)
    front = group(bus.windows_part(0) + bus.front_part(0, santa=santa, driver=not santa),
                  "translate(0,%s)" % f(lift / scale))
    # Exhaust puffs leave the pipe under the rear bumper and drift back and up.
    puffs = rect(952, 530, 30, 12, GREY_D, r=5, sw=3)
    for k in range(3):
        t = ((i + k * 4) % 12) / 12.0
        px = 990 + t * 110
        py = 532 - t * 50
        pr = 10 + t * 26
        puffs += '<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF" stroke="%s" stroke-width="3" opacity="%s"/>' % (
            f(px), f(py), f(pr), "#C9D6EA", f(0.95 * (1 - t)))
    ground = shadow((x0 + x1) / 2, y1 - 4, (x1 - x0) * 0.5, 12, 0.2)
    scene = ground + puffs + upper + wheels + front
    if left is None:
        left = (w - scale * (x1 - x0)) / 2
    if mirror:
        t = "translate(%s,%s) scale(%s,%s) translate(%s,%s)" % (
            f(left + scale * (x1 - x0)), f(top), f(-scale), f(scale), f(-x0), f(-y0))
    else:
        t = "translate(%s,%s) scale(%s) translate(%s,%s)" % (f(left), f(top), f(scale), f(-x0), f(-y0))
    return doc(w, h, group(scene, t))


def background():
    W, H = 1024, 768
    defs = linear("sky", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    b = rect(0, 0, W, H, "url(#sky)", stroke=None)
    b += circle(880, 110, 60, "#FFF3B0", stroke=None, extra='opacity="0.9"')
    b += circle(880, 110, 80, "#FFF3B0", stroke=None, extra='opacity="0.3"')
    # Far hills and the town behind the road.
    b += path("M-10,330 Q160,240 340,310 Q520,230 700,300 Q860,240 1034,300 V520 H-10 Z", "#EAF4FF", sw=OUT)
    houses = [(60, 90, 80, "#FFB3A7", RED), (200, 120, 100, "#FFE08A", BLUE), (360, 100, 90, "#B6E3FF", PURPLE),
              (520, 130, 110, "#C8F0C0", RED_D), (690, 100, 85, "#FFD0E6", GREEN_D), (830, 120, 100, "#FFE0B0", BLUE_D)]
    for i, (x, w, h, wall, roof) in enumerate(houses):
        b += scenery.house(x, 440, w, h, wall, roof, door=[RED, BLUE, GREEN, ORANGE, PURPLE, TEAL][i])
    # Pavement with snow, then the road, then the front snow bank.
    b += rect(-10, 432, W + 20, 26, "#DCEBFA", stroke=INK, sw=OUT)
    b += rect(-10, 456, W + 20, 96, "#8EA3BF", stroke=INK, sw=OUT)
    for x in range(20, W, 120):
        b += rect(x, 500, 60, 8, WHITE, r=4, stroke=None, extra='opacity="0.85"')
    b += scenery.snow_bank(560, amp=22, seed=2)
    b += path("M-10,640 Q200,610 420,650 T1034,630", "none", stroke=SNOW_D, sw=10)
    for x, y in ((80, 700), (300, 680), (620, 720), (950, 690)):
        b += ellipse(x, y, 40, 8, SNOW_D, stroke=None)
    # Lamp posts with snow caps.
    for x in (160, 760):
        b += rect(x - 5, 330, 10, 110, DARK, r=4, sw=3)
        b += path("M%d,330 h30 l-6,-26 h-18 Z" % (x - 15), DARK, sw=3)
        b += circle(x, 316, 8, "#FFF3B0", stroke=None)
        b += ellipse(x, 302, 20, 6, SNOW, sw=2)
    b += scenery.snowflakes(W, 430, 40, seed=3, r=(2, 4), opacity=0.8)
    return doc(W, H, b, defs)


TITLE_COLOURS = [RED, ORANGE, YELLOW, GREEN, None, BLUE, PURPLE, PINK]


def title_board():
    # The board hangs at design y 660, so its top 37 px lie above a 1024 x 768 screen: the board
    # and its snow start lower, so the whole board shows with a margin under the top edge.
    w, h = 830, 290
    top, bot = 64, 262
    b = rect(10, top + 8, w - 20, bot - top, BLUE_D, r=56)
    b += rect(10, top, w - 20, bot - top, "#7FC8F8", r=56)
    b += rect(30, top + 18, w - 60, bot - top - 40, "#A9DBFF", r=40, stroke=WHITE, sw=4, extra='stroke-opacity="0.7"')
    # Snow heaped on the top edge and icicles below.
    d = "M40,%d " % (top + 16)
    xs = list(range(40, 800, 60)) + [796]
    for i in range(len(xs) - 1):
        d += "Q%d,%d %d,%d " % ((xs[i] + xs[i + 1]) // 2, top - 14 - (i % 2) * 8, xs[i + 1], top + 6)
    d += "Q%d,%d 40,%d Z" % (w // 2, top + 26, top + 16)
    b += path(d, SNOW, sw=OUT)
    for i, x in enumerate(range(90, 760, 70)):
        l = 14 + (i * 13) % 16
        b += path("M%d,%d l8,%d l8,-%d Z" % (x, bot - 2, l, l), "#E4F6FF", sw=3)
    return doc(w, h, b)


def title_words(alt):
    """The words 'Snow Bus' in round letters, one colour each; the blinking copy swaps colours and sparkles."""
    w, h = 740, 220
    letters = "SNOW BUS"
    size = 128
    adv = 88
    x = w / 2 - adv * (len(letters) - 1) / 2
    out = ""
    for i, ch in enumerate(letters):
        if ch == " ":
            continue
        col = TITLE_COLOURS[(i + (3 if alt else 0)) % len(TITLE_COLOURS)] or GOLD
        rot = (-6, 4, -3, 6, 0, -5, 3, -4)[i]
        cx = x + i * adv + (-4 if i < 4 else 4)
        g = text(0, 52, ch, size, fill=col, stroke=INK, sw=22)
        g += '<text x="0" y="52" font-family="DejaVu Sans" font-size="%d" font-weight="bold" text-anchor="middle" fill="#FFFFFF" opacity="0.35" clip-path="url(#top)">%s</text>' % (size, ch)
        out += group(g, "translate(%s,%s) rotate(%s)" % (f(cx - 10), f(h / 2), rot))
    # Snow caps on a few letters.
    for cx in (x + 0 * adv - 10, x + 2 * adv - 10, x + 5 * adv + 10, x + 7 * adv + 10):
        out += path("M%s,48 q20,-18 40,-4 q12,8 -4,12 q-18,-6 -36,0 Z" % f(cx - 28), SNOW, sw=3)
    if alt:
        for px, py, r in ((40, 40, 22), (700, 50, 26), (360, 18, 16), (120, 196, 14), (640, 192, 18)):
            out += twinkle(px, py, r, fill=WHITE)
            out += twinkle(px, py, r * 0.5, fill=GOLD)
    defs = '<clipPath id="top"><rect x="-100" y="-80" width="200" height="70"/></clipPath>'
    return doc(w, h, out, defs)


def tree(big):
    if big:
        w, h = 180, 340
        return doc(w, h, scenery.pine(w / 2, h - 12, 170, 320, lights=False))
    w, h = 130, 200
    return doc(w, h, scenery.pine(w / 2, h - 12, 122, 186, lights=True, seed=2))


def snowman(frame):
    w, h = 210, 250
    return doc(w, h, scenery.snowman(w / 2 - 4, h - 14, 0.62, wave=frame, blink=(frame == 1)))


def play_button():
    w, h = 200, 112
    icon = '<path d="M80,26 Q78,20 84,22 L134,52 Q140,56 134,60 L84,90 Q78,92 80,86 Z" fill="#FFFFFF" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % INK
    return doc(w, h, pill_button(w, h, GREEN, GREEN_D, icon) +
               twinkle(30, 30, 9, fill=WHITE) + twinkle(172, 82, 7, fill=WHITE))


# The More Games and sound buttons rest with their centres 40 points above the bottom edge; the
# button is drawn in the upper part of its picture and the strip below it is left clear, so the
# whole button shows above the edge (the picture's lower part hangs off the screen).
BOTTOM_CLEAR = 22


def more_button():
    w, h = 140, 80
    icon = ""
    cols = [RED, YELLOW, BLUE, GREEN]
    for i, c in enumerate(cols):
        x = 42 + (i % 2) * 30
        y = 14 + (i // 2) * 26
        icon += rect(x, y, 24, 22, c, r=6, sw=3)
    icon += circle(110, 38, 13, WHITE, sw=3) + path("M104,38 h12 M110,32 v12", "none", sw=4)
    return doc(w, h + BOTTOM_CLEAR, pill_button(w, h, PURPLE, PURPLE_D, icon))


def sound_button(on):
    size = 86
    if on:
        icon = path("M18,38 H34 L56,20 V80 L34,62 H18 Z", WHITE, sw=5)
        icon += path("M66,34 Q76,50 66,66 M76,24 Q94,50 76,76", "none", stroke=WHITE, sw=9)
        icon += path("M66,34 Q76,50 66,66 M76,24 Q94,50 76,76", "none", stroke=INK, sw=3)
        return doc(size, size + BOTTOM_CLEAR, round_button(size, ORANGE, ORANGE_D, icon))
    icon = path("M18,38 H34 L56,20 V80 L34,62 H18 Z", WHITE, sw=5)
    icon += path("M66,36 L90,64 M90,36 L66,64", "none", stroke=INK, sw=12)
    icon += path("M66,36 L90,64 M90,36 L66,64", "none", stroke=RED, sw=6)
    return doc(size, size + BOTTOM_CLEAR, round_button(size, GREY, GREY_D, icon))


def items():
    out = [("bg_home.png", background()), ("title.png", title_board()),
           ("title_1.png", title_words(False)), ("title_2.png", title_words(True)),
           ("tree_1.png", tree(True)), ("tree_2.png", tree(False)),
           ("snowman_1.png", snowman(0)), ("snowman_2.png", snowman(1)),
           ("play.png", play_button()), ("more.png", more_button()),
           ("sound_on_btn.png", sound_button(True)), ("sound_off_btn.png", sound_button(False))]
    for i in range(36):
        # The bus keeps to the right of its frame: the puffs need room behind it.
        left = BUS_W - BUS_SCALE * (bus.WHOLE_BOX[2] - bus.WHOLE_BOX[0]) - 4
        out.append(("bus_%d.png" % (i + 1), drive_frame(i, 36, BUS_W, BUS_H, BUS_SCALE, mirror=True, left=left)))
    return out
