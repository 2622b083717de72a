// SPDX-License-Identifier: GPL-3.0-or-later
// The fixed positions of the search's signature (varnochess-bench): opening,
// middle game and ending positions, with the compound men in play. A search
// of fixed depth over them always visits the same number of nodes, so the
// count changes only when the search's behaviour does.
#pragma once

inline constexpr const char* kSignaturePositions[] = {
    "rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1",
    "r1bcqkmb1r/pppp1ppppp/2n4n2/4p5/4P5/2N4N2/PPPP1PPPPP/R1BCQKMB1R w KQkq - 0 1",
    "r2ck1m2r/ppp2ppbpp/2nbpn4/3p6/3P1B4/2N1PN4/PPP1CPPPPP/R3KBM2R b - - 0 1",
    "r3k4r/ppp1mppppp/2n7/3c6/10/2N2C4/PPPM1PPPPP/R3K4R w - - 0 1",
    "10/5k4/3p6/2pP6/2P3K3/10/10/10 w - - 0 1",
    "6k3/pp3ppp2/2p7/10/3M6/10/PP3PPP2/3c2K3 b - - 0 1",
};
