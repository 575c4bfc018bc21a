#pragma once

#include <cstdint>

// The host's tabs; the tab order is the numeric order.
enum QEMHostTab : int64_t {
  QEMHostTabMail = 0,
  QEMHostTabChat = 1,
  QEMHostTabGroups = 2,
  QEMHostTabCalls = 3,
  QEMHostTabNone = 4,
};

// The guests as crash metadata, the selected-tab report and the router name
// them.
enum QEMGuestAppIdentifier : int32_t {
  QEMGuestAppIdentifierUnknown = -1,
  QEMGuestAppIdentifierInbox = 0,
  QEMGuestAppIdentifierChat = 1,
  QEMGuestAppIdentifierGroups = 2,
  QEMGuestAppIdentifierTasks = 3,
  QEMGuestAppIdentifierCalls = 4,
  QEMGuestAppIdentifierJux = 5,
};
