#include "DeskServer.h"

#include <QTcpSocket>

#include "DeskSession.h"

DeskServer::DeskServer(desksim::DeskIdentity identity, const desksim::Scenario& scenario,
                       desksim::RecordFile* record, QObject* parent)
    : QObject(parent), identity_(std::move(identity)), scenario_(scenario), record_(record) {
    connect(&server_, &QTcpServer::newConnection, this, &DeskServer::OnNewConnection);
}

bool DeskServer::Listen(uint16_t port, std::string& error) {
    if (!server_.listen(QHostAddress::AnyIPv4, port)) {
        error = server_.errorString().toStdString();
        return false;
    }
    return true;
}

void DeskServer::OnNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        new DeskSession(socket, identity_, scenario_, record_, ++connections_, this);
    }
}
