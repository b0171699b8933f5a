#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace desksim {

// The recording: one line per message, flushed at once, so a reader sees every line as soon as it exists
// and nothing is lost when the simulator is killed.
class RecordFile {
  public:
    RecordFile() = default;
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;
    ~RecordFile();

    // Creates or empties the file. On failure returns false with the reason in `error`.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return m_file != nullptr; }
    void WriteLine(std::string_view line);

  private:
    std::FILE* m_file = nullptr;
};

}  // namespace desksim
