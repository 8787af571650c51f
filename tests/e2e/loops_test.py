"""Looping sounds stop at the moment they are meant to, not at some later stop of everything: a
note's rustle when the note is let go, right or wrong; the gift's rustle when it is dropped in
the shop; the wiping loop when the service centre's cleaner is let go; the hammer's loop when
its bolt is in."""
import unittest

import busstop_test as stop
from checkout_test import CUPS, NOTE_GRIP, COIN_GRIP, TRAYS, checkout_part, kinds_of
from e2e import NodeTest, run
from giftplay import SHELF, TABLE_DROP, TO_WISH, wish
from serviceplay import CLEANER, DIRT, TO_SERVICE, clean_spot, down, up


# A dump just before a touch marks it: the touch begins in the frame after the dump's.
MARK = "dump\n"


def marked(tr):
    """The frames of the touches marked with MARK, in order."""
    return [g["f"] + 1 for g in tr.of("globals")]


class LoopsStopOnTime(NodeTest):
    def assertStoppedAt(self, tr, loop, started_after, stopped_at):
        """`loop` started (looping) after frame `started_after`, and the first stop of every
        effect after it came in frame `stopped_at`."""
        events = tr.events
        start = next((i for i, e in enumerate(events)
                      if e["ev"] == "effect" and e["file"] == loop and e["f"] > started_after), None)
        self.assertIsNotNone(start, "%s never started after frame %d" % (loop, started_after))
        self.assertTrue(events[start]["loop"], "%s does not loop" % loop)
        stop = next((e for e in events[start:] if e["ev"] == "stop_effects"), None)
        self.assertIsNotNone(stop, "%s never stopped" % loop)
        self.assertEqual(stop["f"], stopped_at, "%s stopped in frame %d, not %d" % (loop, stop["f"], stopped_at))

    def test_a_notes_rustle_stops_when_it_is_let_go(self):
        seed = 1
        till = checkout_part(seed, (1024, 768))
        coins, notes = kinds_of(run(till + "dump\n", seed=seed))
        wrong, right = TRAYS[notes[0] % 3], TRAYS[notes[0] - 1]
        # Note 0 into a wrong tray, then into its own, each held a while before the lift; a coin
        # on the way makes no sound until it lands in its cup.
        script = till + "wait 0.5\n"
        for tray in (wrong, right):
            script += (MARK + "down %g %g\nframes 5\nmove %g %g\nmove %g %g\nframes 20\nup %g %g\nwait 0.5\n"
                       % (NOTE_GRIP[0] + NOTE_GRIP[0] + tray + tray))
        script += MARK + "down %g %g\nframes 5\nmove %g %g\nup %g %g\nwait 0.5\n" % (
            COIN_GRIP[1] + CUPS[coins[1] - 1] + CUPS[coins[1] - 1])
        tr = run(script, seed=seed)
        touches = marked(tr)[-3:]
        lifts = [f + 1 + 5 + 2 + 20 for f in touches[:2]]   # down, 5 frames, two moves, 20 frames
        for touch, lift in zip(touches[:2], lifts):
            with self.subTest(dropped_at=lift):
                self.assertStoppedAt(tr, "dust_clean.mp3", touch, lift)
        self.assertAt(tr.nodes(-1)["customerNotes[0]"], right)  # at the coin's mark: the note in its tray
        # The coin: silent when picked up, its clink when it lands.
        coin_touch = touches[2]
        self.assertEqual([e["file"] for e in tr.of("effect") if e["f"] > coin_touch], ["coin_collect.wav"])
        self.assertEqual(tr.of("effect", file="coin_collect.wav")[0]["f"], coin_touch + 1 + 5 + 1)

    def test_the_gifts_rustle_stops_when_it_is_dropped(self):
        gift = SHELF[wish(1, (1024, 768))]
        # Dropped far from the counter (back to its shelf), then on the counter.
        script = (TO_WISH + MARK + "down %g %g\nframes 3\nmove 700 100\nframes 10\nup 700 100\nframes 10\n" % gift
                  + MARK + "down %g %g\nframes 3\nmove %g %g\nframes 10\nup %g %g\nwait 1.5\n" % (gift + TABLE_DROP + TABLE_DROP))
        tr = run(script, seed=1)
        first, second = marked(tr)
        self.assertStoppedAt(tr, "dust_clean.mp3", first, first + 1 + 3 + 1 + 10)
        self.assertStoppedAt(tr, "dust_clean.mp3", second, second + 1 + 3 + 1 + 10)
        self.assertEqual(tr.of("effect", file="tich.wav")[0]["f"], second + 1 + 3 + 1 + 10)

    def test_the_cleaners_wipe_stops_when_it_is_let_go(self):
        script = (TO_SERVICE + MARK + down(CLEANER) + clean_spot(0, 40) + "frames 10\n" + up(DIRT[0]) + "wait 1\n")
        tr = run(script)
        [touch] = marked(tr)
        self.assertStoppedAt(tr, "toolwipe.mp3", touch, touch + 1 + 40 + 10)

    def test_the_hammers_loop_stops_when_its_bolt_is_in(self):
        script = stop.to_busstop() + stop.open_close_up() + stop.hammer_bolts((1, 2)) + "wait 1\n"
        tr = run(script)
        strikes = [e["f"] for e in tr.of("effect", file="hammer.mp3") if e["loop"]]
        self.assertEqual(len(strikes), 2)
        for strike in strikes:
            with self.subTest(strike=strike):
                # The bolt is in 1.0 s after the strike, and that stops the loop.
                self.assertStoppedAt(tr, "hammer.mp3", strike - 1, strike + 60)


if __name__ == "__main__":
    unittest.main()
