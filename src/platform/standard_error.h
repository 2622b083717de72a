// SPDX-License-Identifier: GPL-3.0-or-later
// The standard error stream. The program writes only its usage line there.
#pragma once

void WriteStandardError(const char* text);
