#pragma once

#include <cstdint>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"

// The host's crash metadata kept in every crash report.
class QEMCrashReportMetadataService {
 public:
  virtual ~QEMCrashReportMetadataService() = default;
  // A VDLSCrashMetadata_QemTab value, stored unchanged.
  virtual void setSelectedBottomBarTab(int64_t tab) = 0;
  virtual void setCurrentGroupSizeBucket(const std::string& bucket) = 0;
  virtual void setLargestLoadedGroupSizeBucket(const std::string& bucket) = 0;
};

SRL_API(QEMCrashReportMetadataService, SRLScopeTypeApplication);
