#include "search/driver.h"

int16_t iterationDepth = 0;
int32_t nodeCount = 0;
Move hintMove = 0;
