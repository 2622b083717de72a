// INTERIM definitions of operations the console calls before their owners'
// code has landed on this branch; each group below is to be deleted as its
// owner's code is merged.

#include "search/trans_table.h"

// --- the transposition table ---
int16_t probeLimit = 6;

void ClearTransTable() {}
