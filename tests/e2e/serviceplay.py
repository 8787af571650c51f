"""Script pieces for playing the service centre: its points (design points, y up) and the touch
sequences of each repair.
"""

from homeplay import BUILDINGS, TO_MAP, down, move, tap, up

FRAME = 1 / 60

# Slots and tool rests.
CLEANER = (65, 560)
GLASS = (64, 420)
SCREWDRIVER = (951, 421)
STEERING_TOOL = (953, 560)
MAGNIFIER = (65, 550)
HOME = (950, 720)
# The dirt spots, and where the glass icon must be brought (the windscreen's drop point).
DIRT = [(541, 129), (115, 303), (406, 288), (831, 209), (208, 150), (599, 292)]
WINDSCREEN = (512, 484)
BOLTS = [(178, 377), (269, 377), (761, 377), (848, 377)]
# The screwdriver's working tip is 40 right of and 45 below the finger.
TIP = (40, -45)
STEERING_SPOT = (800, 150)
PLAYER = (567, 591)
THUMBS = [(379, 487), (564, 493), (466, 372), (658, 374)]
PANEL_CLOSE = (730, 576)
WHEEL_CLOSE = (734, 577)
MUSIC_CLOSE = (725, 529)
PART_HOMES = [(536, 288), (431, 288), (340, 288), (657, 288)]
CASE = (512, 440)
GEAR_UP = (378, 311)
GEAR_DOWN = (378, 181)
OK = (510, 322)

# Title, map, the service centre building, the ride and the scene's fade: ready for touches.
TO_SERVICE = TO_MAP + tap(BUILDINGS[3]) + "wait 7\n"


def clean_spot(k, moves=50):
    """Rubs dirt spot k with the cleaner held: `moves` small moves on it."""
    x, y = DIRT[k]
    return "".join(move((x + (2 if i % 2 else -2), y)) for i in range(moves))


def clean_all():
    """Picks up the cleaner and rubs every spot away; the last move finishes the repair."""
    return down(CLEANER) + "".join(clean_spot(k) for k in range(6)) + up(DIRT[5])


def fit_glass():
    return down(GLASS) + move((300, 450)) + move(WINDSCREEN) + up(WINDSCREEN)


def finger_for_bolt(k):
    return (BOLTS[k][0] - TIP[0], BOLTS[k][1] - TIP[1])


def unbolt_all():
    """One pass: the screwdriver onto each bolt in turn, one move each, waiting out each
    unscrewing; the finger stays down until the panel menu is up."""
    s = down(SCREWDRIVER)
    for k in range(4):
        s += move(finger_for_bolt(k)) + "wait 0.6\n"
    return s + "wait 2.5\n" + up(finger_for_bolt(3)) + "wait 0.5\n"


def service_wheel():
    """The steering tool onto the spot under the wheel; the wheel menu is up at the end."""
    return down(STEERING_TOOL) + move((880, 300)) + move(STEERING_SPOT) + up(STEERING_SPOT) + "wait 2.5\n"


def find_player():
    """The magnifier over the hanging player; the music popup is up at the end."""
    return down(MAGNIFIER) + move((300, 580)) + move(PLAYER) + up(PLAYER) + "wait 1.6\n"


def place_part(k):
    return down(PART_HOMES[k]) + move((500, 380)) + move(CASE) + up(CASE) + "wait 0.5\n"


def first_four(order=("clean", "glass", "panel", "wheel"), choose=True):
    """The four first repairs in the given order, each waited out past its progress display."""
    pieces = {
        "clean": clean_all() + "wait 3.5\n",
        "glass": fit_glass() + "wait 3\n",
        "panel": unbolt_all() + (tap(THUMBS[1]) if choose else tap(PANEL_CLOSE)) + "wait 3.5\n",
        "wheel": service_wheel() + (tap(THUMBS[2]) if choose else tap(WHEEL_CLOSE)) + "wait 4\n",
    }
    return "".join(pieces[p] for p in order)


def music_player():
    return find_player() + "".join(place_part(k) for k in (0, 1, 2, 3)) + "wait 3.6\n"
