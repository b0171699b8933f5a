#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

// In a child just forked: standard output and error go to `out` and `err`, then the program takes the
// child's place; a program that cannot be executed ends the child with status 127.
[[noreturn]] void ExecInChild(const std::vector<std::string>& commandLine, int out, int err);

// A program started with its output captured, for tests that drive the real executables.
class ProgramRun {
  public:
    explicit ProgramRun(const std::vector<std::string>& commandLine);
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Whether the program was started (a program that could not be executed ends at once with 127).
    bool Started() const { return m_pid > 0; }
    bool Running();
    // Sends SIGINT, as Ctrl+C in a terminal would.
    void Interrupt();
    // Sends SIGTERM, as a service manager would.
    void Terminate();
    // Waits for the end (killing the program after `timeoutMs`) and collects what it printed.
    void Finish(int timeoutMs);

    int exitCode = -1;
    std::string out;
    std::string err;

  private:
    void Drain();
    pid_t m_pid = -1;
    int m_out = -1;
    int m_err = -1;
};
