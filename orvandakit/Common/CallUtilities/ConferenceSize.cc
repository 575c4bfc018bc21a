#include "orvandakit/Common/CallUtilities/ConferenceSize.h"

#include "app/Logging/EUKLog.h"

ConferenceSize ConferenceSizeFromParticipantCount(int64_t participantCount) {
  if (participantCount < 0) {
    EUK_LOG_ERROR("ConferenceSize: Invalid participant count: %lld", static_cast<long long>(participantCount));
    return ConferenceSize::small;
  }
  if (participantCount < 10) return ConferenceSize::small;
  if (participantCount < 30) return ConferenceSize::medium;
  return ConferenceSize::large;
}

std::string_view ConferenceSizeName(ConferenceSize size) {
  switch (size) {
    case ConferenceSize::small:
      return "small";
    case ConferenceSize::medium:
      return "medium";
    case ConferenceSize::large:
      return "large";
  }
  return "small";
}
