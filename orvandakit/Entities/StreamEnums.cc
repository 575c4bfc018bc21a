#include "orvandakit/Entities/StreamEnums.h"

#include <array>
#include <utility>

namespace {

template <typename Enum, size_t N>
std::optional<Enum> fromRaw(const std::array<std::pair<Enum, std::string_view>, N>& table, std::string_view raw) {
  for (const auto& [value, text] : table) {
    if (text == raw) return value;
  }
  return std::nullopt;
}

template <typename Enum, size_t N>
std::string_view toRaw(const std::array<std::pair<Enum, std::string_view>, N>& table, Enum value) {
  for (const auto& [candidate, text] : table) {
    if (candidate == value) return text;
  }
  return {};
}

constexpr std::array<std::pair<AccessType, std::string_view>, 5> kAccessTypes = {{
    {AccessType::open, "open"},
    {AccessType::trusted, "trusted"},
    {AccessType::restricted, "restricted"},
    {AccessType::closed, "closed"},
    {AccessType::unspecified, "unspecified"},
}};

constexpr std::array<std::pair<StreamStatus, std::string_view>, 3> kStreamStatuses = {{
    {StreamStatus::live, "live"},
    {StreamStatus::starting, "starting"},
    {StreamStatus::inactive, "inactive"},
}};

constexpr std::array<std::pair<StreamType, std::string_view>, 4> kStreamTypes = {{
    {StreamType::recording, "recording"},
    {StreamType::broadcast, "broadcast"},
    {StreamType::transcription, "transcription"},
    {StreamType::publicLivestream, "publicLivestream"},
}};

constexpr std::array<std::pair<StreamAccessPolicy, std::string_view>, 3> kAccessPolicies = {{
    {StreamAccessPolicy::organization, "organization"},
    {StreamAccessPolicy::publicAccess, "public"},
    {StreamAccessPolicy::inactive, "inactive"},
}};

}  // namespace

std::optional<AccessType> AccessTypeFromRawValue(std::string_view raw) { return fromRaw(kAccessTypes, raw); }
std::string_view AccessTypeRawValue(AccessType type) { return toRaw(kAccessTypes, type); }

AccessType AccessTypeFromMessageValue(int32_t value) {
  switch (value) {
    case 1:
      return AccessType::open;
    case 2:
      return AccessType::trusted;
    case 3:
      return AccessType::restricted;
    case 4:
      return AccessType::closed;
    default:
      return AccessType::unspecified;
  }
}

AccessType AccessTypeFromMessageValue(std::optional<int32_t> value) {
  return value ? AccessTypeFromMessageValue(*value) : AccessType::unspecified;
}

int32_t AccessTypeMessageValue(AccessType type) {
  switch (type) {
    case AccessType::open:
      return 1;
    case AccessType::trusted:
      return 2;
    case AccessType::restricted:
      return 3;
    case AccessType::closed:
      return 4;
    case AccessType::unspecified:
      return 0;
  }
  return 0;
}

std::optional<StreamStatus> StreamStatusFromRawValue(std::string_view raw) { return fromRaw(kStreamStatuses, raw); }
std::string_view StreamStatusRawValue(StreamStatus status) { return toRaw(kStreamStatuses, status); }

std::string_view StreamTypeName(StreamType type) { return toRaw(kStreamTypes, type); }

std::optional<StreamAccessPolicy> StreamAccessPolicyFromRawValue(std::string_view raw) {
  return fromRaw(kAccessPolicies, raw);
}
std::string_view StreamAccessPolicyRawValue(StreamAccessPolicy policy) { return toRaw(kAccessPolicies, policy); }

StreamAccessPolicy defaultStreamAccessPolicy() {
  static const StreamAccessPolicy policy = StreamAccessPolicy::organization;
  return policy;
}
