/*
 * Writes the recording through one C stream: Open creates or empties the file, and each WriteLine
 * appends one line and flushes it at once.
 */
#include "RecordFile.h"

#include <cerrno>
#include <cstring>

namespace desksim {

RecordFile::~RecordFile() {
    if (m_file)
        std::fclose(m_file);
}

bool RecordFile::Open(const std::string& path, std::string& error) {
    // Reopening closes the earlier stream first, so one object never holds two open files.
    if (m_file)
        std::fclose(m_file);
    m_file = std::fopen(path.c_str(), "w");
    if (!m_file) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void RecordFile::WriteLine(std::string_view line) {
    // Before a successful Open, lines are dropped without any error.
    if (!m_file)
        return;
    std::fwrite(line.data(), 1, line.size(), m_file);
    std::fputc('\n', m_file);
    std::fflush(m_file);
}

}  // namespace desksim
