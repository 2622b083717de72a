#include "console/command_interpreter.h"

#include <cstring>

#include "console/players.h"
#include "console/status_panel.h"
#include "frame/flags.h"
#include "platform/keyboard.h"

void AwaitCommand() {
    flags.quit = 0;
    sideToMove = opponent;
    ShowMoveNumber();
    for (;;) {
        PromptMove();
        char word[kMaxWordLength + 1];
        const InputStatus status = ReadWord(word, sizeof word);
        if (status == InputStatus::kEndOfInput) {
            flags.quit = 1;
            return;
        }
        if (status != InputStatus::kOk) continue;
        if (std::strcmp(word, "quit") == 0 || std::strcmp(word, "exit") == 0) {
            flags.quit = 1;
            return;
        }
    }
}
