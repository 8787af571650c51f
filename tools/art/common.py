"""Shared palette and SVG helpers for the picture generators.

Every picture of the game is drawn with these colours and outlines so the
whole game keeps one look (see assets/STYLE.md).
"""

import math

# Outline: soft dark blue, round joins, never pure black.
INK = "#2B3A67"
OUT = 4          # outline width of big shapes, in pixels of the 1024x768 frame
OUT_S = 3        # small shapes and thumbnails

# Bright flat colours, each with one darker shade for the shadow side.
YELLOW, YELLOW_D = "#FFC933", "#F2A21E"
RED, RED_D = "#F0544F", "#C73A3A"
BLUE, BLUE_D = "#4A9BFF", "#2F74D6"
GREEN, GREEN_D = "#4CC765", "#2F9C4A"
PURPLE, PURPLE_D = "#A77BF3", "#7D55CC"
ORANGE, ORANGE_D = "#FF9A3D", "#E0762A"
PINK, PINK_D = "#FF7BB0", "#E0568F"
TEAL, TEAL_D = "#3FCFC4", "#27A39A"
BROWN, BROWN_D = "#B9763E", "#8E5528"
GREY, GREY_D = "#B8C4D6", "#8D9BB3"
DARK = "#3A3F5C"          # tyres, deep holes
GLASS, GLASS_D = "#BFEAFF", "#8FD0F2"
SNOW, SNOW_D = "#FFFFFF", "#DCEBFA"
SKIN, SKIN_D = "#FFD2B0", "#F0B48E"
SKY_DAY_TOP, SKY_DAY_LOW = "#8FD3FF", "#E4F6FF"
SKY_NIGHT_TOP, SKY_NIGHT_LOW = "#15204A", "#3B4F9A"
WHITE = "#FFFFFF"
GOLD, GOLD_D = "#FFD84A", "#E8B22C"

W, H = 1024, 768

# The smallest side, in points of the 1024 x 768 frame, of anything a child must touch or hit
# with a tool; smaller drawings get transparent padding around them (see padded()).
TOUCH = 60


def f(v):
    """Compact number formatting for SVG attributes."""
    if isinstance(v, float):
        s = "%.2f" % v
        s = s.rstrip("0").rstrip(".")
        return s if s not in ("", "-0") else "0"
    return str(v)


def paint(fill, stroke=INK, sw=OUT, extra=""):
    s = 'fill="%s"' % fill
    if stroke:
        s += ' stroke="%s" stroke-width="%s" stroke-linejoin="round" stroke-linecap="round"' % (stroke, f(sw))
    if extra:
        s += " " + extra
    return s


def rect(x, y, w, h, fill, r=0, stroke=INK, sw=OUT, extra=""):
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" %s/>' % (
        f(x), f(y), f(w), f(h), f(r), paint(fill, stroke, sw, extra))


def circle(cx, cy, r, fill, stroke=INK, sw=OUT, extra=""):
    return '<circle cx="%s" cy="%s" r="%s" %s/>' % (f(cx), f(cy), f(r), paint(fill, stroke, sw, extra))


def ellipse(cx, cy, rx, ry, fill, stroke=INK, sw=OUT, extra=""):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" %s/>' % (
        f(cx), f(cy), f(rx), f(ry), paint(fill, stroke, sw, extra))


def path(d, fill, stroke=INK, sw=OUT, extra=""):
    return '<path d="%s" %s/>' % (d, paint(fill, stroke, sw, extra))


def line(x1, y1, x2, y2, stroke=INK, sw=OUT, extra=""):
    return '<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" stroke-linecap="round" %s/>' % (
        f(x1), f(y1), f(x2), f(y2), stroke, f(sw), extra)


def poly(points, fill, stroke=INK, sw=OUT, extra=""):
    pts = " ".join("%s,%s" % (f(x), f(y)) for x, y in points)
    return '<polygon points="%s" %s/>' % (pts, paint(fill, stroke, sw, extra))


def group(body, transform=None, opacity=None, clip=None):
    a = ""
    if transform:
        a += ' transform="%s"' % transform
    if opacity is not None:
        a += ' opacity="%s"' % f(opacity)
    if clip:
        a += ' clip-path="url(#%s)"' % clip
    return "<g%s>%s</g>" % (a, body)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90.0):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + i * 180.0 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, r_out, fill=GOLD, stroke=INK, sw=OUT, n=5, inner=0.5, rot=-90.0, extra=""):
    pts = star_points(cx, cy, r_out, r_out * inner, n, rot)
    # Rounded star: quadratic curves through the inner points soften the tips a little.
    return poly(pts, fill, stroke, sw, extra)


def twinkle(cx, cy, r, fill=WHITE, stroke=None, sw=0):
    """Four-point sparkle made of curved arms."""
    k = r * 0.22
    d = ("M%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        f(cx), f(cy - r), f(cx + k), f(cy - k), f(cx + r), f(cy),
        f(cx + k), f(cy + k), f(cx), f(cy + r),
        f(cx - k), f(cy + k), f(cx - r), f(cy),
        f(cx - k), f(cy - k), f(cx), f(cy - r)))
    return path(d, fill, stroke, sw)


def highlight(x, y, w, h, r=None, opacity=0.45):
    """Soft white shine on the lit side of a shape."""
    r = h / 2 if r is None else r
    return '<rect x="%s" y="%s" width="%s" height="%s" rx="%s" fill="#FFFFFF" opacity="%s"/>' % (
        f(x), f(y), f(w), f(h), f(r), f(opacity))


def shadow(cx, cy, rx, ry, opacity=0.18):
    return '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="%s" opacity="%s"/>' % (
        f(cx), f(cy), f(rx), f(ry), INK, f(opacity))


def text(x, y, s, size, fill=WHITE, stroke=INK, sw=6, anchor="middle", weight="bold", extra=""):
    """Text in DejaVu Sans (Debian fonts-dejavu); the outline is painted under the fill."""
    esc = s.replace("&", "&amp;").replace("<", "&lt;")
    base = 'x="%s" y="%s" font-family="DejaVu Sans" font-size="%s" font-weight="%s" text-anchor="%s" %s' % (
        f(x), f(y), f(size), weight, anchor, extra)
    out = ""
    if stroke:
        out += '<text %s fill="%s" stroke="%s" stroke-width="%s" stroke-linejoin="round">%s</text>' % (
            base, stroke, stroke, f(sw), esc)
    out += '<text %s fill="%s">%s</text>' % (base, fill, esc)
    return out


def doc(w, h, body, defs=""):
    d = "<defs>%s</defs>" % defs if defs else ""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">%s%s</svg>\n'
            % (w, h, w, h, d, body))


def padded(w, h, body, least=TOUCH):
    """A w x h drawing centred in a picture at least `least` on each side: the padding is clear, so
    the drawing stays where it was on the screen (pictures are placed by their centres) while its
    touch area grows. Each side grows by an even number of pixels, so the centre does not move."""
    pw = max(w, least + (least - w) % 2)
    ph = max(h, least + (least - h) % 2)
    return doc(pw, ph, group(body, "translate(%s,%s)" % (f((pw - w) / 2), f((ph - h) / 2))))


def fit(body, box, w, h, pad=0):
    """Place a drawing whose content lies in box=(x0,y0,x1,y1) centred and scaled into w x h."""
    x0, y0, x1, y1 = box
    s = min((w - 2 * pad) / (x1 - x0), (h - 2 * pad) / (y1 - y0))
    tx = (w - s * (x1 - x0)) / 2 - s * x0
    ty = (h - s * (y1 - y0)) / 2 - s * y0
    return group(body, "translate(%s,%s) scale(%s)" % (f(tx), f(ty), f(s)))


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join('<stop offset="%s" stop-color="%s"%s/>' % (
        f(o), c, (' stop-opacity="%s"' % f(a)) if a is not None else "") for o, c, a in
        [(st + (None,))[:3] for st in stops])
    return '<linearGradient id="%s" x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>' % (
        id_, f(x1), f(y1), f(x2), f(y2), s)


def radial(id_, stops):
    s = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, f(a)) for o, c, a in stops)
    return '<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">%s</radialGradient>' % (id_, s)


def round_button(size, fill, shade, icon, ring=WHITE):
    """A round push button: coloured disc, darker lower rim, white ring, an icon drawn in a 100x100 box."""
    c = size / 2
    r = size / 2 - 5
    body = circle(c, c + 3, r, shade, stroke=INK, sw=OUT)
    body += circle(c, c - 1, r - 4, fill, stroke=None)
    body += circle(c, c - 1, r - 10, "none", stroke=ring, sw=4, extra='opacity="0.6"')
    body += '<ellipse cx="%s" cy="%s" rx="%s" ry="%s" fill="#FFFFFF" opacity="0.35"/>' % (
        f(c - r * 0.25), f(c - r * 0.5), f(r * 0.45), f(r * 0.22))
    s = (size - 28) / 100.0
    body += group(icon, "translate(%s,%s) scale(%s)" % (f(c - 50 * s), f(c - 50 * s - 1), f(s)))
    return body


def pill_button(w, h, fill, shade, icon_body):
    """A rounded-rectangle push button; the icon is drawn in the button's own pixels."""
    body = rect(3, 6, w - 6, h - 9, shade, r=(h - 9) / 2)
    body += rect(3, 3, w - 6, h - 12, fill, r=(h - 12) / 2)
    body += '<rect x="%s" y="9" width="%s" height="%s" rx="%s" fill="#FFFFFF" opacity="0.3"/>' % (
        f(h * 0.35), f(w - h * 0.7), f((h - 12) * 0.22), f((h - 12) * 0.11))
    return body + icon_body


def pointing_glove(cuff=BLUE):
    """The game's one pointing hand: a white cartoon glove, index finger up, in a 90 x 104 box
    (fingertip at (38, 8)). Every hint hand is drawn from it, so they look alike everywhere."""
    g = path("M36,8 Q46,4 48,14 V50 Q52,40 60,44 Q66,36 74,42 Q82,38 84,48 V74 Q84,98 58,100 H46 "
             "Q28,100 22,84 L10,60 Q6,50 16,50 Q22,50 28,62 V14 Q28,8 36,8 Z", WHITE, sw=OUT)
    g += path("M48,50 V64 M62,46 V64 M74,44 V64", "none", stroke=INK, sw=3)
    g += rect(34, 12, 10, 8, "#FFE3EE", r=4, stroke=None)
    g += rect(32, 92, 44, 10, cuff, r=5, sw=OUT_S)
    return g
