#include "LocateSender.h"

#include <QHostAddress>
#include <cstdio>

LocateSender::LocateSender(std::vector<std::string> addresses, uint16_t port, uint32_t intervalMs,
                           desksim::LocateInfo info, const desksim::Scenario& scenario, QObject* parent)
    : QObject(parent),
      addresses_(std::move(addresses)),
      port_(port),
      info_(std::move(info)),
      scenario_(scenario) {
    // The interval is the user's: a coarse timer may send 5 % early.
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(static_cast<int>(intervalMs));
    connect(&timer_, &QTimer::timeout, this, &LocateSender::SendAll);
}

void LocateSender::Start() {
    SendAll();
    timer_.start();
}

void LocateSender::SendAll() {
    const std::vector<std::vector<uint8_t>> datagrams = scenario_.LocateDatagrams(info_);
    for (const std::string& address : addresses_) {
        const QHostAddress destination(QString::fromStdString(address));
        const std::string where = address + ":" + std::to_string(port_);
        bool failed = false;
        for (const std::vector<uint8_t>& datagram : datagrams) {
            const qint64 sent =
                socket_.writeDatagram(reinterpret_cast<const char*>(datagram.data()),
                                      static_cast<qint64>(datagram.size()), destination, port_);
            if (sent < 0) {
                failed = true;
                // The limited broadcast fails on a machine without a default route; saying so once is enough.
                if (failures_.ShouldReport(where)) {
                    std::fprintf(stderr, "orvan-desk-sim: locate to %s failed (%s); still trying, quietly\n",
                                 where.c_str(), socket_.errorString().toLocal8Bit().constData());
                }
                break;
            }
        }
        if (!failed)
            failures_.Succeeded(where);
    }
}
