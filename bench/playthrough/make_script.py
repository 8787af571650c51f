#!/usr/bin/env python3
"""Writes every_destination.txt: one play-through of every destination, put together from the
plays the end-to-end tests use (tests/e2e), so it follows the game as the tests do.

    SNOWBUS_BIN=build/rel/snowbus SNOWBUS_ASSETS=build/rel/assets bench/playthrough/make_script.py

(The gift shop's wish depends on the seed: one short headless run finds it, so the gift shop
comes first, where the random draws are those of that run; play with --seed 1.) The order: the
gift shop and the service centre, each left through Home to the title; the bus stop, finished
with OK to the map; the body shop from the map, finished with OK.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))

import bodyshop_test as body  # noqa: E402
import busstop_test as stop  # noqa: E402
import checkout_test as checkout  # noqa: E402
import serviceplay as service  # noqa: E402

HOME = "tap 950 720\nwait 2\n"


def from_map(script, building):
    """The part of a play from the title that begins with the building's tap on the map."""
    line = "tap %g %g\n" % building
    at = script.index(line)
    return script[at:]


def main():
    parts = [
        "# One play-through of every destination, made by make_script.py from the e2e plays.\n",
        "# --- the gift shop: the wish, the wrapping, the checkout, the till, then Home\n",
        checkout.checkout_part(1, (1024, 768)) + "wait 2\n" + HOME,
        "# --- the service centre: the four repairs and the music player, then Home\n",
        service.TO_SERVICE + service.first_four() + service.music_player() + "wait 1\n" + HOME,
        "# --- the bus stop: all four tasks, the decorations, the note, OK to the map\n",
        stop.to_busstop() + stop.sweep_all() + stop.sweep_all() + stop.dump_pile() + "wait 2.4\n"
        + stop.brush_all() + "wait 1.5\n" + stop.cloth_all() + "wait 1.5\n" + "wait 1.5\n" + stop.fix_bench()
        + "wait 0.3\n" + stop.stroke(stop.SLOTS["hammer"], [stop.BENCH], speed=1500)
        + "wait 1.8\n" + stop.press(*stop.CLOSE) + "wait 3.2\n" + "wait 1.5\n"
        + "".join(stop.press(*stop.DECOR) + "wait 0.3\n" for _ in range(5))
        + stop.press(*stop.TICK) + "wait 2.5\n" + stop.press(*stop.OK) + "wait 1.5\n",
        "# --- the body shop from the map: a part of each kind, the tick, the note, OK to the map\n",
        from_map(body.to_bodyshop(), (165, 372)) + body.fit_all() + "tap %d %d\n" % body.TICK + "wait 3\n"
        + "tap %d %d\n" % body.OK + "wait 2\n",
    ]
    text = "".join(p.replace("dump\n", "") for p in parts)
    with open(os.path.join(HERE, "every_destination.txt"), "w") as fh:
        fh.write(text)


if __name__ == "__main__":
    main()
