"""The browser app's pictures: its icons (home screen, splash, tab) and the tablet that asks to be
turned. Drawn from the game's own bus on its sky and snow, so the icon is the game at a glance.

The web build takes these out of the game's data and serves them beside the page (web_* names)."""

import bus
import scenery
from common import INK, WHITE, SNOW, SNOW_D, SKY_DAY_TOP, SKY_DAY_LOW, GREY, BLUE, f, rect, path, group, doc, linear, fit

# The whole bus with its driver, as the title screen shows it.
BUS = bus.whole(driver=True)
BOX = bus.WHOLE_BOX


def scene(size, bus_share):
    """Sky, a snow bank and the bus over `bus_share` of the width, filling size x size."""
    s = size / 512.0
    defs = linear("sky", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    b = rect(0, 0, size, size, "url(#sky)", stroke=None)
    b += group(scenery.snowflakes(512, 300, 14, seed=5, r=(5, 9)), "scale(%s)" % f(s))
    b += path("M0,%s Q%s,%s %s,%s T%s,%s V%s H0 Z" % (
        f(size * 0.70), f(size * 0.25), f(size * 0.62), f(size * 0.5), f(size * 0.68), f(size), f(size * 0.64),
        f(size)), SNOW, stroke=SNOW_D, sw=6 * s)
    w = size * bus_share
    h = w * (BOX[3] - BOX[1]) / (BOX[2] - BOX[0])
    # Wheels on the snow, a little below the middle.
    b += group(fit(BUS, BOX, w, h), "translate(%s,%s)" % (f((size - w) / 2), f(size * 0.76 - h)))
    return defs, b


def icon(size):
    """The home-screen icon: the scene in a rounded square (the corners stay clear)."""
    defs, body = scene(size, 0.86)
    r = size * 0.18
    clip = '<clipPath id="round"><rect x="0" y="0" width="%d" height="%d" rx="%s"/></clipPath>' % (size, size, f(r))
    outline = rect(size * 0.01, size * 0.01, size * 0.98, size * 0.98, "none", r=r * 0.98, sw=size * 0.02)
    return doc(size, size, group(body, clip="round") + outline, defs + clip)


def maskable(size):
    """For launchers that cut their own shape: the scene to every edge, the bus inside the middle
    circle of 80 % that every mask keeps."""
    defs, body = scene(size, 0.72)
    return doc(size, size, body, defs)


def turn_picture():
    """A tablet held upright, an arrow turning it, and the same tablet on its side with the bus on
    its screen: no words."""
    W, H = 640, 480
    def tablet(cx, cy, w, h, screen):
        g = rect(cx - w / 2, cy - h / 2, w, h, "#4A5478", r=min(w, h) * 0.12, sw=6)
        m = min(w, h) * 0.08
        g += rect(cx - w / 2 + m, cy - h / 2 + m, w - 2 * m, h - 2 * m, screen, r=min(w, h) * 0.05, stroke=None)
        return g
    # Upright, faded: the way not to hold it.
    g = group(tablet(140, 270, 150, 220, GREY), opacity=0.6)
    # A turning arrow from the upright one to the one on its side, its head along the curve.
    shaft = "M170,130 Q280,30 392,122"
    g += path(shaft, "none", stroke=INK, sw=30) + path(shaft, "none", stroke=BLUE, sw=20)
    g += path("M424,154 L372,146 L414,104 Z", BLUE, sw=5)
    # On its side, bright, the game on its screen.
    sky = linear("tsky", [(0, SKY_DAY_TOP), (1, SKY_DAY_LOW)])
    g += tablet(450, 310, 290, 196, "url(#tsky)")
    g += path("M329,360 Q400,340 450,352 T571,346 V388 H329 Z", SNOW, stroke=None)
    g += group(fit(BUS, BOX, 200, 86), "translate(350,280)")
    # Drawn at twice its size: it fills much of a sharp screen.
    return doc(2 * W, 2 * H, group(g, "scale(2)"), sky)


def items():
    return [("web_icon_512.png", icon(512)), ("web_icon_192.png", icon(192)),
            ("web_icon_180.png", maskable(180)),  # iOS rounds the corners itself
            ("web_icon_48.png", icon(48)), ("web_icon_32.png", icon(32)), ("web_icon_16.png", icon(16)),
            ("web_icon_maskable_512.png", maskable(512)), ("web_turn.png", turn_picture())]
