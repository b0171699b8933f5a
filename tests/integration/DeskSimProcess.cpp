/*
 * Starts the simulator as a child process on "--port 0" and learns the serving port from the first
 * line of its standard output. The constructor waits up to ten seconds, or until the child ends,
 * for that line. The destructor interrupts the child and waits up to three seconds for it to
 * finish. Notes and WaitForNote read the child's error output after calling Running(), which the
 * constructor also relies on before it reads the standard output.
 */
#include "DeskSimProcess.h"

#include <chrono>
#include <thread>

namespace {

constexpr int kStartPatienceMs = 10000;

}  // namespace

std::vector<std::string> DeskSimProcess::CommandLine(const std::vector<std::string>& arguments, bool locate) {
    std::vector<std::string> commandLine{ORVAN_DESK_SIM_PATH, "--port", "0"};
    if (!locate)
        commandLine.push_back("--no-locate");
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    return commandLine;
}

DeskSimProcess::DeskSimProcess(const std::vector<std::string>& arguments, bool locate)
    : m_run(CommandLine(arguments, locate)) {
    const std::string prefix = "listening on port ";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartPatienceMs);
    while (m_run.Running() && std::chrono::steady_clock::now() < deadline) {
        const size_t end = m_run.out.find('\n');
        if (end != std::string::npos) {
            // The port is read only when the first line starts with the prefix. For "listening on
            // port 40123\n", the 18-character prefix is skipped and "40123" is parsed.
            if (m_run.out.rfind(prefix, 0) == 0)
                m_port =
                    static_cast<uint16_t>(std::stoi(m_run.out.substr(prefix.size(), end - prefix.size())));
            // The constructor returns after the first complete line whether it matched or not, so
            // any other first line leaves Port() at 0.
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

DeskSimProcess::~DeskSimProcess() {
    // The child is interrupted before Finish so that the wait ends when the child exits rather
    // than only at the three-second limit.
    m_run.Interrupt();
    m_run.Finish(3000);
}

const std::string& DeskSimProcess::Notes() {
    m_run.Running();
    return m_run.err;
}

bool DeskSimProcess::WaitForNote(const std::string& text, int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Notes().find(text) == std::string::npos) {
        // The deadline is checked only after a search, so text already present returns true even
        // when `timeoutMs` is 0.
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}
