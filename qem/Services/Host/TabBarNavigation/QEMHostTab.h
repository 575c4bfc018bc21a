#pragma once

#include <cstdint>
#include <string>

#include "qem/Services/HostDependencies/QEMHostTabTypes.h"

// "Inbox", "Chat", "Groups", "Calls", "None"; "Inbox" for any other value.
std::string QEMHostTabLogName(int64_t tab);
// Empty for tab none and unknown values.
std::string QEMHostTabAccessibilityIdentifier(int64_t tab);
std::string QEMHostTabImageName(int64_t tab);
std::string QEMHostTabSelectedImageName(int64_t tab);
// 0 for tab none and unknown values (no element).
int32_t QEMHostTabVisualElementID(int64_t tab);
// The crash-metadata tab: tab + 1, or 0 for anything above calls.
int64_t QEMHostTabCrashMetadataTab(int64_t tab);
// Mail 0, chat 1, groups 2, calls 4, anything else -1.
QEMGuestAppIdentifier QEMGuestAppIdentifierForHostTab(int64_t tab);
// "qem.inbox" ... "qem.jux"; "qem.unknown" outside 0 to 5.
std::string QEMGuestAppName(int64_t guestAppIdentifier);
// The availability identifier of the guest app behind a tab (1 mail, 2 chat
// for chat and groups, 3 meetings); 0 for none.
int64_t QEMAppIdentifierForHostTab(int64_t tab);
