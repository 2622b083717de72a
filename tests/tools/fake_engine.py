#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A stand-in engine for the match tool's tests, speaking the xboard protocol
or UCI, that plays legal moves until its fault (given on the command line)
is due:

  fake_engine.py xboard|uci FAULT [AFTER [WHITE_SCORE]]

FAULT is "none" (random legal moves), "illegal" (a move onto its own king's
square), "crash" (exits), "hang" (stops answering), "resign", "claim" (of a
draw, in xboard), or "reject"
(xboard: calls the opponent's move illegal), or "slowN" (thinks N ms a
move, and never fails); it comes on the engine's
AFTER-th move (default 1), or for "reject" on the move it is told after
its (AFTER-1)-th. Each move comes with a score of
WHITE_SCORE centipawns for White (default 12), told from the side to move.
"""

import os
import random
import sys
import time

sys.dont_write_bytecode = True  # keeps the source tree clean
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import varno_rules as rules  # noqa: E402


def main():
    proto, fault = sys.argv[1], sys.argv[2]
    after = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    white_score = int(sys.argv[4]) if len(sys.argv) > 4 else 12
    rng = random.Random(7)
    game = rules.Game()
    made = 0
    forced = True

    def out(line):
        sys.stdout.write(line + "\n")
        sys.stdout.flush()

    def score():
        return white_score if game.position.white else -white_score

    def choose():
        nonlocal made
        made += 1
        if fault.startswith("slow"):
            time.sleep(int(fault[4:]) / 1000.0)
        if made >= after and fault != "none":
            if fault == "crash":
                sys.exit(3)
            if fault == "hang":
                return None
            if fault in ("resign", "claim"):
                return fault
            if fault == "illegal":
                king = game.position.king(game.position.white)
                return rules.square_name(king) + rules.square_name(king)
        move = rng.choice(game.position.legal_moves())
        return move.coord()

    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        if cmd == "quit":
            return
        if proto == "uci":
            if cmd == "uci":
                out("id name Fake")
                out("option name UCI_Variant type combo default varno var varno")
                out("uciok")
            elif cmd == "isready":
                out("readyok")
            elif cmd == "position":
                # The moves since the last position only, when it goes on from it.
                fen = " ".join(words[2:8])
                moves = words[words.index("moves") + 1:] if "moves" in words else []
                seen = [m.coord() for m in game.moves]
                if game.start.fen() != fen or moves[:len(seen)] != seen:
                    game = rules.Game(fen)
                    seen = []
                for text in moves[len(seen):]:
                    game.play(game.position.parse_move(text))
            elif cmd == "go":
                move = choose()
                if move is not None:
                    out("info depth 1 score cp %d nodes 1" % score())
                    out("bestmove " + move)
            continue
        if cmd == "protover":
            out('feature myname="Fake" usermove=1 setboard=1 ping=1 variants="varno" done=1')
        elif cmd == "ping":
            out("pong " + " ".join(words[1:]))
        elif cmd == "new":
            game = rules.Game()
            forced = False
        elif cmd == "setboard":
            game = rules.Game(" ".join(words[1:]))
        elif cmd == "force":
            forced = True
        elif cmd in ("usermove", "go"):
            if cmd == "usermove":
                if fault == "reject" and made > 0 and made >= after - 1:
                    out("Illegal move: " + words[1])
                    continue
                game.play(game.position.parse_move(words[1]))
            else:
                forced = False
            if forced:
                continue
            move = choose()
            if move == "resign":
                out("resign")
            elif move == "claim":
                out("1/2-1/2 {a draw, it says}")
            elif move is not None:
                out("1 %d 0 1 %s" % (score(), move))
                out("move " + move)
                parsed = game.position.parse_move(move)
                if parsed is not None:
                    game.play(parsed)


if __name__ == "__main__":
    main()
