/*
 * Starts a program in a forked child with its standard output and error sent through two pipes,
 * then lets the test poll it, signal it and wait for it. The constructor leaves the parent holding
 * only the nonblocking read ends. Running drains both pipes and reaps the child once, setting
 * exitCode. Finish loops on Running until the child is gone. exitCode stays -1 until the child is
 * reaped, and the signalling methods and the destructor check it so they never touch a pid that
 * has already been reaped.
 */
#include "ProgramRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

void ExecInChild(const std::vector<std::string>& commandLine, int out, int err) {
    ::dup2(out, 1);
    ::dup2(err, 2);
    // argv borrows each string's buffer, so commandLine must outlive execv; the first argument is
    // the path itself, since execv does no PATH search.
    std::vector<char*> argv;
    for (const std::string& argument : commandLine)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

ProgramRun::ProgramRun(const std::vector<std::string>& commandLine) {
    int outPipe[2], errPipe[2];
    // If a pipe cannot be made, m_pid stays -1, so Started reports false and the signalling calls
    // do nothing.
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0)
        return;
    m_pid = ::fork();
    // In the child the read ends are closed so that only the parent holds them; ExecInChild never
    // returns.
    if (m_pid == 0) {
        ::close(outPipe[0]);
        ::close(errPipe[0]);
        ExecInChild(commandLine, outPipe[1], errPipe[1]);
    }
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    // The write ends were closed just above, so reads see end of file once the child's copies
    // close; nonblocking reads let Drain empty a pipe without waiting.
    m_out = outPipe[0];
    m_err = errPipe[0];
    ::fcntl(m_out, F_SETFL, O_NONBLOCK);
    ::fcntl(m_err, F_SETFL, O_NONBLOCK);
}

ProgramRun::~ProgramRun() {
    // Only a child not yet reaped is killed and then waited for.
    if (m_pid > 0 && exitCode == -1) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        ::close(m_out);
    if (m_err >= 0)
        ::close(m_err);
}

void ProgramRun::Drain() {
    char buffer[4096];
    // Each pipe is read until read returns 0 (end of file) or -1 (nothing waiting, since the ends
    // are nonblocking).
    for (auto [fd, text] : {std::pair{m_out, &out}, std::pair{m_err, &err}}) {
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            text->append(buffer, static_cast<size_t>(n));
    }
}

void ProgramRun::Interrupt() {
    if (m_pid > 0 && exitCode == -1)
        ::kill(m_pid, SIGINT);
}

void ProgramRun::Terminate() {
    if (m_pid > 0 && exitCode == -1)
        ::kill(m_pid, SIGTERM);
}

bool ProgramRun::Running() {
    // Draining on every poll keeps the child from blocking on a full pipe while the test waits.
    Drain();
    if (m_pid <= 0 || exitCode != -1)
        return false;
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == 0)
        return true;
    // A death by signal maps to 128 plus the signal number, so SIGKILL (9) gives 137.
    exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // A second drain collects output written between the first drain and the exit.
    Drain();
    return false;
}

void ProgramRun::Finish(int timeoutMs) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Running()) {
        // Once past the deadline, SIGKILL is sent again on each 20 ms pass until waitpid reaps the
        // child.
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
