// SPDX-License-Identifier: GPL-3.0-or-later
#include "protocol/time_manager.h"

#include <algorithm>

#include "search/driver.h"

namespace {

// Per move, for the reading and writing of the move on both sides.
constexpr int16_t kMoveOverheadMs = 20;

// Digits only, at least one, into `value`; false otherwise or when too large.
bool ReadWhole(const std::string& text, std::size_t from, std::size_t to, int64_t& value) {
    if (from >= to || to - from > 9) return false;
    value = 0;
    for (std::size_t i = from; i < to; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = 10 * value + (text[i] - '0');
    }
    return true;
}

int32_t Clamp32(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, 1, 2000000000));
}

}  // namespace

MoveAllowance AllowanceFor(const TimeControl& control, int64_t clockMs, int32_t movesLeft) {
    if (control.perMoveMs > 0) {
        const int64_t limit = std::max<int64_t>(control.perMoveMs - kFlagReserveMs, 10);
        return {Clamp32(limit), Clamp32(limit)};
    }
    int64_t budget;
    int64_t cap;
    if (control.movesPerPeriod > 0) {
        const int32_t m = std::max<int32_t>(movesLeft, 1);
        const int16_t mps = static_cast<int16_t>(std::min<int32_t>(control.movesPerPeriod, 9999));
        // The program's own rule gives the time the move should take. The
        // search starts no iteration past half its budget, so it is handed
        // twice that.
        budget = 2 * static_cast<int64_t>(ControlMoveBudget(
                         static_cast<int16_t>(std::min<int32_t>(m, 9999)), Clamp32(clockMs),
                         kMoveOverheadMs, mps));
        cap = m > 1 ? (clockMs - kFlagReserveMs) / 3 : clockMs - kFlagReserveMs;
    } else {
        budget = clockMs / 20 + control.incrementMs * 9 / 10;
        cap = clockMs / 3;
    }
    cap = std::min({cap, 4 * budget, clockMs - kFlagReserveMs});
    cap = std::max<int64_t>(cap, 10);
    budget = std::min(std::max<int64_t>(budget, 1), cap);
    return {Clamp32(budget), Clamp32(cap)};
}

bool ReadSeconds(const std::string& text, int64_t& ms) {
    const std::size_t point = text.find('.');
    int64_t whole = 0;
    if (point == std::string::npos) {
        if (!ReadWhole(text, 0, text.size(), whole)) return false;
        ms = whole * 1000;
        return true;
    }
    if (point > 0 && !ReadWhole(text, 0, point, whole)) return false;
    int64_t fraction = 0;
    int64_t scale = 1000;
    const std::size_t end = std::min(text.size(), point + 4);
    for (std::size_t i = point + 1; i < end; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        scale /= 10;
        fraction += (text[i] - '0') * scale;
    }
    for (std::size_t i = end; i < text.size(); ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    if (point == 0 && text.size() == 1) return false;
    ms = whole * 1000 + fraction;
    return true;
}

bool ReadLevel(const std::string& moves, const std::string& base, const std::string& increment,
               TimeControl& control) {
    int64_t mps = 0;
    if (!ReadWhole(moves, 0, moves.size(), mps) || mps > 9999) return false;
    // Minutes, or minutes:seconds; what follows them (a later protocol may
    // append the next period's time, as in "25+5") is not read.
    int64_t minutes = 0;
    int64_t seconds = 0;
    auto digitsEnd = [&base](std::size_t from) {
        while (from < base.size() && base[from] >= '0' && base[from] <= '9') ++from;
        return from;
    };
    const std::size_t minutesEnd = digitsEnd(0);
    if (!ReadWhole(base, 0, minutesEnd, minutes)) return false;
    if (minutesEnd < base.size() && base[minutesEnd] == ':' &&
        !ReadWhole(base, minutesEnd + 1, digitsEnd(minutesEnd + 1), seconds)) {
        return false;
    }
    int64_t incrementMs = 0;
    if (!ReadSeconds(increment, incrementMs)) return false;
    const int64_t periodMs = (minutes * 60 + seconds) * 1000;
    if (periodMs <= 0 && incrementMs <= 0) return false;
    control.movesPerPeriod = static_cast<int32_t>(mps);
    control.periodMs = periodMs;
    control.incrementMs = incrementMs;
    control.perMoveMs = 0;
    return true;
}
