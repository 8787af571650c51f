"""The monkey on a fixed set of seeds: every start (title, map, each place) four times, on four
screen sizes. Longer runs by hand: python3 tests/e2e/monkey.py --help."""
import unittest

from e2e import _assets, _bin
from monkey import report, run_seeds

SEEDS = range(24)
STEPS = 300


class Monkey(unittest.TestCase):
    def test_random_play_never_breaks_the_game(self):
        failed = run_seeds(SEEDS, STEPS, _bin(), _assets(), workers=4)
        if failed:
            self.fail("%d of %d runs failed\n%s" % (len(failed), len(SEEDS), report(failed, STEPS)))


if __name__ == "__main__":
    unittest.main()
