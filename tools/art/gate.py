"""The grown-up gate in front of More Games: a card with a sum, three answers and a close button.

The card's question strip, the answer buttons and the digits are sized together with the layout
in app/GrownUpGate.cpp (design points); change both together.
"""

from common import (INK, OUT, OUT_S, WHITE, PURPLE, PURPLE_D, RED, RED_D, BLUE, BLUE_D, f, rect, path,
                    doc, text, round_button, pill_button, twinkle, GOLD)
import ui

CARD_W, CARD_H = 640, 470
# The question strip, in the card's own pixels (y down): the card is centred at design y 384
# and the question row sits at design y 430.
STRIP_W, STRIP_H = 540, 120
STRIP_CY = CARD_H / 2 - (430 - 384)
GLYPH_W, GLYPH_H = 60, 84


def card():
    w, h = CARD_W, CARD_H
    b = ui.snowy_board(w, h, fill="#C9B3F7", rim=PURPLE_D, face="#F4EEFF")
    y0 = STRIP_CY - STRIP_H / 2
    b += rect((w - STRIP_W) / 2, y0 + 6, STRIP_W, STRIP_H, BLUE_D, r=30)
    b += rect((w - STRIP_W) / 2, y0, STRIP_W, STRIP_H, BLUE, r=30, sw=OUT)
    b += '<rect x="%s" y="%s" width="%s" height="14" rx="7" fill="#FFFFFF" opacity="0.3"/>' % (
        f((w - STRIP_W) / 2 + 30), f(y0 + 10), f(STRIP_W - 60))
    b += twinkle(54, 120, 12, fill=GOLD) + twinkle(w - 56, 130, 10, fill=GOLD)
    return doc(w, h, b)


def glyph(ch):
    """One big character of the question or an answer: white with a thick ink outline."""
    return doc(GLYPH_W, GLYPH_H, text(GLYPH_W / 2, 72, ch, 80, fill=WHITE, stroke=INK, sw=10))


def ask_line():
    w, h = 480, 60
    return doc(w, h, text(w / 2, 44, "Ask a grown-up", 42, fill=INK, stroke=None))


def answer_button():
    w, h = 170, 110
    return doc(w, h, pill_button(w, h, PURPLE, PURPLE_D, ""))


def close_button():
    size = 86
    cross = "M30,30 L70,70 M70,30 L30,70"
    icon = path(cross, "none", stroke=INK, sw=22) + path(cross, "none", stroke=WHITE, sw=12)
    return doc(size, size, round_button(size, RED, RED_D, icon))


def items():
    out = [("gate_card.png", card()), ("gate_ask.png", ask_line()), ("gate_answer.png", answer_button()),
           ("gate_close.png", close_button()), ("gate_plus.png", glyph("+")), ("gate_equals.png", glyph("=")),
           ("gate_query.png", glyph("?"))]
    out += [("gate_digit_%d.png" % d, glyph(str(d))) for d in range(10)]
    return out
