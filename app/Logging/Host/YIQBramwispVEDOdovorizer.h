#pragma once

#include <memory>

#include "accounts/ZAVMarrowickSSOAccountService.h"
#include "logging/YIQBramwispLoggerProvider.h"

// Authorizes event uploads of signed-in accounts through single sign-on.
class YIQBramwispVEDOdovorizer : public ZAVMarrowickSSOAccountService, public YIQBramwispAuthorizer {
 public:
  // Uses |ssoService| when given, else the container's.
  YIQBramwispVEDOdovorizer(std::shared_ptr<QEMSSOService> ssoService,
                           const std::shared_ptr<QEMSSOServiceContainer>& ssoServiceContainer);
};
