/*
 * Turns SIGINT and SIGTERM into an orderly Qt quit through a socket pair. The handler writes one
 * byte to one end, and a notifier on the other end runs inside the event loop, reads that byte and
 * calls quit.
 */
#include "QuitOnSignal.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <csignal>

// Static because the static Handler has no object to reach; it stays -1 until a socket pair
// exists.
int QuitOnSignal::m_writeEnd = -1;

QuitOnSignal::QuitOnSignal(QObject* parent) : QObject(parent) {
    int ends[2];
    // On failure no handler is installed and no notifier exists, so Installed reports false and
    // both signals keep their default action.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return;
    m_writeEnd = ends[0];
    m_readEnd = ends[1];
    m_notifier = std::make_unique<QSocketNotifier>(m_readEnd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, [this] {
        char byte = 0;
        [[maybe_unused]] const ssize_t got = ::read(m_readEnd, &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::Handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART restarts system calls that the signal interrupts instead of failing them.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

void QuitOnSignal::Handler(int) {
    // Only a write is safe inside a signal handler; the event loop does the rest.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_writeEnd, &byte, 1);
}
