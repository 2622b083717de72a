#include "console/players.h"

Side opponent = kWhite;
