"""The gift shop's checkout and till played headless: the scan under its timer rule, sorting the
customer's money into the drawer, the key and the goodbye to the town map.

Every run plays the whole gift shop from the title screen. The seed fixes the wish and the
money; a first short run reads the money's kinds from a dump, so the sorting script can be
written for them.
"""
import unittest

from e2e import run
from giftplay import to_checkout
from homeplay import NOT_NOW, drag, frame_of

GIFT_ON_SLIDER = (180, 185)
GIFT_ON_SCALE = (710, 300)
IN_BEAM = (380, 300)
SHORT_OF_BEAM = (150, 330)       # the gift's box stays clear of the beam's, all the way there
# The customer's money: where each item is held out, and a point where only it can be touched
# (coins lie over notes, and a note once dragged lies over the coins).
COIN_REQUEST = [(370, 640), (500, 690), (650, 640)]
NOTE_REQUEST = [(400, 680), (500, 640), (630, 680)]
COIN_GRIP = [(350, 600), (515, 735), (660, 600)]
NOTE_GRIP = [(330, 715), (500, 610), (700, 715)]
CUPS = [(300, 500), (500, 500), (700, 500)]
TRAYS = [(270, 330), (500, 330), (720, 330)]
KEY = (500, 215)
KEY_UP = (500, 500)
OK = (512, 285)


class Screen:
    def __init__(self, size):
        self.w, self.h = size
        self.xs, self.ys = self.w / 1024, self.h / 768

    def point(self, p):
        return (self.xs * p[0], self.ys * p[1])


def scene_frame(tr, name):
    for e in tr.of("scene", name=name):
        return e["f"]
    raise AssertionError("never reached %s: %s" % (name, tr.scenes()))


def effects_between(tr, f0, f1, **fields):
    return [e for e in tr.of("effect", **fields) if f0 <= e["f"] < f1]


def scan_into_beam():
    """Grab the gift on the slider, pull it straight into the beam and let go at once."""
    return "down %g %g\nmove %g %g\nmove %g %g\nup %g %g\n" % (
        GIFT_ON_SLIDER + GIFT_ON_SLIDER + IN_BEAM + IN_BEAM)


def between(kind):
    """A drop point whose coin overlaps the cup of `kind` and the cup beside it."""
    return (400 if kind < 3 else 600, 500)


def kinds_of(tr):
    nodes = tr.nodes()
    coins = [int(nodes["customerCoins[%d]" % i]["image"][5]) for i in range(3)]
    notes = [int(nodes["customerNotes[%d]" % i]["image"][5]) for i in range(3)]
    return coins, notes


# Until the money is handed over: 1.0 s, then 0.5 s on the way down.
MONEY_IN = "wait 1.6\n"


def checkout_part(seed, size):
    """From the title through the checkout (with its dumps 0..5) to the till, money held out."""
    script = to_checkout(seed, size)
    script += "dump\n"                                              # dump 0: at rest
    # Grab the gift and drop it short of the beam: it slides back, still grabbed.
    script += drag(GIFT_ON_SLIDER, SHORT_OF_BEAM, 0.4)
    script += "wait 0.6\ndump\n"                                    # dump 1
    # A later drag that begins away from the gift pulls it to the finger, into the beam; the
    # finger lifts at once.
    script += "down 800 600\nmove 600 400\nmove %g %g\nup %g %g\n" % (IN_BEAM + IN_BEAM)
    script += "frames 28\ndump\n"                                   # dump 2: before step 1
    script += "frames 60\ndump\n"                                   # dump 3: before scanDone
    # Touching the scanned gift grabs it again (once the last step's move is over); it
    # follows, but never scans again.
    script += "frames 35\n" + drag(GIFT_ON_SCALE, IN_BEAM, 0.3)
    script += "dump\n"                                              # dump 4
    script += "frames 10\ndump\n"                                   # dump 5: pay-now sign
    script += "wait 4\n"                                            # the till, its fade over
    return script + MONEY_IN


class CheckoutTest(unittest.TestCase):
    def assertAt(self, node, point, screen, places=1):
        x, y = screen.point(point)
        self.assertAlmostEqual(node["x"], x, places=places, msg=node["name"])
        self.assertAlmostEqual(node["y"], y, places=places, msg=node["name"])

    def test_the_beam_shows_while_the_gift_is_held(self):
        # Picked up and held short of the beam: the scanner shows its beam to aim for.
        script = to_checkout(1) + "down %g %g\nmove %g %g\ndump\nup %g %g\n" % (
            GIFT_ON_SLIDER + SHORT_OF_BEAM + SHORT_OF_BEAM)
        self.assertTrue(run(script, seed=1).nodes()["scanRays"]["visible"])

    def test_the_hand_shows_the_way_and_the_beam_swells_with_a_beep(self):
        # Untouched, the hand is out 2.5 s after the build, showing the way to the beam. Held
        # in the beam, the beam swells over 0.2 s with the first beep, 0.5 s in.
        waiting = run(to_checkout(1) + "dump\nwait 1.5\ndump\nwait 1.3\ndump\n", seed=1)
        # 1.2 s out to the beam in sight, 1.2 s back out of sight, and again: 2.7 s, 4.2 s and
        # 5.5 s after the build.
        self.assertEqual([waiting.nodes(i)["handHint"]["visible"] for i in range(3)], [True, False, True])
        # The card sits on the paper's lower right, where the wrapping counter put it.
        gift, card = waiting.nodes(0)["wrappedGift"], waiting.nodes(0)["giftCard"]
        self.assertAlmostEqual(card["x"], gift["box"][0] + 311 * gift["sx"], places=1)
        self.assertAlmostEqual(card["y"], gift["box"][1] + 66 * gift["sy"], places=1)
        # The customer has walked in to wait beside the till, clear of the scale.
        self.assertAt(waiting.nodes(0)["customer"], (400, 400), Screen((1024, 768)))
        script = to_checkout(1) + "down %g %g\nmove %g %g\nmove %g %g\nframes 36\ndump\nup %g %g\n" % (
            GIFT_ON_SLIDER + GIFT_ON_SLIDER + IN_BEAM + IN_BEAM)
        tr = run(script, seed=1)
        self.assertEqual(len(tr.of("effect", file="scan_gift.wav")), 1)
        self.assertGreater(tr.nodes()["scanRays"]["sx"], 1.04)

    def find_repeating_seed(self, size):
        """A seed whose coins repeat a kind and whose notes do too, with its kinds. The probe plays
        the same script as the test up to the money, so the random draws are the same."""
        for seed in range(1, 40):
            tr = run(checkout_part(seed, size) + "dump\n", size=size, seed=seed)
            coins, notes = kinds_of(tr)
            if len(set(coins)) < 3 and len(set(notes)) < 3:
                return seed, coins, notes
        raise AssertionError("no seed below 40 repeats a coin and a note kind")

    def test_scan_and_pay_at_1024x768(self):
        size = (1024, 768)
        scr = Screen(size)
        seed, coins, notes = self.find_repeating_seed(size)
        script = checkout_part(seed, size)
        script += "dump\n"                                              # dump 6: money held out

        # ---- the till ----------------------------------------------------------------------
        # A touch on the key before anything is paid does nothing.
        script += "tap %g %g\nwait 0.3\n" % KEY
        # Coin 1 into a wrong cup, then into its own; then out again to a wrong cup (no longer
        # paid), and the rest sorted.
        wrong_cup = CUPS[coins[0] % 3]
        script += drag(COIN_GRIP[0], wrong_cup)
        script += "dump\n"                                              # dump 7: back at once
        right0 = CUPS[coins[0] - 1]
        script += drag(COIN_GRIP[0], right0)
        script += "dump\n"                                              # dump 8
        lies0 = (right0[0] + 10 / scr.xs, right0[1] - 10 / scr.ys)
        script += drag(lies0, wrong_cup)
        script += "dump\n"                                              # dump 9
        # A note into a wrong tray, then every other item into its own.
        script += drag(NOTE_GRIP[0], TRAYS[notes[0] % 3])
        script += "dump\n"                                              # dump 10
        # Coins 2 and 3 land between their own cup and the next one, over both: that counts.
        astride = [between(coins[i]) for i in range(3)]
        for i in (1, 2):
            script += drag(COIN_GRIP[i], astride[i])
        for i in (0, 1, 2):
            script += drag(NOTE_GRIP[i], TRAYS[notes[i] - 1])
        script += "dump\n"                                              # dump 11: five paid
        # Five of six: the key does nothing.
        script += "tap %g %g\nwait 0.3\ndump\n" % KEY                   # dump 12
        script += drag(COIN_GRIP[0], right0)
        script += "wait 0.2\ndump\n"                                    # dump 13: all six
        # The key: the drawer shuts, the gift leaves, fireworks, the board, OK.
        script += "tap %g %g\n" % KEY
        script += "frames 30\ndump\n"                                   # dump 14: shut
        script += "tap %g %g\n" % KEY_UP                                # a second turn: nothing
        script += "tap %g %g\n" % OK                                    # the board is not there yet
        script += "wait 2.2\ndump\n"                                    # dump 15: gift gone
        script += "wait 2\ndump\n"                                      # dump 16: board down
        script += "tap %g %g\nwait 1.5\n" % OK
        tr = run(script, size=size, seed=seed)

        g3 = scene_frame(tr, "GiftLayer3")
        g4 = scene_frame(tr, "GiftLayer4")

        # At rest: the wrapped gift from the order, on the slider; the beam hidden.
        n0 = tr.nodes(0)
        g = tr.globals(0)
        self.assertEqual(n0["wrappedGift"]["image"], "wrap_00%d.png" % g["w"])
        self.assertEqual(n0["giftCard"]["image"], "card_00%d.png" % g["c"])
        self.assertEqual(n0["giftRibbon"]["image"], "rib_00%d.png" % g["rb"])
        self.assertEqual(n0["giftDecor"]["image"], "decor_00%d.png" % g["d"])
        self.assertAt(n0["wrappedGift"], GIFT_ON_SLIDER, scr)
        self.assertAt(n0["slider"], (175, 123), scr)
        self.assertFalse(n0["scanRays"]["visible"])
        self.assertFalse(n0["payNowSign"]["visible"])

        # The grab loops its sound; the drop short of the beam sends the gift back.
        grab = effects_between(tr, g3, g4, file="dust_clean.mp3")
        self.assertTrue(grab and grab[0]["loop"] and grab[0]["pitch"] == 0.3, grab)
        n1 = tr.nodes(1)
        self.assertAt(n1["wrappedGift"], GIFT_ON_SLIDER, scr)
        self.assertFalse(n1["scanRays"]["visible"])
        self.assertFalse(n1["handHint"]["visible"])

        # The first move into the beam stops the sounds; three beeps 0.5 s apart follow.
        stops = [e["f"] for e in tr.of("stop_effects") if g3 < e["f"] < g4]
        beam = stops[0]
        self.assertEqual(len(stops), 1, "one move in the beam, one stop: %s" % stops)
        beeps = [e["f"] for e in tr.of("effect", file="scan_gift.wav")]
        self.assertEqual(beeps, [beam + 30, beam + 60, beam + 90])
        # The finger was lifted at once: the gift slides back, and the first step takes it on.
        n2, n3 = tr.nodes(2), tr.nodes(3)
        self.assertLess(n2["wrappedGift"]["x"], scr.point(IN_BEAM)[0] - 100)
        self.assertFalse(n2["scanRays"]["visible"])
        # Every step sends it to the scale again; it is nearly there before the third.
        on_scale = scr.point(GIFT_ON_SCALE)
        self.assertLess(abs(n3["wrappedGift"]["x"] - on_scale[0]), 20)
        self.assertLess(abs(n3["wrappedGift"]["y"] - on_scale[1]), 20)
        self.assertFalse(n3["scanRays"]["visible"])
        # Grabbed again after the scan: the loop sounds again, the gift follows, no new scan.
        self.assertEqual(len(grab), 2)
        self.assertAt(tr.nodes(4)["wrappedGift"], IN_BEAM, scr)
        # One scanDone, from the first step: the sign 1.0 s after it, the till 1.5 s later.
        self.assertFalse(n3["payNowSign"]["visible"])
        self.assertTrue(tr.nodes(5)["payNowSign"]["visible"])
        self.assertEqual(g4, beam + 30 + 60 + 90)
        self.assertEqual([s[:2] for s in tr.scenes()].count(("GiftLayer4", 1)), 1)

        # ---- the till ----------------------------------------------------------------------
        n6 = tr.nodes(6)
        for i in range(3):
            self.assertAt(n6["customerCoins[%d]" % i], COIN_REQUEST[i], scr)
            self.assertAt(n6["customerNotes[%d]" % i], NOTE_REQUEST[i], scr)
            self.assertEqual(n6["customerCoins[%d]" % i]["image"], "coin_%d.png" % coins[i])
            self.assertEqual(n6["customerNotes[%d]" % i]["image"], "note_%d.png" % notes[i])
        # Wrong cup: straight back, no sound.
        self.assertAt(tr.nodes(7)["customerCoins[0]"], COIN_REQUEST[0], scr)
        # Its own cup: it lies where it was dropped, a little down and right, with a clink.
        c0 = tr.nodes(8)["customerCoins[0]"]
        self.assertAlmostEqual(c0["x"], scr.point(right0)[0] + 10, places=1)
        self.assertAlmostEqual(c0["y"], scr.point(right0)[1] - 10, places=1)
        # Picked up from the cup and dropped wrong: back to the customer.
        self.assertAt(tr.nodes(9)["customerCoins[0]"], COIN_REQUEST[0], scr)
        # A note in a wrong tray: back; its loop stopped at the lift.
        self.assertAt(tr.nodes(10)["customerNotes[0]"], NOTE_REQUEST[0], scr)
        n11 = tr.nodes(11)
        for i in (1, 2):
            dropped = scr.point(astride[i])
            self.assertAlmostEqual(n11["customerCoins[%d]" % i]["x"], dropped[0] + 10, places=1)
            self.assertAlmostEqual(n11["customerCoins[%d]" % i]["y"], dropped[1] - 10, places=1)
        for i in range(3):
            self.assertAt(n11["customerNotes[%d]" % i], TRAYS[notes[i] - 1], scr)
        clinks = [e["f"] for e in tr.of("effect", file="coin_collect.wav")]
        self.assertEqual(len(clinks), 4, "coin 1 once, coins 2 and 3, coin 1 again")
        rustles = effects_between(tr, g4, 10 ** 9, file="dust_clean.mp3")
        self.assertEqual(len(rustles), 4, "one wrong note, three right")
        for e in rustles:
            self.assertTrue(e["loop"] and e["pitch"] == 0.3)
            # Stopped when the note is let go.
            self.assertTrue([s for s in tr.of("stop_effects") if s["f"] > e["f"]])
        # The key before all six: nothing at all.
        n12 = tr.nodes(12)
        self.assertEqual(n12["cashDrawer"]["image"], "drawer_1.png")
        self.assertAt(n12["drawerKey"], KEY, scr)
        # Nor does it pulse before all six are in: still at its size with one, four and five.
        for i in (8, 11, 12):
            self.assertEqual(tr.nodes(i)["drawerKey"]["sx"], scr.xs, i)
        bells = tr.of("effect", file="bell_drawer.wav")
        self.assertEqual(len(bells), 1, "only the key after all six rings")
        key = bells[0]["f"]
        self.assertEqual(bells[0]["pitch"], 5)
        # All six: the key pulses.
        self.assertGreater(tr.nodes(13)["drawerKey"]["sx"], scr.xs * 1.001)

        # The completion timeline, from the bell.
        n14 = tr.nodes(14)
        self.assertEqual(n14["cashDrawer"]["image"], "drawer_3.png")
        self.assertAt(n14["drawerKey"], KEY_UP, scr)
        for i in range(3):
            self.assertGreater(n14["customerCoins[%d]" % i]["x"], 10000)
            self.assertGreater(n14["noteSlots[%d]" % i]["x"], 10000)
        self.assertLess(n14["coinSlots[0]"]["x"], 1024)
        gift_leaves = [e["f"] for e in tr.of("stop_effects") if e["f"] > key]
        self.assertEqual(gift_leaves[0], key + 60)
        self.assertEqual(frame_of(tr, "effect", file="particles_sparkle.mp3"), key + 90)
        self.assertEqual(frame_of(tr, "effect", file="well_done.mp3"), key + 210)
        n15 = tr.nodes(15)
        self.assertGreater(n15["wrappedGift"]["x"], scr.w)
        fw = [n for n in tr.dump(15) if n["type"] == "particles" and n["name"].startswith("fireworks")]
        self.assertEqual(len(fw), 5)
        n16 = tr.nodes(16)
        self.assertAt(n16["thanksBoard"], (512, 384), scr)
        self.assertAt(n16["okButton"], (512, 285), scr)
        # OK before the board did nothing; OK on the board: the town map through 1.0 s.
        self.assertEqual(tr.scenes()[-1][:2], ("SelectionScene", 1))
        ok = tr.of("scene", name="SelectionScene")[-1]["f"]
        self.assertEqual(effects_between(tr, ok, ok + 1, file="click.wav")[0]["f"], ok)
        self.assertGreater(ok, key + 270)

    def test_scan_and_pay_at_1280x720(self):
        """The plain way through on a wider screen: everything lands where the design frame says."""
        size = (1280, 720)
        scr = Screen(size)
        seed = 5
        script = to_checkout(seed, size) + scan_into_beam() + "wait 4\n" + MONEY_IN
        coins, notes = kinds_of(run(script + "dump\n", size=size, seed=seed))
        for i in range(3):
            script += drag(COIN_GRIP[i], CUPS[coins[i] - 1])
        for i in range(3):
            script += drag(NOTE_GRIP[i], TRAYS[notes[i] - 1])
        script += "dump\n"                                              # dump 0: all six paid
        script += "tap %g %g\nwait 4.6\ndump\n" % KEY                  # dump 1: the board
        script += "tap %g %g\nwait 1.5\n" % OK
        tr = run(script, size=size, seed=seed)

        beam = [e["f"] for e in tr.of("stop_effects") if e["f"] > scene_frame(tr, "GiftLayer3")][0]
        self.assertEqual([e["f"] for e in tr.of("effect", file="scan_gift.wav")],
                         [beam + 30, beam + 60, beam + 90])
        self.assertEqual(scene_frame(tr, "GiftLayer4"), beam + 180)
        n0 = tr.nodes(0)
        for i in range(3):
            cup = scr.point(CUPS[coins[i] - 1])
            coin = n0["customerCoins[%d]" % i]
            # A right coin settles 10 design points right of and below the finger.
            self.assertAlmostEqual(coin["x"], cup[0] + 10 * scr.xs, places=1)
            self.assertAlmostEqual(coin["y"], cup[1] - 10 * scr.ys, places=1)
            self.assertAt(n0["customerNotes[%d]" % i], TRAYS[notes[i] - 1], scr)
        self.assertEqual(len(tr.of("effect", file="coin_collect.wav")), 3)
        key = frame_of(tr, "effect", file="bell_drawer.wav")
        self.assertEqual(frame_of(tr, "effect", file="well_done.mp3"), key + 210)
        n1 = tr.nodes(1)
        self.assertAt(n1["thanksBoard"], (512, 384), scr)
        self.assertAt(n1["okButton"], (512, 285), scr)
        self.assertAt(n1["drawerKey"], KEY_UP, scr)
        self.assertEqual(tr.scenes()[-1][:2], ("SelectionScene", 1))

    def test_drags_go_on_under_the_popup_and_home_silences_the_till(self):
        size = (1024, 768)
        scr = Screen(size)
        seed = 3
        # The Back key while the gift is held: the popup opens, the gift still follows.
        script = to_checkout(seed, size)
        script += "down %g %g\nframes 2\nkey back\nframes 20\n" % GIFT_ON_SLIDER
        script += "move %g %g\ndump\nup %g %g\n" % (SHORT_OF_BEAM + SHORT_OF_BEAM)  # dump 0
        script += "tap %g %g\nwait 0.5\n" % NOT_NOW
        script += scan_into_beam() + "wait 4\n" + MONEY_IN
        # The same with a note at the till; then Home.
        script += "down %g %g\nframes 2\nkey back\nframes 20\n" % NOTE_GRIP[1]
        script += "move 500 450\ndump\nup 500 450\n"                   # dump 1
        script += "tap %g %g\nwait 0.5\ntap %g %g\nwait 1\n" % (NOT_NOW + (950, 720))
        tr = run(script, size=size, seed=seed)

        n0 = tr.nodes(0)
        self.assertAt(n0["wrappedGift"], SHORT_OF_BEAM, scr)
        self.assertAt(n0["exitBox"], (512, 384), scr)
        n1 = tr.nodes(1)
        self.assertAt(n1["customerNotes[1]"], (500, 450), scr)
        self.assertAt(n1["exitBox"], (512, 384), scr)
        self.assertGreater(scene_frame(tr, "GiftLayer4"), scene_frame(tr, "GiftLayer3"))
        # Home at the till: every effect stopped just before the click, home through 0.5 s.
        home = [e for e in tr.of("scene") if e["name"] == "HelloWorld"][-1]
        self.assertEqual(home["fade"], 0.5)
        click = tr.of("effect", file="click.wav")[-1]
        self.assertEqual(click["f"], home["f"])
        stops = [e["f"] for e in tr.of("stop_effects")]
        self.assertIn(home["f"], stops)
        at_home = [e["ev"] + e.get("file", "") for e in tr.events if e["f"] == home["f"]
                   and e["ev"] in ("stop_effects", "effect")]
        self.assertEqual(at_home[-2:], ["stop_effects", "effectclick.wav"])


if __name__ == "__main__":
    unittest.main()
