"""Motion that ends: every scene played for minutes of game time, through its waits and its
choices made again and again, with a census now and then of what the scene holds (its nodes,
particle systems, systems still being updated, running actions and pending timers). A child who
waits at the gift, or dresses the box twenty times, must not make the scene any heavier:
the censuses of the later rounds hold no more than the most the earlier rounds held.

The census comes from snowbus_census, the game headless with one more script line,
`census LABEL` (tests/e2e/census.cpp).
"""
import json
import os
import subprocess
import tempfile
import unittest

from busstop_test import DECOR, TICK as BUSSTOP_TICK, all_four, to_busstop
from bodyshop_test import TICK as BODYSHOP_TICK, fit_all, to_bodyshop
from checkout_test import COIN_GRIP, CUPS, NOTE_GRIP, TRAYS, checkout_part, kinds_of
from e2e import _assets, run
from giftplay import CATEGORY_BUTTONS, SHELF, TABLE_DROP, THUMB_SLOTS, TO_SHOP, TO_WISH, wish
from homeplay import BUILDINGS, NOT_NOW, PLAY, PLAY_MOVED, TO_MAP, drag, tap
from serviceplay import GEAR_DOWN, GEAR_UP, TO_SERVICE, first_four, music_player
from giftplay import DOOR, to_checkout

FIELDS = ("nodes", "systems", "live", "actions", "timers")
# The popup over any scene, and Not now: game touches come back, so choices can be made again.
POPUP_AND_BACK = "key back\nwait 0.5\n" + tap(NOT_NOW) + "wait 0.5\n"


def census(script, seed=1, size=(1024, 768)):
    """Plays the script; {label: census} for each `census LABEL` line in it."""
    probe = os.environ.get("SNOWBUS_CENSUS")
    if not probe:
        raise AssertionError("SNOWBUS_CENSUS is not set (run the tests through ctest)")
    with tempfile.NamedTemporaryFile("w", suffix=".txt", prefix="snowbus-motion-") as f:
        f.write(script)
        f.flush()
        proc = subprocess.run([probe, "--size", "%dx%d" % size, "--seed", str(seed),
                               "--assets", _assets(), "--script", f.name],
                              capture_output=True, text=True, timeout=600)
    if proc.returncode != 0:
        raise AssertionError("snowbus_census exited %d:\n%s" % (proc.returncode, proc.stderr[-4000:]))
    counts = {}
    for line in proc.stdout.splitlines():
        c = json.loads(line)
        counts[c["label"]] = c
    return counts


def rounds(one_round, n, name="round"):
    """`one_round` n times, with a census after each: name1 .. name<n>."""
    return "".join(one_round + "census %s%d\n" % (name, k) for k in range(1, n + 1))


class Motion(unittest.TestCase):
    def assertBounded(self, counts, name="round", scene=None):
        """The census after rounds name1 .. name<n>: nothing in the later half holds more than
        the most the earlier half held (the first round, still settling, left out). What a scene
        holds may come and go with the moment of the census; it may not keep growing."""
        series = [counts["%s%d" % (name, k)] for k in range(1, len(counts) + 1)
                  if "%s%d" % (name, k) in counts]
        self.assertGreaterEqual(len(series), 5, "too few rounds: %d" % len(series))
        for c in series:
            self.assertFalse(c["fading"], c)
            if scene:
                self.assertEqual(c["scene"], scene, c)
        half = len(series) // 2
        early, late = series[1:half], series[half:]
        grown = {k: (max(c[k] for c in early), max(c[k] for c in late)) for k in FIELDS
                 if max(c[k] for c in late) > max(c[k] for c in early)}
        self.assertFalse(grown, "from %.0f s to %.0f s in %s, most held before and after: %s"
                         % (early[0]["t"], late[-1]["t"], series[0]["scene"], grown))

    # ---- home and travel ---------------------------------------------------------------------

    def test_title_waiting_and_two_plays(self):
        counts = census("wait 5.5\n" + rounds("wait 15\n", 8)
                        + tap(PLAY) + "wait 0.2\n" + tap(PLAY_MOVED) + "wait 0.4\ncensus smoke\n")
        self.assertBounded(counts, scene="HelloWorld")
        # 0.5 s after the first touch both puffs are gone: only the drifting snow is left.
        smoke = counts["smoke"]
        self.assertEqual((smoke["systems"], smoke["live"]), (1, 1), smoke)

    def test_map_waiting_and_the_ride(self):
        counts = census(TO_MAP + rounds("wait 15\n", 8)
                        + tap(BUILDINGS[2]) + "wait 1\n" + rounds("wait 0.6\n", 6, "ride"))
        self.assertBounded(counts, scene="SelectionScene")
        self.assertBounded(counts, "ride", scene="BusScene")

    # ---- the gift shop -----------------------------------------------------------------------

    def test_waiting_at_the_wished_gift(self):
        # The hint's sparkles come every 3 s for as long as the child waits.
        counts = census(TO_SHOP + tap(DOOR) + "wait 7\n" + rounds("wait 15\n", 8))
        self.assertBounded(counts, scene="GiftLayer1")

    def test_dressing_the_box_again_and_again(self):
        seed = 1
        script = TO_WISH + "drag %g %g %g %g 0.4\nwait 3.3\n" % (SHELF[wish(seed, (1024, 768))] + TABLE_DROP)
        script += tap((250, 225)) + "wait 4.5\n"
        choices = "".join(tap(button) + "wait 0.3\n" + tap(THUMB_SLOTS[k]) + "wait 1.2\n"
                          for button, k in zip(CATEGORY_BUTTONS, (2, 1, 3, 0)))
        counts = census(script + rounds(choices, 20), seed=seed)  # about two minutes
        self.assertBounded(counts, scene="GiftLayer2")

    def test_waiting_at_the_checkout(self):
        counts = census(to_checkout(1) + rounds("wait 15\n", 8))
        self.assertBounded(counts, scene="GiftLayer3")

    def test_touching_the_till_again_and_again_once_all_is_paid(self):
        seed = 1
        script = checkout_part(seed, (1024, 768))
        coins, notes = kinds_of(run(script + "dump\n", seed=seed))
        for i in range(3):
            script += drag(COIN_GRIP[i], CUPS[coins[i] - 1])
        for i in range(3):
            script += drag(NOTE_GRIP[i], TRAYS[notes[i] - 1])
        # Every touch end while all six stay paid asks the key to pulse.
        counts = census(script + rounds(tap((900, 120)) + "wait 0.7\n", 60), seed=seed)
        self.assertBounded(counts, scene="GiftLayer4")

    # ---- the bus stop ------------------------------------------------------------------------

    def test_bus_stop_decorations_and_the_note_again_and_again(self):
        script = to_busstop() + all_four() + "wait 3\n"
        decorations = (tap(DECOR) + "wait 1\n") * 4
        script += rounds(decorations, 15)
        # The tick, then the popup's Not now gives the touches back for another tick.
        script += rounds(tap(BUSSTOP_TICK) + "wait 3.5\n" + POPUP_AND_BACK, 8, "tick")
        counts = census(script)
        self.assertBounded(counts, scene="CleaningLayer")
        self.assertBounded(counts, "tick", scene="CleaningLayer")

    # ---- the service centre ------------------------------------------------------------------

    def test_service_centre_repairs_and_the_drive_again_and_again(self):
        script = TO_SERVICE + first_four() + music_player() + "census repaired\n"
        script += tap(GEAR_UP) + "wait 12\n"
        drive = POPUP_AND_BACK + tap(GEAR_DOWN) + "wait 1.6\n" + tap(GEAR_UP) + "wait 12\n"
        counts = census(script + rounds(drive, 8))
        self.assertBounded(counts, scene="RepairingScene")
        # Five repairs, each with its bursts: at most the three bursts' last systems are left.
        self.assertLessEqual(counts["repaired"]["systems"], 3, counts["repaired"])

    # ---- the body shop -----------------------------------------------------------------------

    def test_body_shop_parts_and_the_note_again_and_again(self):
        script = to_bodyshop() + rounds(fit_all(), 15)
        script += rounds(tap(BODYSHOP_TICK) + "wait 3.5\n" + POPUP_AND_BACK, 8, "tick")
        counts = census(script)
        self.assertBounded(counts, scene="BodyPartsScene")
        self.assertBounded(counts, "tick", scene="BodyPartsScene")


if __name__ == "__main__":
    unittest.main()
