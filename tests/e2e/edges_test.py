"""Timings that matter to play, probed one frame either side of their edge.

A touch is dispatched before the frame's timers run, so a gate that a timer opens d seconds after
frame F is still shut for a touch in frame F + 60d and open in the next one. Many probes put the
same finger down in two frames in a row (a finger put down again starts a new touch): the first
must find the gate shut, the second open.
"""
import unittest

import bodyshop_test as body
import busstop_test as stop
from checkout_test import COIN_GRIP, CUPS, KEY, NOTE_GRIP, OK as TILL_OK, TRAYS, checkout_part, kinds_of
from e2e import NodeTest, effect_frames, log_frames, run
from giftplay import CATEGORY_BUTTONS, GIFT_IN_WRAPPING, SHELF, TABLE_DROP, THUMB_SLOTS, TO_WISH, wish
from homeplay import drag, tap
from serviceplay import (CLEANER, GEAR_UP, OK as SERVICE_OK, SCREWDRIVER, STEERING_TOOL, TO_SERVICE,
                         down, first_four, fit_glass, move, music_player, up)

MARK = "dump\n"  # marks a moment: the next command's touch comes a frame after the dump's


def twice(p):
    """The finger down on p in two frames in a row, then up."""
    return "down %g %g\ndown %g %g\nup %g %g\n" % (p + p + p)


def inside(box, p):
    return box[0] <= p[0] <= box[2] and box[1] <= p[1] <= box[3]


class Edges(NodeTest):
    # ---- the service centre's tools ----------------------------------------------------------

    def test_service_tools_re_arm_0_85_s_and_2_s_after_their_release(self):
        for tool, delay in ((CLEANER, 51), (SCREWDRIVER, 51), (STEERING_TOOL, 120)):
            with self.subTest(tool=tool):
                # Released at frame R (its fly-back sound); touched again in frames R + d, R + d + 1.
                script = (TO_SERVICE + down(tool) + move((300, 620)) + up((300, 620))
                          + "frames %d\n" % (delay - 1) + twice(tool) + "wait 1\n")
                tr = run(script)
                released = effect_frames(tr, "tool_fly_back.mp3")[0]
                picked = effect_frames(tr, "tools_picked.mp3")
                self.assertEqual([f for f in picked if f > released], [released + delay + 1])

    def test_service_touches_come_back_2_s_after_a_progress_display(self):
        # The glass fitted: its progress display (the log's "called") turns game touches off for
        # 2 s; the cleaner, untouched so far, answers from the frame after.
        probe = run(TO_SERVICE + fit_glass() + MARK + "wait 1\n")
        shown, end = log_frames(probe, "called")[0], probe.globals()["f"]
        tr = run(TO_SERVICE + fit_glass() + "frames %d\n" % (shown + 120 - end - 1) + twice(CLEANER) + "wait 0.5\n")
        picked = effect_frames(tr, "tools_picked.mp3")
        self.assertEqual(picked[1:], [shown + 121])

    # ---- the body shop -----------------------------------------------------------------------

    def test_body_shop_lock_0_4_s_and_re_arm_0_35_s_and_0_8_s(self):
        cases = [
            # (category, held frames, second thumbnail, frames after the first touch it must wait)
            ("back", 1, 3, 24),     # another thumbnail: the 0.4 s lock
            ("back", 30, 1, 30 + 21),   # the same one, lifted after the lock: 0.35 s from the lift
            ("tyre", 30, 1, 30 + 48),   # tyres: 0.8 s
        ]
        for category, held, again, wait in cases:
            with self.subTest(category=category, again=again):
                slot = body.SLOTS[1]
                script = (body.to_bodyshop() + body.press(category) + "wait 0.3\n" + MARK
                          + "down %g %g\nframes %d\nup %g %g\n" % (slot + (held - 1,) + slot)
                          + "frames %d\n" % (wait - held - 1) + twice(body.SLOTS[again]) + "wait 1\n")
                tr = run(script)
                touched = tr.globals()["f"] + 1
                # Each fitting sparkles 0.4 s after its tap.
                self.assertEqual(effect_frames(tr, "sparkle.mp3"), [touched + 24, touched + wait + 1 + 24])

    # ---- the shop's wish ----------------------------------------------------------------------

    def test_the_wished_gift_answers_from_the_frame_after_the_wish(self):
        gift = SHELF[wish(1, (1024, 768))]
        to_door = TO_WISH.rsplit("wait", 1)[0]          # the door tapped, the wish still to come
        probe = run(to_door + MARK + "wait 6\n", seed=1)
        wished = effect_frames(probe, "thinking_bubble.mp3")[0]  # the wish, with its sound
        tr = run(to_door + "frames %d\n" % (wished - probe.globals()["f"] - 1) + twice(gift) + "wait 0.5\n", seed=1)
        self.assertEqual(effect_frames(tr, "thinking_bubble.mp3")[0], wished)
        # Touched in the wish's frame: nothing. In the next one: picked up, a frame later.
        self.assertEqual(effect_frames(tr, "dust_clean.mp3"), [wished + 2])

    # ---- the wrapping counter ----------------------------------------------------------------

    def test_a_wrapping_category_is_ready_again_1_0_s_after_its_launch(self):
        to_column = (TO_WISH + drag(SHELF[wish(1, (1024, 768))], TABLE_DROP, 0.4) + "wait 3.3\n"
                     + tap(GIFT_IN_WRAPPING) + "wait 4.5\n" + tap(CATEGORY_BUTTONS[0]))
        # Wrap 1 launched by the lift in frame L; wrap 2 lifted in L + 60 (not ready) or L + 61.
        for gap, launched in ((60, False), (61, True)):
            with self.subTest(gap=gap):
                script = (to_column + "down %g %g\n" % THUMB_SLOTS[0] + MARK + "up %g %g\n" % THUMB_SLOTS[0]
                          + "down %g %g\nframes %d\nup %g %g\nwait 1.2\ndump\n"
                          % (THUMB_SLOTS[1] + (gap - 2,) + THUMB_SLOTS[1]))
                tr = run(script, seed=1)
                self.assertEqual(tr.globals()["w"], 2 if launched else 1)
                lift = tr.globals(0)["f"] + 1
                sparkles = [f for f in effect_frames(tr, "sparkle.mp3") if f > lift]
                self.assertEqual(sparkles, [lift + 30] + ([lift + gap + 30] if launched else []))

    # ---- OK on the well-done notes -----------------------------------------------------------

    def ok_edge(self, prefix, trigger, point, after, window, seed=1, handler_after=1):
        """The first frame (after `prefix` and `after` idle frames) in which a touch on OK's
        resting point lands on it, checked by a touch in the frame before and in that frame (OK's
        handler runs `handler_after` frames after its touch); the frame of `trigger` (the
        finish's first step) is returned with it."""
        probe = run(prefix + "frames %d\n" % after + "frames 1\ndump\n" * window, seed=seed)
        base = len(probe.of("globals")) - window  # the prefix may dump too
        dumps = probe.of("globals")[base:]
        first = next((i for i in range(window) if inside(probe.nodes(base + i)["okButton"]["box"], point)), None)
        self.assertIsNotNone(first, "OK never came under %s" % (point,))
        self.assertGreater(first, 0, "OK was there from the start of the window")
        hit = dumps[first]["f"] + 1
        start = dumps[0]["f"] - 1
        tr = run(prefix + "frames %d\n" % (after + hit - start - 2) + twice(point) + "wait 1.2\n", seed=seed)
        # The early touch did nothing; the one on the edge led to the map, a frame later.
        self.assertEqual(tr.scenes()[-1][0], "SelectionScene")
        self.assertEqual(tr.of("scene")[-1]["f"], hit + handler_after)
        return hit, trigger(probe)

    def test_bus_stop_ok_answers_once_its_shade_has_come_down(self):
        prefix = stop.to_busstop() + stop.all_four() + "wait 4\n" + stop.press(*stop.TICK)
        hit, tick = self.ok_edge(prefix, lambda tr: effect_frames(tr, "click.wav")[-1], stop.OK, 100, 40)
        # The shade comes down over 2.0 s and carries OK, in place since 2.0 s, with it.
        self.assertEqual(hit, tick + 121)

    def test_body_shop_ok_answers_as_it_drops_in(self):
        prefix = body.to_bodyshop() + body.fit_all() + tap(body.TICK)
        hit, tick = self.ok_edge(prefix, lambda tr: effect_frames(tr, "click.wav")[-1], body.OK, 100, 60)
        # Shade and OK wait 1.5 s; the shade is down 0.5 s later, OK drops over 0.8 s.
        self.assertGreaterEqual(hit - 1, tick + 120)
        self.assertLessEqual(hit - 1, tick + 90 + 48)

    def test_service_ok_answers_once_the_drive_is_over(self):
        prefix = TO_SERVICE + first_four() + music_player() + tap(GEAR_UP)
        # OK here acts in the touch itself.
        hit, shift = self.ok_edge(prefix, lambda tr: log_frames(tr, "gear_1")[0], SERVICE_OK, 660, 30,
                                  handler_after=0)
        # The drive begins 0.5 s after the shift; the shade waits 10.5 s, then 0.25 s down.
        self.assertLessEqual(abs(hit - (shift + 30 + 630 + 15 + 1)), 1)

    def test_gift_shop_ok_answers_as_the_board_drops_in(self):
        till = checkout_part(1, (1024, 768))
        coins, notes = kinds_of(run(till + "dump\n", seed=1))
        paid = "".join(drag(COIN_GRIP[i], CUPS[coins[i] - 1]) for i in range(3))
        paid += "".join(drag(NOTE_GRIP[i], TRAYS[notes[i] - 1]) for i in range(3))
        prefix = till + paid + "wait 0.3\n" + tap(KEY)
        hit, key = self.ok_edge(prefix, lambda tr: effect_frames(tr, "bell_drawer.wav")[-1], TILL_OK, 200, 60)
        # The board comes 3.5 s after the key: the shade down over 0.5 s, OK over 0.8 s.
        self.assertGreaterEqual(hit - 1, key + 210 + 30)
        self.assertLessEqual(hit - 1, key + 210 + 48)


if __name__ == "__main__":
    unittest.main()
