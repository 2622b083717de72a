#include "board/flags.h"

Flags flags;
