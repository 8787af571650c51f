"""The host calls seen in the trace: the banner state each scene asks for, and the store page."""
import unittest
from urllib.parse import parse_qs, urlsplit

from bodyshop_test import OK, TICK, fit_all, to_bodyshop
from e2e import run
from homeplay import BUILDINGS, MORE, PLAY, TO_MAP, tap

HOME_BUTTON = (950, 720)


def calls_per_scene(tr):
    """[(scene, [host calls made while building it])]: a scene's calls come just before it."""
    out, pending = [], []
    for e in tr.events:
        if e["ev"] == "host":
            pending.append(e["call"])
        elif e["ev"] == "scene":
            out.append((e["name"], pending))
            pending = []
    if pending:
        out.append((None, pending))
    return out


class BannerTest(unittest.TestCase):
    def test_round_trip_through_the_body_shop(self):
        tr = run(to_bodyshop() + fit_all() + tap(TICK) + "wait 3\n" + tap(OK) + "wait 1.5\n")
        self.assertEqual(calls_per_scene(tr), [
            ("HelloWorld", ["hideAd"]),
            ("SelectionScene", ["hideAd", "loadAdmob"]),
            ("BusScene", []),
            ("BodyPartsScene", ["showAd"]),
            ("SelectionScene", ["hideAd", "loadAdmob"]),
        ])

    def test_home_button_hides_the_banner_again(self):
        tr = run(to_bodyshop() + tap(HOME_BUTTON) + "wait 1\n" + "wait 5.5\n" + tap(PLAY)
                 + "wait 3.5\n")
        self.assertEqual([s for s, _ in calls_per_scene(tr)],
                         ["HelloWorld", "SelectionScene", "BusScene", "BodyPartsScene",
                          "HelloWorld", "SelectionScene"])
        self.assertEqual([c for _, c in calls_per_scene(tr)][3:],
                         [["showAd"], ["hideAd"], ["hideAd", "loadAdmob"]])

    def test_the_ride_leaves_the_banner_alone(self):
        tr = run(TO_MAP + tap(BUILDINGS[2]) + "wait 3\n")
        self.assertEqual(calls_per_scene(tr)[-1], ("BusScene", []))


class StorePageTest(unittest.TestCase):
    def check_address(self, url):
        parts = urlsplit(url)
        self.assertEqual(parts.scheme, "https")
        self.assertTrue(parts.hostname)
        self.assertEqual(parts.path, "/store/search")
        self.assertEqual(parts.query, "q=pub:Quillmoss+Studio")
        self.assertEqual(parse_qs(parts.query), {"q": ["pub:Quillmoss Studio"]})

    def test_one_store_call_per_press_on_the_title_screen(self):
        tr = run("wait 4.5\n" + (tap(MORE) + "wait 0.5\n") * 3)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 3)
        for e in store:
            self.check_address(e["arg"])
        self.assertEqual(len({e["arg"] for e in store}), 1)
        self.assertEqual([e["call"] for e in tr.of("host")], ["hideAd"] + ["showMoreApps"] * 3)

    def test_one_store_call_per_press_on_the_map(self):
        tr = run(TO_MAP + (tap(MORE) + "wait 0.5\n") * 2)
        store = tr.of("host", call="showMoreApps")
        self.assertEqual(len(store), 2)
        for e in store:
            self.check_address(e["arg"])


if __name__ == "__main__":
    unittest.main()
