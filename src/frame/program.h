// SPDX-License-Identifier: GPL-3.0-or-later
// The program's outermost control: start-up, the main loop and the exit.
#pragma once

// Runs the whole program with the given command line and returns the exit
// status (0, or 1 when a shared table cannot be obtained).
int RunProgram(int argc, char** argv);
