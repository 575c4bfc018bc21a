#pragma once

#include <set>
#include <string>

#include "app/Logging/EUKLogFilters.h"

// The host's process-wide level filter. Info messages pass whatever the
// minimum, except those of the host, the other guest apps and the performance
// library, which follow the minimum like every other level.
class QEMGlobalLogFilter : public EUKLogMinimumLevelFilter {
 public:
  explicit QEMGlobalLogFilter(uint64_t minimumLevel);
  bool allowLogMessage(const EUKLogMessage& message) override;
  const std::set<std::string>& nonVoskComponents() const { return nonVoskComponents_; }

 private:
  std::set<std::string> nonVoskComponents_;
};
