#include "program_state.h"

#include <cstdlib>
#include <cstring>

#include "board/board_model.h"
#include "board/move_tables.h"
#include "frame/flags.h"
#include "frame/tables.h"

void ResetProgramState() {
    static bool tablesReady = false;
    if (!tablesReady) {
        if (!AllocateTables()) std::abort();
        InitDistanceTables();
        BuildMoveTables();
        tablesReady = true;
    }
    pos = Position{};
    flags = Flags{};
    std::memset(gameRecord, 0, sizeof(GameRecord) * kGameRecordSize);
    std::memset(moveBuffer, 0, sizeof(MoveNode) * kMoveBufferSize);
    std::memset(plyStart, 0, sizeof plyStart);
}
