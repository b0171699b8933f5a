/*
 * Turns SIGINT and SIGTERM into a call made on the Qt event loop's thread, through one Unix socket
 * pair held in file-scope globals. The handler only writes one byte to end 0. A QSocketNotifier
 * watching end 1 reads that byte and runs the stored callback. The destructor restores the default
 * handlers before it deletes the notifier and closes both ends.
 */
#include "SignalWatcher.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <csignal>

namespace {

int g_signalPair[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_signalPair[0], &byte, 1);
}

}  // namespace

SignalWatcher::SignalWatcher(std::function<void()> onSignal) : m_onSignal(std::move(onSignal)) {
    // If the pair cannot be made, no notifier or handler is installed, so the signals keep their
    // default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPair) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalPair[1], QSocketNotifier::Read, this);  // owned by this
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        char byte;
        [[maybe_unused]] const ssize_t read = ::read(g_signalPair[1], &byte, 1);
        if (m_onSignal)
            m_onSignal();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

SignalWatcher::~SignalWatcher() {
    // Handlers go back to the default first, so a late signal no longer writes to descriptors that
    // are about to close.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    delete m_notifier;  // before its descriptor goes
    m_notifier = nullptr;
    if (g_signalPair[0] >= 0) {
        ::close(g_signalPair[0]);
        ::close(g_signalPair[1]);
        g_signalPair[0] = g_signalPair[1] = -1;
    }
}
