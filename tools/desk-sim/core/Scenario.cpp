/*
 * Gives the default answers of a well-behaved desk: the connect code follows the password check,
 * each packet goes out in one write, and each locate interval sends one datagram.
 */
#include "Scenario.h"

#include "DeskPackets.h"

namespace desksim {

uint32_t Scenario::ConnectCode(bool passwordAccepted) const {
    return passwordAccepted ? kConnectOk : kPasswordInvalid;
}

void Scenario::Shape(const OutgoingPacket& packet, WritePlan& plan) const {
    plan.push_back(WriteStep::Data(packet.bytes));
}

std::vector<std::vector<uint8_t>> Scenario::LocateDatagrams(const LocateInfo& info) const {
    return {LocateMessage(info.passworded, info.port, info.name)};
}

}  // namespace desksim
