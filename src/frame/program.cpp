#include "frame/program.h"

#include "board/move_tables.h"
#include "frame/tables.h"

int RunProgram(int, char**) {
    if (!AllocateTables()) return 1;
    InitDistanceTables();
    BuildMoveTables();
    return 0;
}
