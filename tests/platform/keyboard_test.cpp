// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <string>
#include <vector>

#include "platform/console_io.h"

namespace {

class Keyboard : public ::testing::Test {
  protected:
    void SetUp() override { ResetKeyboardForTest(); }
    void TearDown() override {
        ResetKeyboardForTest();
        StopOutputCapture();
    }
};

// One read of a script of reads: a word or a number, with what it gives.
struct Read {
    bool number;
    InputStatus status;
    const char* word = "";
    long value = 0;
};

Read Word(const char* w) {
    return {false, InputStatus::kOk, w, 0};
}
Read Number(long v) {
    return {true, InputStatus::kOk, "", v};
}
Read NotNumber() {
    return {true, InputStatus::kNotNumber};
}
Read WordEnd() {
    return {false, InputStatus::kEndOfInput};
}
Read NumberEnd() {
    return {true, InputStatus::kEndOfInput};
}

struct Script {
    const char* name;
    std::string input;
    std::vector<Read> reads;
};

void RunScript(const Script& script) {
    SetInputTextForTest(script.input);
    for (std::size_t i = 0; i < script.reads.size(); ++i) {
        const Read& expected = script.reads[i];
        SCOPED_TRACE(std::string(script.name) + ", read " + std::to_string(i + 1));
        if (expected.number) {
            long value = -12345;
            ASSERT_EQ(ReadNumber(&value), expected.status);
            // A read that gives no number leaves the variable alone.
            EXPECT_EQ(value, expected.status == InputStatus::kOk ? expected.value : -12345);
        } else {
            char word[80] = "stale";
            ASSERT_EQ(ReadWord(word, sizeof word), expected.status);
            EXPECT_STREQ(word, expected.word);
        }
    }
}

TEST_F(Keyboard, WordsAndNumbersFollowTheFormattedInputRules) {
    const Script scripts[] = {
        {"several words on a line",
         "e2e4 depth 5\nquit\n",
         {Word("e2e4"), Word("depth"), Number(5), Word("quit"), WordEnd()}},
        {"number prefix leaves the rest", "12abc 3", {Number(12), Word("abc"), Number(3)}},
        {"failed number consumes nothing",
         "abc 7",
         {NotNumber(), NotNumber(), Word("abc"), Number(7)}},
        {"signs",
         "-15 +3 - 4 +x",
         {Number(-15), Number(3), NotNumber(), Word("-"), Number(4), NotNumber(), Word("+x")}},
        {"sign at the very end", "+", {NotNumber(), Word("+"), NumberEnd()}},
        {"blank lines and tabs are skipped", "\n\n   \r\n\t x\n\n\n", {Word("x"), WordEnd()}},
        {"numbers skip line ends too", "\n\n  42\n", {Number(42), WordEnd()}},
        {"last word without a line end", "go", {Word("go"), WordEnd()}},
        {"end of input repeats, never the last word",
         "go\n",
         {Word("go"), WordEnd(), WordEnd(), NumberEnd(), WordEnd()}},
        {"empty input", "", {WordEnd(), NumberEnd()}},
        {"numbers past the range of long stop at its limits",
         "99999999999999999999999x -99999999999999999999999",
         {Number(LONG_MAX), Word("x"), Number(LONG_MIN)}},
    };
    for (const Script& script : scripts) RunScript(script);
}

TEST_F(Keyboard, OverlongWordsAreRefusedWhole) {
    std::string longest(kMaxWordLength, 'a');
    std::string tooLong(kMaxWordLength + 1, 'b');
    std::string huge(10000, 'c');  // longer than any input buffer
    SetInputTextForTest(longest + " " + tooLong + " next\n" + huge + "\nlast");

    char word[80];
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_EQ(std::string(word), longest);
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kTooLong);
    EXPECT_STREQ(word, "");
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "next");
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kTooLong);
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "last");
}

TEST_F(Keyboard, ASmallerBufferRefusesWhatDoesNotFit) {
    SetInputTextForTest("abcd abc");
    char word[4];
    EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kTooLong);
    EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "abc");
}

TEST_F(Keyboard, ALongWordTakesWhatItsBufferHolds) {
    std::string name(255, 'n');
    SetInputTextForTest(name + " " + std::string(256, 'm') + " short");
    char word[256];
    ASSERT_EQ(ReadLongWord(word, sizeof word), InputStatus::kOk);
    EXPECT_EQ(std::string(word), name);
    EXPECT_EQ(ReadLongWord(word, sizeof word), InputStatus::kTooLong);
    EXPECT_STREQ(word, "");
    ASSERT_EQ(ReadLongWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "short");
    EXPECT_EQ(ReadLongWord(word, sizeof word), InputStatus::kEndOfInput);
}

TEST_F(Keyboard, QueuedKeysFeedThePollAndTheWait) {
    SetInputTextForTest("word\n");
    StartOutputCapture();
    QueueKeyForTest('a');
    QueueKeyForTest('b');
    QueueKeyForTest('c');

    EXPECT_EQ(KeyPoll(), 'a');
    EXPECT_EQ(pendingKey, 'a');
    EXPECT_EQ(WaitKey(), 'a');  // the polled key, at once
    EXPECT_EQ(pendingKey, 0);
    EXPECT_EQ(KeyPoll(), 'b');
    EXPECT_EQ(KeyPoll(), 'c');  // every poll replaces the pending key
    EXPECT_EQ(KeyPoll(), 0);    // and a poll that finds none empties it
    EXPECT_EQ(pendingKey, 0);
    EXPECT_EQ(TakeCapturedOutput(), "");  // a polled key is not echoed

    QueueKeyForTest('y');
    QueueKeyForTest('\r');
    EXPECT_EQ(WaitKey(), 'y');
    EXPECT_EQ(WaitKey(), '\r');
    EXPECT_EQ(TakeCapturedOutput(), "y\r");  // the wait echoes its key

    char word[80];
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "word");  // keys never mix with line input
}

TEST_F(Keyboard, WithoutAKeyboardThePollFindsNothingAndTheWaitReturnsAtOnce) {
    SetInputTextForTest("e2e4\n");
    StartOutputCapture();
    pendingKey = 'z';
    EXPECT_EQ(KeyPoll(), 0);
    EXPECT_EQ(pendingKey, 0);
    EXPECT_EQ(WaitKey(), 0);
    EXPECT_EQ(TakeCapturedOutput(), "");
    char word[80];
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "e2e4");
}

// Replaces standard input by another descriptor for one test.
class StandardInput {
  public:
    explicit StandardInput(int fd) : saved_(dup(0)) { dup2(fd, 0); }
    ~StandardInput() {
        dup2(saved_, 0);
        close(saved_);
    }

  private:
    int saved_;
};

TEST_F(Keyboard, PipedStandardInputIsReadAsWordsWithNoKeyboard) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const std::string text = "new\n  depth 4 12abc\n";
    ASSERT_EQ(write(fds[1], text.data(), text.size()), static_cast<ssize_t>(text.size()));
    close(fds[1]);
    {
        StandardInput input(fds[0]);
        ResetKeyboardForTest();
        EXPECT_EQ(KeyPoll(), 0);
        EXPECT_EQ(WaitKey(), 0);
        char word[80];
        long value = 0;
        ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
        EXPECT_STREQ(word, "new");
        ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
        EXPECT_STREQ(word, "depth");
        ASSERT_EQ(ReadNumber(&value), InputStatus::kOk);
        EXPECT_EQ(value, 4);
        ASSERT_EQ(ReadNumber(&value), InputStatus::kOk);
        EXPECT_EQ(value, 12);
        ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
        EXPECT_STREQ(word, "abc");
        EXPECT_EQ(TakeEchoedLineLength(), 0u);  // a pipe echoes nothing
        EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kEndOfInput);
        EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kEndOfInput);
        ResetKeyboardForTest();
    }
    close(fds[0]);
}

// The keyboard on a real terminal: a pseudo-terminal stands in for it, its
// slave as standard input and its master as the person typing.
class TerminalKeyboard : public Keyboard {
  protected:
    void SetUp() override {
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        input_ = new StandardInput(slave_);
        ResetKeyboardForTest();
        ASSERT_EQ(tcgetattr(0, &startMode_), 0);
    }
    void TearDown() override {
        Keyboard::TearDown();
        delete input_;
        close(slave_);
        close(master_);
    }
    void Type(const std::string& text) {
        ASSERT_EQ(write(master_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    // The terminal hands typed keys on a moment later; poll until one comes.
    int PollForKey() {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int key = 0;
        while ((key = KeyPoll()) == 0 && std::chrono::steady_clock::now() < until) usleep(1000);
        return key;
    }
    void ExpectStartModeBack() {
        termios now{};
        ASSERT_EQ(tcgetattr(0, &now), 0);
        EXPECT_EQ(now.c_lflag, startMode_.c_lflag);
        EXPECT_EQ(now.c_cc[VMIN], startMode_.c_cc[VMIN]);
        EXPECT_EQ(now.c_cc[VTIME], startMode_.c_cc[VTIME]);
        EXPECT_NE(now.c_lflag & ICANON, 0u);
        EXPECT_NE(now.c_lflag & ECHO, 0u);
    }
    // Single keys and no echo by the terminal, for as long as the game runs.
    void ExpectGameMode() {
        termios now{};
        ASSERT_EQ(tcgetattr(0, &now), 0);
        EXPECT_EQ(now.c_lflag & ICANON, 0u);
        EXPECT_EQ(now.c_lflag & ECHO, 0u);
        EXPECT_NE(now.c_lflag & ISIG, 0u);
    }
    // Lets the keyboard find the terminal, which it then switches to the
    // game's mode; keys typed from then on come one by one.
    void MeetTheTerminal() {
        EXPECT_EQ(KeyPoll(), 0);  // nothing typed: returns at once
        ExpectGameMode();
    }
    int master_ = -1;
    int slave_ = -1;
    StandardInput* input_ = nullptr;
    termios startMode_{};
};

// The key that stops the computer's thinking was once thrown away, so "a3"
// typed while it thought played nothing. It begins the word read next, and
// is echoed with the rest of it.
TEST_F(TerminalKeyboard, APolledKeyBeginsTheNextWord) {
    MeetTheTerminal();
    StartOutputCapture();
    Type("a");
    EXPECT_EQ(PollForKey(), 'a');
    EXPECT_EQ(pendingKey, 'a');
    Type("3 7\r");
    char word[80];
    long value = 0;
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "a3");
    ASSERT_EQ(ReadNumber(&value), InputStatus::kOk);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(pendingKey, 0);
    EXPECT_EQ(TakeCapturedOutput(), "a3 7");
}

// The program echoes a typed line behind its prompt. Return moves nothing,
// so empty lines scroll nothing; a line too long for the room to the right
// edge shows its last characters there instead of wrapping onto the board.
TEST_F(TerminalKeyboard, TheEchoStaysOnThePromptsRowWithinTheScreen) {
    const struct {
        const char* what;
        const char* typed;
        const char* word;
        const char* echo;  // what the program writes after placing the cursor
    } cases[] = {
        {"a move", "e2e4\r", "e2e4", "e2e4"},
        {"empty lines first", "\r\r\rgo\r", "go", "go"},
        {"Backspace", "e2e5\x7f" "4\r", "e2e4", "e2e5\b \b4"},
        {"Ctrl-U", "xyz\x15go\r", "go", "xyz\x1b[19;67H\x1b[Kgo"},
        {"Ctrl-W", "go xyz\x17\x7f\r", "go", "go xyz\x1b[19;67Hgo \x1b[K\b \b"},
        {"a cursor key", "g\x1b[Ao\r", "go", "go"},
        {"longer than the field", "abcdefghijklmnop\r", "abcdefghijklmnop",
         "abcdefghijklm\x1b[19;67Hbcdefghijklmn\x1b[K\x1b[19;67Hcdefghijklmno\x1b[K"
         "\x1b[19;67Hdefghijklmnop\x1b[K"},
    };
    MeetTheTerminal();
    for (const auto& c : cases) {
        StartOutputCapture();
        ConsoleWrite("\x1b[19;67H");  // behind "Your move is? "
        TakeCapturedOutput();
        Type(c.typed);
        char word[80];
        ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk) << c.what;
        EXPECT_STREQ(word, c.word) << c.what;
        EXPECT_EQ(TakeCapturedOutput(), c.echo) << c.what;
        EXPECT_LE(CursorColumn(), 80) << c.what;
        EXPECT_EQ(CursorRow(), 19) << c.what;
    }
}

TEST_F(TerminalKeyboard, WaitTakesOneKeyAndEchoesIt) {
    MeetTheTerminal();
    StartOutputCapture();
    Type("k");
    EXPECT_EQ(WaitKey(), 'k');
    EXPECT_EQ(TakeCapturedOutput(), "k");

    // Return arrives as a line feed; it echoes as a carriage return only.
    Type("\r");
    EXPECT_EQ(WaitKey(), '\n');
    EXPECT_EQ(TakeCapturedOutput(), "\r");

    // A key taken by a poll is returned by the next wait without reading.
    Type("q");
    EXPECT_EQ(PollForKey(), 'q');
    EXPECT_EQ(WaitKey(), 'q');
    EXPECT_EQ(pendingKey, 0);
    ExpectGameMode();
}

// End of input typed at the terminal (Ctrl-D on an empty line) stays the end,
// even when more is typed afterwards.
TEST_F(TerminalKeyboard, EndOfInputTypedAtTheTerminalStaysTheEnd) {
    MeetTheTerminal();
    Type("go\r\x04more\r");
    char word[80];
    ASSERT_EQ(ReadWord(word, sizeof word), InputStatus::kOk);
    EXPECT_STREQ(word, "go");
    EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kEndOfInput);
    EXPECT_EQ(ReadWord(word, sizeof word), InputStatus::kEndOfInput);
    long value = 0;
    EXPECT_EQ(ReadNumber(&value), InputStatus::kEndOfInput);
}

TEST_F(TerminalKeyboard, RestoreTerminalPutsBackTheStartMode) {
    MeetTheTerminal();
    RestoreTerminal();
    ExpectStartModeBack();
    RestoreTerminal();  // harmless a second time
    ExpectStartModeBack();
}

}  // namespace
