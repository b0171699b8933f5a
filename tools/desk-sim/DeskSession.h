#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>

#include "DeskConversation.h"
#include "RecordFile.h"

class QTcpSocket;

// One monitor's connection: carries bytes between the socket and the conversation, and carries out the
// conversation's writes in order, pauses included.
class DeskSession : public QObject, private desksim::ConversationOutput {
    Q_OBJECT
  public:
    DeskSession(QTcpSocket* socket, const desksim::DeskIdentity& identity, const desksim::Scenario& scenario,
                desksim::RecordFile* record, int connection, QObject* parent);

  private:
    void OnReadyRead();
    void OnDisconnected();
    void Pump();
    void Reset();

    void Write(desksim::WriteStep step) override;
    void Record(const std::string& jsonLine) override;
    void Note(const std::string& text) override;

    QTcpSocket* m_socket;
    desksim::RecordFile* m_record;
    int m_connection;
    QElapsedTimer m_sinceAccepted;
    QTimer m_pause;
    std::deque<desksim::WriteStep> m_queue;
    bool m_reading = true;
    bool m_done = false;
    desksim::DeskConversation m_conversation;
};
