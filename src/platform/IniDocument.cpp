/*
 * Splits the text into lines at construction and keeps them as strings; each lookup or edit scans
 * them again. FindSection returns the first matching header, with the line count meaning none.
 * SectionEnd gives the next header's index. Find and Set walk the entries in between, and Text
 * joins the lines with LF.
 */
#include "platform/IniDocument.h"

#include <utility>

#include <algorithm>

namespace platform {

namespace {

// Newline is absent because lines are already split at LF.
constexpr std::string_view kBlanks = " \t\r\f\v";

// The section name of a header line, or nothing for any other line. A header without its closing
// bracket still opens a section, named by the rest of the line.
std::optional<std::string_view> HeaderName(std::string_view line) {
    const std::string_view trimmed = TrimBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[')
        return std::nullopt;
    std::string_view name = trimmed.substr(1);
    // Text after the closing bracket is ignored: "  [ Net ] x" gives "Net".
    const size_t close = name.find(']');
    if (close != std::string_view::npos)
        name = name.substr(0, close);
    return TrimBlanks(name);
}

struct Entry {
    std::string_view key;
    std::string_view value;
};

// Header lines never count as entries, even with '='. The split is at the first '=', so "k=a=b"
// has the value "a=b"; "=v" has an empty key and is kept as plain text.
std::optional<Entry> EntryOf(std::string_view line) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || HeaderName(line))
        return std::nullopt;
    Entry entry{TrimBlanks(line.substr(0, equals)), TrimBlanks(line.substr(equals + 1))};
    if (entry.key.empty())
        return std::nullopt;
    return entry;
}

}  // namespace

// An all-blank input gives an empty view; "  a b \r" gives "a b".
std::string_view TrimBlanks(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    const size_t last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

// Only ASCII A–Z fold; bytes above 127 must match exactly.
bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    auto lower = [](unsigned char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c;
    };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return lower(static_cast<unsigned char>(x)) == lower(static_cast<unsigned char>(y));
           });
}

// Each line drops one trailing CR. A final LF adds no empty line, so "a\nb\n" gives two lines and
// Text() writes it back unchanged; empty text gives none.
IniDocument::IniDocument(std::string_view text) {
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_lines.emplace_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
}

// Returns m_lines.size() when no header matches.
size_t IniDocument::FindSection(std::string_view section) const {
    const std::string_view wanted = TrimBlanks(section);
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const auto name = HeaderName(m_lines[i]);
        if (name && EqualsIgnoringCase(*name, wanted))
            return i;
    }
    return m_lines.size();
}

// One past the section's last line: the next header or the end of the document.
size_t IniDocument::SectionEnd(size_t header) const {
    size_t i = header + 1;
    while (i < m_lines.size() && !HeaderName(m_lines[i]))
        ++i;
    return i;
}

std::optional<std::string> IniDocument::Find(std::string_view section, std::string_view key) const {
    const size_t header = FindSection(section);
    if (header == m_lines.size())
        return std::nullopt;
    const std::string_view wanted = TrimBlanks(key);
    const size_t end = SectionEnd(header);
    for (size_t i = header + 1; i < end; ++i) {
        const auto entry = EntryOf(m_lines[i]);
        if (entry && EqualsIgnoringCase(entry->key, wanted))
            return std::string(entry->value);
    }
    return std::nullopt;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    const std::string_view wantedKey = TrimBlanks(key);
    const size_t header = FindSection(section);
    // A missing section is added at the end under its trimmed name. A blank line goes before it
    // unless the document is empty or already ends blank.
    if (header == m_lines.size()) {
        if (!m_lines.empty() && !TrimBlanks(m_lines.back()).empty())
            m_lines.emplace_back();
        std::string headerLine = "[";
        headerLine.append(TrimBlanks(section)).append("]");
        m_lines.push_back(std::move(headerLine));
        m_lines.push_back(std::string(wantedKey) + "=" + std::string(value));
        return;
    }
    const size_t end = SectionEnd(header);
    size_t insertAt = header + 1;
    for (size_t i = header + 1; i < end; ++i) {
        const auto entry = EntryOf(m_lines[i]);
        if (entry && EqualsIgnoringCase(entry->key, wantedKey)) {
            // Keeps the stored key's spelling but drops blanks around '=': "Name = x" becomes
            // "Name=new".
            m_lines[i] = std::string(entry->key) + "=" + std::string(value);
            return;
        }
        // New entries go after the section's last non-blank line, before the blank lines that part it
        // from the next section.
        if (!TrimBlanks(m_lines[i]).empty())
            insertAt = i + 1;
    }
    // With header, "a=1", "", the new entry goes right after "a=1"; a section of only blank lines
    // takes it right after the header.
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
                   std::string(wantedKey) + "=" + std::string(value));
}

// Every line gets an LF, so output ends in LF even when the input did not.
std::string IniDocument::Text() const {
    std::string text;
    for (const std::string& line : m_lines) {
        text += line;
        text += '\n';
    }
    return text;
}

}  // namespace platform
