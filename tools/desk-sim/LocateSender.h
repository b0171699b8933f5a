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

    std::vector<std::string> addresses_;
    uint16_t port_;
    desksim::LocateInfo info_;
    const desksim::Scenario& scenario_;
    QUdpSocket socket_;
    QTimer timer_;
    desksim::SendFailureLog failures_;
};
