#include "search/trans_table.h"

TableEntry (*transTable)[kTableHalf] = nullptr;
