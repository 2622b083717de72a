# SPDX-License-Identifier: GPL-3.0-or-later
"""The match tool's own rules: legal-move counts against the independently
counted positions of tests/data, the ends of a game, and the notations."""

import os
import sys
import unittest

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
sys.path.insert(0, os.path.join(ROOT, "tools"))
import varno_rules as rules  # noqa: E402


def perft_cases():
    cases = []
    for name in ("perft.txt", "perft-extra.txt"):
        with open(os.path.join(ROOT, "tests", "data", name)) as f:
            for line in f:
                if line.startswith("#") or not line.strip():
                    continue
                fen, *counts = line.strip().split(";")
                cases.append((rules.from_program_letters(fen), [int(c) for c in counts]))
    return cases


def play(fen, *moves):
    game = rules.Game(fen)
    for text in moves:
        move = game.position.parse_move(text)
        assert move is not None, "%s is not legal in %s" % (text, game.position.fen())
        game.play(move)
    return game


class PerftTest(unittest.TestCase):
    def test_counts_to_depth_three(self):
        cases = perft_cases()
        self.assertGreater(len(cases), 20)
        for fen, counts in cases:
            pos = rules.Position.from_fen(fen)
            for depth in (1, 2, 3):
                with self.subTest(fen=fen, depth=depth):
                    self.assertEqual(pos.perft(depth), counts[depth - 1])


class GameEndTest(unittest.TestCase):
    def test_mate_and_stalemate(self):
        cases = [
            # A rook mates on the back rank; a rook check that can be escaped is not mate.
            ("5k4/10/5K4/10/10/10/10/R9 w - - 0 1", ["a1a8"], ("1-0", "White mates")),
            ("5k4/10/4K5/10/10/10/10/R9 w - - 0 1", ["a1a8"], None),
            # The cardinal mates with a knight's move, the marshal along a file.
            ("k9/2A7/1K8/10/10/10/10/10 b - - 0 1", [], ("1-0", "White mates")),
            ("10/10/10/10/10/6c3/7k2/9K b - - 0 1", ["g3j3"], ("0-1", "Black mates")),
            ("k9/2Q7/1K8/10/10/10/10/10 b - - 0 1", [], ("1/2-1/2", "Stalemate")),
        ]
        for fen, moves, expected in cases:
            with self.subTest(fen=fen, moves=moves):
                self.assertEqual(play(fen, *moves).outcome(), expected)

    def test_threefold_repetition_counts_only_identical_positions(self):
        shuffle = ["b1a3", "b8a6", "a3b1", "a6b8"]
        black_first = ["b8a6", "b1a3", "a6b8", "a3b1"]
        game = play(rules.START_FEN, *shuffle)
        self.assertIsNone(game.outcome())
        game = play(rules.START_FEN, *(shuffle * 2))
        self.assertEqual(game.outcome(), ("1/2-1/2", "Draw by repetition"))
        # After a double step the en passant square tells the positions apart
        # only when a capture could be made: here none can, so the start of
        # the shuffle repeats the position the double step made.
        game = play(rules.START_FEN, "e2e4", *(black_first * 2))
        self.assertEqual(game.outcome(), ("1/2-1/2", "Draw by repetition"))
        # Castling rights lost on the way make the later positions new ones.
        fen = "r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1"
        game = play(fen, "f1g1", "f8g8", "g1f1", "g8f8", "f1g1", "f8g8", "g1f1", "g8f8")
        self.assertIsNone(game.outcome())
        game = play(fen, "f1g1", "f8g8", "g1f1", "g8f8", "f1g1", "f8g8", "g1f1", "g8f8",
                    "f1g1", "f8g8", "g1f1", "g8f8")
        self.assertEqual(game.outcome(), ("1/2-1/2", "Draw by repetition"))

    def test_fifty_moves_but_a_mate_on_the_last_ply_stands(self):
        game = play("5k4/10/5K4/10/10/10/10/R9 w - - 99 80", "a1b1")
        self.assertEqual(game.outcome(), ("1/2-1/2", "Draw by fifty-move rule"))
        game = play("5k4/10/5K4/10/10/10/10/R9 w - - 99 80", "a1a8")
        self.assertEqual(game.outcome(), ("1-0", "White mates"))
        game = play("5k4/10/5K4/10/10/10/P9/R9 w - - 99 80", "a2a3")
        self.assertIsNone(game.outcome())

    def test_material_that_cannot_mate(self):
        cases = [
            ("5k4/10/10/10/10/10/10/5K4 w - - 0 1", True),
            ("5k4/10/10/10/10/10/10/4NK4 w - - 0 1", True),
            ("5k4/10/10/10/10/10/10/4BK4 w - - 0 1", True),
            ("5kb3/10/10/10/10/10/10/3B1K4 w - - 0 1", True),   # both on one colour
            ("4bk4/10/10/10/10/10/10/4BK4 w - - 0 1", False),   # opposite colours
            ("5k4/10/10/10/10/10/10/3NNK4 w - - 0 1", False),   # a mate can be helped
            ("4nk4/10/10/10/10/10/10/4NK4 w - - 0 1", False),
            ("5k4/10/10/10/10/10/10/4AK4 w - - 0 1", False),
            ("5k4/10/10/10/10/10/10/4CK4 w - - 0 1", False),
            ("5k4/10/10/10/10/10/p9/5K4 w - - 0 1", False),
        ]
        for fen, dead in cases:
            with self.subTest(fen=fen):
                self.assertEqual(rules.Position.from_fen(fen).cannot_mate(), dead)


class NotationTest(unittest.TestCase):
    def test_castling_in_every_spelling_an_engine_uses(self):
        fen = "r4k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1"
        pos = rules.Position.from_fen(fen)
        for text, rook_to, king_to in (("f1i1", "h1", "i1"), ("f1j1", "h1", "i1"),
                                       ("O-O", "h1", "i1"), ("f1c1", "d1", "c1"),
                                       ("f1a1", "d1", "c1"), ("O-O-O", "d1", "c1")):
            with self.subTest(text=text):
                move = pos.parse_move(text)
                self.assertIsNotNone(move)
                after = pos.make(move)
                self.assertEqual(after.board[rules.parse_square(king_to)], "K")
                self.assertEqual(after.board[rules.parse_square(rook_to)], "R")
                self.assertEqual(after.board[rules.parse_square("f1")], ".")
                self.assertEqual(after.castling, "kq")

    def test_castling_only_where_the_king_passes_safely(self):
        cases = [
            # (FEN, O-O legal, O-O-O legal)
            ("r4k2r1/10/10/10/10/10/10/R4K3R w KQq - 0 1", False, True),   # h1 crossed under fire
            ("r1r2k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1", True, False),  # c1, where it lands
            ("rr3k3r/10/10/10/10/10/10/R4K3R w KQkq - 0 1", True, True),    # only the rook crosses b1
            ("r4r2k1/10/10/10/10/10/10/R4K3R w KQ - 0 1", False, False),    # in check
            ("r4k3r/10/10/10/10/10/10/R3BK3R w KQkq - 0 1", True, False),   # a man between
            ("r4k3r/10/10/10/10/10/10/R4K3R w Kkq - 0 1", True, False),     # the right is gone
        ]
        for fen, short, long in cases:
            pos = rules.Position.from_fen(fen)
            with self.subTest(fen=fen):
                self.assertEqual(pos.parse_move("O-O") is not None, short)
                self.assertEqual(pos.parse_move("O-O-O") is not None, long)
                castles = {m.castle for m in pos.legal_moves() if m.castle}
                self.assertEqual(castles, {c for c, ok in (("K", short), ("Q", long)) if ok})

    def test_promotions_to_all_six_and_bad_moves(self):
        pos = rules.Position.from_fen("5k4/P9/10/10/10/10/10/5K4 w - - 0 1")
        for letter in "qcarbn":
            with self.subTest(letter=letter):
                move = pos.parse_move("a7a8" + letter)
                self.assertEqual(pos.make(move).board[rules.parse_square("a8")], letter.upper())
        self.assertEqual(pos.san(pos.parse_move("a7a8a")), "a8=A")
        self.assertEqual(pos.parse_move("a8=C"), pos.parse_move("a7a8c"))
        for bad in ("a7a8", "a7a8k", "a7a8p", "a7b8q", "f1f1", "k1k2", "e2e4", "", "Nf3"):
            with self.subTest(bad=bad):
                self.assertIsNone(pos.parse_move(bad))

    def test_san_names_each_move_once_and_reads_back(self):
        fens = [rules.START_FEN] + [fen for fen, _ in perft_cases()]
        for fen in fens:
            pos = rules.Position.from_fen(fen)
            legal = pos.legal_moves()
            sans = [pos.san(m, legal) for m in legal]
            with self.subTest(fen=fen):
                self.assertEqual(len(set(sans)), len(sans))
                for move, san in zip(legal, sans):
                    self.assertEqual(pos.parse_move(san), move)
                    self.assertEqual(pos.parse_move(move.coord()), move)

    def test_san_marks_and_disambiguation(self):
        pos = rules.Position.from_fen("5k4/10/5K4/10/10/10/10/R8R w - - 0 1")
        self.assertEqual(pos.san(pos.parse_move("a1a8")), "Ra8#")
        self.assertEqual(pos.san(pos.parse_move("j1j7")), "Rj7")
        self.assertEqual(pos.san(pos.parse_move("a1e1")), "Rae1")
        pos = rules.Position.from_fen("5k4/10/10/10/N9/10/N9/5K4 w - - 0 1")
        self.assertEqual(pos.san(pos.parse_move("a2c3")), "N2c3")
        pos = rules.Position.from_fen("5k4/10/10/10/A1A7/10/A9/5K4 w - - 0 1")
        self.assertEqual(pos.san(pos.parse_move("a4b3")), "Aa4b3")
        self.assertEqual(pos.san(pos.parse_move("a4b6")), "Aab6")
        self.assertEqual(pos.san(pos.parse_move("c4d6")), "Ad6+")
        pos = rules.Position.from_fen("5k4/10/10/3pP5/10/10/10/5K4 w - d6 0 1")
        self.assertEqual(pos.san(pos.parse_move("e5d6")), "exd6")
        self.assertEqual(pos.make(pos.parse_move("e5d6")).board[rules.parse_square("d5")], ".")

    def test_fen_round_trip_and_errors(self):
        for fen, _ in perft_cases():
            with self.subTest(fen=fen):
                self.assertEqual(rules.Position.from_fen(fen).fen(), fen)
        for bad in ("", "rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP w KQkq - 0 1",
                    "rnbaqkcbnr/pppppppppp/11/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1",
                    "rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQXCBNR w KQkq - 0 1",
                    "5k4/10/10/10/10/10/10/10 w - - 0 1",
                    "5k4/5R4/10/10/10/10/10/5K4 w - - 0 1"):
            with self.subTest(bad=bad):
                with self.assertRaises(rules.FenError):
                    rules.Position.from_fen(bad)


if __name__ == "__main__":
    unittest.main()
