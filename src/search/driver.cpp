#include "search/driver.h"

// iterationDepth is defined with the evaluation, which reads it from below.
int32_t nodeCount = 0;
Move hintMove = 0;
