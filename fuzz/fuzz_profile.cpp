// The INI reader and writer on arbitrary file contents.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/IniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    platform::IniDocument document(text);
    (void)document.Find("Manual Entries", "Count");
    (void)document.Find("XLMData", "Orvan Remote Monitor");
    document.Set("Manual Entries", "Name0", "Desk");
    document.Set("manual entries", "Count", "1");
    const std::string written = document.Text();
    // What was written reads back.
    platform::IniDocument again(written);
    if (again.Find("Manual Entries", "Count") != std::string("1")) __builtin_trap();
    return 0;
}
