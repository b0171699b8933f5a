#include "RecordFile.h"

#include <cerrno>
#include <cstring>

namespace desksim {

RecordFile::~RecordFile() {
    if (file_)
        std::fclose(file_);
}

bool RecordFile::Open(const std::string& path, std::string& error) {
    if (file_)
        std::fclose(file_);
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = std::strerror(errno);
        return false;
    }
    return true;
}

void RecordFile::WriteLine(std::string_view line) {
    if (!file_)
        return;
    std::fwrite(line.data(), 1, line.size(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
}

}  // namespace desksim
