# SPDX-License-Identifier: GPL-3.0-or-later
"""The rules of the 10x8 game for the match tool: positions, legal moves,
game ends, and the two notations it needs (coordinates for the engines, SAN
for the PGN files).

Letters are XBoard's throughout: A is the cardinal (bishop + knight), C the
marshal (rook + knight); upper case is White. The tool has its own rules so
that it can judge every move an engine makes without trusting either engine.

Squares are numbered rank * 10 + file, a1 = 0, j1 = 9, a8 = 70.
"""

FILES = "abcdefghij"
WIDTH = 10
HEIGHT = 8
START_FEN = "rnbaqkcbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBAQKCBNR w KQkq - 0 1"
PROMOTIONS = "qcarbn"  # best first: the order a bare promotion is tried in
EMPTY = "."


def square(file, rank):
    return rank * WIDTH + file


def square_name(sq):
    return FILES[sq % WIDTH] + str(sq // WIDTH + 1)


def parse_square(text):
    if len(text) != 2 or text[0] not in FILES or text[1] not in "12345678":
        return None
    return square(FILES.index(text[0]), int(text[1]) - 1)


def _targets(steps):
    table = []
    for sq in range(WIDTH * HEIGHT):
        f, r = sq % WIDTH, sq // WIDTH
        table.append([square(f + df, r + dr) for df, dr in steps
                      if 0 <= f + df < WIDTH and 0 <= r + dr < HEIGHT])
    return table


def _rays(directions):
    table = []
    for sq in range(WIDTH * HEIGHT):
        f, r = sq % WIDTH, sq // WIDTH
        rays = []
        for df, dr in directions:
            ray = []
            nf, nr = f + df, r + dr
            while 0 <= nf < WIDTH and 0 <= nr < HEIGHT:
                ray.append(square(nf, nr))
                nf, nr = nf + df, nr + dr
            rays.append(ray)
        table.append(rays)
    return table


KNIGHT = _targets([(1, 2), (2, 1), (2, -1), (1, -2), (-1, -2), (-2, -1), (-2, 1), (-1, 2)])
KING = _targets([(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)])
ORTHOGONAL = _rays([(1, 0), (-1, 0), (0, 1), (0, -1)])
DIAGONAL = _rays([(1, 1), (1, -1), (-1, 1), (-1, -1)])

LEAPS = {"n": True, "a": True, "c": True}
SLIDES = {"b": (DIAGONAL,), "r": (ORTHOGONAL,), "q": (ORTHOGONAL, DIAGONAL),
          "a": (DIAGONAL,), "c": (ORTHOGONAL,)}

# Castling: right letter -> (king from, king to, rook from, rook to), White's
# squares; Black's are the same files on rank 8.
CASTLING = {"K": (5, 8, 9, 7), "Q": (5, 2, 0, 3)}


class Move:
    """A move: from and to squares, the promotion letter (lower case) or
    None, and how it was made (for notation and making)."""
    __slots__ = ("frm", "to", "promo", "castle", "ep", "double")

    def __init__(self, frm, to, promo=None, castle=None, ep=False, double=False):
        self.frm = frm
        self.to = to
        self.promo = promo
        self.castle = castle  # "K" or "Q" for castling
        self.ep = ep
        self.double = double

    def coord(self):
        """The move as XBoard and UCI engines write it: e2e4, f1i1, a7a8c."""
        return square_name(self.frm) + square_name(self.to) + (self.promo or "")

    def __eq__(self, other):
        return (isinstance(other, Move) and self.frm == other.frm and self.to == other.to and
                self.promo == other.promo)

    def __hash__(self):
        return hash((self.frm, self.to, self.promo))

    def __repr__(self):
        return "Move(%s)" % self.coord()


class FenError(ValueError):
    pass


def _white(piece):
    return piece.isupper()


class Position:
    __slots__ = ("board", "white", "castling", "ep", "halfmove", "fullmove")

    def __init__(self, board, white, castling, ep, halfmove, fullmove):
        self.board = board        # list of 80 letters or EMPTY
        self.white = white        # True when White is to move
        self.castling = castling  # string, a subset of "KQkq"
        self.ep = ep              # the square a pawn skipped last move, or None
        self.halfmove = halfmove
        self.fullmove = fullmove

    # ---- FEN ----

    @classmethod
    def from_fen(cls, fen):
        fields = fen.split()
        if len(fields) < 2:
            raise FenError("a FEN needs at least the placement and the side to move")
        rows = fields[0].split("/")
        if len(rows) != HEIGHT:
            raise FenError("the placement must have %d ranks" % HEIGHT)
        board = [EMPTY] * (WIDTH * HEIGHT)
        for i, row in enumerate(rows):
            rank = HEIGHT - 1 - i
            f = 0
            digits = ""
            for ch in row + " ":
                if ch.isdigit():
                    digits += ch
                    continue
                if digits:
                    f += int(digits)
                    digits = ""
                if ch == " ":
                    break
                if ch.lower() not in "pnbrqkac" or f >= WIDTH:
                    raise FenError("bad rank %r" % row)
                board[square(f, rank)] = ch
                f += 1
            if f != WIDTH:
                raise FenError("rank %r does not have %d files" % (row, WIDTH))
        if fields[1] not in ("w", "b"):
            raise FenError("the side to move must be w or b")
        castling = fields[2] if len(fields) > 2 else "-"
        castling = "".join(c for c in "KQkq" if c in castling)
        # Rights without their king and rook in place are dropped.
        kept = ""
        for right in castling:
            kf, _, rf, _ = CASTLING[right.upper()]
            rank = 0 if right.isupper() else 7
            king, rook = ("K", "R") if right.isupper() else ("k", "r")
            if board[square(kf, rank)] == king and board[square(rf, rank)] == rook:
                kept += right
        ep = None
        if len(fields) > 3 and fields[3] != "-":
            ep = parse_square(fields[3])
            if ep is None:
                raise FenError("bad en passant square %r" % fields[3])
        try:
            halfmove = int(fields[4]) if len(fields) > 4 else 0
            fullmove = int(fields[5]) if len(fields) > 5 else 1
        except ValueError:
            raise FenError("bad move counters")
        pos = cls(board, fields[1] == "w", kept, ep, halfmove, max(1, fullmove))
        if sum(1 for p in board if p == "K") != 1 or sum(1 for p in board if p == "k") != 1:
            raise FenError("each side needs exactly one king")
        if pos.attacked(pos.king(not pos.white), pos.white):
            raise FenError("the side not to move is in check")
        return pos

    def placement(self):
        rows = []
        for rank in range(HEIGHT - 1, -1, -1):
            row = ""
            gap = 0
            for f in range(WIDTH):
                p = self.board[square(f, rank)]
                if p == EMPTY:
                    gap += 1
                    continue
                if gap:
                    row += str(gap)
                    gap = 0
                row += p
            if gap:
                row += str(gap)
            rows.append(row)
        return "/".join(rows)

    def fen(self):
        return "%s %s %s %s %d %d" % (
            self.placement(), "w" if self.white else "b", self.castling or "-",
            square_name(self.ep) if self.ep is not None else "-", self.halfmove, self.fullmove)

    def key(self):
        """What makes two positions the same for repetition: the men, the side
        to move, the castling rights, and an en passant capture only when one
        can really be made."""
        ep = None
        if self.ep is not None and any(m.ep for m in self.legal_moves()):
            ep = self.ep
        return (tuple(self.board), self.white, self.castling, ep)

    # ---- Attacks ----

    def king(self, white):
        target = "K" if white else "k"
        return self.board.index(target)

    def attacked(self, sq, by_white):
        """Is sq attacked by the men of the side by_white?"""
        b = self.board
        if by_white:
            knightlike, king, pawn = "NAC", "K", "P"
            straight, diagonal = "RQC", "BQA"
        else:
            knightlike, king, pawn = "nac", "k", "p"
            straight, diagonal = "rqc", "bqa"
        for t in KNIGHT[sq]:
            if b[t] in knightlike:
                return True
        for t in KING[sq]:
            if b[t] == king:
                return True
        f, r = sq % WIDTH, sq // WIDTH
        pr = r - 1 if by_white else r + 1
        if 0 <= pr < HEIGHT:
            for pf in (f - 1, f + 1):
                if 0 <= pf < WIDTH and b[square(pf, pr)] == pawn:
                    return True
        for ray in ORTHOGONAL[sq]:
            for t in ray:
                if b[t] != EMPTY:
                    if b[t] in straight:
                        return True
                    break
        for ray in DIAGONAL[sq]:
            for t in ray:
                if b[t] != EMPTY:
                    if b[t] in diagonal:
                        return True
                    break
        return False

    def in_check(self):
        return self.attacked(self.king(self.white), not self.white)

    # ---- Moves ----

    def pseudo_moves(self):
        b = self.board
        white = self.white
        moves = []
        for sq in range(WIDTH * HEIGHT):
            p = b[sq]
            if p == EMPTY or _white(p) != white:
                continue
            kind = p.lower()
            if kind == "p":
                self._pawn_moves(sq, moves)
                continue
            if kind in LEAPS:
                for t in KNIGHT[sq]:
                    q = b[t]
                    if q == EMPTY or _white(q) != white:
                        moves.append(Move(sq, t))
            if kind == "k":
                for t in KING[sq]:
                    q = b[t]
                    if q == EMPTY or _white(q) != white:
                        moves.append(Move(sq, t))
                self._castling_moves(moves)
            for table in SLIDES.get(kind, ()):
                for ray in table[sq]:
                    for t in ray:
                        q = b[t]
                        if q == EMPTY:
                            moves.append(Move(sq, t))
                            continue
                        if _white(q) != white:
                            moves.append(Move(sq, t))
                        break
        return moves

    def _pawn_moves(self, sq, moves):
        b = self.board
        white = self.white
        f, r = sq % WIDTH, sq // WIDTH
        step = 1 if white else -1
        last = HEIGHT - 1 if white else 0
        start = 1 if white else HEIGHT - 2
        nr = r + step

        def add(to, **kw):
            if to // WIDTH == last:
                for promo in PROMOTIONS:
                    moves.append(Move(sq, to, promo))
            else:
                moves.append(Move(sq, to, **kw))

        ahead = square(f, nr)
        if b[ahead] == EMPTY:
            add(ahead)
            if r == start and b[square(f, nr + step)] == EMPTY:
                moves.append(Move(sq, square(f, nr + step), double=True))
        for nf in (f - 1, f + 1):
            if not 0 <= nf < WIDTH:
                continue
            t = square(nf, nr)
            q = b[t]
            if q != EMPTY and _white(q) != white:
                add(t)
            elif t == self.ep and q == EMPTY:
                moves.append(Move(sq, t, ep=True))

    def _castling_moves(self, moves):
        b = self.board
        rank = 0 if self.white else HEIGHT - 1
        king = "K" if self.white else "k"
        rook = "R" if self.white else "r"
        for right in ("K", "Q"):
            letter = right if self.white else right.lower()
            if letter not in self.castling:
                continue
            kf, kt, rf, rt = CASTLING[right]
            ksq, ktsq, rsq = square(kf, rank), square(kt, rank), square(rf, rank)
            if b[ksq] != king or b[rsq] != rook:
                continue
            lo, hi = min(kf, rf), max(kf, rf)
            if any(b[square(x, rank)] != EMPTY for x in range(lo + 1, hi)):
                continue
            # The king may not leave, cross or land on an attacked square.
            path = range(kf, kt + 1) if kt > kf else range(kt, kf + 1)
            if any(self.attacked(square(x, rank), not self.white) for x in path):
                continue
            moves.append(Move(ksq, ktsq, castle=right))

    def make(self, move):
        """The position after move (which must be at least pseudo-legal)."""
        b = self.board[:]
        p = b[move.frm]
        captured = b[move.to]
        b[move.to] = p
        b[move.frm] = EMPTY
        white = self.white
        rank = 0 if white else HEIGHT - 1
        if move.castle:
            _, _, rf, rt = CASTLING[move.castle]
            b[square(rt, rank)] = b[square(rf, rank)]
            b[square(rf, rank)] = EMPTY
            b[move.to] = p
        if move.ep:
            b[move.to - WIDTH if white else move.to + WIDTH] = EMPTY
        if move.promo:
            b[move.to] = move.promo.upper() if white else move.promo
        castling = self.castling
        if castling:
            for sq in (move.frm, move.to):
                if sq == square(5, 0):
                    castling = castling.replace("K", "").replace("Q", "")
                elif sq == square(5, 7):
                    castling = castling.replace("k", "").replace("q", "")
                elif sq == square(9, 0):
                    castling = castling.replace("K", "")
                elif sq == square(0, 0):
                    castling = castling.replace("Q", "")
                elif sq == square(9, 7):
                    castling = castling.replace("k", "")
                elif sq == square(0, 7):
                    castling = castling.replace("q", "")
        ep = None
        if move.double:
            ep = (move.frm + move.to) // 2
        reset = p.lower() == "p" or captured != EMPTY
        return Position(b, not white, castling, ep, 0 if reset else self.halfmove + 1,
                        self.fullmove + (0 if white else 1))

    def legal_moves(self):
        legal = []
        for move in self.pseudo_moves():
            after = self.make(move)
            if not after.attacked(after.king(self.white), after.white):
                legal.append(move)
        return legal

    def perft(self, depth):
        moves = self.legal_moves()
        if depth <= 1:
            return len(moves) if depth == 1 else 1
        return sum(self.make(m).perft(depth - 1) for m in moves)

    # ---- Reading engines' moves ----

    def parse_move(self, text):
        """The legal move that text names, or None. Coordinates (e2e4, a7a8c,
        a7a8=C), castling as the king's move (f1i1), as the king taking its
        own rook (f1j1) or as O-O / O-O-O, and SAN are all understood."""
        text = text.strip()
        legal = self.legal_moves()
        word = text.rstrip("+#!?")
        castle = {"O-O": "K", "0-0": "K", "O-O-O": "Q", "0-0-0": "Q"}.get(word)
        if castle:
            for m in legal:
                if m.castle == castle:
                    return m
            return None
        low = word.replace("=", "")
        if len(low) in (4, 5):
            frm = parse_square(low[0:2])
            to = parse_square(low[2:4])
            promo = low[4:].lower() or None
            if frm is not None and to is not None and (promo is None or promo in PROMOTIONS):
                for m in legal:
                    if m.frm == frm and m.to == to and m.promo == promo:
                        return m
                # The king onto its own rook names castling.
                for m in legal:
                    if m.castle and m.frm == frm and promo is None:
                        _, _, rf, _ = CASTLING[m.castle]
                        if to == square(rf, frm // WIDTH):
                            return m
                return None
        for m in legal:
            if self.san(m, legal).rstrip("+#") == word:
                return m
        return None

    # ---- SAN ----

    def san(self, move, legal=None):
        if move.castle:
            text = "O-O" if move.castle == "K" else "O-O-O"
        else:
            p = self.board[move.frm].upper()
            capture = self.board[move.to] != EMPTY or move.ep
            if p == "P":
                text = (square_name(move.frm)[0] + "x" if capture else "") + square_name(move.to)
                if move.promo:
                    text += "=" + move.promo.upper()
            else:
                if legal is None:
                    legal = self.legal_moves()
                rivals = [m for m in legal if m.to == move.to and m.frm != move.frm and
                          self.board[m.frm] == self.board[move.frm]]
                qual = ""
                if rivals:
                    name = square_name(move.frm)
                    if all(m.frm % WIDTH != move.frm % WIDTH for m in rivals):
                        qual = name[0]
                    elif all(m.frm // WIDTH != move.frm // WIDTH for m in rivals):
                        qual = name[1]
                    else:
                        qual = name
                text = p + qual + ("x" if capture else "") + square_name(move.to)
        after = self.make(move)
        if after.in_check():
            text += "#" if not after.legal_moves() else "+"
        return text

    # ---- Material ----

    def cannot_mate(self):
        """True when neither side can ever mate: bare kings, a king and one
        knight or bishop against a bare king, or only bishops that all stand
        on squares of one colour."""
        others = [(sq, p) for sq, p in enumerate(self.board) if p != EMPTY and p.lower() != "k"]
        if not others:
            return True
        if any(p.lower() not in "nb" for _, p in others):
            return False
        if len(others) == 1:
            return True
        if all(p.lower() == "b" for _, p in others):
            colours = {(sq % WIDTH + sq // WIDTH) % 2 for sq, _ in others}
            return len(colours) == 1
        return False


class Game:
    """A game from a starting position: the moves so far, the positions
    seen (for repetition), and its end by the rules."""

    def __init__(self, fen=START_FEN):
        self.start = Position.from_fen(fen)
        self.position = self.start
        self.moves = []
        self.sans = []
        self.keys = {self.start.key(): 1}

    def play(self, move):
        legal = self.position.legal_moves()
        self.sans.append(self.position.san(move, legal))
        self.moves.append(move)
        self.position = self.position.make(move)
        k = self.position.key()
        self.keys[k] = self.keys.get(k, 0) + 1

    def outcome(self):
        """(result, reason) when the rules end the game, else None. Mate and
        stalemate come before the fifty-move rule, as a mate on the hundredth
        quiet ply still counts."""
        pos = self.position
        if not pos.legal_moves():
            if pos.in_check():
                return ("0-1", "Black mates") if pos.white else ("1-0", "White mates")
            return "1/2-1/2", "Stalemate"
        if self.keys.get(pos.key(), 0) >= 3:
            return "1/2-1/2", "Draw by repetition"
        if pos.halfmove >= 100:
            return "1/2-1/2", "Draw by fifty-move rule"
        if pos.cannot_mate():
            return "1/2-1/2", "Draw by insufficient material"
        return None


def from_program_letters(fen):
    """The program's own letters (C cardinal, M marshal) in XBoard's (A, C)."""
    placement, _, rest = fen.partition(" ")
    table = str.maketrans({"C": "A", "c": "a", "M": "C", "m": "c"})
    return placement.translate(table) + (" " + rest if rest else "")
