// SPDX-License-Identifier: GPL-3.0-or-later
#include "frame/program.h"

// Hands the arguments to RunProgram, whose result becomes the exit status.
int main(int argc, char** argv) {
    return RunProgram(argc, argv);
}
