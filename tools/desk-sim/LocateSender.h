#pragma once

#include <QTimer>
#include <QUdpSocket>
#include <string>
#include <vector>

#include "Scenario.h"
#include "SendFailureLog.h"

// Announces the desk: the scenario's locate datagrams to every address, at once and then every interval.
class LocateSender : public QObject {
    Q_OBJECT
  public:
    // from: the address the datagrams leave from; empty for the system's choice.
    LocateSender(std::vector<std::string> addresses, std::string from, uint16_t port, uint32_t intervalMs,
                 desksim::LocateInfo info, const desksim::Scenario& scenario, QObject* parent = nullptr);

    // False when the from address cannot be bound.
    bool Start();

  private:
    void SendAll();

    std::vector<std::string> m_addresses;
    std::string m_from;
    uint16_t m_port;
    desksim::LocateInfo m_info;
    const desksim::Scenario& m_scenario;
    QUdpSocket m_socket;
    QTimer m_timer;
    desksim::SendFailureLog m_failures;
};
