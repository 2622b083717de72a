// SPDX-License-Identifier: GPL-3.0-or-later
#include "console/clock.h"

#include <gtest/gtest.h>

#include <string>

#include "board/flags.h"
#include "console/levels.h"
#include "console_fixture.h"
#include "search/front_end.h"

namespace {

class ClockTest : public ConsoleTest {};

TEST_F(ClockTest, ModeOneMeasuresTheMoveAndRestartsTheTimer) {
    CheckClock(1);
    // The fixture's clock stands at 1000 seconds, so 42 seconds later the restarted timer reads
    // 1042.
    EXPECT_EQ(moveStart, 1000);
    AdvanceClockForTest(42);
    CheckClock(1);
    EXPECT_EQ(moveElapsed, 42);
    EXPECT_EQ(moveStart, 1042);
    // Restarting also clears the second last seen by the search check, so polling for the next
    // move starts from zero and not from 42.
    EXPECT_EQ(lastElapsed, 0);
    // A clock read before the timer's start never gives a negative time.
    moveStart = 2000;
    // The clock still reads 1042, so the difference of -958 seconds is raised to 0.
    CheckClock(1);
    EXPECT_EQ(moveElapsed, 0);
}

TEST_F(ClockTest, ShowsTheMoveTimeOrTheTimeLeftOnTheRowOfTheSideToMove) {
    // Without a control the field shows the elapsed time: 75 seconds give "1:15". With one it
    // shows secondsLeft minus elapsed: 75 - 10 = 65 gives "1: 5", and 10 - 75 stops at "0: 0".
    // Seconds are padded with a blank, not a zero. White's row is 23 and Black's is 2, exchanged
    // when the board is reversed.
    const struct {
        const char* what;
        int16_t control;
        Side side;
        int16_t reverse;
        int32_t secondsLeft;
        int32_t elapsed;
        int row;
        const char* text;
    } cases[] = {
        {"White counts up", 0, kWhite, 0, 0, 75, 23, "1:15"},
        {"Black counts up", 0, kBlack, 0, 0, 5, 2, "0: 5"},
        {"reversed board", 0, kWhite, 1, 0, 5, 2, "0: 5"},
        {"time left", 1, kWhite, 0, 75, 10, 23, "1: 5"},
        {"time left, Black reversed", 1, kBlack, 1, 3600, 0, 23, "60: 0"},
        {"overdrawn", 1, kWhite, 0, 10, 75, 23, "0: 0"},
    };
    for (const auto& c : cases) {
        // A fresh start for each case keeps the previous clock text off the other row, which must
        // be empty below.
        SetUp();
        timeControlOn = c.control;
        sideToMove = c.side;
        flags.reverse = c.reverse;
        periodClock.secondsLeft[c.side] = c.secondsLeft;
        moveElapsed = c.elapsed;
        ShowClock();
        ScreenModel& s = Screen();
        EXPECT_EQ(s.Line(c.row), std::string(64, ' ') + c.text) << c.what;
        EXPECT_EQ(s.Line(c.row == 2 ? 23 : 2), "") << c.what;
    }
}

// No time passes here, so the key has to be noticed outside the once-per-second tests. Any waiting
// key stops the search and the computer match, and is kept in pendingKey until the next poll
// overwrites it.
TEST_F(ClockTest, TheSearchCheckPollsTheKeyboardEveryTime) {
    flags.bothSides = 1;
    QueueKeyForTest('x');
    CheckClock(0);
    EXPECT_EQ(flags.timeUp, 1);
    EXPECT_EQ(flags.bothSides, 0);
    EXPECT_EQ(pendingKey, 'x');
    // The key was taken: the next poll finds none.
    flags.timeUp = 0;
    CheckClock(0);
    EXPECT_EQ(flags.timeUp, 0);
    EXPECT_EQ(pendingKey, 0);
}

TEST_F(ClockTest, TheBudgetIsTestedOncePerSecondAndNeverInTheFirstIteration) {
    CheckClock(1);
    // Budget and extension together allow 12 seconds, so 13 is already too long and only the
    // iteration depth holds the stop back.
    moveBudget = 10;
    budgetExtension = 2;
    iterationDepth = 1;
    nodeCount = 500;
    AdvanceClockForTest(13);
    CheckClock(0);
    EXPECT_EQ(flags.timeUp, 0);  // the first iteration runs to its end
    EXPECT_EQ(lastElapsed, 13);
    EXPECT_EQ(nextClockCheck, 550);
    EXPECT_EQ(nodeRate, 500 / 13);
    // The depth now permits a stop, but lastElapsed is already 13, so the budget waits for second
    // 14.
    iterationDepth = 2;
    CheckClock(0);  // the same second: nothing is tested
    EXPECT_EQ(flags.timeUp, 0);
    AdvanceClockForTest(1);
    // Drops the earlier output, so the time found on the screen was written by the check that
    // stopped the search.
    TakeCapturedOutput();
    CheckClock(0);
    EXPECT_EQ(flags.timeUp, 1);
    EXPECT_EQ(Screen().Text(65, 23, 4), "0:14");
}

TEST_F(ClockTest, WithinASecondOnlyTheNextCheckAdvances) {
    CheckClock(1);
    // The threshold moves 50 nodes on from its old value, and the clock field is not rewritten
    // while the second is unchanged.
    nextClockCheck = 100;
    TakeCapturedOutput();
    CheckClock(0);
    EXPECT_EQ(nextClockCheck, 150);
    EXPECT_EQ(TakeCapturedOutput(), "");
}

TEST_F(ClockTest, TheNodeRateCountsTheTimeThoughtOnTheHumansTurn) {
    CheckClock(1);
    nodeCount = 9000;
    ponderCredit = 5;
    // The rate divides by 4 seconds on the move plus 5 of credit: 9000 / 9 = 1000. Dividing by the
    // move time alone would give 2250.
    AdvanceClockForTest(4);
    flags.post = 1;
    CheckClock(1);
    EXPECT_EQ(nodeRate, 1000);
    EXPECT_EQ(Panel(21), "N =   9000, N/Sec= 1000");
}

// A search of a quarter of a second once showed a rate of 0: the rate was
// taken over whole seconds.
TEST_F(ClockTest, TheNodeRateOfAShortSearchIsMeasuredOnTheFinerClock) {
    const struct {
        int64_t microseconds;
        int32_t rate;
    } cases[] = {{250000, 12000}, {999999, 3000}, {1500000, 2000}};
    for (const auto& c : cases) {
        SetUp();
        CheckClock(1);
        nodeCount = 3000;
        AdvanceClockMicrosecondsForTest(c.microseconds);
        CheckClock(1);
        EXPECT_EQ(nodeRate, c.rate) << c.microseconds;
    }
}

TEST(RatePerSecondTest, NoTimeGivesNoRateAndAHugeOneStopsAtTheLargestCount) {
    EXPECT_EQ(RatePerSecond(5000, 0), 0);
    EXPECT_EQ(RatePerSecond(5000, -3), 0);
    EXPECT_EQ(RatePerSecond(5000, 500000), 10000);
    EXPECT_EQ(RatePerSecond(3000000, 1), INT32_MAX);
}

// The clock arithmetic stays in range whatever the values: a clock never
// runs below its limit, the move counts stay in 16 bits, and a timer read
// far from its start gives a time in 32 bits.
TEST_F(ClockTest, ChargingAndMeasuringNeverOverflow) {
    // The second case would end 5 seconds below the limit and is held at it. In the last, both the
    // seconds and the move count are already beyond what a plain subtraction could store.
    const struct {
        const char* what;
        int32_t secondsLeft;
        int16_t movesLeft;
        int64_t charged;
        int32_t secondsAfter;
        int16_t movesAfter;
    } cases[] = {
        {"an ordinary move", 1800, 40, 12, 1788, 39},
        {"down to the limit", -kClockSecondsLimit + 5, 3, 10, -kClockSecondsLimit, 2},
        {"a move of the longest time", 0, INT16_MIN, INT32_MAX, -kClockSecondsLimit, INT16_MIN},
    };
    for (const auto& c : cases) {
        periodClock.secondsLeft[kBlack] = c.secondsLeft;
        periodClock.movesLeft[kBlack] = c.movesLeft;
        ChargeMove(kBlack, c.charged);
        EXPECT_EQ(periodClock.secondsLeft[kBlack], c.secondsAfter) << c.what;
        EXPECT_EQ(periodClock.movesLeft[kBlack], c.movesAfter) << c.what;
    }
    periodClock.movesLeft[kWhite] = INT16_MAX;
    GiveMoveBack(kWhite);
    EXPECT_EQ(periodClock.movesLeft[kWhite], INT16_MAX);

    // The start comes first and the reading second. The full 32-bit span is cut to INT32_MAX, and
    // a reading before the start counts as 0.
    EXPECT_EQ(SecondsBetween(INT32_MIN, INT32_MAX), INT32_MAX);
    EXPECT_EQ(SecondsBetween(INT32_MAX, INT32_MIN), 0);
    EXPECT_EQ(SecondsBetween(1000, 1042), 42);

    // The clock field of an overdrawn clock, far into a long move.
    timeControlOn = 1;
    sideToMove = kWhite;
    periodClock.secondsLeft[kWhite] = -kClockSecondsLimit;
    moveElapsed = INT32_MAX;
    ShowClock();
    EXPECT_EQ(Screen().Line(23), std::string(64, ' ') + "0: 0");
    // A rate measured over a negative credit of pondering is no rate.
    CheckClock(1);
    nodeCount = 9000;
    // The 4 seconds advanced below cancel this credit, leaving a divisor of 0; the rate must come
    // out as 0 without a division.
    ponderCredit = -4;
    AdvanceClockForTest(4);
    CheckClock(1);
    EXPECT_EQ(nodeRate, 0);
}

TEST_F(ClockTest, AControlPeriodFillsBothClocksOrSetsTheTimePerMove) {
    timeControlOn = 1;
    controlMoves = 40;
    controlMinutes = 30;
    StartControlPeriod();
    for (int side = 0; side < 2; ++side) {
        EXPECT_EQ(periodClock.movesLeft[side], 40);
        EXPECT_EQ(periodClock.secondsLeft[side], 1800);
    }
    // With no control, level holds the seconds for one move, 60 * 60 = 3600, and the counts left
    // by the period above must be cleared.
    timeControlOn = 0;
    controlMinutes = 60;
    StartControlPeriod();
    EXPECT_EQ(level, 3600);
    EXPECT_EQ(periodClock.movesLeft[kWhite], 0);
    EXPECT_EQ(periodClock.secondsLeft[kBlack], 0);
    EXPECT_EQ(moveStart, 1000);
}

// At level 1 a computer match of 43 moves in 10 seconds took some 45 seconds
// off each clock: a second of overhead every move, and each move measured in
// whole seconds of the time of day. Each side now pays the time its own
// moves took, the human's typed moves and the computer's alike.
TEST_F(ClockTest, EachSideIsChargedTheTimeItsOwnMovesTook) {
    SetPosition("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w - - 0 1");
    timeControlOn = 1;
    controlMoves = 60;
    controlMinutes = 5;
    moveOverhead = 1;  // as the level menu sets it
    StartControlPeriod();
    AdvanceClockMicrosecondsForTest(400000);  // the clocks do not start on a second
    CheckClock(1);
    const char* const humanMoves[] = {"Nh3", "Ni1"};
    for (int move = 0; move < 20; ++move) {
        // The human thinks 0.7 s, the computer 0.6 s.
        AdvanceClockMicrosecondsForTest(700000);
        Move played = 0;
        ASSERT_EQ(ParseUserMove(humanMoves[move % 2], 0, played), 1) << move;
        AdvanceClockMicrosecondsForTest(600000);
        CheckClock(1);
        frontEnd->chargeMove(computer);
    }
    EXPECT_EQ(periodClock.secondsLeft[kWhite], 300 - 14);  // 20 x 0.7 s
    EXPECT_EQ(periodClock.secondsLeft[kBlack], 300 - 12);  // 20 x 0.6 s
    EXPECT_EQ(periodClock.movesLeft[kWhite], 40);
    EXPECT_EQ(periodClock.movesLeft[kBlack], 40);
}

class LevelTest : public ConsoleTest {};

TEST_F(LevelTest, TheMenuIsShownAsQuoted) {
    SetPosition("rnbcqkmbnr/pppppppppp/10/10/10/10/PPPPPPPPPP/RNBCQKMBNR w KQkq - 0 1");
    SetInputTextForTest("3\n");
    ChooseLevel();
    ScreenModel s;
    // Only the menu, before the board covers it: replay up to the second erase.
    std::string bytes = TakeCapturedOutput();
    // The menu erases the screen before its prompt, so searching from the prompt finds the board's
    // erase. If the prompt is absent, the search starts at npos and the assertion below catches
    // that too.
    const std::size_t boardErase = bytes.find("\x1b[2J", bytes.find("Enter Level: "));
    ASSERT_NE(boardErase, std::string::npos);
    s.Play(bytes.substr(0, boardErase));
    EXPECT_EQ(s.Line(2), std::string(31, ' ') + "CHESS");
    const char* lines[] = {
        " 1.   60 moves in   5 minutes", " 2.   60 moves in  15 minutes",
        " 3.   60 moves in  30 minutes", " 4.   40 moves in  30 minutes",
        " 5.   40 moves in  60 minutes", " 6.   40 moves in 120 minutes",
        " 7.   40 moves in 240 minutes", " 8.    1 move  in  15 minutes",
        " 9.    1 move  in  60 minutes", "10.    1 move  in 600 minutes",
    };
    for (int i = 0; i < 10; ++i) EXPECT_EQ(s.Line(4 + i), std::string(19, ' ') + lines[i]);
    EXPECT_EQ(s.Line(17), std::string(19, ' ') + "Enter Level:");
    // After the answer the board is drawn again.
    ScreenModel after;
    after.Play(bytes.substr(boardErase));
    EXPECT_EQ(after.At(3, 23), "R");
}

TEST_F(LevelTest, EachAnswerSetsItsControl) {
    const struct {
        const char* answer;
        int32_t level;
        int16_t control;
        int16_t moves;
        int16_t minutes;
        int32_t secondsLeft;
    } cases[] = {
        {"1", 1, 1, 60, 5, 300},           {"4", 4, 1, 40, 30, 1800},
        {"7", 7, 1, 40, 240, 14400},       {"8", 900, 0, 1, 15, 0},
        {"9", 3600, 0, 1, 60, 0},          {"10", 36000, 0, 1, 600, 0},
    };
    for (const auto& c : cases) {
        SetUp();
        SetInputTextForTest(std::string(c.answer) + "\n");
        ChooseLevel();
        EXPECT_EQ(level, c.level) << c.answer;
        EXPECT_EQ(timeControlOn, c.control) << c.answer;
        EXPECT_EQ(controlMoves, c.moves) << c.answer;
        EXPECT_EQ(controlMinutes, c.minutes) << c.answer;
        EXPECT_EQ(periodClock.secondsLeft[kWhite], c.secondsLeft) << c.answer;
        EXPECT_EQ(periodClock.secondsLeft[kBlack], c.secondsLeft) << c.answer;
        EXPECT_EQ(moveOverhead, 1) << c.answer;
    }
}

// A number that is no level of the menu, however large, is refused and the
// level asked for again; it was once kept and shown while level 1 was played.
TEST_F(LevelTest, ANumberOutsideTheMenuIsAskedForAgain) {
    for (const char* refused : {"0", "11", "-3", "65540", "99999999999999999999"}) {
        SetUp();
        SetInputTextForTest(std::string(refused) + "\n7\n");
        ChooseLevel();
        EXPECT_EQ(level, 7) << refused;
        EXPECT_EQ(controlMoves, 40) << refused;
        EXPECT_EQ(controlMinutes, 240) << refused;
        const std::string bytes = TakeCapturedOutput();
        std::size_t asked = 0;
        for (std::size_t at = bytes.find("Enter Level: "); at != std::string::npos;
             at = bytes.find("Enter Level: ", at + 1))
            ++asked;
        EXPECT_EQ(asked, 2u) << refused;
    }
}

TEST_F(LevelTest, AWordInsteadOfANumberKeepsTheDefaultAndStaysUnread) {
    level = 77;
    SetInputTextForTest("post\n");
    ChooseLevel();
    EXPECT_EQ(level, 77);
    EXPECT_EQ(controlMoves, 60);
    EXPECT_EQ(controlMinutes, 5);
    EXPECT_EQ(timeControlOn, 1);
    char word[kMaxWordLength + 1];
    // The failed number read must not consume the word, because the command loop takes it as the
    // next command.
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "post");
}

TEST_F(LevelTest, TheEndOfInputEndsTheProgramAsQuitDoes) {
    SetInputTextForTest("");
    ChooseLevel();
    EXPECT_EQ(flags.quit, 1);
    EXPECT_EQ(inputEnded, 1);
    EXPECT_EQ(timeControlOn, 1);  // the default period still starts
}

}  // namespace
