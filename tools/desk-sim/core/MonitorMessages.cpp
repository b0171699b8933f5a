/*
 * Decodes a packet a monitor sent into named fields by finding its four-byte type in a fixed table
 * of layouts and reading that layout's fields in order with a cursor over the payload. Numbers are
 * little-endian: U8 and U32 widen without sign, S32 sign-extends, and text runs up to a zero byte.
 * Decoding stops at the first field that does not fit, keeping the fields read before it. Number
 * and Text then look fields up by name and kind, and the first match wins.
 */
#include "MonitorMessages.h"

#include <algorithm>
#include <array>
#include <vector>

namespace desksim {

namespace {

enum class Kind { U8, U32, S32, Text };

struct FieldLayout {
    const char* name;
    Kind kind;
};

struct MessageLayout {
    const char* type;
    std::vector<FieldLayout> fields;
};

// The messages a monitor sends to a desk, with their payloads in order.
const std::array<MessageLayout, 11>& Layouts() {
    // Built once, on the first call. The array's declared size has to be raised along with each
    // added type. "DIRq" has no fields, so it always decodes complete, with its whole payload
    // counted as extra.
    static const std::array<MessageLayout, 11> layouts = {{
        {"DIRq", {}},
        {"Conn",
         {{"display", Kind::U32},
          {"width", Kind::U32},
          {"height", Kind::U32},
          {"kind", Kind::U32},
          {"password", Kind::Text}}},
        {"DCon", {{"display", Kind::U32}}},
        {"DPng", {{"display", Kind::U32}, {"seq", Kind::U32}}},
        {"DRSz", {{"display", Kind::U32}, {"width", Kind::U32}, {"height", Kind::U32}}},
        {"DGCp", {{"display", Kind::U32}, {"token", Kind::U8}}},
        {"DDrw", {{"display", Kind::U32}}},
        {"DTch", {{"display", Kind::U32}, {"action", Kind::U8}, {"x", Kind::S32}, {"y", Kind::S32}}},
        {"DKey", {{"display", Kind::U32}, {"action", Kind::U8}, {"code", Kind::U32}, {"extra", Kind::U32}}},
        {"ImgM", {{"display", Kind::U32}, {"id", Kind::U32}}},
        {"FntM", {{"display", Kind::U32}, {"id", Kind::U32}}},
    }};
    return layouts;
}

// Reads fields one after another from a payload it only borrows, so the payload must outlive the
// reader. A failed Read leaves the position where it was.
class PayloadReader {
  public:
    explicit PayloadReader(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}

    bool Read(Kind kind, DecodedField& field) {
        switch (kind) {
            case Kind::U8:
                if (!Has(1))
                    return false;
                field.number = m_bytes[m_pos++];
                return true;
            case Kind::U32:
            case Kind::S32: {
                if (!Has(4))
                    return false;
                uint32_t value = 0;
                for (int i = 0; i < 4; ++i) {
                    // Little-endian: the payload bytes 01 02 00 00 give 0x0201, which is 513.
                    value |= static_cast<uint32_t>(m_bytes[m_pos + i]) << (8 * i);
                }
                m_pos += 4;
                // The bytes FF FF FF FF give -1 as S32 but 4294967295 as U32. Both fit in int64_t.
                field.number = kind == Kind::S32 ? static_cast<int64_t>(static_cast<int32_t>(value))
                                                 : static_cast<int64_t>(value);
                return true;
            }
            case Kind::Text: {
                // Without a zero byte the field fails. The position moves past the zero, so an
                // empty text costs one byte.
                auto end = std::find(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos), m_bytes.end(), 0);
                if (end == m_bytes.end())
                    return false;
                field.isText = true;
                field.text.assign(m_bytes.begin() + static_cast<std::ptrdiff_t>(m_pos), end);
                m_pos = static_cast<size_t>(end - m_bytes.begin()) + 1;
                return true;
            }
        }
        return false;
    }
    size_t Left() const { return m_bytes.size() - m_pos; }

  private:
    bool Has(size_t count) const { return m_bytes.size() - m_pos >= count; }
    const std::vector<uint8_t>& m_bytes;
    size_t m_pos = 0;
};

}  // namespace

// A text field with the same name is passed over. Fields lost after an incomplete decode give
// nullopt.
std::optional<int64_t> MonitorMessage::Number(std::string_view name) const {
    for (const DecodedField& field : fields) {
        if (field.name == name && !field.isText)
            return field.number;
    }
    return std::nullopt;
}

std::optional<std::string> MonitorMessage::Text(std::string_view name) const {
    for (const DecodedField& field : fields) {
        if (field.name == name && field.isText)
            return field.text;
    }
    return std::nullopt;
}

MonitorMessage DecodeMonitorMessage(const ReceivedPacket& packet) {
    MonitorMessage message;
    message.type = packet.type;
    message.version = packet.version;
    message.length = packet.length;
    for (const MessageLayout& layout : Layouts()) {
        if (packet.type != layout.type)
            continue;
        message.known = true;
        PayloadReader reader(packet.payload);
        // Set before the loop, so a layout with no fields counts as complete.
        message.complete = true;
        for (const FieldLayout& fieldLayout : layout.fields) {
            DecodedField field;
            field.name = fieldLayout.name;
            if (!reader.Read(fieldLayout.kind, field)) {
                message.complete = false;
                break;
            }
            message.fields.push_back(std::move(field));
        }
        // Only a complete decode reports extra bytes. For example, a "DPng" with a 6-byte payload
        // reads display, then finds only 2 of seq's 4 bytes, so it keeps just display, is not
        // complete, and reports 0 extra.
        message.extraBytes = message.complete ? static_cast<uint32_t>(reader.Left()) : 0;
        return message;
    }
    // An unknown type decodes no fields, is neither known nor complete, and counts its whole
    // payload as extra.
    message.extraBytes = static_cast<uint32_t>(packet.payload.size());
    return message;
}

// Codes outside 0 to 2, including negative ones, give "unknown".
std::string_view TouchActionName(int64_t action) {
    switch (action) {
        case 0:
            return "press";
        case 1:
            return "release";
        case 2:
            return "move";
        default:
            return "unknown";
    }
}

std::string_view KeyActionName(int64_t action) {
    switch (action) {
        case 0:
            return "down";
        case 1:
            return "up";
        case 2:
            return "repeat";
        case 3:
            return "char";
        default:
            return "unknown";
    }
}

}  // namespace desksim
