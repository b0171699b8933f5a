/*
 * Listens on every IPv4 address and starts a DeskSession for each accepted monitor. The identity,
 * scenario and record file are shared by all sessions.
 */
#include "DeskServer.h"

#include <QTcpSocket>

#include "DeskSession.h"

DeskServer::DeskServer(desksim::DeskIdentity identity, const desksim::Scenario& scenario,
                       desksim::RecordFile* record, QObject* parent)
    : QObject(parent), m_identity(std::move(identity)), m_scenario(scenario), m_record(record) {
    connect(&m_server, &QTcpServer::newConnection, this, &DeskServer::OnNewConnection);
}

bool DeskServer::Listen(uint16_t port, std::string& error) {
    if (!m_server.listen(QHostAddress::AnyIPv4, port)) {
        error = m_server.errorString().toStdString();
        return false;
    }
    return true;
}

void DeskServer::OnNewConnection() {
    // One signal may cover several pending sockets, so all of them are taken. Each session is
    // parented to the server and numbered from 1 in accept order.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        new DeskSession(socket, m_identity, m_scenario, m_record, ++m_connections, this);
    }
}
