#pragma once

// The least of the neighbouring services the meeting-space monitor leans on
// that their own subsystems have not declared yet. API names are theirs; the
// owning subsystems will take these declarations over.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"

class ImpressionReporter;

namespace meeting_space_monitor_deps {

// Call scope: the call's impression reporter.
class InCallImpressionReporterProvider {
 public:
  virtual ~InCallImpressionReporterProvider() = default;
  virtual std::shared_ptr<ImpressionReporter> impressionReporter() = 0;
};

}  // namespace meeting_space_monitor_deps

SRL_API_DECLARATION(meeting_space_monitor_deps::InCallImpressionReporterProvider, "InCallImpressionReporterProvider",
                    SRLScopeTypeAccount | SRLScopeTypeCall, false, false);
