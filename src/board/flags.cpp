// SPDX-License-Identifier: GPL-3.0-or-later
#include "board/flags.h"

Flags flags;
