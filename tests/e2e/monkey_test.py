"""The monkey on a fixed set of seeds: random play from every start (title, map, each place) four
times, on four screen sizes; and goal-seeking play, which must reach every scene and finish every
activity. Longer runs by hand: python3 tests/e2e/monkey.py --help."""
import unittest

from e2e import _assets, _bin
from monkey import ACTIVITIES, SCENE_NAMES, progress_table, report, run_seeds

SEEDS = range(24)
STEPS = 300
GOAL_SEEDS = range(8)
GOAL_STEPS = 300


class Monkey(unittest.TestCase):
    def test_random_play_never_breaks_the_game(self):
        failed = run_seeds(SEEDS, STEPS, _bin(), _assets(), workers=4)
        if failed:
            self.fail("%d of %d runs failed\n%s" % (len(failed), len(SEEDS), report(failed, STEPS)))

    def test_goal_seeking_play_reaches_every_scene_and_finishes_every_activity(self):
        results = []
        failed = run_seeds(GOAL_SEEDS, GOAL_STEPS, _bin(), _assets(), workers=4, goal=True, results=results)
        table = progress_table(results)
        print(table)
        if failed:
            self.fail("%d of %d runs failed\n%s" % (len(failed), len(GOAL_SEEDS), report(failed, GOAL_STEPS, True)))
        reached = set().union(*(scenes for _, scenes, _, _ in results))
        finished = set().union(*(done for _, _, done, _ in results))
        self.assertEqual(sorted(set(SCENE_NAMES) - reached), [], table)
        self.assertEqual(sorted(set(ACTIVITIES.values()) - finished), [], table)


if __name__ == "__main__":
    unittest.main()
