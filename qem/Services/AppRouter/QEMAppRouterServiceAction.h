#pragma once

#include <cstdint>
#include <memory>

#include "qem/Services/AppRouter/QEMAppRouterGuestRegistrationService.h"
#include "qem/Services/AppRouter/QEMGuestAppMapping.h"

// One claim of one registration: the registration and the guest it claims
// the input for.
class QEMAppRouterServiceAction {
 public:
  QEMAppRouterServiceAction(std::shared_ptr<QEMAppRouterGuestRegistrationService> guestService, int32_t targetGuest)
      : guestService_(std::move(guestService)), targetGuest_(targetGuest) {}

  const std::shared_ptr<QEMAppRouterGuestRegistrationService>& guestService() const { return guestService_; }
  int32_t targetGuest() const { return targetGuest_; }
  qem_router_deps::QEMHostTab targetTab() const { return QEMHostTabForGuest(targetGuest_); }

 private:
  std::shared_ptr<QEMAppRouterGuestRegistrationService> guestService_;
  int32_t targetGuest_;
};

using QEMAppRouterServiceActionRef = std::shared_ptr<const QEMAppRouterServiceAction>;
