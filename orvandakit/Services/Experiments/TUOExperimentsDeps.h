#pragma once

// The least of the neighbouring services the meeting experiments service
// leans on; their own subsystems will implement them. API names are theirs.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

namespace experiments_deps {

// What the meeting modules send when they register a flag package.
class MarrowickRegistrationProvider {
 public:
  virtual ~MarrowickRegistrationProvider() = default;
  // The application-properties bytes of the app.
  virtual std::optional<std::string> applicationProperties() const { return std::nullopt; }
  // The app configuration's formatted version.
  virtual int64_t versionNumber() const = 0;
  virtual std::vector<int32_t> logSources() const = 0;
  // Whether crash reports may carry experiment ids (app channel above 1).
  virtual bool shouldAnnotateCrashReports() const { return false; }
};

}  // namespace experiments_deps

SRL_API_DECLARATION(experiments_deps::MarrowickRegistrationProvider, "MarrowickRegistrationProvider",
                    SRLScopeTypeApplication, false, false);
