/*
 * Turns a desk's Windows-1252 name and address into UTF-8 and prints a desk either as one
 * tab-separated line or as one JSON object. Utf8FromCp1252 maps each byte through the platform's
 * code-page function to a code point and encodes it. DeskLine then replaces control characters so
 * each desk stays on one line, while DeskJson escapes them through JsonString instead.
 */
#include "DeskText.h"

#include <cstdio>

#include "discovery/RemoteListenerDesk.h"
#include "platform/CodePage1252.h"

namespace {

// Encodes one code point in one to three bytes, so only values up to U+FFFF are written. For
// example, U+00E9 gives C3 A9, and U+20AC gives E2 82 AC (0xE0|2, 0x80|0x02, 0x80|0x2C).
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// One desk a line: a tab or line break inside a name would split its line.
std::string OnOneLine(std::string text) {
    // This runs on the converted UTF-8: continuation and lead bytes are all 0x80 or above, so only
    // ASCII control bytes and DEL change.
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

}  // namespace

std::string Utf8FromCp1252(const std::string& text) {
    std::string out;
    // This is a lower bound, because bytes at 0x80 and above grow to two or three.
    out.reserve(text.size());
    for (const char c : text)
        AppendUtf8(out, platform::UnicodeFromCp1252(static_cast<uint8_t>(c)));
    return out;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
                    out += escaped;
                } else {
                    out += c;
                }
        }
    }
    return out + "\"";
}

// Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on a text put in front of a
// temporary string.
std::string DeskLine(const CRemoteListenerDesk& desk, const char* event) {
    std::string line;
    if (event != nullptr) {
        line += event;
        line += '\t';
    }
    // The address goes through the same conversion and flattening as the name.
    line += OnOneLine(Utf8FromCp1252(desk.m_strName));
    line += '\t';
    line += OnOneLine(Utf8FromCp1252(desk.m_strAddress));
    line += ':';
    line += std::to_string(desk.m_nPort);
    line += desk.m_bPassworded != 0 ? "\tpassword yes" : "\tpassword no";
    return line;
}

std::string DeskJson(const CRemoteListenerDesk& desk, const char* event) {
    std::string json = "{";
    // The event word is escaped like any other text.
    if (event != nullptr)
        json += "\"event\":" + JsonString(event) + ",";
    json += "\"name\":" + JsonString(Utf8FromCp1252(desk.m_strName));
    json += ",\"address\":" + JsonString(Utf8FromCp1252(desk.m_strAddress));
    json += ",\"port\":" + std::to_string(desk.m_nPort);
    // source_port appears only in the JSON form, not in the line form.
    json += ",\"source_port\":" + std::to_string(desk.m_nSourcePort);
    json += std::string(",\"password\":") + (desk.m_bPassworded != 0 ? "true" : "false");
    return json + "}";
}
