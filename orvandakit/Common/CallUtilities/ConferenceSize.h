#pragma once

#include <cstdint>
#include <string_view>

// How large a meeting is, by its participant count.
enum class ConferenceSize {
  small,
  medium,
  large,
};

// 0...9 small, 10...29 medium, 30 and more large. A negative count is logged
// and reads as small.
ConferenceSize ConferenceSizeFromParticipantCount(int64_t participantCount);

std::string_view ConferenceSizeName(ConferenceSize size);
