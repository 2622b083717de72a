// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/front_end.h"

// Holds the time and side state that search and front end share; the installer keeps only a
// pointer, so the record must stay alive.
int32_t moveElapsed = 0;
int32_t moveBudget = 0;
int32_t budgetExtension = 0;
int32_t ponderCredit = 0;
int32_t nextClockCheck = 0;

Side computer = kBlack;
Side sideToMove = kWhite;

void InstallFrontEnd(const FrontEnd* installed) {
    frontEnd = installed;
}
