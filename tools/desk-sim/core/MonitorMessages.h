#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PacketSplitter.h"

namespace desksim {

struct DecodedField {
    std::string name;
    bool isText = false;
    int64_t number = 0;
    std::string text;
};

// One message a monitor sent, its fields decoded in layout order.
struct MonitorMessage {
    std::string type;
    uint32_t version = 0;
    uint32_t length = 0;
    bool known = false;     // the type is one a monitor sends
    bool complete = false;  // every field of the layout was present
    uint32_t extraBytes = 0;
    std::vector<DecodedField> fields;

    std::optional<int64_t> Number(std::string_view name) const;
    std::optional<std::string> Text(std::string_view name) const;
    bool Is(std::string_view code) const { return type == code; }
};

MonitorMessage DecodeMonitorMessage(const ReceivedPacket& packet);

// Names of touch and key actions, for people reading a recording.
std::string_view TouchActionName(int64_t action);
std::string_view KeyActionName(int64_t action);

}  // namespace desksim
