"""The town map behind the four buildings, and the night ride: sky, star layers, the bus with Santa
waiting beside it."""

import math

import bus
import scenery
from common import (INK, OUT, OUT_S, WHITE, SNOW, GREEN_D, RED, PURPLE, GOLD, GREY_D, SKY_NIGHT_TOP,
                    SKY_NIGHT_LOW, f, rect, circle, ellipse, path, group, doc, linear, shadow, star,
                    twinkle)

W, H = 1024, 768

# Building centres on the map (SVG y), for roads that lead to each door.
SPOTS = {"giftshop": (520, 768 - 225), "busstop": (885, 768 - 377), "bodyshop": (165, 768 - 372),
         "servicecenter": (615, 768 - 580)}


def bg_select():
    defs = linear("snow", [(0, "#F4FAFF"), (1, "#DDEEFF")])
    b = rect(0, 0, W, H, "url(#snow)", stroke=None)
    # A frozen pond and a hill give the map some shape.
    b += ellipse(330, 150, 130, 60, "#BFE6FF", sw=OUT) + ellipse(300, 140, 60, 16, WHITE, stroke=None,
                                                                  extra='opacity="0.7"')
    b += path("M640,0 Q760,90 900,60 Q980,40 1030,90 V0 Z", "#E8F3FF", sw=OUT)   # a snowy hill at the top
    # Roads: a ring through the middle with a branch to each building.
    road = "M-20,420 C150,470 300,330 520,380 S800,330 1044,400"
    road2 = "M520,380 C540,300 600,240 615,180"
    road3 = "M520,380 C500,460 520,500 520,560"
    for d in (road, road2, road3):
        b += path(d, "none", stroke=INK, sw=70)
        b += path(d, "none", stroke="#9FB3CC", sw=62)
        b += path(d, "none", stroke=WHITE, sw=5, extra='stroke-dasharray="26 22"')
    b += circle(520, 380, 52, "#9FB3CC", sw=OUT)
    b += circle(520, 380, 26, SNOW, sw=OUT_S)
    b += scenery.pine(520, 392, 34, 46)
    # Trees and houses dotted about where the buildings are not.
    for x, y, w, h in ((40, 120, 60, 90), (110, 90, 50, 76), (470, 110, 54, 80), (990, 600, 56, 84),
                       (960, 740, 60, 90), (40, 700, 56, 84), (330, 740, 54, 80), (760, 740, 58, 86),
                       (300, 560, 50, 74), (250, 250, 46, 70), (720, 90, 50, 74), (980, 210, 50, 74),
                       (430, 690, 44, 66), (790, 530, 46, 68)):
        b += scenery.pine(x, y, w, h)
    b += scenery.house(360, 300, 70, 56, "#FFE08A", RED)
    b += scenery.house(700, 300, 70, 56, "#B6E3FF", PURPLE)
    b += scenery.house(120, 600, 70, 56, "#FFD0E6", GREEN_D)
    b += scenery.snowman(400, 520, 0.28)
    b += scenery.snowflakes(W, H, 50, seed=5, r=(2, 4), opacity=0.9)
    return doc(W, H, b, defs)


def bg_bus():
    defs = linear("sky", [(0, SKY_NIGHT_TOP), (0.7, SKY_NIGHT_LOW), (1, "#6A7FC4")])
    b = rect(0, 0, W, H, "url(#sky)", stroke=None)
    b += circle(860, 110, 56, "#FFF6C8", sw=OUT)           # moon
    b += circle(840, 96, 10, "#F1E3A0", stroke=None) + circle(878, 128, 7, "#F1E3A0", stroke=None)
    # Far snowy hills with lit windows.
    b += path("M-10,470 Q180,380 380,450 Q600,370 800,440 Q920,400 1034,430 V620 H-10 Z", "#8FA3D9", sw=OUT)
    for x, h, c in ((420, 70, "#5E6FB0"), (520, 96, "#6B7CC0"), (640, 80, "#5E6FB0"), (760, 110, "#6B7CC0")):
        b += rect(x, 470 - h, 80, h + 30, c, r=6, sw=OUT_S)
        b += path("M%d,%d L%d,%d L%d,%d Z" % (x - 8, 472 - h, x + 40, 430 - h, x + 88, 472 - h), SNOW, sw=OUT_S)
        for k in range(2):
            b += rect(x + 14 + k * 32, 490 - h, 18, 18, "#FFE27A", r=3, sw=2)
    b += rect(-10, 560, W + 20, 110, "#5D6E96", stroke=INK, sw=OUT)   # the road
    for x in range(0, W, 130):
        b += rect(x + 20, 612, 64, 8, "#FFFFFF", r=4, stroke=None, extra='opacity="0.8"')
    b += scenery.snow_bank(660, amp=18, seed=4, fill="#E6EEFF")
    b += path("M-10,542 Q260,520 520,546 T1034,540 V562 H-10 Z", "#E6EEFF", sw=OUT)
    b += scenery.snowflakes(W, 520, 60, seed=8, r=(1.5, 3.5), opacity=0.8)
    return doc(W, H, b, defs)


def stars(layer):
    """Two star layers over the upper screen (1024x320) that fade in turn."""
    w, h = 1024, 320
    g = ""
    seed = 1 if layer == 1 else 2
    for i in range(18):
        x = (i * 173.3 + seed * 61) % w
        y = (i * 71.9 + seed * 37) % (h - 30) + 15
        r = 9 + (i * 7 + seed * 3) % 9
        if i % 3 == 0:
            g += star(x, y, r, fill=GOLD, sw=2.5, inner=0.5)
        else:
            g += twinkle(x, y, r, fill="#FFFFFF")
            g += circle(x, y, r * 0.25, "#FFF6C8", stroke=None)
    return doc(w, h, g)


BUS2_W, BUS2_H = 560, 300
BUS2_SCALE = 0.6
RIDE_FRAMES = 23
RIDE_DRIVE = 17          # frames spent driving in; the rest the bus stands, then rests
RIDE_START = BUS2_W + 6  # the bus starts just past the picture's right edge (off the screen)
RIDE_STOP = 14           # where it stops: beside the building, its back beside Santa


def ride_left(i):
    """The bus's left edge in frame i: in from the right, slowing down (ease-out) to the stop."""
    if i >= RIDE_DRIVE:
        return RIDE_STOP
    t = i / float(RIDE_DRIVE)
    return RIDE_START + (RIDE_STOP - RIDE_START) * (1 - (1 - t) ** 2.0)


def bus2_frame(i):
    # The bus drives to the left, towards the building, slows down and stops beside it, with
    # Santa's presents on the roof; Santa himself waits in the snow beside it. The wheels
    # turn with the distance driven; braking dips the nose, then the bus settles with one puff.
    x0, y0, x1, y1 = bus.WHOLE_BOX
    s = BUS2_SCALE
    left = ride_left(i)
    driven = (RIDE_START - left) / s                      # in the bus's own units
    angle = -math.degrees(driven / bus.R)                 # rolling to the left
    moving = i < RIDE_DRIVE
    lift = -2.0 * abs(math.sin(i * math.pi / 3)) if moving else 0.0
    # The nose dips as the brakes bite and comes back up.
    tilt = {RIDE_DRIVE - 1: 1.2, RIDE_DRIVE: 1.6, RIDE_DRIVE + 1: 0.7}.get(i, 0.0)
    body = bus.back_part(0) + bus.gift_sack()
    upper = group(body, "translate(0,%s)" % f(lift / s))
    wheels = bus.tyres_part(0, angle)
    front = group(bus.windows_part(0) + bus.front_part(0, driver=True),
                  "translate(0,%s)" % f(lift / s))
    pivot = (x0 + 60, bus.WY)
    hull = group(upper + front, "rotate(%s %s %s)" % (f(-tilt), f(pivot[0]), f(pivot[1])))
    # Exhaust: small puffs trailing while driving, one big puff when the bus stops, gone before
    # the last frame so the resting bus stands clean.
    puffs = rect(952, 530, 30, 12, GREY_D, r=5, sw=3)
    if moving:
        for k in range(2):
            t = ((i + k * 3) % 6) / 6.0
            puffs += puff(995 + t * 150, 530 - t * 40, 12 + t * 24, 0.95 * (1 - t))
    else:
        k = i - RIDE_DRIVE
        if k < 5:
            t = (k + 1) / 5.0
            puffs += puff(1005 + t * 50, 525 - t * 70, 22 + t * 40, 1.0 - 0.8 * t)
            puffs += puff(990 + t * 30, 540 - t * 30, 14 + t * 22, 0.9 - 0.7 * t)
    ground = shadow((x0 + x1) / 2, y1 - 4, (x1 - x0) * 0.5, 12, 0.2)
    scene = ground + puffs + hull + wheels
    t = "translate(%s,%s) scale(%s) translate(%s,%s)" % (f(left), f(50), f(s), f(-x0), f(-y0))
    return doc(BUS2_W, BUS2_H, group(scene, t))


def puff(x, y, r, opacity):
    return '<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF" stroke="#C9D6EA" stroke-width="3" opacity="%s"/>' % (
        f(x), f(y), f(r), f(max(0.0, opacity)))


def santa():
    # Stands at (915, 90): the picture's lowest 20 rows lie below a 1024 x 768 screen, so Santa's
    # boots stand well above them, on the snow in front of the road.
    w, h = 180, 220
    return doc(w, h, scenery.santa_claus(w / 2 + 24, h - 36, 0.8))


def items():
    out = [("bg_select.png", bg_select()), ("bg_bus.png", bg_bus()),
           ("star_1.png", stars(1)), ("star_2.png", stars(2)), ("santa.png", santa())]
    for i in range(RIDE_FRAMES):
        out.append(("bus2_%d.png" % (i + 1), bus2_frame(i)))
    return out
