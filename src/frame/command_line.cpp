#include "frame/command_line.h"

#include <cstdlib>

#include "platform/standard_error.h"

int16_t ParseIntegerLiteral(const char* text) {
    // strtoll with base 0 reads exactly this notation; the value is then cut
    // to 16 bits as the settings hold it.
    const long long value = std::strtoll(text, nullptr, 0);
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned long long>(value)));
}

CommandLine ReadCommandLine(int argc, char** argv) {
    CommandLine line;
    int i = 1;
    while (i < argc && (argv[i][0] == '-' || argv[i][0] == '+')) {
        const bool minus = argv[i][0] == '-';
        switch (argv[i][1]) {
            case 'a':
                line.easy = minus ? 0 : 1;
                break;
            case 'h':
                line.hash = minus ? 0 : 1;
                break;
            case 't':
                line.maintainFile = true;
                return line;
            case 'x':
                line.xGiven = true;
                line.xValue = ParseIntegerLiteral(argv[i] + 2);
                break;
            default:
                WriteStandardError(kUsageLine);
                break;
        }
        ++i;
    }
    const int left = argc - i;
    line.numberCount = left;
    if (left == 1 || left == 2) {
        for (int n = 0; n < left; ++n) line.numbers[n] = ParseIntegerLiteral(argv[i + n]);
    }
    return line;
}
