#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What `orvan-remote snapshot` was asked to do.

// One scripted input, played after the first frames in the order given.
struct SnapshotStep {
    enum class Kind { Tap, Type };
    Kind kind = Kind::Tap;
    int32_t x = 0;
    int32_t y = 0;
    std::string text;  // UTF-8, as typed on the command line
};

struct SnapshotOptions {
    static constexpr uint16_t kDefaultPort = 8811;
    static constexpr int32_t kMaxSide = 4096;

    std::string host;
    uint16_t port = kDefaultPort;
    std::string outFile;
    bool vovuvozUzezir = false;
    std::string password;  // Windows-1252, as the desk reads it
    int32_t width = 1024;
    int32_t height = 768;
    uint32_t frames = 1;
    uint32_t timeoutMs = 20000;
    uint32_t settleMs = 500;
    std::vector<SnapshotStep> steps;
    std::string logFile;
    bool help = false;
};

struct ParsedSnapshotOptions {
    SnapshotOptions options;
    std::string error;  // empty when the arguments were good
};

// The arguments after "snapshot". Accepts "--option value" and "--option=value".
ParsedSnapshotOptions ParseSnapshotOptions(const std::vector<std::string>& arguments);

// Windows-1252 bytes of UTF-8 text; characters the code page lacks, and bytes that are not UTF-8, become
// '?'.
std::string Cp1252FromUtf8(const std::string& utf8);
// The characters of UTF-8 text; a byte that is not UTF-8 stands for U+FFFD.
std::vector<char32_t> DecodeUtf8(const std::string& utf8);
