// SPDX-License-Identifier: GPL-3.0-or-later
// Runs the real program with its standard input and output on pipes, in a
// fresh folder of its own, as a chess GUI runs an engine: the test writes
// command lines and reads the answers line by line. Every wait has a time
// limit, so a program that stops answering fails a test instead of hanging
// it.
#pragma once

#include <sys/types.h>

#include <cstddef>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class EnginePipe {
  public:
    static constexpr int kDefaultTimeoutMs = 10000;

    EnginePipe();
    // Kills the program if it still runs and removes its folder.
    ~EnginePipe();
    EnginePipe(const EnginePipe&) = delete;
    EnginePipe& operator=(const EnginePipe&) = delete;

    // Starts the program with the given command-line arguments.
    bool Start(const std::vector<std::string>& arguments = {});
    // The program started after this may map at most `bytes` of address
    // space (an rlimit set in the child alone): for tests of memory that
    // cannot be had.
    void LimitAddressSpace(std::size_t bytes) { addressSpaceLimit_ = bytes; }
    // Writes the text and a line feed (or the raw bytes, for Write).
    bool Send(const std::string& line);
    bool Write(const std::string& bytes);
    // Ends the program's input.
    void CloseInput();

    // Waits for the next line that satisfies the test, and returns it; every
    // line read on the way is kept in Lines(). Nothing on timeout.
    std::optional<std::string> WaitForLine(const std::function<bool(const std::string&)>& test,
                                           int timeoutMs = kDefaultTimeoutMs);
    std::optional<std::string> WaitForPrefix(const std::string& prefix,
                                             int timeoutMs = kDefaultTimeoutMs);
    // Sends "ping N" and waits for "pong N": everything sent before has then
    // been carried out. Returns the lines that came before the pong.
    std::optional<std::vector<std::string>> Sync(int timeoutMs = kDefaultTimeoutMs);
    // Lines read so far, and the milliseconds since the start at which each came.
    const std::vector<std::string>& Lines() const { return lines_; }
    const std::vector<double>& LineTimes() const { return lineTimes_; }
    double MillisecondsSinceStart() const;

    // Waits for the program to end; its exit status, or nothing on timeout.
    std::optional<int> WaitForExit(int timeoutMs = kDefaultTimeoutMs);
    // The names of the files in the program's folder.
    std::vector<std::string> FolderFiles() const;
    // Every byte the program wrote, as it came.
    const std::string& Output() const { return output_; }

  private:
    bool ReadMore(int timeoutMs);

    std::string folder_;
    pid_t pid_ = -1;
    int toProgram_ = -1;
    int fromProgram_ = -1;
    std::string output_;
    std::size_t consumed_ = 0;  // bytes of output_ already split into lines
    std::size_t nextLine_ = 0;  // first line not yet looked at by a wait
    std::vector<std::string> lines_;
    std::vector<double> lineTimes_;
    double startMs_ = 0;
    int pingNumber_ = 1000;
    std::optional<int> status_;
    std::size_t addressSpaceLimit_ = 0;  // 0: none
};
