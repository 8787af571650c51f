"""Shared points and script pieces for the title screen, map and ride tests.

Points are design points (1024 x 768, y up), the same on every screen size.
"""

PLAY = (560, 224)        # inside Play at rest and while it spins after a touch
PLAY_MOVED = (512, 224)  # where Play jumps to once touched
MORE = (125, 40)
SOUND = (900, 40)
# The popup buttons sit in the box's own pixels; the box is centred once open.
NOT_NOW = (609.5, 316)
EXIT = (414.5, 316)
BUILDINGS = {1: (520, 225), 2: (885, 377), 3: (615, 580), 4: (165, 372)}
JINGLES = {1: "giftshop.mp3", 2: "busstop.mp3", 3: "servicecenter.mp3", 4: "bodyshop.mp3"}
PLACES = {1: "giftshop2", 2: "busstop2", 3: "servicecenter2", 4: "bodyshop2"}
FIRST_SCENES = {1: "GiftLayer1", 2: "CleaningLayer", 3: "RepairingScene", 4: "BodyPartsScene"}  # every place has its scene

# Title intro done, Play touched, on the map with its fade over and its buttons in (t ~ 10.1).
TO_MAP = "wait 5.5\ntap %g %g\nwait 4.5\n" % PLAY


def tap(p):
    return "tap %g %g\n" % p


def down(p):
    return "down %g %g\n" % p


def move(p):
    return "move %g %g\n" % p


def up(p):
    return "up %g %g\n" % p


def drag(a, b, seconds=0.3):
    return "drag %g %g %g %g %g\n" % (a + b + (seconds,))


def screen(p, size=(1024, 768), origin=(0, 0)):
    """Where the game puts a design point."""
    return (origin[0] + size[0] / 1024.0 * p[0], origin[1] + size[1] / 768.0 * p[1])


def frame_of(trace, ev, **fields):
    e = trace.first(ev, **fields)
    if e is None:
        raise AssertionError("no %s event with %r" % (ev, fields))
    return e["f"]
