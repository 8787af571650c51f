"""The grown-up gate in front of More Games: a card with a sum, two answer slots, a pad of ten digit
keys, a clear-last key, a close button, and the link to the store that takes the pad's place where
a browser kept the store's tab from opening.

The card's question strip, the keys and the digits are sized together with the layout in
app/GrownUpGate.cpp (design points); change both together.
"""

from common import (INK, OUT, OUT_S, WHITE, PURPLE, PURPLE_D, RED, RED_D, BLUE, BLUE_D, GREEN, GREEN_D,
                    TEAL, TEAL_D, YELLOW, SKY_NIGHT_TOP, SKY_NIGHT_LOW, f, rect, path, doc, text, round_button, twinkle, GOLD, group)
import ui

CARD_W, CARD_H = 780, 580
# The question strip, in the card's own pixels (y down): the card is centred at design y 384
# and the question row sits at design y 512.
STRIP_W, STRIP_H = 700, 116
STRIP_CY = CARD_H / 2 - (512 - 384)
GLYPH_W, GLYPH_H = 60, 84
SLOT_W, SLOT_H = 80, 96
KEY_W, KEY_H = 122, 128
CLEAR_W, CLEAR_H = 104, 100
STORE_W, STORE_H = 420, 200


def card():
    w, h = CARD_W, CARD_H
    b = ui.snowy_board(w, h, fill="#C9B3F7", rim=PURPLE_D, face="#F4EEFF")
    y0 = STRIP_CY - STRIP_H / 2
    b += rect((w - STRIP_W) / 2, y0 + 6, STRIP_W, STRIP_H, BLUE_D, r=30)
    b += rect((w - STRIP_W) / 2, y0, STRIP_W, STRIP_H, BLUE, r=30, sw=OUT)
    b += '<rect x="%s" y="%s" width="%s" height="14" rx="7" fill="#FFFFFF" opacity="0.3"/>' % (
        f((w - STRIP_W) / 2 + 30), f(y0 + 10), f(STRIP_W - 60))
    b += twinkle(64, 62, 12, fill=GOLD) + twinkle(w - 110, 66, 10, fill=GOLD)
    return doc(w, h, b)


def glyph(ch):
    """One big character of the question or a typed digit: white with a thick ink outline."""
    return doc(GLYPH_W, GLYPH_H, text(GLYPH_W / 2, 72, ch, 80, fill=WHITE, stroke=INK, sw=10))


def ask_line():
    w, h = 480, 60
    return doc(w, h, text(w / 2, 44, "Ask a grown-up", 42, fill=INK, stroke=None))


def slot():
    """Where a typed digit stands: a deep night-blue well in the blue strip, for white digits."""
    w, h = SLOT_W, SLOT_H
    b = rect(3, 3, w - 6, h - 6, SKY_NIGHT_TOP, r=18, sw=OUT)
    b += rect(9, 11, w - 18, h - 17, SKY_NIGHT_LOW, r=14, stroke=None)
    return doc(w, h, b)


def key(w, h, fill, shade, icon):
    """A big square push key: a coloured face on a darker rim, a shine along its top."""
    r = 26
    b = rect(3, 8, w - 6, h - 11, shade, r=r)
    b += rect(3, 3, w - 6, h - 13, fill, r=r)
    b += '<rect x="%s" y="10" width="%s" height="12" rx="6" fill="#FFFFFF" opacity="0.35"/>' % (
        f(r), f(w - 2 * r))
    return doc(w, h, b + icon)


def digit_key(d):
    face_cy = (3 + (KEY_H - 10)) / 2
    return key(KEY_W, KEY_H, PURPLE, PURPLE_D,
               text(KEY_W / 2, face_cy + 30, str(d), 86, fill=WHITE, stroke=INK, sw=11))


def clear_key():
    """Takes the last digit back: a tag pointing left with a cross in it."""
    tag = "M14,50 L36,24 H84 Q92,24 92,32 V68 Q92,76 84,76 H36 Z"
    cross = "M52,40 L72,60 M72,40 L52,60"
    icon = path(tag, WHITE, sw=6) + path(cross, "none", stroke=INK, sw=9)
    s = (CLEAR_W - 24) / 100.0
    icon = group(icon, "translate(%s,%s) scale(%s)" % (f(12), f((CLEAR_H - 10) / 2 - 50 * s), f(s)))
    return key(CLEAR_W, CLEAR_H, TEAL, TEAL_D, icon)


def store_link():
    """The way to the store once the sum is right: More Games' coloured tiles and a go arrow."""
    w, h = STORE_W, STORE_H
    r = 60
    b = rect(4, 12, w - 8, h - 16, GREEN_D, r=r)
    b += rect(4, 4, w - 8, h - 20, GREEN, r=r)
    b += '<rect x="%s" y="14" width="%s" height="18" rx="9" fill="#FFFFFF" opacity="0.3"/>' % (
        f(r), f(w - 2 * r))
    cy = (4 + h - 16) / 2
    for i, c in enumerate([RED, YELLOW, BLUE, PURPLE]):
        x = 64 + (i % 2) * 62
        y = cy - 58 + (i // 2) * 62
        b += rect(x, y, 54, 54, c, r=12, sw=OUT)
    arrow = "M232,%s H330 M300,%s L344,%s L300,%s" % (f(cy), f(cy - 40), f(cy), f(cy + 40))
    b += path(arrow, "none", stroke=INK, sw=34) + path(arrow, "none", stroke=WHITE, sw=20)
    return doc(w, h, b)


def close_button():
    size = 86
    cross = "M30,30 L70,70 M70,30 L30,70"
    icon = path(cross, "none", stroke=INK, sw=22) + path(cross, "none", stroke=WHITE, sw=12)
    return doc(size, size, round_button(size, RED, RED_D, icon))


def items():
    out = [("gate_card.png", card()), ("gate_ask.png", ask_line()), ("gate_slot.png", slot()),
           ("gate_clear.png", clear_key()), ("gate_store.png", store_link()),
           ("gate_close.png", close_button()), ("gate_plus.png", glyph("+")), ("gate_equals.png", glyph("="))]
    out += [("gate_digit_%d.png" % d, glyph(str(d))) for d in range(10)]
    out += [("gate_key_%d.png" % d, digit_key(d)) for d in range(10)]
    return out
