// The standard error stream. The program writes only its usage line there.
#pragma once

void WriteStandardError(const char* text);
