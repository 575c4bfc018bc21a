#include "orvandakit/Services/NeighbouringCallFeatures/ScreenSharingManager.h"

std::optional<ScreenSharingState> ScreenSharingStateFromRawValue(int64_t raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<ScreenSharingState>(raw);
}

std::optional<ScreenSharingEndCause> ScreenSharingEndCauseFromRawValue(int64_t raw) {
  if (raw < 0 || raw > 5) return std::nullopt;
  return static_cast<ScreenSharingEndCause>(raw);
}
