# SPDX-License-Identifier: GPL-3.0-or-later
"""The match tool's figures: the Elo estimate and its margin, the sequential
test on game pairs, and how results are tallied and engines are given."""

import math
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_tool  # noqa: E402

match = match_tool.load()


def exact_pentanomial_llr(counts, elo0, elo1):
    """The log-likelihood ratio by maximum likelihood: for each hypothesis
    the five pair probabilities closest to the observed ones with the mean
    score s, p_i = q_i / (1 + lam (x_i - s)), lam found by bisection."""
    n = sum(counts)
    q = [c / n for c in counts]
    x = [0.0, 0.25, 0.5, 0.75, 1.0]

    def fit(s):
        def g(lam):
            return sum(qi * (xi - s) / (1 + lam * (xi - s)) for qi, xi in zip(q, x))
        lo = -1.0 / (1.0 - s) + 1e-12
        hi = 1.0 / s - 1e-12
        for _ in range(200):
            mid = (lo + hi) / 2
            if g(mid) > 0:
                lo = mid
            else:
                hi = mid
        lam = (lo + hi) / 2
        return [qi / (1 + lam * (xi - s)) for qi, xi in zip(q, x)]

    p0 = fit(match.score_of(elo0))
    p1 = fit(match.score_of(elo1))
    return sum(c * math.log(a / b) for c, a, b in zip(counts, p1, p0) if c)


class EloTest(unittest.TestCase):
    def test_known_scores(self):
        self.assertAlmostEqual(match.elo_of(0.5), 0.0)
        self.assertAlmostEqual(match.elo_of(0.75), 190.849, places=3)
        self.assertAlmostEqual(match.elo_of(0.25), -190.849, places=3)
        self.assertAlmostEqual(match.score_of(match.elo_of(0.64)), 0.64)
        # 30 wins, 10 losses: s = 0.75, per-game variance 0.1875, standard
        # error sqrt(0.1875 / 40) = 0.0685; the 95 % interval of the score,
        # 0.6158 to 0.8842, is 82.0 to 353.1 Elo.
        elo, margin = match.elo_estimate(30, 10, 0)
        self.assertAlmostEqual(elo, 190.85, places=2)
        self.assertAlmostEqual(margin, 135.58, places=2)
        # Draws lower the variance, and so the margin, at the same score.
        elo_d, margin_d = match.elo_estimate(20, 0, 20)
        self.assertAlmostEqual(elo_d, 190.85, places=2)
        self.assertLess(margin_d, margin)

    def test_scores_without_a_finite_estimate(self):
        self.assertEqual(match.elo_estimate(0, 0, 0), (None, None))
        self.assertEqual(match.elo_estimate(5, 0, 0), (None, None))
        self.assertEqual(match.elo_estimate(0, 5, 0), (None, None))
        elo, margin = match.elo_estimate(1, 0, 1)
        self.assertAlmostEqual(elo, 190.85, places=2)
        self.assertIsNone(margin)


class SprtTest(unittest.TestCase):
    def test_bounds(self):
        lower, upper = match.sprt_bounds(0.05, 0.05)
        self.assertAlmostEqual(lower, -2.944439, places=6)
        self.assertAlmostEqual(upper, 2.944439, places=6)
        lower, upper = match.sprt_bounds(0.05, 0.10)
        self.assertAlmostEqual(lower, math.log(0.10 / 0.95))
        self.assertAlmostEqual(upper, math.log(0.90 / 0.05))

    def test_a_worked_example(self):
        # 20 pairs: 5 of 1 point, 10 of 3/2, 5 of 2. Mean pair score 0.75,
        # variance 0.03125; s0 = 0.5, s1 = 0.507195 (5 Elo):
        # 20 * 0.007195 * (1.5 - 0.5 - 0.507195) / 0.0625 = 1.1346.
        self.assertAlmostEqual(match.sprt_llr([0, 0, 5, 10, 5], 0, 5), 1.1346, places=3)

    def test_agrees_with_the_exact_likelihood_ratio(self):
        # Near the hypotheses, where the test decides, the normal
        # approximation must match the maximum-likelihood ratio.
        for counts in ([5, 30, 60, 35, 10], [12, 40, 80, 35, 9], [1, 20, 100, 22, 2],
                       [10, 45, 70, 40, 8], [300, 1200, 2100, 1150, 280]):
            for elo0, elo1 in ((0, 5), (-3, 2), (0, 10)):
                with self.subTest(counts=counts, elo0=elo0, elo1=elo1):
                    exact = exact_pentanomial_llr(counts, elo0, elo1)
                    approx = match.sprt_llr(counts, elo0, elo1)
                    self.assertAlmostEqual(approx, exact, delta=0.02 * abs(exact) + 0.01)

    def test_sign_and_symmetry(self):
        self.assertEqual(match.sprt_llr([0, 0, 0, 0, 0], 0, 5), 0.0)
        # A mean score halfway between the hypotheses favours neither.
        self.assertAlmostEqual(match.sprt_llr([10, 0, 0, 0, 10], -5, 5), 0.0)
        self.assertLess(match.sprt_llr([10, 20, 40, 20, 10], 0, 5), 0)
        self.assertGreater(match.sprt_llr([5, 15, 40, 25, 15], 0, 5), 0)
        self.assertAlmostEqual(match.sprt_llr([1, 2, 3, 4, 5], -5, 5),
                               -match.sprt_llr([5, 4, 3, 2, 1], -5, 5))
        # Identical pairs only still weigh: the evidence grows with their number.
        few, many = match.sprt_llr([0, 0, 0, 0, 5], 0, 5), match.sprt_llr([0, 0, 0, 0, 50], 0, 5)
        self.assertGreater(few, 0)
        self.assertGreater(many, few)

    def test_options(self):
        self.assertEqual(match.parse_sprt("elo0=-1,elo1=4,alpha=0.1,beta=0.2"),
                         {"elo0": -1.0, "elo1": 4.0, "alpha": 0.1, "beta": 0.2})
        for bad in ("elo0=5,elo1=0", "alpha=0", "beta=0.7", "gamma=1", "elo1=x"):
            with self.subTest(bad=bad):
                with self.assertRaises(match.UsageError):
                    match.parse_sprt(bad)


class TallyTest(unittest.TestCase):
    def record(self, number, result, failure=None):
        white = 0 if number % 2 == 1 else 1
        record = match.GameRecord(number, 0, white, 1 - white)
        record.result = result
        record.failure = failure
        return record

    def test_results_count_for_the_first_engine_whatever_its_colour(self):
        tally = match.Tally(("a", "b"))
        games = [(1, "1-0"), (2, "1-0"),        # a wins with White, b wins with White
                 (3, "1-0"), (4, "0-1"),        # a wins both
                 (5, "1/2-1/2"), (6, "0-1"),    # a draws, then wins with Black
                 (7, "0-1", (0, "illegal", "x")), (8, "1-0", (0, "time", "y"))]
        for game in games:
            tally.add(self.record(*game))
        self.assertEqual((tally.wins, tally.losses, tally.draws), (4, 3, 1))
        self.assertEqual(tally.pairs, [1, 0, 1, 1, 1])
        self.assertEqual(tally.illegal, [1, 0])
        self.assertEqual(tally.time_losses, [1, 0])
        self.assertIn("4 - 3 - 1  [56.2%]", tally.summary())

    def test_a_pair_counts_once_both_games_are_in_whatever_their_order(self):
        tally = match.Tally(("a", "b"))
        tally.add(self.record(4, "0-1"))
        tally.add(self.record(1, "1-0"))
        self.assertEqual(tally.pairs, [0, 0, 0, 0, 0])
        tally.add(self.record(3, "1-0"))
        self.assertEqual(tally.pairs, [0, 0, 0, 0, 1])


class EngineSpecTest(unittest.TestCase):
    def test_peers_and_keys(self):
        spec = match.parse_engine_spec("fairy-stockfish,nodes=40000,option.Hash=16")
        self.assertEqual(spec.proto, "uci")
        self.assertEqual(spec.options[0][0], "VariantPath")
        self.assertTrue(os.path.exists(spec.options[0][1]))
        self.assertEqual(spec.options[1], ("Hash", "16"))
        self.assertEqual(spec.limit_items, [("nodes", "40000")])
        spec = match.parse_engine_spec("cmd=build/varnochess,proto=xboard,name=new,"
                                       "option.Search=modern,st=0.5")
        self.assertEqual((spec.cmd, spec.proto, spec.name), ("build/varnochess", "xboard", "new"))
        self.assertEqual(spec.options, [("Search", "modern")])
        for peer in ("fairymax", "sjaakii"):
            with self.subTest(peer=peer):
                spec = match.parse_engine_spec(peer)
                self.assertEqual(spec.proto, "xboard")
                self.assertTrue(os.path.exists(spec.cmd.split()[-1]))

    def test_bad_specs(self):
        for bad in ("", "proto=uci", "fairymax,proto=cecp", "fairymax,colour=red",
                    "fairymax,depth=0", "fairymax,tc=fast", "fairymax,nodes"):
            with self.subTest(bad=bad):
                with self.assertRaises(match.UsageError):
                    match.parse_engine_spec(bad)

    def test_time_controls(self):
        cases = [("10+0.1", (10000, 100, 0)), ("40/60", (60000, 0, 40)),
                 ("1:30+2", (90000, 2000, 0)), ("0.5", (500, 0, 0))]
        for text, (base, inc, moves) in cases:
            with self.subTest(text=text):
                limits = match.Limits()
                match.parse_tc(text, limits)
                self.assertEqual((limits.base_ms, limits.inc_ms, limits.moves), (base, inc, moves))
        for bad in ("", "10+", "+1", "a/10", "0+0"):
            with self.subTest(bad=bad):
                with self.assertRaises(match.UsageError):
                    match.parse_tc(bad, match.Limits())


if __name__ == "__main__":
    unittest.main()
