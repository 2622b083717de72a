#include "console/players.h"

Side computer = kBlack;
Side opponent = kWhite;
Side sideToMove = kWhite;
