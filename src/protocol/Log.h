#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <utility>

// The program's one in-memory log: time-stamped lines ending in CR LF, at most LOG_MAX_CHARS characters,
// the oldest whole lines dropped first. Any thread may write; the log page polls GetChangeCount.
// A 32-bit value for a "%ld" conversion, read as the 32-bit signed long the log lines were written for:
// id 0xFFFFFFFF reads "-1" wherever long is 64 bits wide, so a log reads the same on every platform.
constexpr long LogLong(uint32_t value) {
    return static_cast<long>(static_cast<int32_t>(value));
}

class CLog {
  public:
    static constexpr size_t LOG_MAX_CHARS = 16384;

    CLog() = default;
    // A log of one connection among several: it keeps nothing itself, each of its lines goes to target
    // with prefix before every line of the message, after the time stamp.
    CLog(CLog& target, std::string prefix) : m_pTarget(&target), m_strPrefix(std::move(prefix)) {}
    virtual ~CLog() = default;
    CLog(const CLog&) = delete;
    CLog& operator=(const CLog&) = delete;

    // printf-style; the messages end in a line feed. Each call is one change, whatever it appends or drops.
    void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
    void GetText(std::string& text) const;
    std::string GetText() const;
    int32_t GetChangeCount() const { return m_nChangeCount.load(std::memory_order_relaxed); }

  private:
    void Append(const std::string& stamp, const std::string& message);

    CLog* m_pTarget = nullptr;
    std::string m_strPrefix;
    std::string m_strText;
    // Atomic so a reader without the lock sees a whole value, at worst a stale one.
    std::atomic<int32_t> m_nChangeCount{0};
    mutable std::mutex m_lock;
};
