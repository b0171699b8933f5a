/*
 * Loads the manual desk list from the profile into the listener and saves it back from the
 * listener. A save writes the entries in listener order, renumbered from 0, and skips found desks.
 * It takes the old count before it writes, so it can blank entries the shorter list no longer
 * uses. Loading clamps the stored count and the ports, so a damaged file yields at most
 * MAX_MANUAL_ENTRIES desks with ports in range.
 */
#include "discovery/ManualEntries.h"

#include <algorithm>
#include <string>

#include "discovery/RemoteListener.h"

namespace {

// Key(3, "Port") gives "3_Port".
std::string Key(int number, const char* field) {
    return std::to_string(number) + "_" + field;
}

// A negative count (a damaged file) stores nothing.
int StoredCount(const platform::Profile& profile) {
    // A count of 300 reads as 256, a count of -5 as 0, and a missing key as 0.
    return std::clamp(profile.GetInt(MANUAL_ENTRIES_SECTION, "Count", 0), 0, MAX_MANUAL_ENTRIES);
}

}  // namespace

void LoadManualEntries(const platform::Profile& profile, CRemoteListener& listener) {
    const int count = StoredCount(profile);
    for (int i = 0; i < count; ++i) {
        const std::string name = profile.GetString(MANUAL_ENTRIES_SECTION, Key(i, "Name"), "");
        const std::string address = profile.GetString(MANUAL_ENTRIES_SECTION, Key(i, "Address"), "");
        const int storedPort = profile.GetInt(MANUAL_ENTRIES_SECTION, Key(i, "Port"), 0);
        const int passworded = profile.GetInt(MANUAL_ENTRIES_SECTION, Key(i, "Passworded"), 0);
        // A port out of range would otherwise wrap to some other desk's port.
        const auto port = static_cast<uint16_t>(storedPort >= 0 && storedPort <= 65535 ? storedPort : 0);
        // The stored port serves as both the desk port and the source port; the passworded value
        // is passed on as stored.
        listener.AddManualDesk(name, address, port, port, passworded);
    }
}

bool SaveManualEntries(platform::Profile& profile, const CRemoteListener& listener) {
    // Read before the batch starts, so it is the count the previous save left.
    const int oldCount = StoredCount(profile);
    platform::Profile::Batch batch = profile.BeginBatch();
    int number = 0;
    for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk()) {
        // Found desks have m_bExpires set and are never stored.
        if (desk->m_bExpires != 0)
            continue;
        // Desks beyond the limit are left out of the save rather than written past it.
        if (number == MAX_MANUAL_ENTRIES)
            break;
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(number, "Name"), desk->m_strName);
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(number, "Address"), desk->m_strAddress);
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(number, "Port"), std::to_string(desk->m_nPort));
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(number, "Passworded"),
                          std::to_string(desk->m_bPassworded));
        ++number;
    }
    batch.WriteString(MANUAL_ENTRIES_SECTION, "Count", std::to_string(number));
    // With 5 entries stored before and 3 now, entries 3 and 4 are overwritten with blanks.
    for (int blank = number; blank < oldCount; ++blank) {
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(blank, "Name"), "");
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(blank, "Address"), "");
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(blank, "Port"), "0");
        batch.WriteString(MANUAL_ENTRIES_SECTION, Key(blank, "Passworded"), "0");
    }
    return batch.Commit();
}

int CountManualDesks(const CRemoteListener& listener) {
    int count = 0;
    for (const CRemoteListenerDesk* desk = listener.GetFirstDesk(); desk != nullptr;
         desk = desk->GetNextDesk())
        count += desk->m_bExpires == 0 ? 1 : 0;
    return count;
}
