#pragma once

#include "app/ServiceRegistry/SRLAPI.h"

// The crash-report start-up service: installs the crash handlers, then
// processes pending reports and uploads them. Optional: start-up goes on
// without it.
class QEMCrashReportStartUpService {
 public:
  virtual ~QEMCrashReportStartUpService() = default;
  virtual void setUpCrashHandlers() = 0;
  virtual void startProcessingAndUploading() = 0;
};

SRL_API(QEMCrashReportStartUpService, SRLScopeTypeApplication);
