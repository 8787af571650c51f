"""The 27 gifts on the gift shop's shelves: toys and presents a small child knows at a glance.

Each is drawn in an 88 x 88 box (the size of a finger's touch on the shelf), standing on the
bottom edge so it sits on its shelf board. toy(k) returns the SVG body for gift k (1..27).
"""

from common import (INK, OUT_S, WHITE, RED, RED_D, BLUE, BLUE_D, GREEN, GREEN_D, YELLOW, YELLOW_D,
                    PURPLE, PURPLE_D, ORANGE, ORANGE_D, PINK, PINK_D, TEAL, TEAL_D, BROWN, BROWN_D,
                    GREY, GREY_D, DARK, GLASS, GOLD, GOLD_D, SNOW, SNOW_D, f, rect, circle, ellipse,
                    path, line, poly, group, star, highlight)

SIZE = 88
SW = OUT_S


def eyes(cx, cy, gap, r=3.2):
    """Two dot eyes with catch-lights."""
    b = ""
    for x in (cx - gap / 2, cx + gap / 2):
        b += circle(x, cy, r, INK, stroke=None) + circle(x + r * 0.35, cy - r * 0.35, r * 0.35, WHITE, stroke=None)
    return b


def smile(cx, cy, w, sw=2.5):
    return path("M%s,%s Q%s,%s %s,%s" % (f(cx - w / 2), f(cy), f(cx), f(cy + w * 0.45), f(cx + w / 2), f(cy)),
                "none", sw=sw)


def cheeks(cx, cy, gap, r=3.5):
    return (circle(cx - gap / 2, cy, r, PINK, stroke=None, extra='opacity="0.7"') +
            circle(cx + gap / 2, cy, r, PINK, stroke=None, extra='opacity="0.7"'))


def wheel(cx, cy, r):
    return circle(cx, cy, r, DARK, sw=SW) + circle(cx, cy, r * 0.42, GREY, stroke=None)


def teddy():                                     # 1
    b = circle(22, 20, 10, BROWN, sw=SW) + circle(66, 20, 10, BROWN, sw=SW)
    b += circle(22, 20, 5, BROWN_D, stroke=None) + circle(66, 20, 5, BROWN_D, stroke=None)
    b += ellipse(44, 66, 24, 19, BROWN, sw=SW)                       # body
    b += ellipse(44, 68, 13, 11, "#E8B98A", stroke=None)
    b += circle(22, 80, 8, BROWN, sw=SW) + circle(66, 80, 8, BROWN, sw=SW)
    b += circle(44, 34, 21, BROWN, sw=SW)                            # head
    b += ellipse(44, 41, 9, 7, "#E8B98A", stroke=None)
    b += ellipse(44, 38, 3.5, 2.6, INK, stroke=None)
    b += eyes(44, 30, 15) + smile(44, 43, 8, 2)
    b += path("M36,52 L44,57 L52,52 L52,60 L44,56 L36,60 Z", RED, sw=2)  # bow tie
    return b


def beach_ball():                                # 2
    b = circle(44, 46, 36, WHITE, sw=SW)
    for col, a0 in ((RED, -90), (BLUE, 30), (YELLOW, 150)):
        b += path("M44,46 L%s Z" % _arc(44, 46, 36, a0, a0 + 60), col, stroke=None)
    b += circle(44, 46, 36, "none", sw=SW)
    b += circle(44, 46, 7, WHITE, sw=2.5)
    b += highlight(24, 22, 18, 8, opacity=0.5)
    return b


def _arc(cx, cy, r, a0, a1, steps=8):
    import math
    pts = []
    for i in range(steps + 1):
        a = math.radians(a0 + (a1 - a0) * i / steps)
        pts.append("%s,%s" % (f(cx + r * math.cos(a)), f(cy + r * math.sin(a))))
    return " L".join(pts)


def duck():                                      # 3
    b = path("M10,56 Q10,84 46,84 Q80,84 80,58 Q80,46 68,48 Q60,56 44,52 Q26,46 10,56 Z", YELLOW, sw=SW)
    b += path("M30,62 Q44,74 58,60", "none", stroke=YELLOW_D, sw=4)          # wing
    b += circle(56, 32, 18, YELLOW, sw=SW)
    b += path("M70,34 Q86,32 84,40 Q78,46 68,42 Z", ORANGE, sw=SW)         # beak
    b += circle(58, 27, 3.3, INK, stroke=None) + circle(59, 26, 1.2, WHITE, stroke=None)
    b += highlight(44, 20, 14, 6, opacity=0.5)
    return b


def car():                                       # 4
    b = path("M8,62 Q8,48 20,46 L28,30 Q31,26 36,26 H58 Q63,26 66,31 L74,46 Q84,48 84,62 V66 H8 Z", RED, sw=SW)
    b += path("M32,32 H46 V46 H26 Z", GLASS, sw=2.5) + path("M50,32 H60 L68,46 H50 Z", GLASS, sw=2.5)
    b += rect(74, 52, 8, 6, GOLD, r=2, sw=2)
    b += wheel(26, 68, 11) + wheel(66, 68, 11)
    b += highlight(14, 50, 20, 5, opacity=0.4)
    return b


def rocket():                                    # 5
    b = path("M30,70 L16,84 L18,62 Z", RED, sw=SW) + path("M58,70 L72,84 L70,62 Z", RED, sw=SW)
    b += path("M44,4 Q66,24 62,72 H26 Q22,24 44,4 Z", WHITE, sw=SW)
    b += path("M44,4 Q56,14 60,26 H28 Q32,14 44,4 Z", RED, sw=SW)
    b += circle(44, 44, 9, GLASS, sw=SW)
    b += path("M34,72 Q44,90 54,72 Z", ORANGE, sw=2.5) + path("M39,72 Q44,82 49,72 Z", GOLD, stroke=None)
    b += rect(42, 52, 4, 14, GREY, stroke=None)
    return b


def doll():                                      # 6
    b = path("M26,84 L34,50 H54 L62,84 Z", PINK, sw=SW)                      # dress
    b += path("M28,74 H60", "none", stroke=WHITE, sw=4)
    b += path("M22,30 Q20,10 44,8 Q68,10 66,30 Q70,50 60,54 H28 Q18,50 22,30 Z", ORANGE, sw=SW)  # hair
    b += circle(44, 32, 16, "#FFD2B0", sw=SW)
    b += path("M28,26 Q44,14 60,26 Q50,20 44,22 Q36,20 28,26 Z", ORANGE, stroke=None)
    b += eyes(44, 32, 12, 2.6) + smile(44, 38, 7, 2) + cheeks(44, 37, 20, 2.6)
    b += circle(62, 16, 6, RED, sw=2.5)
    return b


def drum():                                      # 7
    b = path("M12,30 V70 Q44,86 76,70 V30 Z", RED, sw=SW)
    b += path("M12,36 L30,70 L44,38 L58,72 L76,36", "none", stroke=GOLD, sw=3)
    b += path("M12,68 Q44,84 76,68", "none", stroke=WHITE, sw=5)
    b += ellipse(44, 30, 32, 10, "#FFF3DB", sw=SW)
    b += line(52, 22, 78, 4, stroke=BROWN, sw=5) + circle(78, 4, 4, BROWN_D, sw=2)
    b += line(36, 22, 14, 6, stroke=BROWN, sw=5) + circle(14, 6, 4, BROWN_D, sw=2)
    return b


def robot():                                     # 8
    b = line(44, 10, 44, 18, sw=3) + circle(44, 8, 4, RED, sw=2.5)
    b += rect(24, 18, 40, 28, GREY, r=8, sw=SW)
    b += rect(30, 24, 28, 16, "#DDF6FF", r=5, sw=2)
    b += circle(38, 31, 3, BLUE, stroke=None) + circle(50, 31, 3, BLUE, stroke=None)
    b += rect(20, 48, 48, 30, BLUE, r=8, sw=SW)
    b += circle(36, 60, 4, RED, sw=2) + circle(48, 60, 4, YELLOW, sw=2) + rect(32, 68, 24, 4, GREY_D, r=2, stroke=None)
    b += rect(8, 50, 10, 22, GREY, r=5, sw=2.5) + rect(70, 50, 10, 22, GREY, r=5, sw=2.5)
    b += rect(26, 78, 12, 8, GREY_D, r=3, sw=2.5) + rect(50, 78, 12, 8, GREY_D, r=3, sw=2.5)
    return b


def train():                                     # 9
    b = rect(40, 22, 36, 34, GREEN, r=5, sw=SW)
    b += rect(46, 28, 24, 16, GLASS, r=4, sw=2.5)
    b += path("M36,18 H80 V24 H36 Z", GREEN_D, sw=2.5)
    b += rect(8, 40, 40, 28, RED, r=6, sw=SW)
    b += rect(14, 18, 12, 22, DARK, r=3, sw=2.5)
    b += path("M10,18 H30 L27,12 H13 Z", DARK, sw=2.5)
    b += ellipse(26, 6, 9, 5, SNOW, sw=2)
    b += rect(6, 64, 76, 8, DARK, r=3, sw=2.5)
    b += wheel(20, 74, 10) + wheel(44, 76, 8) + wheel(66, 74, 10)
    return b


def kite():                                      # 10
    b = path("M40,48 Q30,60 40,66 Q50,72 42,84", "none", stroke=INK, sw=2.5)
    for x, y, c in ((38, 62, RED), (44, 74, YELLOW)):
        b += path("M%d,%d l-6,-4 l0,8 Z M%d,%d l6,-4 l0,8 Z" % (x, y, x, y), c, sw=2)
    b += poly([(44, 4), (72, 28), (44, 54), (16, 28)], PURPLE, sw=SW)
    b += poly([(44, 4), (72, 28), (44, 28)], PINK, stroke=None) + poly([(44, 54), (16, 28), (44, 28)], PINK, stroke=None)
    b += poly([(44, 4), (72, 28), (44, 54), (16, 28)], "none", sw=SW)
    b += line(44, 6, 44, 52, sw=2) + line(18, 28, 70, 28, sw=2)
    return b


def xylophone():                                 # 11
    b = ""
    cols = [RED, ORANGE, YELLOW, GREEN, BLUE, PURPLE]
    for i, c in enumerate(cols):
        x = 10 + i * 12
        h = 44 - i * 5
        b += rect(x, 50 - h / 2, 10, h, c, r=3, sw=2.5)
    b += line(6, 38, 82, 44, stroke=BROWN_D, sw=4) + line(6, 64, 82, 58, stroke=BROWN_D, sw=4)
    b += line(30, 86, 62, 66, stroke=BROWN, sw=4) + circle(62, 66, 5, RED, sw=2)
    b += line(50, 86, 80, 72, stroke=BROWN, sw=4) + circle(80, 72, 5, BLUE, sw=2)
    return b


def sailboat():                                  # 12
    b = line(44, 8, 44, 64, sw=4)
    b += path("M47,10 Q74,40 72,58 H47 Z", WHITE, sw=SW)
    b += path("M41,18 Q22,42 20,58 H41 Z", RED, sw=SW)
    b += path("M40,8 L56,12 L40,16 Z", YELLOW, sw=2)
    b += path("M8,62 H80 Q74,84 52,84 H34 Q14,84 8,62 Z", BLUE, sw=SW)
    b += path("M14,70 H74", "none", stroke=WHITE, sw=4)
    return b


def dinosaur():                                  # 13
    b = path("M8,70 Q20,64 30,58", "none", stroke=GREEN_D, sw=10)
    b += path("M8,70 Q20,64 30,58", "none", stroke=GREEN, sw=5)
    b += ellipse(42, 58, 20, 16, GREEN, sw=SW)
    for x, y in ((28, 44), (38, 40), (48, 40)):
        b += poly([(x - 5, y + 4), (x, y - 7), (x + 5, y + 4)], ORANGE, sw=2)
    b += path("M54,48 Q58,22 70,20 Q84,20 82,32 Q80,40 66,40 Q62,50 60,56 Z", GREEN, sw=SW)
    b += circle(72, 27, 3, INK, stroke=None) + circle(73, 26, 1.1, WHITE, stroke=None)
    b += path("M70,35 Q76,37 80,33", "none", sw=2)
    b += rect(30, 68, 10, 16, GREEN_D, r=4, sw=2.5) + rect(48, 68, 10, 16, GREEN_D, r=4, sw=2.5)
    b += circle(40, 58, 3, GREEN_D, stroke=None) + circle(48, 64, 2.5, GREEN_D, stroke=None)
    return b


def guitar():                                    # 14
    b = group(
        rect(40, 2, 8, 40, BROWN_D, r=2, sw=2.5) + rect(37, 0, 14, 10, BROWN, r=3, sw=2.5) +
        path("M44,40 Q22,36 24,54 Q16,60 20,72 Q26,88 44,86 Q62,88 68,72 Q72,60 64,54 Q66,36 44,40 Z",
             ORANGE, sw=SW) +
        circle(44, 62, 7, DARK, sw=2.5) + rect(36, 74, 16, 5, BROWN_D, r=2, sw=2) +
        line(42, 8, 42, 76, stroke=WHITE, sw=1) + line(46, 8, 46, 76, stroke=WHITE, sw=1),
        "rotate(18 44 46)")
    return b


def spinning_top():                              # 15
    b = line(44, 4, 44, 20, stroke=BROWN_D, sw=6)
    b += path("M10,40 Q44,10 78,40 Q70,64 44,84 Q18,64 10,40 Z", RED, sw=SW)
    b += path("M14,44 Q44,28 74,44 Q70,52 62,58 Q44,48 26,58 Q18,52 14,44 Z", YELLOW, stroke=None)
    b += path("M10,40 Q44,10 78,40 Q70,64 44,84 Q18,64 10,40 Z", "none", sw=SW)
    b += path("M22,34 Q30,26 40,24", "none", stroke=WHITE, sw=4, extra='opacity="0.6"')
    return b


def blocks():                                    # 16
    b = rect(8, 50, 34, 34, RED, r=5, sw=SW) + rect(46, 50, 34, 34, BLUE, r=5, sw=SW)
    b += rect(27, 14, 34, 34, YELLOW, r=5, sw=SW)
    b += star(25, 67, 10, fill=WHITE, sw=2)
    b += circle(63, 67, 9, WHITE, sw=2)
    b += poly([(44, 21), (54, 40), (34, 40)], WHITE, sw=2)
    return b


def airplane():                                  # 17
    b = path("M36,44 L20,14 H30 L52,42 Z", BLUE_D, sw=SW)
    b += path("M8,48 Q8,38 22,38 H70 Q84,40 84,48 Q84,56 70,56 H22 Q8,58 8,48 Z", WHITE, sw=SW)
    b += path("M8,48 L4,28 H14 L24,40 Z", RED, sw=SW)
    for x in (34, 46, 58):
        b += circle(x, 46, 3.5, GLASS, sw=2)
    b += path("M36,52 L24,80 H34 L54,54 Z", BLUE, sw=SW)
    b += path("M70,40 Q80,42 82,48 H72 Z", GLASS, sw=2)
    return b


def bunny():                                     # 18
    b = ellipse(32, 20, 7, 18, WHITE, sw=SW) + ellipse(56, 20, 7, 18, WHITE, sw=SW)
    b += ellipse(32, 22, 3, 12, PINK, stroke=None) + ellipse(56, 22, 3, 12, PINK, stroke=None)
    b += ellipse(44, 70, 22, 16, WHITE, sw=SW)
    b += circle(44, 46, 18, WHITE, sw=SW)
    b += eyes(44, 44, 13, 2.8) + ellipse(44, 51, 3, 2.2, PINK, sw=1.5)
    b += path("M40,55 Q44,58 48,55", "none", sw=2) + cheeks(44, 52, 24, 3)
    b += ellipse(34, 84, 9, 5, WHITE, sw=2.5) + ellipse(54, 84, 9, 5, WHITE, sw=2.5)
    return b


def trumpet():                                   # 19
    b = path("M6,40 H54 L82,22 V66 L54,48 H6 Z", GOLD, sw=SW)
    b += ellipse(82, 44, 4, 22, GOLD_D, sw=SW)
    b += rect(22, 48, 6, 14, GOLD_D, r=2, sw=2) + rect(32, 48, 6, 14, GOLD_D, r=2, sw=2) + rect(42, 48, 6, 14, GOLD_D, r=2, sw=2)
    b += rect(20, 58, 30, 10, "none", r=5, sw=3)
    b += rect(2, 38, 8, 12, GREY, r=3, sw=2)
    b += highlight(14, 40, 36, 3, opacity=0.6)
    return b


def snowman_toy():                               # 20
    b = circle(44, 66, 20, SNOW, sw=SW) + circle(44, 34, 15, SNOW, sw=SW)
    b += rect(30, 10, 28, 12, DARK, r=3, sw=2.5) + rect(24, 20, 40, 5, DARK, r=2, sw=2.5)
    b += eyes(44, 32, 10, 2.4) + poly([(44, 37), (58, 40), (44, 41)], ORANGE, sw=1.5)
    b += path("M30,48 Q44,54 58,48 L60,54 Q44,60 28,54 Z", RED, sw=2.5) + rect(52, 52, 7, 14, RED, r=2, sw=2)
    b += circle(44, 64, 2.6, INK, stroke=None) + circle(44, 74, 2.6, INK, stroke=None)
    return b


def yoyo():                                      # 21
    b = path("M44,6 Q58,6 56,20 Q54,30 44,30", "none", sw=2.5)
    b += circle(44, 56, 28, TEAL, sw=SW)
    b += circle(44, 56, 18, TEAL_D, stroke=None)
    b += circle(44, 56, 10, WHITE, sw=2.5)
    b += star(44, 56, 6, fill=GOLD, sw=1.5)
    b += path("M24,42 Q30,34 40,32", "none", stroke=WHITE, sw=4, extra='opacity="0.6"')
    return b


def rocking_horse():                             # 22
    b = path("M6,74 Q44,94 82,74", "none", stroke=BROWN_D, sw=7)
    b += path("M6,74 Q44,94 82,74", "none", stroke=BROWN, sw=3)
    b += line(24, 54, 20, 80, stroke=BROWN_D, sw=5) + line(58, 54, 64, 80, stroke=BROWN_D, sw=5)
    b += ellipse(42, 50, 24, 12, WHITE, sw=SW)
    b += path("M58,44 L66,18 Q72,12 80,18 L84,28 Q82,32 76,30 L70,46 Z", WHITE, sw=SW)
    b += path("M66,18 Q58,22 56,40 L62,44 Q62,28 70,22 Z", RED, sw=2)     # mane
    b += circle(74, 22, 2.3, INK, stroke=None)
    b += path("M18,48 Q8,46 6,60", "none", stroke=RED, sw=5)                 # tail
    b += rect(34, 38, 16, 10, BLUE, r=3, sw=2)
    return b


def crown():                                     # 23
    b = path("M10,70 L6,24 L26,44 L44,14 L62,44 L82,24 L78,70 Z", GOLD, sw=SW)
    b += rect(10, 66, 68, 14, GOLD_D, r=4, sw=SW)
    b += circle(44, 48, 6, RED, sw=2.5) + circle(24, 58, 4.5, BLUE, sw=2) + circle(64, 58, 4.5, GREEN, sw=2)
    for x, y in ((6, 24), (44, 14), (82, 24)):
        b += circle(x, y, 4.5, WHITE, sw=2)
    b += highlight(16, 68, 22, 4, opacity=0.5)
    return b


def penguin():                                   # 24
    b = ellipse(44, 52, 28, 32, DARK, sw=SW)
    b += ellipse(44, 58, 19, 24, WHITE, stroke=None)
    b += path("M26,30 Q44,18 62,30 Q58,44 44,42 Q30,44 26,30 Z", WHITE, stroke=None)
    b += eyes(44, 34, 14, 2.8)
    b += poly([(38, 41), (50, 41), (44, 48)], ORANGE, sw=2)
    b += path("M16,50 Q8,62 14,70 Q20,62 20,54 Z", DARK, sw=2.5) + path("M72,50 Q80,62 74,70 Q68,62 68,54 Z", DARK, sw=2.5)
    b += ellipse(34, 84, 9, 4, ORANGE, sw=2) + ellipse(54, 84, 9, 4, ORANGE, sw=2)
    b += path("M26,24 Q44,6 62,24", "none", stroke=RED, sw=7)                 # ear-warmer band
    b += circle(24, 28, 6, RED, sw=2) + circle(64, 28, 6, RED, sw=2)
    return b


def balloons():                                  # 25
    b = path("M44,60 Q40,72 44,86 M30,50 Q36,70 44,86 M58,48 Q52,70 44,86", "none", sw=2)
    b += ellipse(30, 30, 16, 19, RED, sw=SW) + ellipse(58, 28, 16, 19, BLUE, sw=SW)
    b += ellipse(44, 44, 15, 18, YELLOW, sw=SW)
    for cx, cy in ((24, 22), (52, 20), (38, 36)):
        b += ellipse(cx, cy, 4, 6, WHITE, stroke=None, extra='opacity="0.5"')
    b += poly([(41, 62), (47, 62), (44, 58)], YELLOW_D, sw=1.5)
    return b


def teapot():                                    # 26
    b = path("M66,44 Q84,38 82,56 Q80,66 68,66", "none", sw=8)
    b += path("M66,44 Q84,38 82,56 Q80,66 68,66", "none", stroke=PINK, sw=3.5)
    b += path("M22,52 Q10,50 4,36 Q16,40 24,44 Z", PINK, sw=SW)
    b += path("M18,50 Q16,82 44,82 Q72,82 70,50 Q66,32 44,32 Q22,32 18,50 Z", PINK, sw=SW)
    b += ellipse(44, 34, 18, 5, PINK_D, sw=2.5) + circle(44, 26, 5, YELLOW, sw=2.5)
    for x, y in ((32, 56), (48, 64), (56, 50)):
        b += circle(x, y, 4, WHITE, stroke=None)
    b += rect(26, 80, 36, 5, PINK_D, r=2, sw=2)
    return b


def storybook():                                 # 27
    b = path("M8,20 Q26,12 44,20 V80 Q26,72 8,80 Z", BLUE, sw=SW)
    b += path("M80,20 Q62,12 44,20 V80 Q62,72 80,80 Z", BLUE_D, sw=SW)
    b += path("M12,22 Q26,16 42,22 V74 Q26,68 12,74 Z", WHITE, sw=2)
    b += path("M76,22 Q62,16 46,22 V74 Q62,68 76,74 Z", WHITE, sw=2)
    b += star(27, 38, 8, fill=GOLD, sw=1.5)
    b += circle(62, 36, 7, RED, sw=2)
    for y in (52, 58, 64):
        b += line(18, y, 38, y - 1, stroke=GREY_D, sw=2) + line(50, y - 1, 70, y, stroke=GREY_D, sw=2)
    return b


TOYS = [teddy, beach_ball, duck, car, rocket, doll, drum, robot, train, kite, xylophone, sailboat,
        dinosaur, guitar, spinning_top, blocks, airplane, bunny, trumpet, snowman_toy, yoyo,
        rocking_horse, crown, penguin, balloons, teapot, storybook]
assert len(TOYS) == 27


def toy(k):
    """Gift k (1..27) in its 88 x 88 box."""
    return TOYS[k - 1]()
