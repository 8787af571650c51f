"""Pieces of scenery shared by several screens: trees, houses, snow banks, characters."""

import math

from common import (INK, OUT, OUT_S, WHITE, SNOW, SNOW_D, GREEN, BROWN, BROWN_D, RED, RED_D, BLUE, BLUE_D,
                    ORANGE, GOLD, PINK, DARK, SKIN, f, rect, circle, ellipse, path, line, group,
                    highlight, shadow)


def pine(cx, base, w, h, lights=False, seed=0):
    """A snowy pine: three round-edged tiers, snow on each, a short trunk."""
    out = shadow(cx, base, w * 0.45, 9)
    out += rect(cx - w * 0.07, base - h * 0.16, w * 0.14, h * 0.17, BROWN, r=4)
    tiers = 3
    for i in range(tiers):
        t = i / tiers
        tw = w * (1.0 - 0.26 * i)
        top = base - h * 0.14 - h * 0.86 * (t + 0.42)
        bot = base - h * 0.12 - h * 0.86 * t * 0.92
        top = max(top, base - h)
        d = "M%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
            f(cx), f(top), f(cx + tw / 2), f(bot), f(cx), f(bot + h * 0.07), f(cx - tw / 2), f(bot),
            f(cx - tw / 2), f(bot), f(cx), f(top))
        out += path(d, GREEN if i % 2 == 0 else "#43B65C")
        # Snow along the tier's lower edge.
        sw_ = tw * 0.86
        sd = "M%s,%s Q%s,%s %s,%s " % (f(cx - sw_ / 2), f(bot - 4), f(cx), f(bot + h * 0.05), f(cx + sw_ / 2), f(bot - 4))
        sd += "Q%s,%s %s,%s Q%s,%s %s,%s Z" % (f(cx + sw_ * 0.3), f(bot - h * 0.07), f(cx), f(bot - h * 0.03),
                                             f(cx - sw_ * 0.3), f(bot - h * 0.08), f(cx - sw_ / 2), f(bot - 4))
        out += path(sd, SNOW, sw=OUT_S)
    # Snow cap on the top.
    top = base - h
    out += path("M%s,%s l%s,%s q%s,%s %s,0 Z" % (f(cx), f(top), f(w * 0.09), f(h * 0.1), f(-w * 0.09), f(h * 0.04),
                                                f(-w * 0.18)), SNOW, sw=OUT_S)
    if lights:
        cols = [RED, GOLD, BLUE, PINK, ORANGE]
        for i in range(7):
            a = (i * 0.37 + seed * 0.13) % 1.0
            y = base - h * (0.2 + 0.65 * (i / 7))
            x = cx + (a - 0.5) * w * (0.7 - 0.6 * (i / 7))
            out += circle(x, y, 6, cols[i % len(cols)], sw=2)
    return out


def snowman(cx, base, s=1.0, wave=0, blink=False):
    """Snowman with a red scarf and a blue hat; wave=0/1 picks the arm pose."""
    g = shadow(0, 0, 80, 12)
    g += circle(0, -70, 72, SNOW, sw=OUT)
    g += path("M-60,-40 Q0,0 60,-40", "none", stroke=SNOW_D, sw=10)
    g += circle(0, -180, 52, SNOW, sw=OUT)
    for y in (-95, -60):
        g += circle(0, y, 7, DARK, stroke=None)
    # Arms: twigs.
    if wave == 0:
        g += path("M-45,-180 L-105,-215 M-85,-204 L-95,-232 M45,-185 L108,-160 M92,-166 L112,-140", "none",
                  stroke=BROWN_D, sw=7)
    else:
        g += path("M-45,-180 L-110,-150 M-92,-158 L-118,-132 M45,-190 L100,-245 M86,-232 L112,-252", "none",
                  stroke=BROWN_D, sw=7)
    g += circle(0, -260, 44, SNOW, sw=OUT)
    if blink:
        g += path("M-22,-268 q7,6 14,0 M8,-268 q7,6 14,0", "none", sw=4)
    else:
        g += circle(-15, -268, 6, DARK, stroke=None) + circle(15, -268, 6, DARK, stroke=None)
        g += circle(-13, -270, 2, WHITE, stroke=None) + circle(17, -270, 2, WHITE, stroke=None)
    g += path("M-4,-256 L34,-246 L-4,-244 Z", ORANGE, sw=3)
    g += path("M-18,-236 Q0,-224 18,-236", "none", sw=4)
    g += circle(-28, -246, 8, "#FFB7C9", stroke=None, extra='opacity="0.8"')
    g += circle(28, -246, 8, "#FFB7C9", stroke=None, extra='opacity="0.8"')
    # Scarf.
    g += path("M-44,-222 Q0,-200 44,-222 L46,-206 Q0,-186 -46,-206 Z", RED, sw=OUT_S)
    g += path("M20,-206 L34,-160 L14,-156 L4,-200 Z", RED, sw=OUT_S)
    g += line(22, -176, 30, -178, stroke=WHITE, sw=4)
    # Hat.
    g += ellipse(0, -296, 50, 10, BLUE_D, sw=OUT_S)
    g += rect(-32, -346, 64, 52, BLUE, r=8, sw=OUT_S)
    g += rect(-32, -314, 64, 12, GOLD, r=2, sw=OUT_S)
    g += highlight(-24, -340, 10, 30, r=5)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(base), f(s)))


def house(x, base, w, h, wall, roof, door=RED, seed=0):
    """A little town house with a snowy roof and a lit window."""
    out = rect(x, base - h, w, h, wall, r=6)
    rh = h * 0.55
    out += path("M%s,%s L%s,%s L%s,%s Z" % (f(x - 14), f(base - h + 4), f(x + w / 2), f(base - h - rh),
                                          f(x + w + 14), f(base - h + 4)), roof)
    out += path("M%s,%s L%s,%s L%s,%s Q%s,%s %s,%s Q%s,%s %s,%s Z" % (
        f(x - 16), f(base - h + 4), f(x + w / 2), f(base - h - rh - 6), f(x + w + 16), f(base - h + 4),
        f(x + w * 0.8), f(base - h - rh * 0.3), f(x + w * 0.6), f(base - h - rh * 0.45),
        f(x + w * 0.3), f(base - h - rh * 0.2), f(x - 16), f(base - h + 4)), SNOW, sw=OUT_S)
    out += rect(x + w * 0.14, base - h * 0.72, w * 0.3, h * 0.3, "#FFE9A0", r=4, sw=OUT_S)
    out += line(x + w * 0.29, base - h * 0.72, x + w * 0.29, base - h * 0.42, stroke=INK, sw=2)
    out += rect(x + w * 0.58, base - h * 0.55, w * 0.26, h * 0.55, door, r=6, sw=OUT_S)
    out += circle(x + w * 0.78, base - h * 0.27, 3, GOLD, stroke=None)
    return out


def snow_bank(y, w=1024, amp=18, seed=0, fill=SNOW, stroke=INK):
    """A wavy line of snow from x=0 to w at height y, filled down to the bottom."""
    d = "M-10,%s" % f(y)
    n = 8
    for i in range(n):
        x0 = -10 + (w + 20) * i / n
        x1 = -10 + (w + 20) * (i + 1) / n
        a = amp * (0.6 + 0.4 * math.sin(seed + i * 1.7))
        d += " Q%s,%s %s,%s" % (f((x0 + x1) / 2), f(y - a * (1 if i % 2 == 0 else 0.3)), f(x1), f(y))
    d += " V800 H-10 Z"
    return path(d, fill, stroke=stroke, sw=OUT)


def snowflakes(w, h, n, seed=1, r=(2, 5), opacity=0.9):
    out = ""
    x = seed * 97.0
    for i in range(n):
        x = (x * 1.618 + 211.3 * (i + 1)) % w
        y = (i * 137.7 + seed * 53) % h
        rr = r[0] + (r[1] - r[0]) * ((i * 0.618) % 1)
        out += '<circle cx="%s" cy="%s" r="%s" fill="#FFFFFF" opacity="%s"/>' % (f(x), f(y), f(rr), f(opacity))
    return out


def santa_claus(cx, base, s=1.0):
    """Santa standing in the snow, waving, his sack of presents beside him (about 205 x 215)."""
    def limb(d, fill, w=16):
        return path(d, "none", stroke=INK, sw=w + 7) + path(d, "none", stroke=fill, sw=w)

    g = shadow(-8, 0, 92, 10)
    # The sack on the snow at his side, tied with a gold cord, a present peeping out.
    g += rect(-98, -86, 26, 24, GREEN, r=5, sw=3) + rect(-89, -86, 8, 24, GOLD, stroke=None)
    g += path("M-88,-86 q-12,-14 -2,-16 q6,0 2,16 q6,-16 14,-12 q4,6 -14,12 Z", GOLD, sw=2)
    g += path("M-122,-2 Q-136,-44 -110,-66 Q-100,-74 -96,-72 L-76,-72 Q-70,-74 -60,-66 Q-34,-44 -48,-2 "
              "Q-85,6 -122,-2 Z", "#C98A4B", sw=OUT_S)
    g += path("M-102,-68 Q-86,-60 -70,-68", "none", stroke=GOLD, sw=5)
    g += path("M-112,-40 Q-104,-20 -110,-8", "none", stroke="#E0A66A", sw=4)
    # Boots and trousers.
    g += rect(-30, -40, 22, 30, RED_D, r=6, sw=3) + rect(8, -40, 22, 30, RED_D, r=6, sw=3)
    g += path("M-36,-2 Q-38,-16 -26,-18 H-6 Q0,-18 0,-10 V-2 Z", DARK, sw=3)
    g += path("M36,-2 Q38,-16 26,-18 H6 Q0,-18 0,-10 V-2 Z", DARK, sw=3)
    # The arm by his side, behind the coat, its mitten on the sack's neck.
    g += limb("M-30,-120 Q-58,-100 -70,-78", RED)
    g += circle(-72, -76, 10, WHITE, sw=3)
    # The round red coat with white fur trim, a black belt with a gold buckle.
    g += path("M-44,-46 Q-52,-104 -30,-128 Q0,-142 30,-128 Q52,-104 44,-46 Q0,-36 -44,-46 Z", RED)
    g += path("M-22,-124 Q-34,-100 -30,-60", "none", stroke=WHITE, sw=7, extra='opacity="0.35"')
    g += path("M-46,-54 Q0,-42 46,-54 Q50,-46 46,-38 Q0,-28 -46,-38 Q-50,-46 -46,-54 Z", WHITE, sw=3)
    g += rect(-6, -126, 12, 76, WHITE, r=4, sw=3)
    g += path("M-48,-90 Q0,-80 48,-90 V-76 Q0,-66 -48,-76 Z", DARK, sw=3)
    g += rect(-10, -92, 20, 20, GOLD, r=4, sw=3) + rect(-4, -86, 8, 8, DARK, r=2, stroke=None)
    # The waving arm and its mitten.
    g += limb("M30,-122 Q56,-138 62,-168", RED)
    g += ellipse(64, -178, 11, 13, WHITE, sw=3) + ellipse(54, -176, 5, 7, WHITE, sw=3)
    # Head: round face, rosy cheeks, a big white beard and moustache.
    g += circle(0, -160, 22, SKIN, sw=3)
    g += path("M-28,-160 Q-36,-118 0,-104 Q36,-118 28,-160 Q20,-140 0,-142 Q-20,-140 -28,-160 Z", WHITE, sw=3)
    g += circle(-13, -152, 5, "#FF9EB5", stroke=None, extra='opacity="0.8"')
    g += circle(13, -152, 5, "#FF9EB5", stroke=None, extra='opacity="0.8"')
    g += circle(-8, -164, 3.2, INK, stroke=None) + circle(8, -164, 3.2, INK, stroke=None)
    g += circle(-7, -165.5, 1.1, WHITE, stroke=None) + circle(9, -165.5, 1.1, WHITE, stroke=None)
    g += path("M-6,-132 Q0,-126 6,-132", "none", sw=2.5)
    g += path("M0,-146 Q-10,-154 -20,-146 Q-12,-138 0,-143 Q12,-138 20,-146 Q10,-154 0,-146 Z", WHITE, sw=2.5)
    g += circle(0, -151, 5, "#FF9C8A", sw=2)
    # The hat, its tip flopping away from the waving hand, fur brim and pompom.
    g += path("M24,-176 Q16,-214 -14,-212 Q-34,-208 -40,-186 Q-28,-196 -22,-178 Z", RED, sw=OUT_S)
    g += rect(-28, -184, 56, 14, WHITE, r=7, sw=3)
    g += circle(-41, -184, 9, WHITE, sw=3)
    return group(g, "translate(%s,%s) scale(%s)" % (f(cx), f(base), f(s)))
