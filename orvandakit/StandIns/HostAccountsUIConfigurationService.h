#pragma once

// The least of the host's question to the meeting guest before its account
// screens offer joining a meeting without an account; the host's account
// screens take this declaration over.

#include "app/ServiceRegistry/SRLAPI.h"

class QEMAccountsUIConfigurationService {
 public:
  virtual ~QEMAccountsUIConfigurationService() = default;
  virtual bool isGuestJoinsEnabled() = 0;
};

SRL_API(QEMAccountsUIConfigurationService, SRLScopeTypeApplication);
