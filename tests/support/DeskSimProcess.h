#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ProgramRun.h"

// orvan-desk-sim as a child process with its output captured, for the tests that run the real program: the
// integration tests against orvan-remote and the simulator's own tests over loopback.
class DeskSimProcess {
  public:
    // How long a start, a first line or an end may take on a busy machine.
    static constexpr int kPatienceMs = 10000;

    // Not started: for a test that starts it later with `Start`.
    DeskSimProcess() = default;
    // Serving on a free port of its own; see `Serve`.
    explicit DeskSimProcess(const std::vector<std::string>& arguments, bool locate = false);
    // Interrupts the program if it still runs, as Ctrl+C would, and kills it when it does not end in time.
    ~DeskSimProcess();
    DeskSimProcess(const DeskSimProcess&) = delete;
    DeskSimProcess& operator=(const DeskSimProcess&) = delete;

    // Starts the program with exactly `arguments`; false when it could not be started.
    bool Start(const std::vector<std::string>& arguments);
    // Starts it with "--port 0" and, unless `locate`, "--no-locate" before `arguments`, and waits for the
    // first line; true when it names the port.
    bool Serve(const std::vector<std::string>& arguments, bool locate = false);

    // The first line of standard output, waiting for it; none when the program ended or stayed silent.
    std::optional<std::string> FirstLine();
    // The TCP port from the first line, "listening on port N"; 0 when it did not start serving.
    uint16_t Port();
    std::string Address() { return "127.0.0.1:" + std::to_string(Port()); }
    // What it told the operator on standard error so far.
    const std::string& Notes();
    // Waits until its notes hold `text` or `timeoutMs` passed.
    bool WaitForNote(const std::string& text, int timeoutMs);

    // Waits for the program to end by itself: its exit status, or -1 when it still runs.
    int Wait();
    // Asks it to end with SIGTERM and waits: its exit status, or -1 when it still runs.
    int Stop();

  private:
    std::optional<ProgramRun> m_run;
};
