#pragma once

#include "app/ServiceRegistry/SRLAPI.h"

// Whether the host's data-exfiltration protection applies to this app.
// (The host declares no such interface yet; the host DXP service treats a
// missing binding as enabled.)
class QEMDataExfiltrationProtectionEnablementService {
 public:
  virtual ~QEMDataExfiltrationProtectionEnablementService() = default;
  virtual bool isDXPEnabled() const = 0;
};

SRL_API(QEMDataExfiltrationProtectionEnablementService, SRLScopeTypeApplication);

// Keeps the host DXP service's primary identity equal to the sign-on identity
// of the first foreground account. No operations: creating it starts it.
class DataExfiltrationProtectionIdentityService {
 public:
  virtual ~DataExfiltrationProtectionIdentityService() = default;
};

SRL_API(DataExfiltrationProtectionIdentityService, SRLScopeTypeApplication);
