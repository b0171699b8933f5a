#include "DeskSession.h"

#include <sys/socket.h>

#include <QTcpSocket>
#include <cstdio>

DeskSession::DeskSession(QTcpSocket* socket, const desksim::DeskIdentity& identity,
                         const desksim::Scenario& scenario, desksim::RecordFile* record, int connection,
                         QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_record(record),
      m_connection(connection),
      m_conversation(identity, scenario, *this, connection) {
    m_sinceAccepted.start();
    m_socket->setParent(this);
    // Small writes go out at once, so what a scenario splits reaches the monitor split.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A scenario's pauses are kept to the millisecond: a coarse timer may end them 5 % early.
    m_pause.setTimerType(Qt::PreciseTimer);
    m_pause.setSingleShot(true);
    connect(&m_pause, &QTimer::timeout, this, &DeskSession::Pump);
    connect(m_socket, &QTcpSocket::readyRead, this, &DeskSession::OnReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &DeskSession::OnDisconnected);
    Note("connection " + std::to_string(connection) + ": monitor " +
         m_socket->peerAddress().toString().toStdString() + ":" + std::to_string(m_socket->peerPort()));
}

void DeskSession::OnReadyRead() {
    if (!m_reading)
        return;
    const QByteArray bytes = m_socket->readAll();
    m_conversation.OnBytes(
        {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())},
        static_cast<uint64_t>(m_sinceAccepted.elapsed()));
}

void DeskSession::OnDisconnected() {
    Note("connection " + std::to_string(m_connection) + ": closed");
    m_done = true;
    m_pause.stop();
    m_queue.clear();
    deleteLater();
}

void DeskSession::Write(desksim::WriteStep step) {
    m_queue.push_back(std::move(step));
    if (!m_pause.isActive())
        Pump();
}

void DeskSession::Pump() {
    using Kind = desksim::WriteStep::Kind;
    while (!m_queue.empty() && !m_done) {
        if (m_queue.front().pauseBeforeMs > 0) {
            const uint32_t pause = m_queue.front().pauseBeforeMs;
            m_queue.front().pauseBeforeMs = 0;
            m_pause.start(static_cast<int>(pause));
            return;
        }
        // Taken off the queue first: closing can report the disconnection, which empties the queue, at once.
        const desksim::WriteStep step = std::move(m_queue.front());
        m_queue.pop_front();
        switch (step.kind) {
            case Kind::Bytes:
                m_socket->write(reinterpret_cast<const char*>(step.bytes.data()),
                                static_cast<qint64>(step.bytes.size()));
                m_socket->flush();
                break;
            case Kind::Close:
                m_done = true;
                Note("connection " + std::to_string(m_connection) + ": closing");
                m_socket->disconnectFromHost();
                break;
            case Kind::Reset:
                m_done = true;
                Note("connection " + std::to_string(m_connection) + ": resetting");
                Reset();
                break;
            case Kind::StopReading:
                Note("connection " + std::to_string(m_connection) + ": no longer reading");
                m_reading = false;
                // Qt stops taking bytes from the kernel once its own buffer is full.
                m_socket->setReadBufferSize(1);
                break;
        }
    }
}

void DeskSession::Reset() {
    // Lingering for zero seconds makes the close abortive: the monitor gets a reset, not an orderly end.
    const linger abortive = {1, 0};
    ::setsockopt(static_cast<int>(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    m_socket->abort();
}

void DeskSession::Record(const std::string& jsonLine) {
    if (m_record)
        m_record->WriteLine(jsonLine);
}

void DeskSession::Note(const std::string& text) {
    std::fprintf(stderr, "orvan-desk-sim: %s\n", text.c_str());
}
