// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/clock.h"

#include <cstdint>
#include <cstdio>

#include "board/flags.h"
#include "console/players.h"
#include "console/status_panel.h"
#include "platform/clock.h"
#include "platform/console_io.h"
#include "platform/keyboard.h"
#include "search/driver.h"

PeriodClock periodClock;
int16_t timeControlOn = 0;
int16_t controlMoves = 0;
int16_t controlMinutes = 0;
int16_t moveOverhead = 0;
int32_t level = 0;
int32_t moveStart = 0;
int32_t lastElapsed = 0;
int32_t nodeRate = 0;

namespace {
constexpr int16_t kClockColumn = 65;
constexpr int16_t kTopRow = 2;
constexpr int16_t kBottomRow = 23;
constexpr int32_t kClockCheckInterval = 50;
constexpr int64_t kMicrosecondsPerSecond = 1000000;

// The move timer's start on the finer clock: the node rate is measured with
// it, so a search shorter than a second still shows its rate.
int64_t moveStartMicroseconds = 0;

// The length of the move that mode 1 measured last, on the finer clock, and
// the part of a second each side has used beyond what its clock was charged:
// a side is charged the whole seconds its moves add up to, however short
// each one was.
int64_t measuredMoveMicroseconds = 0;
int64_t unchargedMicroseconds[2] = {0, 0};

// What each side's clock field shows, to draw it again after the screen
// has been cleared.
char clockField[2][24] = {"", ""};

int16_t ClockRow(Side side) {
    // True for White in the normal view and for Black in the turned one, so the side at the bottom
    // of the board has its clock there too.
    const bool atBottom = (side == kWhite) == !flags.reverse;
    return atBottom ? kBottomRow : kTopRow;
}
}  // namespace

void RedrawClocks() {
    for (Side side : {kWhite, kBlack}) {
        if (clockField[side][0] == '\0') continue;
        PlaceCursor(kClockColumn, ClockRow(side));
        ConsoleWrite(clockField[side]);
    }
}

void ShowClocksLeft() {
    if (!timeControlOn) return;
    for (Side side : {kWhite, kBlack}) {
        const int64_t t = periodClock.secondsLeft[side] > 0 ? periodClock.secondsLeft[side] : 0;
        // 125 seconds show as "2: 5"; the trailing spaces wipe what a longer text left behind.
        std::snprintf(clockField[side], sizeof clockField[side], "%d:%2d   ",
                      static_cast<int>(t / 60), static_cast<int>(t % 60));
    }
    RedrawClocks();
}

void ForgetClocks() {
    clockField[kWhite][0] = clockField[kBlack][0] = '\0';
}

void StartMoveTimer() {
    moveStart = ClockSeconds();
    moveStartMicroseconds = MonotonicMicroseconds();
}

void StartComputersTime() {
    CheckClock(1);
    // CheckClock has just measured the pause into moveElapsed; without this it would count as the
    // computer's time.
    moveElapsed = 0;
}

int32_t RatePerSecond(int32_t count, int64_t microseconds) {
    if (microseconds <= 0) return 0;
    // Widened before multiplying, since 3000 events times 1000000 already exceed 32 bits. 500
    // events in 250000 microseconds give 2000.
    const int64_t rate = static_cast<int64_t>(count) * kMicrosecondsPerSecond / microseconds;
    return rate > INT32_MAX ? INT32_MAX : static_cast<int32_t>(rate);
}

int32_t ClockSeconds() {
    return MonotonicSeconds();
}

void ChargeMove(Side side, int64_t seconds) {
    // Subtracted in 64 bits so that it cannot wrap before it is clamped. A side with 60 seconds
    // left that is charged 75 goes to -15, so overdrawn time stays on record.
    int64_t left = static_cast<int64_t>(periodClock.secondsLeft[side]) - seconds;
    if (left < -kClockSecondsLimit) left = -kClockSecondsLimit;
    if (left > kClockSecondsLimit) left = kClockSecondsLimit;
    periodClock.secondsLeft[side] = static_cast<int32_t>(left);
    if (periodClock.movesLeft[side] > INT16_MIN) --periodClock.movesLeft[side];
}

void ChargeMeasuredMove(Side side) {
    unchargedMicroseconds[side] += measuredMoveMicroseconds;
    const int64_t seconds = unchargedMicroseconds[side] / kMicrosecondsPerSecond;
    unchargedMicroseconds[side] -= seconds * kMicrosecondsPerSecond;
    ChargeMove(side, seconds);
}

void GiveMoveBack(Side side) {
    if (periodClock.movesLeft[side] < INT16_MAX) ++periodClock.movesLeft[side];
}

int32_t SecondsBetween(int32_t start, int32_t now) {
    const int64_t seconds = static_cast<int64_t>(now) - start;
    if (seconds < 0) return 0;
    return seconds > INT32_MAX ? INT32_MAX : static_cast<int32_t>(seconds);
}

void CheckClock(int16_t mode) {
    moveElapsed = SecondsBetween(moveStart, ClockSeconds());
    nextClockCheck += kClockCheckInterval;
    if (KeyPoll() != 0) {
        flags.timeUp = 1;
        flags.bothSides = 0;
    }
    if (moveElapsed > lastElapsed || mode == 1) {
        // The first iteration is never cut short by time.
        if (moveElapsed > static_cast<int64_t>(moveBudget) + budgetExtension && iterationDepth > 1)
            flags.timeUp = 1;
        lastElapsed = moveElapsed;
        const int64_t thought = MonotonicMicroseconds() - moveStartMicroseconds;
        if (mode == 1) {
            // The fine timer counts only when it was started with the whole
            // seconds' one; a timer set by other means is measured in those.
            const bool fineTimerRuns = moveStartMicroseconds / kMicrosecondsPerSecond == moveStart;
            measuredMoveMicroseconds = !fineTimerRuns ? moveElapsed * kMicrosecondsPerSecond
                                       : thought > 0  ? thought
                                                      : 0;
            StartMoveTimer();
            lastElapsed = 0;
        }
        // The time thought on the human's turn counts with the nodes it
        // searched.
        nodeRate = thought > 0 ? RatePerSecond(nodeCount, thought + ponderCredit * kMicrosecondsPerSecond)
                               : 0;
        nextClockCheck = nodeCount + kClockCheckInterval;
        ShowClock();
    }
}

void ShowClock() {
    int64_t t = moveElapsed;
    if (timeControlOn) t = static_cast<int64_t>(periodClock.secondsLeft[sideToMove]) - moveElapsed;
    int64_t minutes = t / 60;
    int64_t seconds = t - 60 * minutes;
    // Overdrawn time shows as zero: at -65 the minutes are -1 and the seconds -5, and both are
    // raised to 0.
    if (minutes < 0) minutes = 0;
    if (seconds < 0) seconds = 0;
    PlaceCursor(kClockColumn, ClockRow(sideToMove));
    char& field = clockField[sideToMove][0];
    // The size comes from the array because field refers to a single char, whose own size is 1.
    std::snprintf(&field, sizeof clockField[0], "%d:%2d   ", static_cast<int>(minutes),
                  static_cast<int>(seconds));
    ConsoleWrite(&field);
    if (flags.post) ShowNodeStats(nodeCount, nodeRate);
}

void StartControlPeriod() {
    unchargedMicroseconds[kWhite] = unchargedMicroseconds[kBlack] = 0;
    if (timeControlOn) {
        for (int side = 0; side < 2; ++side) {
            periodClock.movesLeft[side] = controlMoves;
            periodClock.secondsLeft[side] = static_cast<int32_t>(controlMinutes) * 60;
        }
    } else {
        for (int side = 0; side < 2; ++side) {
            periodClock.movesLeft[side] = 0;
            periodClock.secondsLeft[side] = 0;
        }
        level = static_cast<int32_t>(controlMinutes) * 60;
    }
    moveElapsed = 0;
    CheckClock(1);
}
