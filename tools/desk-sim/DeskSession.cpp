#include "DeskSession.h"

#include <sys/socket.h>

#include <QTcpSocket>
#include <cstdio>

DeskSession::DeskSession(QTcpSocket* socket, const desksim::DeskIdentity& identity,
                         const desksim::Scenario& scenario, desksim::RecordFile* record, int connection,
                         QObject* parent)
    : QObject(parent),
      socket_(socket),
      record_(record),
      connection_(connection),
      conversation_(identity, scenario, *this, connection) {
    sinceAccepted_.start();
    socket_->setParent(this);
    // Small writes go out at once, so what a scenario splits reaches the monitor split.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // A scenario's pauses are kept to the millisecond: a coarse timer may end them 5 % early.
    pause_.setTimerType(Qt::PreciseTimer);
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, &DeskSession::Pump);
    connect(socket_, &QTcpSocket::readyRead, this, &DeskSession::OnReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, &DeskSession::OnDisconnected);
    Note("connection " + std::to_string(connection) + ": monitor " +
         socket_->peerAddress().toString().toStdString() + ":" + std::to_string(socket_->peerPort()));
}

void DeskSession::OnReadyRead() {
    if (!reading_)
        return;
    const QByteArray bytes = socket_->readAll();
    conversation_.OnBytes(
        {reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size())},
        static_cast<uint64_t>(sinceAccepted_.elapsed()));
}

void DeskSession::OnDisconnected() {
    Note("connection " + std::to_string(connection_) + ": closed");
    done_ = true;
    pause_.stop();
    queue_.clear();
    deleteLater();
}

void DeskSession::Write(desksim::WriteStep step) {
    queue_.push_back(std::move(step));
    if (!pause_.isActive())
        Pump();
}

void DeskSession::Pump() {
    using Kind = desksim::WriteStep::Kind;
    while (!queue_.empty() && !done_) {
        if (queue_.front().pauseBeforeMs > 0) {
            const uint32_t pause = queue_.front().pauseBeforeMs;
            queue_.front().pauseBeforeMs = 0;
            pause_.start(static_cast<int>(pause));
            return;
        }
        // Taken off the queue first: closing can report the disconnection, which empties the queue, at once.
        const desksim::WriteStep step = std::move(queue_.front());
        queue_.pop_front();
        switch (step.kind) {
            case Kind::Bytes:
                socket_->write(reinterpret_cast<const char*>(step.bytes.data()),
                               static_cast<qint64>(step.bytes.size()));
                socket_->flush();
                break;
            case Kind::Close:
                done_ = true;
                Note("connection " + std::to_string(connection_) + ": closing");
                socket_->disconnectFromHost();
                break;
            case Kind::Reset:
                done_ = true;
                Note("connection " + std::to_string(connection_) + ": resetting");
                Reset();
                break;
            case Kind::StopReading:
                Note("connection " + std::to_string(connection_) + ": no longer reading");
                reading_ = false;
                // Qt stops taking bytes from the kernel once its own buffer is full.
                socket_->setReadBufferSize(1);
                break;
        }
    }
}

void DeskSession::Reset() {
    // Lingering for zero seconds makes the close abortive: the monitor gets a reset, not an orderly end.
    const linger abortive = {1, 0};
    ::setsockopt(static_cast<int>(socket_->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive,
                 sizeof abortive);
    socket_->abort();
}

void DeskSession::Record(const std::string& jsonLine) {
    if (record_)
        record_->WriteLine(jsonLine);
}

void DeskSession::Note(const std::string& text) {
    std::fprintf(stderr, "orvan-desk-sim: %s\n", text.c_str());
}
