#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ProgramRun.h"

// orvan-desk-sim as a child process serving on a free port of its own, sending no locates unless asked.
class DeskSimProcess {
  public:
    // `arguments` come after the program name and "--port 0"; "--no-locate" is added unless `locate`.
    explicit DeskSimProcess(const std::vector<std::string>& arguments, bool locate = false);
    ~DeskSimProcess();
    DeskSimProcess(const DeskSimProcess&) = delete;
    DeskSimProcess& operator=(const DeskSimProcess&) = delete;

    // The TCP port from its first line of output, 0 when it did not start serving.
    uint16_t Port() const { return m_port; }
    std::string Address() const { return "127.0.0.1:" + std::to_string(m_port); }
    // What it told the operator so far.
    const std::string& Notes();
    // Waits until its notes hold `text` or `timeoutMs` passed.
    bool WaitForNote(const std::string& text, int timeoutMs);

  private:
    static std::vector<std::string> CommandLine(const std::vector<std::string>& arguments, bool locate);
    ProgramRun m_run;
    uint16_t m_port = 0;
};
