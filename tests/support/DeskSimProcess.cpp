/*
 * Runs the desk simulator as a child process through ProgramRun and polls its captured output to
 * learn its port, its notes and how it ended. Each wait sleeps 10 ms between checks of `Running`,
 * which also refreshes the captured `out` and `err`, and gives up at its own deadline. When the
 * object is destroyed, a program that is still running is interrupted.
 */
#include "DeskSimProcess.h"

#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kEndAfterInterruptMs = 3000;
constexpr std::chrono::milliseconds kPollStep{10};
const std::string kServingPrefix = "listening on port ";

Clock::time_point Deadline(int ms) {
    return Clock::now() + std::chrono::milliseconds(ms);
}

}  // namespace

DeskSimProcess::DeskSimProcess(const std::vector<std::string>& arguments, bool locate) {
    Serve(arguments, locate);
}

DeskSimProcess::~DeskSimProcess() {
    if (!m_run)
        return;
    // Interrupts first and gives the program up to kEndAfterInterruptMs to end within Finish.
    m_run->Interrupt();
    m_run->Finish(kEndAfterInterruptMs);
}

bool DeskSimProcess::Start(const std::vector<std::string>& arguments) {
    std::vector<std::string> commandLine{ORVAN_DESK_SIM_PATH};
    commandLine.insert(commandLine.end(), arguments.begin(), arguments.end());
    // Replaces any run that an earlier Start made.
    m_run.emplace(commandLine);
    return m_run->Started();
}

bool DeskSimProcess::Serve(const std::vector<std::string>& arguments, bool locate) {
    // Port 0 lets the program choose a free port, which it then reports on its first line.
    std::vector<std::string> all{"--port", "0"};
    if (!locate)
        all.push_back("--no-locate");
    all.insert(all.end(), arguments.begin(), arguments.end());
    // Port waits for the first line, so Serve returns only after the program either announced its
    // port or gave up.
    return Start(all) && Port() != 0;
}

std::optional<std::string> DeskSimProcess::FirstLine() {
    if (!m_run)
        return std::nullopt;
    const auto deadline = Deadline(kPatienceMs);
    // Whatever it printed before it ended is read by the last call of Running.
    while (m_run->out.find('\n') == std::string::npos && m_run->Running() && Clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    const size_t end = m_run->out.find('\n');
    if (end == std::string::npos)
        return std::nullopt;
    return m_run->out.substr(0, end);
}

uint16_t DeskSimProcess::Port() {
    const std::optional<std::string> line = FirstLine();
    // rfind with position 0 matches the prefix only at the very start of the line.
    if (!line || line->rfind(kServingPrefix, 0) != 0)
        return 0;
    return static_cast<uint16_t>(std::stoi(line->substr(kServingPrefix.size())));
}

const std::string& DeskSimProcess::Notes() {
    static const std::string kNone;
    if (!m_run)
        return kNone;
    // Called for its side effect of reading any standard error printed since the last call.
    m_run->Running();
    return m_run->err;
}

bool DeskSimProcess::WaitForNote(const std::string& text, int timeoutMs) {
    const auto deadline = Deadline(timeoutMs);
    while (Notes().find(text) == std::string::npos) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(kPollStep);
    }
    return true;
}

int DeskSimProcess::Wait() {
    if (!m_run)
        return -1;
    const auto deadline = Deadline(kPatienceMs);
    // Returns -1 once kPatienceMs has passed while the program still runs.
    while (m_run->Running()) {
        if (Clock::now() > deadline)
            return -1;
        std::this_thread::sleep_for(kPollStep);
    }
    return m_run->exitCode;
}

int DeskSimProcess::Stop() {
    if (!m_run)
        return -1;
    // Terminate asks the program to end, and the exit status comes from the same bounded Wait.
    m_run->Terminate();
    return Wait();
}
