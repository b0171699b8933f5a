/*
 * Sends the scenario's locate datagrams over UDP to a list of addresses, again and again. Start
 * binds the optional source address, sends one round at once and then starts the timer, which
 * sends a round every interval. A failure to one address and port is reported only when m_failures
 * allows it.
 */
#include "LocateSender.h"

#include <QHostAddress>
#include <cstdio>

LocateSender::LocateSender(std::vector<std::string> addresses, std::string from, uint16_t port,
                           uint32_t intervalMs, desksim::LocateInfo info, const desksim::Scenario& scenario,
                           QObject* parent)
    : QObject(parent),
      m_addresses(std::move(addresses)),
      m_from(std::move(from)),
      m_port(port),
      m_info(std::move(info)),
      m_scenario(scenario) {
    // The interval is the user's: a coarse timer may send 5 % early.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(static_cast<int>(intervalMs));
    connect(&m_timer, &QTimer::timeout, this, &LocateSender::SendAll);
}

bool LocateSender::Start() {
    // Without a source address the socket is not bound here. Port 0 lets the system pick the
    // source port.
    if (!m_from.empty() && !m_socket.bind(QHostAddress(QString::fromStdString(m_from)), 0))
        return false;
    SendAll();
    m_timer.start();
    return true;
}

void LocateSender::SendAll() {
    // The datagrams are built once per round and then sent to each address in turn.
    const std::vector<std::vector<uint8_t>> datagrams = m_scenario.LocateDatagrams(m_info);
    for (const std::string& address : m_addresses) {
        const QHostAddress destination(QString::fromStdString(address));
        const std::string where = address + ":" + std::to_string(m_port);
        bool failed = false;
        for (const std::vector<uint8_t>& datagram : datagrams) {
            const qint64 sent =
                m_socket.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                       static_cast<qint64>(datagram.size()), destination, m_port);
            if (sent < 0) {
                failed = true;
                // The limited broadcast fails on a machine without a default route; saying so once is enough.
                if (m_failures.ShouldReport(where)) {
                    std::fprintf(stderr, "orvan-desk-sim: locate to %s failed (%s); still trying, quietly\n",
                                 where.c_str(), m_socket.errorString().toLocal8Bit().constData());
                }
                // The first failed datagram ends the round for that address, and its remaining
                // datagrams are not tried.
                break;
            }
        }
        // A round that reached this address without any failure is passed to m_failures.
        if (!failed)
            m_failures.Succeeded(where);
    }
}
