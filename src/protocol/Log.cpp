/*
 * Formats printf-style messages, turns each line feed into CR LF and stamps them with the local
 * time. A log with a target stores nothing: it puts its prefix before every line and hands the
 * text to the target's Append. Otherwise the message goes into its own text, under the lock, cut
 * back to LOG_MAX_CHARS. GetText copies the text under that same lock, so a reader on another
 * thread sees only whole appends.
 */
#include "protocol/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <ctime>

#include "platform/EventBackend.h"

namespace {

// The arguments are walked twice: first on a copy, because a va_list can be walked only once, to
// measure the length; then into a string one byte longer for vsnprintf's zero, which is trimmed
// off afterwards. A format error or an empty result gives an empty string.
std::string FormatMessage(const char* format, va_list arguments) {
    va_list measure;
    va_copy(measure, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (size <= 0)
        return {};
    std::string text(static_cast<size_t>(size) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, arguments);
    text.resize(static_cast<size_t>(size));
    return text;
}

// Puts a '\r' before every '\n'. The 8 extra bytes reserved leave room for a few line feeds before
// the string has to grow.
std::string WithCrLf(const std::string& message) {
    std::string text;
    text.reserve(message.size() + 8);
    for (const char c : message) {
        if (c == '\n')
            text += '\r';
        text += c;
    }
    return text;
}

// An empty stamp when the time cannot be converted; the line is logged all the same.
std::string TimeStamp() {
    // Uses the event backend's wall clock when there is one, otherwise the C library's time.
    const std::time_t now = platform::HasBackend() ? platform::WallClockNow() : std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr)
        return {};
    char stamp[128];
    // strftime returns 0 when the stamp does not fit, which also gives an empty stamp.
    const size_t length = std::strftime(stamp, sizeof stamp, "%H:%M:%S - ", &local);
    return std::string(stamp, length);
}

// prefix at the start of every line the message begins.
std::string WithPrefix(const std::string& prefix, const std::string& message) {
    std::string text = prefix;
    for (size_t at = 0; at < message.size(); ++at) {
        text += message[at];
        // No prefix follows a final line feed, so "a\nb\n" with prefix "[1] " becomes "[1] a\n[1]
        // b\n".
        if (message[at] == '\n' && at + 1 < message.size())
            text += prefix;
    }
    return text;
}

}  // namespace

void CLog::Printf(const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const std::string message = WithCrLf(FormatMessage(format, arguments));
    va_end(arguments);
    // The target's Append takes the target's own lock and counts the change there; this log's text
    // and count stay untouched.
    if (m_pTarget != nullptr) {
        m_pTarget->Append(TimeStamp(), WithPrefix(m_strPrefix, message));
        return;
    }
    Append(TimeStamp(), message);
}

void CLog::Append(const std::string& stamp, const std::string& message) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_strText += stamp;
    m_strText += message;
    // Oldest whole lines go first; a text that is one endless line goes entirely.
    size_t cut = 0;
    // Whole lines are dropped until the text fits. For example, at 16400 characters starting
    // "abc\n", the first pass cuts 4 and the text is still 12 over, so the loop goes on. When no
    // line feed is left, the rest goes entirely. When the text at cut starts with a line feed,
    // only the excess goes, leaving exactly LOG_MAX_CHARS.
    while (m_strText.size() - cut > LOG_MAX_CHARS) {
        const size_t lineFeed = m_strText.find('\n', cut);
        const size_t lineLength = (lineFeed == std::string::npos ? m_strText.size() : lineFeed) - cut;
        if (lineLength > 0)
            cut = std::min(m_strText.size(), cut + lineLength + 1);
        else
            cut += m_strText.size() - cut - LOG_MAX_CHARS;
    }
    // The cut is worked out first, so the text is moved only once.
    m_strText.erase(0, cut);
    // Relaxed is enough: the count only signals that something changed, and the text itself is
    // read under the lock.
    m_nChangeCount.fetch_add(1, std::memory_order_relaxed);
}

void CLog::GetText(std::string& text) const {
    std::lock_guard<std::mutex> guard(m_lock);
    text = m_strText;
}

std::string CLog::GetText() const {
    std::string text;
    GetText(text);
    return text;
}
