#include "board/hash_keys.h"

HashKey (*hashKeys)[kKinds][kSquares] = nullptr;
