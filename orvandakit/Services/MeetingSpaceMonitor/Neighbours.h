#pragma once

// The least of the neighbouring services the meeting-space monitor leans on
// that their own subsystems have not declared yet. API names are theirs; the
// owning subsystems will take these declarations over.

#include <memory>

#include "app/ServiceRegistry/SRLAPI.h"
#include "orvandakit/Services/ImpressionService/InCallImpressionReporterProvider.h"

namespace meeting_space_monitor_deps {

using InCallImpressionReporterProvider = ::InCallImpressionReporterProvider;

}  // namespace meeting_space_monitor_deps
