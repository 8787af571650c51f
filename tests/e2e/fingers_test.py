"""A second finger in every activity scene does no harm.

The play-throughs of the four places (the gift shop's four scenes, the bus stop, the service
centre, the body shop) are taken from their own tests as they run. Each is played again with a
second finger that goes down while the first is down, on the Home button and on the scene's other
targets, moves over them and lifts (before or after the first finger does): the trace is the one
of the same play with that finger's frames left idle, event for event, and the play still ends on
the map.
"""
import math
import re
import unittest

import bodyshop_test
import busstop_test
import checkout_test
import giftplay
import service_repairs_test
from e2e import run as real_run

# Where a second finger lands: the Home button, the popup's Exit, and places that are targets in
# one scene or another (tool bars, category buttons, thumbnails, coins, the counter, the bin).
MISCHIEF = [(950, 720), (414.5, 316), (100, 600), (950, 430), (65, 560), (250, 400), (500, 640),
            (815, 380), (241, 458), (512, 384), (950, 570), (300, 500), (612, 250), (180, 185)]
FINGER_LINE = re.compile(r"^(down|move|up) 1 ")


def with_second_finger(script):
    """The script with a second finger added while the first is down, and the same script with
    that finger's commands turned into idle frames (each command takes one frame)."""
    out, spot, moves, presses = [], 0, 0, 0

    def point():
        nonlocal spot
        spot += 1
        return "%g %g" % MISCHIEF[spot % len(MISCHIEF)]

    down = False
    for raw in script.splitlines():
        words = raw.split("#")[0].split()
        if not words:
            out.append(raw)
            continue
        cmd = words[0].lower()
        if cmd == "tap":
            lines = ["down %s %s" % tuple(words[1:3]), "up %s %s" % tuple(words[1:3])]
        elif cmd == "drag":
            x1, y1, x2, y2, s = (float(w) for w in words[1:6])
            n = math.ceil(s * 60 - 1e-6) if s > 0 else 0   # one move a frame, as the driver does
            lines = ["down %g %g" % (x1, y1)]
            lines += ["move %g %g" % (x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n) for i in range(1, n + 1)]
            lines.append("up %g %g" % (x2, y2))
        else:
            lines = [raw]
        for line in lines:
            cmd = line.split()[0].lower()
            if cmd == "up" and down:
                presses += 1
                if presses % 2:                       # lifts before the first finger
                    out += ["up 1 " + point(), line]
                else:                                 # lifts after it: still not followed
                    out += [line, "move 1 " + point(), "up 1 " + point()]
                down = False
                continue
            out.append(line)
            if cmd == "down":
                down = True
                out.append("down 1 " + point())
            elif cmd == "move" and down:
                moves += 1
                if moves % 3 == 0:
                    out.append("move 1 " + point())
    fingered = "\n".join(out) + "\n"
    idle = "\n".join("frames 1" if FINGER_LINE.match(l) else l for l in out) + "\n"
    return fingered, idle


def played(modules, call, variant):
    """The last run a test makes (its play-through), with every run it makes (its probes too)
    turned into `variant` (0: with the second finger, 1: with its frames idle), so that what the
    probes found (a wish, the coins held out) is what the play meets. The test's own checks may
    not hold on a play slowed by the added frames, and a second finger that does harm may leave
    its probes empty-handed; only the play is wanted here."""
    plays = []
    reals = [m.run for m in modules]

    def run(script, size=(1024, 768), seed=1, args=(), **kw):
        changed = with_second_finger(script)[variant]
        tr = real_run(changed, size=size, seed=seed, args=args, **kw)
        plays.append((tr, changed, size, seed, tuple(args)))
        return tr
    for m in modules:
        m.run = run
    giftplay._wishes.clear()  # the wishes it found belong to the plays as they were
    try:
        call()
    except (AssertionError, LookupError):  # checks, or a probe that found no wish or coins
        pass
    finally:
        for m, real in zip(modules, reals):
            m.run = real
    return plays[-1]


PLAYS = {
    "gift shop": ((checkout_test, giftplay), lambda: checkout_test.CheckoutTest(
        "test_scan_and_pay_at_1024x768").test_scan_and_pay_at_1024x768()),
    "bus stop": ((busstop_test,), busstop_test.FullVisitTest.setUpClass),
    "service centre": ((service_repairs_test,), lambda: service_repairs_test.Drive(
        "test_drive_timeline_to_the_note_and_ok").drive((1024, 768))),
    "body shop": ((bodyshop_test,), lambda: bodyshop_test.BodyShopTest("test_full_visit").full_visit((1024, 768))),
}


def fingered(name):
    """One place's play-through with a second finger, as the browser test replays it:
    (name, script, size, seed, args, trace)."""
    tr, script, size, seed, args = played(*PLAYS[name], 0)
    return "%s with two fingers" % name, script, size, seed, args, tr


class SecondFinger(unittest.TestCase):
    def test_a_second_finger_does_no_harm_in_any_activity(self):
        # One place at a time: the modules' run is swapped while a play is recorded.
        results = []
        for name, (modules, call) in PLAYS.items():
            results.append((name, played(modules, call, 0), played(modules, call, 1)))
        for name, (a, script, *_), (b, *_) in results:
            with self.subTest(place=name):
                self.assertGreater(len([l for l in script.splitlines() if FINGER_LINE.match(l)]), 20)
                # Log lines included: the game never even logged the second finger's touches.
                for i, (x, y) in enumerate(zip(a.events, b.events)):
                    if x != y:
                        self.fail("%s: event %d differs\n with a second finger: %s\n without: %s"
                                  % (name, i, x, y))
                self.assertEqual(len(a.events), len(b.events))
                scenes = [n for n, _, _ in a.scenes()]
                self.assertEqual(scenes[-1], "SelectionScene", "%s did not end on the map: %s" % (name, scenes))


if __name__ == "__main__":
    unittest.main()
