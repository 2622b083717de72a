# SPDX-License-Identifier: GPL-3.0-or-later
"""The match tool playing whole games: a short real match of the program
against Fairy-Max, and stand-in engines that break the rules, crash, hang or
resign, over both protocols. Every game the tool writes is read back and
replayed by the rules."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match_tool  # noqa: E402

sys.path.insert(0, os.path.join(match_tool.ROOT, "tools"))
import varno_rules as rules  # noqa: E402

VARNOCHESS = os.environ.get("VARNOCHESS", os.path.join(match_tool.ROOT, "build", "varnochess"))


def fake(proto, fault="none", after=1, white_score=12):
    return "cmd=%s %s %s %s %d %d,proto=%s,name=%s-%s" % (
        sys.executable, match_tool.FAKE, proto, fault, after, white_score, proto, proto, fault)


def run_match(engines, *options, timeout=120, openings=None):
    """Runs the tool; openings, when given, is the text of the openings file."""
    with tempfile.TemporaryDirectory() as folder:
        pgn = os.path.join(folder, "games.pgn")
        args = [sys.executable, match_tool.SCRIPT, "--pgn", pgn]
        if openings is not None:
            with open(os.path.join(folder, "openings.txt"), "w") as f:
                f.write(openings)
            args += ["--openings", os.path.join(folder, "openings.txt")]
        for engine in engines:
            args += ["--engine", engine]
        args += list(options)
        done = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              timeout=timeout)
        games = read_pgn(pgn) if os.path.exists(pgn) else []
    return done.returncode, done.stdout, games


def read_pgn(path):
    games = []
    with open(path) as f:
        text = f.read()
    if not text.strip():
        return games
    for chunk in re.split(r"\n\n(?=\[Event )", text.strip()):
        tags = dict(re.findall(r'^\[(\w+) "(.*)"\]$', chunk, re.M))
        movetext = chunk.split("\n\n", 1)[1] if "\n\n" in chunk else ""
        last_comment = re.findall(r"\{([^}]*)\}", movetext)[-1]
        words = re.sub(r"\{[^}]*\}", " ", movetext).split()
        sans = [w for w in words if not re.fullmatch(r"\d+\.(\.\.)?", w)][:-1]
        games.append((tags, sans, last_comment))
    return games


def replay(tags, sans):
    game = rules.Game(tags["FEN"])
    for san in sans:
        move = game.position.parse_move(san)
        if move is None:
            raise AssertionError("%s is not legal in %s" % (san, game.position.fen()))
        game.play(move)
    return game


def counter(output, label):
    """The two figures of a summary line such as 'Crashes: a 0, b 2'."""
    m = re.search(r"^%s: .* (\d+), .* (\d+)$" % label, output, re.M)
    assert m, "no %s line in:\n%s" % (label, output)
    return int(m.group(1)), int(m.group(2))


class RealMatchTest(unittest.TestCase):
    def test_the_program_against_fairy_max(self):
        code, output, games = run_match(
            ["cmd=%s,name=varnochess" % VARNOCHESS, "fairymax"],
            "--games", "2", "--tc", "1+0.02", "--concurrency", "2", "--margin", "400",
            timeout=240)
        self.assertEqual(code, 0, output)
        for label in ("Illegal moves", "Crashes", "Time losses"):
            self.assertEqual(counter(output, label), (0, 0), output)
        self.assertEqual(len(games), 2, output)
        # One opening, each engine White once.
        self.assertEqual(games[0][0]["FEN"], games[1][0]["FEN"])
        self.assertEqual({g[0]["White"] for g in games}, {"varnochess", "Fairy-Max"})
        for tags, sans, reason in games:
            self.assertEqual(tags["Variant"], "capablanca")
            self.assertEqual(tags["SetUp"], "1")
            game = replay(tags, sans)
            self.assertEqual(tags["PlyCount"], str(len(sans)))
            self.assertIn(tags["Result"], ("1-0", "0-1", "1/2-1/2"))
            if tags["Termination"] == "normal" and "resign" not in reason:
                self.assertEqual(game.outcome(), (tags["Result"], reason))


class FaultTest(unittest.TestCase):
    def test_a_fault_loses_the_game_and_is_counted(self):
        # (fault, protocol, the summary line that counts it)
        cases = [("illegal", "xboard", "Illegal moves"), ("illegal", "uci", "Illegal moves"),
                 ("crash", "xboard", "Crashes"), ("crash", "uci", "Crashes"),
                 ("hang", "xboard", "Time losses"), ("hang", "uci", "Time losses"),
                 ("resign", "xboard", "Resignations"), ("reject", "xboard", "Illegal moves"),
                 ("claim", "xboard", "False claims")]
        for fault, proto, label in cases:
            with self.subTest(fault=fault, proto=proto):
                code, output, games = run_match(
                    [fake(proto, fault, after=3), fake("xboard")],
                    "--games", "2", "--tc", "1+0", "--concurrency", "2")
                self.assertEqual(code, 0, output)
                self.assertIn("Score of %s-%s vs xboard-none: 0 - 2 - 0" % (proto, fault), output)
                self.assertEqual(counter(output, label), (2, 0), output)
                self.assertEqual(len(games), 2)
                for tags, sans, reason in games:
                    loser_white = tags["White"].endswith(fault)
                    self.assertEqual(tags["Result"], "0-1" if loser_white else "1-0")
                    # The faulty engine made two good moves before its fault.
                    self.assertEqual(len(sans), 4 if loser_white else 5)
                    replay(tags, sans)
                    self.assertIn("%s-%s" % (proto, fault), reason)

    def test_random_games_over_both_protocols_end_by_the_rules(self):
        code, output, games = run_match([fake("uci"), fake("xboard")],
                                        "--games", "4", "--tc", "30+0", "--concurrency", "4")
        self.assertEqual(code, 0, output)
        self.assertEqual(len(games), 4)
        for tags, sans, reason in games:
            game = replay(tags, sans)
            self.assertEqual(game.outcome(), (tags["Result"], reason))
        self.assertEqual(len({g[0]["FEN"] for g in games}), 2)


class ClockTest(unittest.TestCase):
    def test_increments_and_periods_keep_a_steady_engine_in_time(self):
        # The engine thinks 250 ms a move; the draw rule ends each game after
        # six moves a side, played from the start array so that every move
        # counts for the period. (time control, protocol, loses on time)
        cases = [("3/1", "uci", False), ("3/1", "xboard", False), ("3/0.5", "uci", True),
                 ("0.4+0.25", "xboard", False), ("0.4", "xboard", True)]
        for tc, proto, loses in cases:
            with self.subTest(tc=tc, proto=proto):
                code, output, games = run_match(
                    [fake(proto, "slow250"), fake("xboard")], "--games", "2", "--tc", tc,
                    "--adjudicate-draw", "100:6", openings=rules.START_FEN + "\n")
                self.assertEqual(code, 0, output)
                self.assertEqual(counter(output, "Time losses"), (2 if loses else 0, 0), output)
                for tags, sans, reason in games:
                    self.assertEqual(tags["Termination"], "time forfeit" if loses else "adjudication")


class FenOpeningTest(unittest.TestCase):
    def test_an_opening_given_as_a_fen_needs_setboard(self):
        openings = ("# castling at once\n"
                    "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R4K3R w KQkq - 0 1 moves f1i1\n")
        code, output, games = run_match([fake("uci"), fake("xboard")], "--games", "2",
                                        "--tc", "30+0", openings=openings)
        self.assertEqual(code, 0, output)
        self.assertEqual(len(games), 2)
        for tags, sans, reason in games:
            self.assertEqual(tags["FEN"], "r4k3r/pppppppppp/10/10/10/10/PPPPPPPPPP/R6RK1 b kq - 1 1")
            self.assertEqual(replay(tags, sans).outcome(), (tags["Result"], reason))
        code, output, games = run_match(["fairymax", fake("xboard")], "--games", "2",
                                        "--tc", "30+0", openings=openings)
        self.assertEqual(code, 2, output)
        self.assertIn("no setboard", output)


class AdjudicationTest(unittest.TestCase):
    def test_only_when_asked_and_when_both_engines_agree(self):
        # Both engines say White is far ahead: a win for White, once asked.
        code, output, games = run_match(
            [fake("uci", white_score=900), fake("xboard", white_score=900)],
            "--games", "2", "--tc", "30+0", "--adjudicate-win", "500:3")
        self.assertEqual(code, 0, output)
        for tags, sans, reason in games:
            self.assertEqual((tags["Result"], tags["Termination"]), ("1-0", "adjudication"))
            self.assertEqual(len(sans), 6)
        # Each engine says it is the one ahead: no agreement, no adjudication.
        code, output, games = run_match(
            [fake("uci", white_score=900), fake("xboard", white_score=-900)],
            "--games", "2", "--tc", "30+0", "--adjudicate-win", "500:3")
        for tags, sans, reason in games:
            self.assertNotEqual(tags["Termination"], "adjudication")
            self.assertEqual(replay(tags, sans).outcome(), (tags["Result"], reason))
        # Quiet scores for long enough give the draw.
        code, output, games = run_match(
            [fake("uci"), fake("xboard")], "--games", "2", "--tc", "30+0",
            "--adjudicate-draw", "20:4:10")
        for tags, sans, reason in games:
            self.assertEqual((tags["Result"], tags["Termination"]), ("1/2-1/2", "adjudication"))
            self.assertEqual(len(sans), 20)


class SprtRunTest(unittest.TestCase):
    def test_stops_when_a_bound_is_crossed(self):
        code, output, games = run_match(
            [fake("xboard"), fake("uci", "illegal")],
            "--games", "400", "--tc", "30+0", "--concurrency", "4",
            "--sprt", "elo0=0,elo1=10,alpha=0.05,beta=0.05")
        self.assertEqual(code, 0, output)
        self.assertIn("H1 accepted", output)
        llrs = [float(x) for x in re.findall(r"^SPRT: LLR (-?[\d.]+)", output, re.M)]
        self.assertGreaterEqual(llrs[-1], 2.944)
        self.assertTrue(all(x < 2.944 for x in llrs[:-1]))
        self.assertLess(len(games), 400)


class UsageTest(unittest.TestCase):
    def test_mistakes_are_told_before_any_game(self):
        cases = [(["fairymax"], "give two engines"),
                 (["cmd=/nonexistent/engine", "fairymax"], "cannot start"),
                 (["fairymax,variant=shogi", "fairymax"], "does not play the variant"),
                 (["fairymax,nodes=100", "fairymax"], "node limit needs UCI")]
        for engines, message in cases:
            with self.subTest(engines=engines):
                code, output, games = run_match(engines, "--tc", "1+0")
                self.assertEqual(code, 2, output)
                self.assertIn(message, output)
                self.assertEqual(games, [])


if __name__ == "__main__":
    unittest.main()
