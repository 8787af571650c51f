"""Exit popup, Home button and the finish pieces every activity shares."""

import places
from common import (INK, OUT, OUT_S, WHITE, SNOW, GREEN, GREEN_D, RED, RED_D, BLUE, BLUE_D, YELLOW,
                    ORANGE, PURPLE, PINK, TEAL, GOLD, GREY, DARK, BROWN, BROWN_D, f, rect, circle,
                    ellipse, path, line, group, doc, star, twinkle, text, round_button, pill_button)


def snowy_board(w, h, fill="#A9DBFF", rim=BLUE_D, face="#E4F4FF"):
    b = rect(6, 18, w - 12, h - 24, rim, r=40)
    b += rect(6, 12, w - 12, h - 24, fill, r=40)
    b += rect(22, 28, w - 44, h - 56, face, r=28, sw=OUT_S)
    d = "M34,30 "
    n = 6
    for i in range(n):
        x0 = 34 + (w - 68) * i / n
        x1 = 34 + (w - 68) * (i + 1) / n
        d += "Q%s,%s %s,%s " % (f((x0 + x1) / 2), f(4 + (i % 2) * 8), f(x1), f(30))
    d += "Q%s,%s 34,30 Z" % (f(w / 2), f(44))
    return b + path(d, SNOW, sw=OUT_S)


def exit_box():
    # Buttons sit at (155, 97) and (350, 97) from the box's lower left corner.
    w, h = 505, 330
    b = snowy_board(w, h)
    # The question: the bus with a thought bubble asking "go home?"
    b += rect(150, 70, 120, 62, YELLOW, r=16, sw=OUT_S)
    for x in (162, 196, 230):
        b += rect(x, 80, 26, 24, "#BFEAFF", r=5, sw=3)
    b += circle(178, 134, 13, DARK, sw=3) + circle(246, 134, 13, DARK, sw=3)
    b += circle(300, 92, 8, WHITE, sw=3) + circle(318, 72, 12, WHITE, sw=3)
    b += ellipse(364, 66, 40, 34, WHITE, sw=OUT_S)
    b += text(364, 84, "?", 50, fill=BLUE, stroke=None)
    return doc(w, h, b)


def not_now_button():
    w, h = 160, 110
    icon = '<path d="M62,26 Q60,20 66,22 L112,50 Q118,55 112,60 L66,88 Q60,90 62,84 Z" fill="#FFFFFF" stroke="%s" stroke-width="5" stroke-linejoin="round"/>' % INK
    return doc(w, h, pill_button(w, h, GREEN, GREEN_D, icon))


def exit_button():
    w, h = 160, 110
    icon = rect(44, 22, 50, 70, "#FFE9C7", r=4, sw=OUT_S)                      # door frame
    icon += path("M48,26 L78,34 V94 L48,88 Z", BROWN, sw=OUT_S)                # door swung open
    icon += circle(70, 62, 3.5, GOLD, stroke=None)
    icon += path("M96,56 H128 M116,44 L130,56 L116,68", "none", stroke=INK, sw=12)
    icon += path("M96,56 H128 M116,44 L130,56 L116,68", "none", stroke=WHITE, sw=6)
    return doc(w, h, pill_button(w, h, RED, RED_D, icon))


def home_button():
    size = 92
    icon = path("M50,16 L86,48 H76 V84 H58 V64 H42 V84 H24 V48 H14 Z", WHITE, sw=5)
    icon += rect(64, 20, 10, 18, WHITE, r=2, sw=4)
    return doc(size, size, round_button(size, BLUE, BLUE_D, icon))


def tick_button():
    size = 96
    icon = path("M22,52 L42,72 L80,30", "none", stroke=INK, sw=20)
    icon += path("M22,52 L42,72 L80,30", "none", stroke=WHITE, sw=11)
    return doc(size, size, round_button(size, GREEN, GREEN_D, icon))


def ok_button():
    w, h = 150, 88
    icon = text(75, 60, "OK", 44, fill=WHITE, stroke=INK, sw=8)
    return doc(w, h, pill_button(w, h, GREEN, GREEN_D, icon))


def welldone_note():
    # The OK button comes to rest about 100 points below the note's centre: keep that strip plain.
    w, h = 540, 380
    b = rect(8, 16, w - 16, h - 22, PURPLE, r=36)
    b += rect(8, 10, w - 16, h - 22, "#FFF8E6", r=36, sw=OUT)
    b += rect(24, 26, w - 48, h - 54, "none", r=26, stroke=GOLD, sw=4, extra='stroke-dasharray="3 12"')
    # Three stars over a smiling medal.
    for x, y, r, rot in ((150, 110, 46, -12), (270, 82, 62, 0), (390, 110, 46, 12)):
        b += group(star(0, 0, r, fill=GOLD, sw=OUT, inner=0.52) +
                   '<path d="M%s,%s l%s,%s" stroke="#FFFFFF" stroke-width="6" stroke-linecap="round" opacity="0.6"/>' % (
                       f(-r * 0.3), f(-r * 0.2), f(r * 0.12), f(-r * 0.3)),
                   "translate(%d,%d) rotate(%d)" % (x, y, rot))
    b += path("M238,150 L222,206 L246,196 L256,220 L270,162 Z", RED, sw=OUT_S)
    b += path("M302,150 L318,206 L294,196 L284,220 L270,162 Z", BLUE, sw=OUT_S)
    b += circle(270, 168, 40, GOLD, sw=OUT)
    b += circle(270, 168, 30, YELLOW, sw=3)
    b += circle(258, 160, 4.5, INK, stroke=None) + circle(282, 160, 4.5, INK, stroke=None)
    b += path("M254,176 Q270,192 286,176", "none", sw=4)
    for x, y, c in ((70, 60, RED), (470, 56, BLUE), (60, 200, GREEN), (480, 190, PINK), (120, 250, ORANGE),
                    (420, 250, TEAL)):
        b += rect(x - 7, y - 4, 14, 8, c, r=3, sw=2, extra='transform="rotate(%d %d %d)"' % ((x * 7) % 90, x, y))
    b += twinkle(200, 220, 12, fill=GOLD) + twinkle(350, 226, 10, fill=GOLD)
    return doc(w, h, b)


def thankboard():
    # Hangs from two ropes; the OK button rests on its lower part.
    w, h = 560, 400
    b = path("M120,0 L150,60 M440,0 L410,60", "none", stroke=BROWN_D, sw=6)
    b += rect(14, 54, w - 28, h - 62, BROWN_D, r=30)
    b += rect(14, 48, w - 28, h - 62, "#F3C27E", r=30, sw=OUT)
    for y in (120, 200, 280):
        b += line(34, y, w - 34, y, stroke="#D9A45E", sw=4)
    b += rect(34, 66, w - 68, h - 104, "none", r=20, stroke="#FFE3B0", sw=4)
    b += circle(150, 60, 9, GREY, sw=3) + circle(410, 60, 9, GREY, sw=3)
    # A big heart holding a gift, with stars.
    heart = path("M280,262 C160,190 170,96 232,100 C262,102 276,124 280,138 C284,124 298,102 328,100 "
                 "C390,96 400,190 280,262 Z", PINK, sw=OUT)
    heart += path("M228,120 Q212,126 210,148", "none", stroke=WHITE, sw=8, extra='opacity="0.6"')
    heart += places.gift_icon(280, 176, 1.3, col=RED)
    b += group(heart, "translate(280,84) scale(0.8) translate(-280,-96)")
    b += star(110, 150, 30, fill=GOLD, sw=OUT_S) + star(450, 150, 30, fill=GOLD, sw=OUT_S)
    b += twinkle(160, 96, 12, fill=WHITE) + twinkle(404, 90, 12, fill=WHITE)
    return doc(w, h, b)


def items():
    return [("box.png", exit_box()), ("not_now_button.png", not_now_button()), ("exit_button.png", exit_button()),
            ("home.png", home_button()), ("tick_btn.png", tick_button()), ("ok_btn.png", ok_button()),
            ("welldone_note.png", welldone_note()), ("thankboard.png", thankboard())]
