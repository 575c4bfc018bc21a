#include "qem/Services/AppRouter/QEMGuestAppMapping.h"

#include "qem/Services/AppRouter/QEMHostFault.h"

using namespace qem_router_deps;

QEMHostTab QEMHostTabForGuest(int32_t guest) {
  switch (guest) {
    case QEMGuestAppIdentifierInbox:
      return QEMHostTabMail;
    case QEMGuestAppIdentifierChat:
      return QEMHostTabChat;
    case QEMGuestAppIdentifierGroups:
    case QEMGuestAppIdentifierTasks:
      return QEMHostTabGroups;
    case QEMGuestAppIdentifierCalls:
      return QEMHostTabCalls;
    default:
      return QEMHostTabNone;
  }
}

int64_t AvailabilityIdentifierForGuest(int32_t guest) {
  switch (guest) {
    case QEMGuestAppIdentifierInbox:
      return 1;
    case QEMGuestAppIdentifierChat:
    case QEMGuestAppIdentifierGroups:
    case QEMGuestAppIdentifierTasks:
      return 2;
    case QEMGuestAppIdentifierCalls:
      return 3;
    case QEMGuestAppIdentifierJux:
      QEM_ROUTER_FAULT("An QEMGuestAppIdentifierJux shouldn't be passed-in here!");
      return 0;
    case QEMGuestAppIdentifierUnknown:
      QEM_ROUTER_FAULT("An QEMGuestAppIdentifierUnknown shouldn't be passed-in here!");
      return 0;
    default:
      QEM_ROUTER_FAULT("Unhandled GuestAppIdentifier.");
      return 0;
  }
}
