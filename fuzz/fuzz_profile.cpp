// The profile on arbitrary file contents: the INI reader and writer, and the program's own loads and saves
// of the manual desks and the window placement through a real file.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FakePlatform.h"
#include "discovery/ManualEntries.h"
#include "discovery/RemoteListener.h"
#include "layout/XLMPlacement.h"
#include "platform/IniDocument.h"
#include "platform/Profile.h"

namespace {

// One manual desk as read back, compared field by field through the defaulted ==.
struct StoredDesk {
    std::string name, address;
    uint16_t port;
    int32_t passworded;
    bool operator==(const StoredDesk&) const = default;
};

// Loads the manual desks into a fresh listener and lists them in the listener's order.
std::vector<StoredDesk> Load(const platform::Profile& profile) {
    CRemoteListener listener(0);
    LoadManualEntries(profile, listener);
    std::vector<StoredDesk> desks;
    for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk())
        desks.push_back({desk->m_strName, desk->m_strAddress, desk->m_nPort, desk->m_bPassworded});
    return desks;
}

// A private folder made once per process; if mkdtemp fails, the run aborts.
const std::string& ProfilePath() {
    static const std::string path = [] {
        char folder[] = "/tmp/orvan-fuzz-profile-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
            std::abort();
        return std::string(folder) + "/fuzz.INI";
    }();
    return path;
}

// Parses the raw text and looks up two keys. It then sets two values, the second through a section
// name written in lower case. Finally it requires the written text to parse back with Count equal
// to "1", and traps otherwise.
void CheckDocument(const std::string& text) {
    platform::IniDocument document(text);
    (void)document.Find("Manual Entries", "Count");
    (void)document.Find("XLMData", "Orvan Remote Monitor");
    document.Set("Manual Entries", "Name0", "Desk");
    document.Set("manual entries", "Count", "1");
    // What was written reads back.
    platform::IniDocument again(document.Text());
    if (again.Find("Manual Entries", "Count") != std::string("1"))
        __builtin_trap();
}

}  // namespace

// The input goes into the file and the placement and desks are loaded. Saving the loaded desks
// must keep their count, a second save and load must give identical desks, and a fixed placement
// must read back unchanged. A failed first save ends the run quietly.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fake::FakePlatform* platform = new fake::FakePlatform;
    (void)platform;
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckDocument(text);

    {
        // The file is truncated and closed at the end of this block, so the Profile below reads
        // the new contents.
        std::ofstream file(ProfilePath(), std::ios::binary | std::ios::trunc);
        file.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    platform::Profile profile(ProfilePath());
    (void)layout::LoadPlacement(profile, "Orvan Remote Monitor");
    const std::vector<StoredDesk> loaded = Load(profile);

    // Whatever was read is stored again whole: a save, a load and another save give the same desks.
    CRemoteListener listener(0);
    for (const StoredDesk& desk : loaded)
        listener.AddManualDesk(desk.name, desk.address, desk.port, desk.port, desk.passworded);
    if (!SaveManualEntries(profile, listener))
        return 0;
    const std::vector<StoredDesk> first = Load(profile);
    // The first round compares only the count; the exact comparison is made in the second round.
    if (first.size() != loaded.size())
        __builtin_trap();
    CRemoteListener again(0);
    for (const StoredDesk& desk : first)
        again.AddManualDesk(desk.name, desk.address, desk.port, desk.port, desk.passworded);
    if (!SaveManualEntries(profile, again) || Load(profile) != first)
        __builtin_trap();
    if (!layout::SavePlacement(profile, "Orvan Remote Monitor", platform::Rect{1, 2, 300, 400}) ||
        layout::LoadPlacement(profile, "Orvan Remote Monitor") != platform::Rect{1, 2, 300, 400})
        __builtin_trap();
    return 0;
}
