// The standard output stream as a plain byte stream, for reports that are
// not part of the game's screen (the transposition file's report). Unlike the
// console, it leaves line feeds as they are.
#pragma once

void WriteStandardOutput(const char* text);
