#include "console/players.h"

Side computer = kBlack;
Side opponent = kWhite;
Side sideToMove = kWhite;
Side firstMover = kWhite;

Side GameSideToMove() {
    return pos.gameLength % 2 == 0 ? firstMover : opposite[firstMover];
}
