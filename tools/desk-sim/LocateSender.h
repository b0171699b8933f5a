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
    LocateSender(std::vector<std::string> addresses, uint16_t port, uint32_t intervalMs,
                 desksim::LocateInfo info, const desksim::Scenario& scenario, QObject* parent = nullptr);

    void Start();

  private:
    void SendAll();

    std::vector<std::string> m_addresses;
    uint16_t m_port;
    desksim::LocateInfo m_info;
    const desksim::Scenario& m_scenario;
    QUdpSocket m_socket;
    QTimer m_timer;
    desksim::SendFailureLog m_failures;
};
