#pragma once

#include <QTcpServer>
#include <string>

#include "DeskConversation.h"
#include "RecordFile.h"

// Accepts any number of monitors; each connection gets its own session and demo screen.
class DeskServer : public QObject {
    Q_OBJECT
  public:
    DeskServer(desksim::DeskIdentity identity, const desksim::Scenario& scenario, desksim::RecordFile* record,
               QObject* parent = nullptr);

    bool Listen(uint16_t port, std::string& error);
    uint16_t Port() const { return m_server.serverPort(); }

  private:
    void OnNewConnection();

    desksim::DeskIdentity m_identity;
    const desksim::Scenario& m_scenario;
    desksim::RecordFile* m_record;
    QTcpServer m_server;
    int m_connections = 0;
};
