#pragma once

// The impression reporters a screen may ask for, as an ordered list of
// preferences, and the choice among them.

#include <functional>
#include <memory>
#include <vector>

#include "orvandakit/Services/ImpressionService/ImpressionService.h"

enum class ImpressionServiceReporterType {
  greenRoom,        // the pre-join screen's reporter, when one exists
  ongoingCall,      // the ongoing call's reporter, when one exists
  defaultReporter,  // the account's reporter, which always exists
};

// The reporters that exist right now.
struct ImpressionReporterCandidates {
  std::shared_ptr<ImpressionReporter> greenRoom;
  std::shared_ptr<ImpressionReporter> ongoingCall;
  std::shared_ptr<ImpressionReporter> defaultReporter;
};

// The reporter of the first listed type that has one. When none has (or
// the list is empty) a resumable assertion is logged and the default
// reporter is used.
std::shared_ptr<ImpressionReporter> ImpressionReporterPreferring(
    const std::vector<ImpressionServiceReporterType>& preferences, const ImpressionReporterCandidates& candidates);
