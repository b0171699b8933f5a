#pragma once
#include "platform/Profile.h"

class CRemoteListener;

// The desks entered by hand, kept in the profile's "Manual Entries" section between runs: "Count", then
// "<n>_Name", "<n>_Address", "<n>_Port" and "<n>_Passworded" numbered from 0 without gaps.

inline constexpr const char* MANUAL_ENTRIES_SECTION = "Manual Entries";
// The most desks the stored list holds. Loading reads no more and saving writes no more, so what one run
// stores is what the next one lists; Add Desk refuses a desk beyond it rather than lose one. A larger
// count in the file is a damaged profile: every entry is four keys and every key a read of the whole file,
// and a save writes them all back, so the cost of a damaged count grows with its square (4096 took
// minutes to load and to save).
inline constexpr int MAX_MANUAL_ENTRIES = 256;

// Adds every stored desk to the listener as a manual desk, in stored order.
void LoadManualEntries(const platform::Profile& profile, CRemoteListener& listener);
// Stores the listener's manual desks, the first MAX_MANUAL_ENTRIES of them, in one batch (all or
// nothing) and blanks the numbers the list no longer uses; keys are never deleted.
bool SaveManualEntries(platform::Profile& profile, const CRemoteListener& listener);
// The desks entered by hand among the listener's desks (found desks are not stored).
int CountManualDesks(const CRemoteListener& listener);
