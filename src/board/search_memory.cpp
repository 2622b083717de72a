#include "board/search_memory.h"

uint8_t* history = nullptr;
