"""Service centre pictures: the inside of the bus (road view, windscreen, wipers, dashboard and its
lamps, meters, map and gear lever), the tools and their slots, the dirt, the bolts and the middle
panel, the steering wheel and its tool, the hanging music player and its parts, the popups and the
progress panel.

Sizes follow the scene's layout: the dashboard picture is 1024 x 400 and stands with its centre at
(512, 170), so a point (x, y) inside it lands on the screen at (x, y - 30). Every picture below is
sized for the way it is touched: tools grow to full size when picked up, so they are drawn big and
rest small in their slots.
"""

import math

import busstop
import scenery
from common import (INK, OUT, OUT_S, WHITE, SNOW, SNOW_D, YELLOW, YELLOW_D, RED, RED_D, BLUE, BLUE_D,
                    GREEN, GREEN_D, PURPLE, PURPLE_D, ORANGE, ORANGE_D, PINK, PINK_D, TEAL, TEAL_D,
                    GOLD, GOLD_D, GREY, GREY_D, DARK, GLASS, GLASS_D, BROWN, BROWN_D, SKY_DAY_TOP,
                    SKY_DAY_LOW, f, rect, circle, ellipse, path, line, poly, group, doc, fit, linear,
                    star, twinkle, highlight, shadow, padded)

# Interior trim: a warm bus yellow outside, a soft blue-grey cabin inside.
CABIN, CABIN_D = "#6E86B5", "#566C99"
DASH, DASH_D = "#4F618C", "#3D4D73"
SCREEN_OFF = "#34405F"


# ---------------------------------------------------------------- the view through the windscreen

def road(frame):
    """The snowy road ahead; the lane marks and the roadside trees move towards the bus frame by
    frame (four frames make one loop)."""
    W, H = 1024, 768
    hx, hy = 512, 300                       # vanishing point, in picture pixels (y down)
    defs = linear("sky", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    b = rect(0, 0, W, hy + 4, "url(#sky)", stroke=None)
    b += circle(820, 110, 46, "#FFF3B0", stroke=None) + circle(820, 110, 34, "#FFE47A", stroke=None)
    for cx, cy, s in ((230, 120, 1.0), (600, 80, 0.8)):
        b += group(ellipse(0, 0, 60, 22, WHITE, sw=3) + ellipse(-30, -12, 34, 24, WHITE, stroke=None) +
                   ellipse(22, -16, 30, 22, WHITE, stroke=None), "translate(%d,%d) scale(%s)" % (cx, cy, f(s)))
    # Hills.
    b += path("M0,%d Q180,200 380,%d Q560,230 760,%d Q900,220 1024,%d V%d H0 Z" % (hy - 30, hy - 20, hy - 10, hy - 40, hy + 10),
              "#E6F2FF", stroke=INK, sw=OUT_S)
    b += rect(0, hy, W, H - hy, SNOW, stroke=None)
    b += path("M0,%d H1024" % hy, "none", stroke=SNOW_D, sw=3)
    # The road, widening towards the bus.
    b += path("M%d,%d L%d,%d L%d,%d L%d,%d Z" % (hx - 14, hy, hx + 14, hy, 980, H, 44, H), "#9AA7BF", stroke=INK, sw=OUT_S)
    b += path("M%d,%d L%d,%d L%d,%d L%d,%d Z" % (hx - 8, hy, hx + 8, hy, 900, H, 124, H), "#A9B5CC", stroke=None)
    # Lane dashes: positions along the road in a perspective sequence, shifted by the frame.
    phase = frame / 4.0
    for i in range(7):
        t = ((i + phase) / 7.0)
        z0 = t ** 2.2
        z1 = ((i + phase + 0.45) / 7.0) ** 2.2
        y0 = hy + (H - hy) * z0
        y1 = hy + (H - hy) * min(z1, 1.0)
        w0 = 2 + 14 * z0
        w1 = 2 + 14 * min(z1, 1.0)
        b += poly([(hx - w0, y0), (hx + w0, y0), (hx + w1, y1), (hx - w1, y1)], WHITE, stroke=None)
    # Snow banks at the road side.
    b += path("M0,%d Q200,%d %d,%d L44,%d H0 Z" % (hy + 80, hy + 40, hx - 20, hy + 2, H), SNOW, stroke=SNOW_D, sw=3)
    b += path("M1024,%d Q824,%d %d,%d L980,%d H1024 Z" % (hy + 80, hy + 40, hx + 20, hy + 2, H), SNOW, stroke=SNOW_D, sw=3)
    # Trees on both sides, coming closer.
    for i in range(4):
        t = (i + phase) / 4.0
        z = t ** 2
        y = hy + 6 + (H - hy) * z * 0.9
        s = 0.18 + 1.1 * z
        dx = 40 + 520 * z
        for side in (-1, 1):
            b += group(scenery.pine(0, 0, 120, 200, seed=i), "translate(%s,%s) scale(%s)" % (f(hx + side * (dx + 40)), f(y), f(s)))
    return doc(W, H, b, defs)


def windscreen(cracked):
    """The pane between the pillars (700 x 360): pale and see-through; the old one is cracked."""
    w, h = 700, 360
    shape = "M40,40 Q350,-6 660,40 L690,350 H10 Z"
    tint = "#DDEFFF" if cracked else GLASS
    b = '<path d="%s" fill="%s" opacity="%s"/>' % (shape, tint, "0.42" if cracked else "0.22")
    b += '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="5" opacity="0.7"/>' % shape
    if cracked:
        # A star of cracks from one hit, and a spider web ring.
        cx, cy = 430, 150
        spokes = [(-210, -40), (-150, 120), (-60, 170), (40, 190), (190, 130), (230, -60), (90, -120), (-80, -120)]
        for dx, dy in spokes:
            mx, my = cx + dx * 0.5 + dy * 0.08, cy + dy * 0.5 - dx * 0.08
            d = "M%d,%d L%s,%s L%s,%s" % (cx, cy, f(mx), f(my), f(cx + dx), f(cy + dy))
            b += '<path d="%s" fill="none" stroke="%s" stroke-width="7" stroke-linejoin="round" opacity="0.5"/>' % (d, INK)
            b += '<path d="%s" fill="none" stroke="#FFFFFF" stroke-width="3" stroke-linejoin="round"/>' % d
        ring = []
        for i, (dx, dy) in enumerate(spokes):
            ring.append((cx + dx * 0.3, cy + dy * 0.3))
        b += '<path d="M%s Z" fill="none" stroke="#FFFFFF" stroke-width="3" opacity="0.9"/>' % " L".join(
            "%s,%s" % (f(x), f(y)) for x, y in ring)
        b += circle(cx, cy, 12, "#FFFFFF", stroke=INK, sw=3)
        b += path("M120,250 L160,270 L150,300", "none", stroke=WHITE, sw=3)
    else:
        b += '<path d="M90,70 L170,60 L90,200 L60,210 Z" fill="#FFFFFF" opacity="0.55"/>'
        b += '<path d="M200,60 L240,56 L150,230 L120,236 Z" fill="#FFFFFF" opacity="0.4"/>'
        b += twinkle(600, 80, 22) + twinkle(560, 120, 12)
    return doc(w, h, b)


WIPER_PIVOT = (160, 280)
WIPER_ANGLES = (6, 36, 62, 84)


def wiper(frame):
    """A wiper on a 400 x 300 picture turning about its foot at the lower left."""
    w, h = 400, 300
    px, py = WIPER_PIVOT
    a = WIPER_ANGLES[frame]
    arm = rect(0, -7, 236, 14, DARK, r=7, sw=OUT_S)
    arm += rect(70, -14, 170, 12, "#59607F", r=6, sw=OUT_S)   # the rubber blade
    arm += circle(0, 0, 16, GREY, sw=OUT_S) + circle(0, 0, 6, DARK, stroke=None)
    return doc(w, h, group(arm, "translate(%d,%d) rotate(%d)" % (px, py, -a)))


# ---------------------------------------------------------------- the cabin frame

def side_mirror():
    w, h = 130, 150
    b = path("M98,150 L90,104", "none", stroke=DARK, sw=12)
    b += rect(10, 10, 110, 96, YELLOW_D, r=30)
    b += rect(18, 16, 94, 80, "#D3ECFF", r=24, sw=OUT_S)
    b += path("M30,70 Q60,40 100,56 V84 H30 Z", SNOW, stroke=None)
    b += highlight(30, 24, 40, 12, opacity=0.6)
    return doc(w, h, b)


def pillar(w, h, left):
    """A yellow door pillar with a grab handle; the inner edge leans along the windscreen."""
    if left:
        d = "M0,0 H%d L%d,%d H0 Z" % (w - 60, w - 10, h, )
    else:
        d = "M60,0 H%d V%d H10 Z" % (w, h)
    b = path(d, YELLOW)
    b += path(d.replace("M0,0", "M0,0"), "none", sw=OUT)
    hx = w * (0.5 if left else 0.55)
    b += rect(hx - 12, 90, 24, 200, GREY, r=12, sw=OUT_S)
    b += rect(hx - 5, 100, 10, 180, WHITE, r=5, stroke=None, extra='opacity="0.5"')
    b += highlight(w * (0.1 if left else 0.5), 20, 30, h - 60, r=14, opacity=0.3)
    return doc(w, h, b)


def bus_top():
    w, h = 1024, 90
    b = path("M0,0 H1024 V54 Q512,92 0,54 Z", YELLOW)
    b += path("M0,40 Q512,80 1024,40", "none", stroke=YELLOW_D, sw=8)
    for x in (140, 880):
        b += rect(x - 40, 14, 80, 22, "#FFF7C8", r=11, sw=OUT_S)
    return doc(w, h, b)


# ---------------------------------------------------------------- the dashboard (1024 x 400)

def dash_y(Y):
    """Screen y to the dashboard picture's y (y down)."""
    return 370 - Y


def dashboard():
    w, h = 1024, 400
    defs = linear("dash", [(0, DASH), (1, DASH_D)])
    d = "M0,20 Q512,-14 1024,20 V400 H0 Z"
    b = path(d, "url(#dash)")
    b += path("M0,36 Q512,2 1024,36", "none", stroke="#6B7EAB", sw=8)
    # Behind the middle panel: wires and screw holes that show while it is away.
    for x0, c in ((200, RED), (330, BLUE), (470, GREEN), (610, GOLD), (760, ORANGE)):
        b += path("M%d,40 q30,20 60,0 t60,0" % x0, "none", stroke=c, sw=6)
    # A soft top lip and the lower console with two air vents and a little snowman sticker.
    b += rect(0, 330, 1024, 70, "#44557E", stroke=INK, sw=OUT)
    for vx in (250, 520):
        b += rect(vx, 286, 150, 40, "#2F3B5C", r=14, sw=OUT_S)
        for i in range(1, 6):
            b += line(vx + 25 * i, 292, vx + 25 * i - 6, 320, stroke="#5A6B94", sw=4)
    b += group(circle(0, 0, 16, SNOW, sw=3) + circle(0, -22, 11, SNOW, sw=3) +
               circle(-4, -24, 2, INK, stroke=None) + circle(4, -24, 2, INK, stroke=None) +
               path("M0,-20 l8,2 l-8,2 Z", ORANGE, stroke=None) + rect(-12, -14, 24, 5, RED, r=2, stroke=None),
               "translate(470,300) rotate(-8)")
    b += highlight(40, 50, 380, 10, opacity=0.18)
    return doc(w, h, b, defs)


def steering_base():
    """The hood over the driver's instruments, behind the wheel (220 x 130)."""
    w, h = 220, 130
    b = path("M10,120 Q10,20 110,14 Q210,20 210,120 Z", DASH_D)
    b += path("M30,112 Q34,40 110,34 Q186,40 190,112 Z", "#2F3B5C", stroke=None)
    return doc(w, h, b)


def steering_column():
    w, h = 90, 90
    b = circle(45, 45, 38, DARK, sw=OUT) + circle(45, 45, 20, GREY_D, sw=OUT_S)
    return doc(w, h, b)


def map_base():
    w, h = 210, 150
    b = rect(6, 6, w - 12, h - 12, "#2F3B5C", r=24)
    b += rect(16, 124, 30, 12, GREY, r=6, sw=2) + rect(164, 124, 30, 12, GREY, r=6, sw=2)
    return doc(w, h, b)


def map_screen(lit):
    w, h = 172, 104
    if not lit:
        b = rect(3, 3, w - 6, h - 6, SCREEN_OFF, r=14, sw=OUT_S)
        b += path("M20,80 L60,40 L90,60", "none", stroke="#46527A", sw=6)
        return doc(w, h, b)
    b = rect(3, 3, w - 6, h - 6, "#B9F0C8", r=14, sw=OUT_S)
    b += path("M10,70 Q60,60 90,30 T166,20", "none", stroke=WHITE, sw=12)
    b += path("M10,70 Q60,60 90,30 T166,20", "none", stroke=GOLD, sw=6, extra='stroke-dasharray="10 8"')
    b += rect(24, 16, 30, 22, "#8FD3FF", r=5, sw=2) + rect(110, 60, 36, 26, PINK, r=5, sw=2)
    b += circle(90, 30, 10, RED, sw=3) + circle(90, 30, 4, WHITE, stroke=None)
    b += highlight(14, 10, 80, 10, opacity=0.5)
    return doc(w, h, b)


METERS = ((84, (RED, GREEN)), (70, (ORANGE, BLUE)), (58, (TEAL, PINK)))


def meter(k, lit):
    size, (c1, c2) = METERS[k]
    r = size / 2 - 3
    c = size / 2
    b = circle(c, c, r, "#2F3B5C" if not lit else WHITE, sw=OUT_S)
    if lit:
        b += path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(c - r + 8), f(c + 4), f(r - 8), f(r - 8), f(c), f(c - r + 8)),
                  "none", stroke=c2, sw=6)
        b += path("M%s,%s A%s,%s 0 0 1 %s,%s" % (f(c), f(c - r + 8), f(r - 8), f(r - 8), f(c + r - 8), f(c + 4)),
                  "none", stroke=c1, sw=6)
    tick = "#46527A" if not lit else INK
    needle_a = math.radians(-40 if lit else -150)
    b += line(c, c, c + (r - 10) * math.cos(needle_a), c + (r - 10) * math.sin(needle_a), stroke=RED if lit else tick, sw=4)
    b += circle(c, c, 5, tick, stroke=None)
    if lit:
        b += highlight(c - r * 0.5, c - r * 0.8, r, r * 0.3, opacity=0.5)
    return doc(int(size), int(size), b)


def lamp_base(w, h):
    return doc(w, h, rect(3, 3, w - 6, h - 6, "#2F3B5C", r=min(w, h) / 2 - 3))


def dash_lamp(level):
    """The big dashboard lamp: off, glowing, bright."""
    w, h = 70, 50
    cols = {1: ("#7A6A3E", None), 2: (GOLD, 0.3), 3: ("#FFF3A0", 0.7)}
    fill, glow = cols[level]
    b = ""
    if glow:
        b += '<ellipse cx="35" cy="25" rx="34" ry="24" fill="#FFF3A0" opacity="%s"/>' % f(glow)
    b += rect(10, 10, 50, 30, fill, r=15, sw=OUT_S)
    b += path("M22,25 H48 M40,18 L48,25 L40,32", "none", stroke=INK, sw=3)
    return doc(w, h, b)


def indicator(on):
    w, h = 40, 40
    b = ""
    if on:
        b += '<circle cx="20" cy="20" r="19" fill="#FFD27A" opacity="0.6"/>'
    b += circle(20, 20, 13, ORANGE if on else "#6E5A3A", sw=OUT_S)
    b += path("M13,20 L22,13 V27 Z", WHITE if on else "#8C7A5A", stroke=None)
    return doc(w, h, b)


def gear_base():
    w, h = 90, 170
    b = rect(6, 6, w - 12, h - 12, "#2F3B5C", r=30)
    b += rect(38, 26, 14, h - 52, DARK, r=7, stroke=None)
    b += path("M45,20 l-8,10 h16 Z", GREEN, stroke=None) + path("M45,150 l-8,-10 h16 Z", ORANGE, stroke=None)
    return doc(w, h, b)


def gear_lever(up):
    """The lever turning about the centre of its 90 x 230 picture: knob up (under the hint
    arrow), or pulled down."""
    w, h = 90, 230
    ky = 46 if up else 184
    b = line(45, 115, 45, ky, stroke=GREY_D, sw=14) + line(45, 115, 45, ky, stroke=GREY, sw=8)
    b += circle(45, 115, 10, DARK, stroke=None)
    b += circle(45, ky, 26, RED, sw=OUT) + highlight(30, ky - 18, 20, 9, opacity=0.5)
    return doc(w, h, b)


# ---------------------------------------------------------------- the middle panel and its bolts

PANEL_W, PANEL_H = 760, 110
PANEL_STRIP = 52        # only the top strip is drawn: the meters sit under the rest of the box


def panel_design(v):
    """The middle panel strip; v None is the plain one, 0..3 the new designs."""
    w, s = PANEL_W, PANEL_STRIP
    styles = {None: (GREY, GREY_D), 0: (RED, RED_D), 1: (BLUE, BLUE_D), 2: (GREEN, GREEN_D), 3: (PURPLE, PURPLE_D)}
    col, shade = styles[v]
    b = rect(4, 6, w - 8, s, shade, r=22)
    b += rect(4, 2, w - 8, s - 4, col, r=22)
    b += highlight(30, 8, w - 60, 8, opacity=0.35)
    if v == 0:                                      # stars
        for x in range(110, 680, 70):
            b += star(x, 27, 13, fill=GOLD, sw=2)
    elif v == 1:                                    # snowflakes
        for x in range(110, 680, 70):
            for a in (0, 60, 120):
                b += group(line(-12, 0, 12, 0, stroke=WHITE, sw=4), "translate(%d,27) rotate(%d)" % (x, a))
    elif v == 2:                                    # stripes
        for x in range(80, 700, 36):
            b += path("M%d,10 l18,0 l-14,34 l-18,0 Z" % x, "#7FE08F", stroke=None)
    elif v == 3:                                    # hearts and dots
        for i, x in enumerate(range(110, 680, 70)):
            if i % 2:
                b += circle(x, 27, 8, PINK, sw=2)
            else:
                b += path("M%d,36 c-16,-10 -14,-24 -4,-24 c3,0 4,3 4,5 c0,-2 1,-5 4,-5 c10,0 12,14 -4,24 Z" % x,
                          PINK, sw=2)
    else:                                           # plain: a few scuffs
        b += path("M300,20 l30,8 M460,30 l24,-6", "none", stroke=GREY_D, sw=4)
    return doc(w, PANEL_H, b)


def panel_thumb(v):
    """A piece of the panel, big enough to see its pattern, with a bolt at each end."""
    w, h = 150, 96
    inner = panel_design(v).split(">", 1)[1].rsplit("</svg>", 1)[0]
    body = '<defs><clipPath id="cut%s"><rect x="14" y="18" width="122" height="60" rx="16"/></clipPath></defs>' % v
    body += rect(3, 3, w - 6, h - 6, "#FFFDF5", r=18, sw=OUT_S)
    # About one and a half repeats of the pattern, from the panel's left part.
    body += group(group(inner, "translate(%s,%s) scale(1.2)" % (f(14 - 129 * 1.2), f(18 - 1.2))), clip="cut%s" % v)
    body += rect(14, 18, 122, 60, "none", r=16, sw=OUT_S)
    for bx in (30, 120):
        body += group(bolt_shape(), "translate(%d,48) scale(0.8) translate(-15,-15)" % bx)
    return doc(w, h, body)


def bolt_shape():
    b = poly([(15, 2), (27, 9), (27, 21), (15, 28), (3, 21), (3, 9)], GREY, sw=OUT_S)
    b += line(9, 15, 21, 15, stroke=GREY_D, sw=4)
    b += highlight(8, 6, 10, 5, opacity=0.6)
    return b


def bolt():
    # A 30 x 30 bolt head in a 60 x 60 touch area.
    return padded(30, 30, bolt_shape())


def loose_bolt():
    """A bolt standing out of its hole, seen from the side."""
    w, h = 30, 42
    b = rect(10, 14, 10, 26, GREY_D, r=3, sw=2)
    for y in (20, 26, 32):
        b += line(10, y, 20, y + 3, stroke=INK, sw=2)
    b += rect(3, 4, 24, 12, GREY, r=3, sw=OUT_S)
    return doc(w, h, b)


# ---------------------------------------------------------------- the steering wheel

def steering_wheel(v):
    """A three-spoke wheel (170 x 170), open at the top; v None is the worn one."""
    size = 170
    c = size / 2
    styles = {None: (DARK, GREY_D, GREY), 0: (RED, RED_D, GOLD), 1: (BLUE, BLUE_D, WHITE),
              2: (GREEN, GREEN_D, YELLOW), 3: (PINK, PINK_D, PURPLE)}
    rim, rim_d, hub = styles[v]
    b = ""
    for a in (180, 0, 90):
        x, y = c + 70 * math.cos(math.radians(a)), c + 70 * math.sin(math.radians(a))
        b += line(c, c, x, y, stroke=INK, sw=20) + line(c, c, x, y, stroke=rim_d, sw=13)
    b += circle(c, c, 72, "none", stroke=INK, sw=24)
    b += circle(c, c, 72, "none", stroke=rim, sw=16)
    b += path("M%s,%s A72,72 0 0 1 %s,%s" % (f(c - 60), f(c - 40), f(c + 10), f(c - 72)), "none", stroke=WHITE, sw=4,
              extra='opacity="0.5"')
    if v is None:
        b += path("M%s,%s l14,10 l-6,12" % (f(c + 50), f(c + 46)), "none", stroke=GREY, sw=3)
    else:
        for a in range(0, 360, 45):
            b += circle(c + 72 * math.cos(math.radians(a)), c + 72 * math.sin(math.radians(a)), 4, hub, stroke=None)
    b += circle(c, c, 24, hub, sw=OUT) + circle(c, c, 10, rim, sw=OUT_S)
    return doc(size, size, b)


def steering_thumb(v):
    w, h = 160, 100
    card = rect(3, 3, w - 6, h - 6, "#FFFDF5", r=18, sw=OUT_S)
    inner = steering_wheel(v).split(">", 1)[1].rsplit("</svg>", 1)[0]
    return doc(w, h, card + fit(inner, (0, 0, 170, 170), w, h, pad=10))


def steering_tool(frame):
    """A big friendly wrench (240 x 240), its head above the middle; the ratchet turns over the
    three frames."""
    size = 240
    b = group(rect(-20, 0, 40, 150, ORANGE, r=20) + rect(-10, 20, 20, 110, ORANGE_D, r=10, stroke=None) +
              highlight(-14, 8, 10, 130, r=5, opacity=0.4), "translate(120,120) rotate(-40) translate(0,-10)")
    head = circle(0, 0, 46, GREY, sw=OUT) + circle(0, 0, 24, DARK, sw=OUT_S)
    for i in range(6):
        a = math.radians(i * 60 + frame * 20)
        head += circle(35 * math.cos(a), 35 * math.sin(a), 6, GREY_D, stroke=None)
    head += path("M-10,-18 L10,-18 L0,-30 Z", GOLD, sw=2, extra='transform="rotate(%d)"' % (frame * 40))
    b += group(head, "translate(%s,%s)" % (f(120 + 62 * math.sin(math.radians(-40)) * -1), f(120 - 62 * math.cos(math.radians(40)))))
    # Drawn leaning right; shifted back so the wrench sits in the middle of its slot and its head
    # comes right under the wheel's hub.
    return doc(size, size, group(b, "translate(-40,0)"))


# ---------------------------------------------------------------- tools and slots

def button_base():
    size = 110
    b = circle(55, 58, 50, "#3D4D73", sw=OUT) + circle(55, 54, 44, "#E9F3FF", sw=OUT_S)
    b += circle(55, 54, 34, "none", stroke="#BFD6F2", sw=4)
    return doc(size, size, b)


def cleaner():
    """A blue sponge with bubbles (140 x 140)."""
    size = 140
    b = group(rect(-50, -32, 100, 64, "#FFE066", r=22) + rect(-50, 6, 100, 26, TEAL, r=12) +
              circle(-20, -12, 7, YELLOW_D, stroke=None) + circle(14, -18, 5, YELLOW_D, stroke=None) +
              circle(26, -6, 6, YELLOW_D, stroke=None) + highlight(-40, -26, 50, 8, opacity=0.5),
              "translate(70,80) rotate(-12)")
    for x, y, r in ((38, 34, 14), (62, 22, 10), (90, 30, 12), (110, 48, 8)):
        b += circle(x, y, r, "#E8F8FF", sw=2.5) + circle(x - r * 0.3, y - r * 0.3, r * 0.25, WHITE, stroke=None)
    return doc(size, size, b)


def glass_icon():
    w, h = 90, 70
    b = path("M12,16 Q45,4 78,16 L84,62 H6 Z", GLASS, sw=OUT_S)
    b += '<path d="M22,20 L34,18 L20,54 L14,54 Z" fill="#FFFFFF" opacity="0.7"/>'
    b += twinkle(66, 26, 9)
    return doc(w, h, b)


def screwdriver():
    """Handle up and to the left, tip at (+40, -45) from the centre in screen terms (150 x 150)."""
    size = 150
    tip = (115, 120)
    ang = math.degrees(math.atan2(tip[1] - 75, tip[0] - 75))
    g = rect(-8, -4, 76, 8, GREY, r=3, sw=OUT_S)                       # shaft along +x
    g += path("M64,-6 L78,0 L64,6 Z", GREY_D, sw=2)
    g += rect(-78, -17, 70, 34, RED, r=16) + rect(-70, -8, 54, 6, RED_D, r=3, stroke=None)
    g += highlight(-72, -13, 50, 6, opacity=0.45)
    # Place it so the tip lands on `tip`.
    L = 78
    ox, oy = tip[0] - L * math.cos(math.radians(ang)), tip[1] - L * math.sin(math.radians(ang))
    b = group(g, "translate(%s,%s) rotate(%s)" % (f(ox), f(oy), f(ang)))
    return doc(size, size, b)


def magnifier():
    size = 300
    b = group(rect(-16, 60, 32, 110, BROWN, r=14) + rect(-8, 70, 10, 90, BROWN_D, r=5, stroke=None),
              "translate(150,150) rotate(-40)")
    b += circle(130, 128, 86, GOLD, sw=OUT) + circle(130, 128, 70, "#DFF4FF", sw=OUT_S)
    b += '<path d="M86,110 Q100,70 140,64" fill="none" stroke="#FFFFFF" stroke-width="12" stroke-linecap="round" opacity="0.8"/>'
    return doc(size, size, b)


DIRT_SIZES = ((96, 60), (74, 60), (86, 64), (70, 58), (92, 62), (72, 56))


def dirt(k):
    w, h = DIRT_SIZES[k]
    rnd = (k * 37) % 11
    cx, cy = w / 2, h / 2
    pts = []
    for i in range(10):
        a = math.radians(i * 36 + rnd * 7)
        r = 0.78 + 0.22 * math.sin(i * 2.3 + k)
        pts.append((cx + (w / 2 - 6) * r * math.cos(a), cy + (h / 2 - 6) * r * math.sin(a)))
    d = "M%s,%s " % (f(pts[0][0]), f(pts[0][1]))
    for i in range(1, 11):
        p0, p1 = pts[(i - 1) % 10], pts[i % 10]
        d += "Q%s,%s %s,%s " % (f(p0[0]), f(p0[1]), f((p0[0] + p1[0]) / 2), f((p0[1] + p1[1]) / 2))
    b = path(d + "Z", "#8A6B45", stroke="#6B5033", sw=3, extra='opacity="0.92"')
    b += circle(cx - w * 0.18, cy - h * 0.1, 6, "#6B5033", stroke=None) + circle(cx + w * 0.2, cy + h * 0.12, 4, "#A5845A", stroke=None)
    b += circle(cx + w * 0.05, cy - h * 0.2, 3, "#A5845A", stroke=None)
    # The cleaner rubs the spot away: the flatter spots get a clear margin up to the touch size.
    return padded(w, h, b)


# ---------------------------------------------------------------- the music player (200 x 170)

PW, PH = 220, 190
BODY = (14, 50, 192, 128)       # the player's box on its canvas: x, y, w, h
SPK = 36                        # speaker radius, and its inset from the box's sides
TAPE = (64, 40)                 # the tape window, centred on the box near its top


def _speaker_centres():
    x, y, w, h = BODY
    return [(x + SPK + 14, y + h / 2 + 10), (x + w - SPK - 14, y + h / 2 + 10)]


def _tape_box():
    x, y, w, h = BODY
    tw, th = TAPE
    return (x + w / 2 - tw / 2, y + 12, tw, th)


def player_case():
    """The empty open case: what hangs broken and what the parts go into."""
    x, y, w, h = BODY
    b = rect(x, y, w, h, "#5C6E99", r=26)
    b += rect(x + 12, y + 12, w - 24, h - 24, "#3D4D73", r=18, sw=OUT_S)
    for cx, cy in _speaker_centres():
        b += circle(cx, cy, SPK - 4, "#2F3B5C", sw=3, extra='stroke-dasharray="7 7"')
    tx, ty, tw, th = _tape_box()
    b += rect(tx, ty, tw, th, "#2F3B5C", r=6, sw=3, extra='stroke-dasharray="6 6"')
    b += path("M%d,%d h%d" % (x + 40, y - 8, w - 80), "none", stroke=GREY_D, sw=5, extra='stroke-dasharray="8 8"')
    return doc(PW, PH, b)


def music_part(k):
    x, y, w, h = BODY
    if k == 0:      # the front: a bright box with round openings for the speakers and a window
        r = 26
        d = "M%d,%d h%d a%d,%d 0 0 1 %d,%d v%d a%d,%d 0 0 1 -%d,%d h-%d a%d,%d 0 0 1 -%d,-%d v-%d a%d,%d 0 0 1 %d,-%d Z" % (
            x + r, y, w - 2 * r, r, r, r, r, h - 2 * r, r, r, r, r, w - 2 * r, r, r, r, r, h - 2 * r, r, r, r, r)
        holes = ""
        for cx, cy in _speaker_centres():
            holes += "M%s,%s a%d,%d 0 1 0 0.1,0 Z" % (f(cx), f(cy - SPK + 2), SPK - 2, SPK - 2)
        tx, ty, tw, th = _tape_box()
        holes += "M%s,%s h%d v%d h-%d Z" % (f(tx), f(ty), tw, th, tw)
        b = '<path d="%s %s" fill="%s" fill-rule="evenodd" stroke="%s" stroke-width="%d" stroke-linejoin="round"/>' % (
            d, holes, TEAL, INK, OUT)
        b += highlight(x + 24, y + 5, 40, 7, opacity=0.45) + highlight(x + w - 64, y + 5, 40, 7, opacity=0.45)
        cx = x + w / 2
        b += circle(cx, y + h - 24, 9, GOLD, sw=3) + circle(cx - 26, y + h - 24, 7, PINK, sw=3) + \
            circle(cx + 26, y + h - 24, 7, GREEN, sw=3)
    elif k == 1:    # the two speakers
        b = ""
        for cx, cy in _speaker_centres():
            b += circle(cx, cy, SPK, DARK, sw=OUT) + circle(cx, cy, SPK - 12, "#59607F", sw=3)
            b += circle(cx, cy, 9, GREY, sw=3) + circle(cx - 8, cy - 12, 4, WHITE, stroke=None, extra='opacity="0.5"')
    elif k == 2:    # the tape in the window
        tx, ty, tw, th = _tape_box()
        b = rect(tx - 4, ty - 3, tw + 8, th + 6, WHITE, r=7, sw=OUT_S)
        b += rect(tx + 6, ty + 2, tw - 12, 9, ORANGE, r=3, stroke=None)
        for cx in (tx + tw * 0.3, tx + tw * 0.7):
            b += circle(cx, ty + th * 0.62, 8, DARK, stroke=None) + circle(cx, ty + th * 0.62, 3, WHITE, stroke=None)
    else:           # the carry handle and the aerial: they close the player
        d = "M%d,%d V%d Q%d,%d %d,%d V%d" % (x + 40, y + 4, y - 24, x + w / 2, y - 44, x + w - 40, y - 24, y + 4)
        b = path(d, "none", stroke=INK, sw=20) + path(d, "none", stroke=PURPLE, sw=12)
        b += line(x + w - 20, y + 6, x + w - 2, y - 40, stroke=INK, sw=7) + line(x + w - 20, y + 6, x + w - 2, y - 40, stroke=GREY, sw=3)
        b += circle(x + w - 2, y - 40, 7, RED, sw=3)
    return doc(PW, PH, b)


def hidden_part2_shape():
    # The tape's drop shape (music part 2): about the tape's size, so it must come right to the window.
    return doc(80, 60, rect(2, 2, 76, 56, "#FF00FF", r=6, stroke=None, extra='opacity="0.5"'))


def wire():
    """From the ceiling down to the player's handle (the player hangs 124 points lower)."""
    w, h = 30, 130
    return doc(w, h, line(15, 0, 15, h, stroke=INK, sw=7) + line(15, 0, 15, h, stroke=GREY_D, sw=3))


# ---------------------------------------------------------------- popups and progress

def menu_board(w, h, fill, rim, face):
    b = rect(6, 14, w - 12, h - 20, rim, r=44)
    b += rect(6, 8, w - 12, h - 20, fill, r=44, sw=OUT)
    b += rect(22, 24, w - 44, h - 52, face, r=30, sw=OUT_S)
    # Snow along the top edge.
    d = "M40,14 "
    for i in range(6):
        x0 = 40 + (w - 80) * i / 6
        x1 = 40 + (w - 80) * (i + 1) / 6
        d += "Q%s,%s %s,14 " % (f((x0 + x1) / 2), f(0 + (i % 2) * 6), f(x1))
    d += "Q%s,30 40,14 Z" % f(w / 2)
    return b + path(d, SNOW, sw=OUT_S)


def steering_menu():
    w, h = 520, 350
    return doc(w, h, menu_board(w, h, "#FFC56B", ORANGE_D, "#FFF4DE"))


def watch_base():
    w, h = 480, 340
    b = menu_board(w, h, "#A9DBFF", BLUE_D, "#E8F6FF")
    b += rect(24, 218, w - 48, 96, "#CFE9FF", r=28, sw=OUT_S)      # the tray the parts wait on
    # A soft pad under each part's place (the parts wait 74 points above the board's foot).
    for px in (68, 159, 264, 385):
        b += ellipse(px, 266, 44, 38, "#E9F5FF", stroke="#A9CFF0", sw=3)
    return doc(w, h, b)


def progress_bar(n):
    """n fifths of the shared progress board's trough, drawn in the board's own frame so that it
    lies in the trough when centred on the board. The board is the bus stop's, marked in quarters;
    each fill repaints the whole trough marked in fifths, so the five repairs fill five steps."""
    w, h = busstop.PROGRESS_W, busstop.PROGRESS_H
    x0, x1 = busstop.FILL_X0, busstop.FILL_X0 + (busstop.FILL_X1 - busstop.FILL_X0) * n / 5.0
    cols = [RED, ORANGE, GOLD, GREEN, BLUE]
    b = rect(x0, 16, busstop.FILL_X1 - x0, h - 34, "#E8F0FA", r=(h - 34) / 2, sw=OUT_S)
    for k in range(1, 5):
        x = x0 + (busstop.FILL_X1 - x0) * k / 5.0
        b += line(x, 20, x, h - 22, stroke="#B8C7DA", sw=3)
    b += rect(x0 + 3, 19, x1 - x0 - 6, h - 40, cols[n - 1], r=(h - 40) / 2, sw=OUT_S)
    b += highlight(x0 + 14, 23, max(10, x1 - x0 - 40), 6, opacity=0.45)
    for q in range(n):
        cx = x0 + (busstop.FILL_X1 - x0) * (q + 0.5) / 5.0
        b += group(star(0, 0, 9, fill=WHITE, sw=2.5), "translate(%s,%s)" % (f(cx), f(h / 2 - 2)))
    return doc(w, h, b)


def note_texture():
    """The music notes particle texture: white so the particle colours tint it."""
    b = path("M22,8 L50,2 V40", "none", stroke=WHITE, sw=6)
    b += ellipse(16, 48, 12, 9, WHITE, stroke=None) + ellipse(44, 42, 12, 9, WHITE, stroke=None)
    b += line(26, 48, 26, 8, stroke=WHITE, sw=6)
    return doc(64, 64, group(b, "translate(2,4)"))


def items():
    out = []
    for k in range(4):
        out.append(("main_road_%d.png" % k, road(k)))
        out.append(("wiper_%d.png" % k, wiper(k)))
    out.append(("broken_mirror_1.png", windscreen(True)))
    out.append(("glass.png", windscreen(False)))
    out.append(("side_mirror.png", side_mirror()))
    out.append(("bus_side1.png", pillar(200, 470, True)))
    out.append(("bus_side2.png", pillar(200, 500, False)))
    out.append(("bus_top.png", bus_top()))
    out.append(("bus_base.png", dashboard()))
    out.append(("bus_stearing_base.png", steering_base()))
    out.append(("stearing_base_1.png", steering_column()))
    out.append(("bus_map_base.png", map_base()))
    out.append(("map_1.png", map_screen(False)))
    out.append(("map.png", map_screen(True)))
    for k in range(3):
        out.append(("meter_%d_0.png" % k, meter(k, False)))
        out.append(("meter_%d.png" % k, meter(k, True)))
    out.append(("lighr_right_base.png", lamp_base(44, 44)))
    out.append(("light_right_1.png", indicator(False)))
    out.append(("light_right_2.png", indicator(True)))
    out.append(("light_base.png", lamp_base(80, 60)))
    for k in (1, 2, 3):
        out.append(("light_%d.png" % k, dash_lamp(k)))
    out.append(("gear_base.png", gear_base()))
    out.append(("gear_1.png", gear_lever(True)))
    out.append(("gear_2.png", gear_lever(False)))
    out.append(("bus_midde_n.png", panel_design(None)))
    for v in range(4):
        out.append(("bus_midde_%d.png" % v, panel_design(v)))
        out.append(("bus_midde_thumb_%d.png" % v, panel_thumb(v)))
        out.append(("stearing_0%d.png" % v, steering_wheel(v)))
        out.append(("stearing_thumb_%d.png" % v, steering_thumb(v)))
        out.append(("music_part%d.png" % v, music_part(v)))
    out.append(("bolt.png", bolt()))
    out.append(("bolt_applied.png", loose_bolt()))
    out.append(("stearing_n.png", steering_wheel(None)))
    for k in range(3):
        out.append(("stearing_tools_%d.png" % k, steering_tool(k)))
    out.append(("button_base.png", button_base()))
    out.append(("cleaner_applier.png", cleaner()))
    out.append(("glass_icon.png", glass_icon()))
    out.append(("screwdriver_applier.png", screwdriver()))
    out.append(("magnifir.png", magnifier()))
    for k in range(6):
        out.append(("dirty_%d.png" % k, dirt(k)))
    out.append(("pop_up_music_base.png", player_case()))
    out.append(("hidden_music_part2.png", hidden_part2_shape()))
    out.append(("wire.png", wire()))
    out.append(("stearing_menu.png", steering_menu()))
    out.append(("watch_base.png", watch_base()))
    for n in range(1, 6):
        out.append(("progressBar_%d.png" % n, progress_bar(n)))
    out.append(("particle_note.png", note_texture()))
    return out
