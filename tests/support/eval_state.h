// SPDX-License-Identifier: GPL-3.0-or-later
// Puts the evaluation's state back to what the program has at start-up.
#pragma once

void ResetEvalState();
