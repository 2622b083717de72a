// SPDX-License-Identifier: GPL-3.0-or-later
// Runs a program in a pseudo-terminal of 80 columns by 25 rows, in a fresh
// folder of its own, and shows the tests the screen as a real terminal would
// draw it (through libvterm). Tests type at the program, wait for texts to
// appear at given places, read rows and cells, and collect the exit status.
//
// Every wait has a time limit, and output is drained all the time, so a
// program that stops, loops or floods the screen fails a test instead of
// hanging it.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct VTerm;
struct VTermScreen;

struct SessionOptions {
    // Environment settings for the program; LANG and LC_ALL are C.UTF-8 and
    // TERM is xterm unless set here. An empty value removes the variable.
    std::vector<std::pair<std::string, std::string>> environment;
    // Standard error goes to a pipe of its own, read by StandardError(),
    // instead of to the terminal.
    bool captureStandardError = false;
    // Standard input is a pipe carrying this text, closed after it, rather
    // than the terminal: the program then has no keyboard. Output still goes
    // to the terminal.
    std::optional<std::string> pipedInput;
    // Standard input is this file of the session's folder (opened for reading).
    std::optional<std::string> inputFile;
    // The screen decodes UTF-8 (true) or single bytes (false).
    bool utf8Terminal = true;
};

class TerminalSession {
  public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kDefaultTimeoutMs = 10000;

    // Makes the session's folder; the program starts with Start.
    TerminalSession();
    // Kills the program if it still runs and removes the folder.
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Starts the game binary with these arguments, in the session's folder.
    bool Start(const std::vector<std::string>& arguments = {}, const SessionOptions& options = {});
    // Starts any program (a path) with these arguments, in the session's folder.
    bool StartProgram(const std::string& program, const std::vector<std::string>& arguments,
                      const SessionOptions& options = {});

    // The folder the program runs in, and files in it.
    const std::string& Folder() const { return folder_; }
    std::string PathOf(const std::string& name) const { return folder_ + "/" + name; }
    void WriteFile(const std::string& name, const std::string& contents) const;
    std::optional<std::string> ReadFile(const std::string& name) const;
    bool FileExists(const std::string& name) const;

    // Resizes the terminal, as a person dragging its window would: the
    // program gets SIGWINCH and the screen keeps what fits. Reads go on
    // within the new size.
    bool Resize(int columns, int rows);

    // Types at the terminal as a person would. TypeLine adds the Return key.
    bool Type(const std::string& text);
    bool TypeLine(const std::string& text) { return Type(text + "\r"); }

    // Waits until the text is shown within one row (anywhere on the screen,
    // or starting at the 1-based column and row). False on timeout.
    bool WaitForText(const std::string& text, int timeoutMs = kDefaultTimeoutMs);
    bool WaitForTextAt(int column, int row, const std::string& text,
                       int timeoutMs = kDefaultTimeoutMs);
    // Waits until the condition holds, reading output meanwhile. False on
    // timeout. For anything the other waits do not cover, e.g. a text going
    // away or a cell turning to reverse video.
    bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = kDefaultTimeoutMs);
    // Waits until the program has written nothing for quietMs (at most
    // timeoutMs in all). False when output never paused.
    bool WaitForQuiet(int quietMs = 200, int timeoutMs = kDefaultTimeoutMs);

    // What the screen shows now (1-based positions), in UTF-8. A row comes
    // with its trailing blanks removed unless asked for whole.
    std::string Row(int row, bool trimRight = true) const;
    std::string TextAt(int column, int row, int length) const;
    bool IsReverse(int column, int row) const;
    std::pair<int, int> Cursor() const;  // (column, row)
    std::string ScreenDump() const;      // all rows, numbered, for failure messages

    // Every byte the program sent to the terminal so far, as sent.
    const std::string& RawOutput() const { return output_; }
    // What the program wrote to standard error (when captured).
    const std::string& StandardError() const { return errors_; }

    // Waits for the program to end and returns its exit status (128 + the
    // signal when a signal ended it). On timeout kills it and returns -1.
    int WaitForExit(int timeoutMs = kDefaultTimeoutMs);
    bool Running() const { return pid_ > 0; }

  private:
    // Reads what is waiting from the program for at most waitMs; returns
    // true when anything came.
    bool Pump(int waitMs);
    bool Drain(int& fd, std::string& into, bool toScreen);
    void Reap(bool block);
    void Kill();
    void FeedPipedInput();
    void CloseFds();

    std::string folder_;
    pid_t pid_ = -1;
    int exitStatus_ = -1;
    int master_ = -1;
    int errorPipe_ = -1;
    int inputPipe_ = -1;
    std::string pendingInput_;
    std::string output_;
    std::string errors_;
    int columns_ = kColumns;
    int rows_ = kRows;
    VTerm* vterm_ = nullptr;
    VTermScreen* screen_ = nullptr;
};
