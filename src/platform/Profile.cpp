/*
 * Reads and writes the profile's INI file. Each read loads the whole file and looks the key up
 * through IniDocument. Each write goes through a Batch, which checks every name before touching
 * the file, applies the writes to the parsed text and hands the new text to ReplaceFileAtomically
 * in one step. Values lose their line breaks on the way in, so each stays on one line.
 */
#include "platform/Profile.h"

#include <pwd.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <optional>

#include "platform/IniDocument.h"

namespace platform {

namespace {

bool HasLineBreak(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsWritableSection(std::string_view section) {
    const std::string_view name = TrimBlanks(section);
    // The blank test uses the trimmed name but the line-break test uses the raw one, so a break in
    // surrounding blanks still refuses the section.
    return !name.empty() && !HasLineBreak(section) && name.find(']') == std::string_view::npos;
}

bool IsWritableKey(std::string_view key) {
    const std::string_view name = TrimBlanks(key);
    // The '=' test covers the whole raw key. The '[' test looks at the first character after
    // trimming, so " [x" is refused too.
    return !name.empty() && !HasLineBreak(key) && key.find('=') == std::string_view::npos &&
           name.front() != '[';
}

// Each break becomes one space and the length is kept: "a\r\nb" becomes "a  b".
std::string WithoutLineBreaks(std::string value) {
    for (char& c : value) {
        if (c == '\r' || c == '\n')
            c = ' ';
    }
    return value;
}

std::optional<std::string> ReadValue(const std::string& path, const std::string& section,
                                     const std::string& key) {
    std::string text;
    // A missing file and an unreadable one both give nullopt, so the caller gets its default
    // either way.
    if (ReadWholeFile(path, text) != FileReadResult::Read)
        return std::nullopt;
    return IniDocument(text).Find(section, key);
}

// Falls back from a non-empty HOME to the password entry's home folder, then to the current
// folder.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
        return entry->pw_dir;
    }
    return ".";
}

}  // namespace

Profile::Profile(std::string path) : m_path(std::move(path)) {}

std::string Profile::DefaultPath(const std::string& executableBaseName) {
    // A relative XDG_CONFIG_HOME is to be ignored, as the base-directory rules say.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // With XDG_CONFIG_HOME=/tmp/cfg and base name "app" the path is "/tmp/cfg/app.INI"; unset or
    // relative, it is "$HOME/.config/app.INI".
    const std::string folder =
        (configHome != nullptr && configHome[0] == '/') ? std::string(configHome) : HomeFolder() + "/.config";
    return folder + "/" + executableBaseName + ".INI";
}

int Profile::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
    const std::optional<std::string> value = ReadValue(m_path, section, key);
    if (!value || value->empty())
        return defaultValue;
    size_t i = 0;
    bool negative = false;
    if ((*value)[0] == '-' || (*value)[0] == '+') {
        negative = (*value)[0] == '-';
        ++i;
    }
    long long magnitude = 0;
    // Parsing stops at the first non-digit: "12abc" gives 12, and "abc" or "-" gives 0.
    for (; i < value->size() && (*value)[i] >= '0' && (*value)[i] <= '9'; ++i) {
        magnitude = magnitude * 10 + ((*value)[i] - '0');
        // Clamping at INT_MAX + 1 on every step keeps the long long from overflowing and still
        // lets "-2147483648" reach INT_MIN. The positive side is cut to INT_MAX below.
        if (magnitude > static_cast<long long>(INT_MAX) + 1)
            magnitude = static_cast<long long>(INT_MAX) + 1;
    }
    const long long number = negative ? -magnitude : magnitude;
    if (number > INT_MAX)
        return INT_MAX;
    return static_cast<int>(number);
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) const {
    return ReadValue(m_path, section, key).value_or(defaultValue);
}

bool Profile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
    Batch batch(*this);
    batch.WriteString(section, key, value);
    return batch.Commit();
}

bool Profile::Batch::Commit() {
    std::vector<Write> writes;
    // Swapping first empties the batch whatever happens next. A refused commit drops its writes,
    // and a second Commit finds nothing and returns true.
    writes.swap(m_writes);
    if (writes.empty())
        return true;
    for (const Write& write : writes) {
        if (!IsWritableSection(write.section) || !IsWritableKey(write.key))
            return false;
    }
    std::string text;
    // A file that is there but cannot be read would be replaced by one holding only these writes.
    if (ReadWholeFile(m_profile.m_path, text) == FileReadResult::Failed)
        return false;
    IniDocument document(text);
    // The writes are applied in the order they were gathered.
    for (const Write& write : writes)
        document.Set(write.section, write.key, WithoutLineBreaks(write.value));
    return ReplaceFileAtomically(m_profile.m_path, document.Text(), m_profile.m_replaceHook);
}

}  // namespace platform
