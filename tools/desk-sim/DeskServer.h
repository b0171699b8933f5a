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
    uint16_t Port() const { return server_.serverPort(); }

  private:
    void OnNewConnection();

    desksim::DeskIdentity identity_;
    const desksim::Scenario& scenario_;
    desksim::RecordFile* record_;
    QTcpServer server_;
    int connections_ = 0;
};
