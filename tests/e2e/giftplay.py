"""Script pieces that play the gift shop from the title screen up to the checkout.

The wish is random: a short probe with the same seed and the same script reads it from a dump,
then the gift on the shelf that was wished for is dragged to the counter.
"""
from e2e import run
from homeplay import TO_MAP, BUILDINGS, tap

DOOR = (145, 420)
TABLE_DROP = (210, 170)
# Where each of the 27 gifts stands on the shelves.
SHELF = {1: (350, 700), 2: (475, 700), 3: (600, 700), 4: (351, 599), 5: (430, 590), 6: (520, 590),
         7: (620, 590), 8: (365, 470), 9: (475, 470), 10: (600, 470), 11: (360, 358),
         12: (490, 351), 13: (610, 357), 14: (962, 406), 15: (410, 235), 16: (530, 235),
         17: (820, 710), 18: (630, 235), 19: (830, 580), 20: (930, 575), 21: (757, 465),
         22: (828, 113), 23: (853, 423), 24: (790, 310), 25: (870, 280), 26: (940, 220),
         27: (750, 190)}
GIFT_IN_WRAPPING = (250, 225)
CATEGORY_BUTTONS = [(100, 600), (100, 500), (100, 400), (100, 300)]
THUMB_SLOTS = [(250, 600), (250, 500), (250, 400), (250, 300)]
TICK = (950, 560)
# The wrapping chosen on the way: paper, ribbon, decoration, card (slots on the first page).
CHOICES = (3, 2, 4, 1)

# Title -> map -> the gift shop building -> the ride -> the shop, its fade over.
TO_SHOP = TO_MAP + tap(BUILDINGS[1]) + "wait 7\n"
# The door, the girl walking in, the bubble and the wish (5.5 s after the door).
TO_WISH = TO_SHOP + tap(DOOR) + "wait 6\n"

_wishes = {}


def wish(seed, size):
    """The gift the customer wishes for with this seed and screen."""
    key = (seed, tuple(size))
    if key not in _wishes:
        _wishes[key] = run(TO_WISH + "dump\n", size=size, seed=seed).globals()["r"]
    return _wishes[key]


def to_checkout(seed, size=(1024, 768)):
    """Title -> ... -> the checkout, its fade over and the gift on the slider."""
    script = TO_WISH
    # The wished gift onto the counter; 1.0 s later a 0.5 s fade to the wrapping, where the
    # gift slides in over 2 s.
    script += "drag %g %g %g %g 0.4\n" % (SHELF[wish(seed, size)] + TABLE_DROP)
    script += "wait 3.3\n"
    # The gift into the box (after its 2 s slide), the box folds, the categories come in.
    script += tap(GIFT_IN_WRAPPING) + "wait 4.5\n"
    for button, k in zip(CATEGORY_BUTTONS, CHOICES):
        script += tap(button) + "wait 0.3\n" + tap(THUMB_SLOTS[k - 1]) + "wait 1.2\n"
    # The tick slides in and pulses; it leads to the checkout through a 1.0 s fade.
    script += "wait 0.6\n" + tap(TICK) + "wait 2.7\n"
    return script
