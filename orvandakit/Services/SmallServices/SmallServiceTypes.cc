#include "orvandakit/Services/SmallServices/SmallServiceTypes.h"

std::optional<LogUploadOperationStatus> LogUploadOperationStatusFromRawValue(int64_t raw) {
  if (raw < 0 || raw > 3) return std::nullopt;
  return static_cast<LogUploadOperationStatus>(raw);
}
