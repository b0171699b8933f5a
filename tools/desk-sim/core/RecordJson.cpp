/*
 * Turns one decoded monitor message into a single-line JSON object for the recording. JsonString
 * escapes each byte so that the output is plain ASCII. RecordLine assembles the connection, time
 * and type members and then the decoded fields in their order. It adds a readable action name for
 * touch and key actions, then the unknown, truncated and extra-byte flags, and finally the
 * caller's extra members.
 */
#include "RecordJson.h"

#include <cstdio>

namespace desksim {

namespace {

// Characters of the bytes 0x80 to 0x9F in Windows-1252; the five bytes it leaves undefined keep their own
// value.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void AppendEscape(std::string& out, uint32_t codePoint) {
    char buffer[8];
    // Every value passed here fits in four hex digits, so the escape is always six characters and
    // the eight-byte buffer holds it with its terminator.
    std::snprintf(buffer, sizeof buffer, "\\u%04x", static_cast<unsigned>(codePoint));
    out += buffer;
}

}  // namespace

std::string JsonString(std::string_view bytes) {
    std::string out = "\"";
    for (char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        switch (byte) {
            case '"':
                out += "\\\"";
                continue;
            case '\\':
                out += "\\\\";
                continue;
            case '\b':
                out += "\\b";
                continue;
            case '\f':
                out += "\\f";
                continue;
            case '\n':
                out += "\\n";
                continue;
            case '\r':
                out += "\\r";
                continue;
            case '\t':
                out += "\\t";
                continue;
            default:
                break;
        }
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, byte);
        } else if (byte < 0x80) {
            out += c;
        } else if (byte < 0xA0) {
            // Only bytes 0x80 to 0x9F reach this branch, so the index runs from 0 to 31 and stays
            // inside the 32-entry table.
            AppendEscape(out, kHighControls[byte - 0x80]);
        } else {
            AppendEscape(out, byte);
        }
    }
    out += '"';
    return out;
}

std::string RecordLine(int connection, uint64_t msSinceConnect, const MonitorMessage& message,
                       std::string_view extraMembers) {
    std::string line = "{\"conn\":" + std::to_string(connection) +
                       ",\"ms\":" + std::to_string(msSinceConnect) + ",\"type\":" + JsonString(message.type);
    // The version member is written only when it differs from 1, so lines for version-1 messages
    // omit it.
    if (message.version != 1) {
        line += ",\"version\":" + std::to_string(message.version);
    }
    line += ",\"length\":" + std::to_string(message.length);
    for (const DecodedField& field : message.fields) {
        // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on "," + a temporary.
        line += ',';
        line += JsonString(field.name);
        line += ':';
        line += field.isText ? JsonString(field.text) : std::to_string(field.number);
        if (field.name == "action" && (message.Is("DTch") || message.Is("DKey"))) {
            const std::string_view name =
                message.Is("DTch") ? TouchActionName(field.number) : KeyActionName(field.number);
            line += ",\"action_name\":" + JsonString(name);
        }
    }
    // An unknown message is flagged only as unknown; truncated is reported just for known messages
    // that are not marked complete.
    if (!message.known) {
        line += ",\"unknown\":true";
    } else if (!message.complete) {
        line += ",\"truncated\":true";
    }
    if (message.extraBytes > 0) {
        line += ",\"extra_bytes\":" + std::to_string(message.extraBytes);
    }
    line += extraMembers;
    line += "}";
    return line;
}

}  // namespace desksim
