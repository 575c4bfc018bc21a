#pragma once

// The small enumerations the call services use for meeting access and for
// the recording, streaming and transcription sessions of a meeting.

#include <cstdint>
#include <optional>
#include <string_view>

// The access setting of a meeting. Text raw values are the case names.
enum class AccessType {
  open,
  trusted,
  restricted,
  closed,
  unspecified,
};

// Exactly the five case names, case-sensitive; anything else is no value.
std::optional<AccessType> AccessTypeFromRawValue(std::string_view raw);
std::string_view AccessTypeRawValue(AccessType type);
// The meetings API's access type: 1...4 map to their cases, every other
// value (0 included, and values newer servers may send) is unspecified.
AccessType AccessTypeFromMessageValue(int32_t value);
// An absent message value is unspecified too.
AccessType AccessTypeFromMessageValue(std::optional<int32_t> value);
int32_t AccessTypeMessageValue(AccessType type);

// The state of one kind of stream.
enum class StreamStatus {
  live,
  starting,
  inactive,
};

std::optional<StreamStatus> StreamStatusFromRawValue(std::string_view raw);
std::string_view StreamStatusRawValue(StreamStatus status);

// The four kinds of stream; no raw values.
enum class StreamType {
  recording,
  broadcast,
  transcription,
  publicLivestream,
};

std::string_view StreamTypeName(StreamType type);

// Who may watch a broadcast. `publicAccess` is the case whose raw value is
// "public" (a keyword in C++).
enum class StreamAccessPolicy {
  organization,
  publicAccess,
  inactive,
};

std::optional<StreamAccessPolicy> StreamAccessPolicyFromRawValue(std::string_view raw);
std::string_view StreamAccessPolicyRawValue(StreamAccessPolicy policy);

// The policy a broadcast has until the meeting says otherwise: organization.
// Made once, on first use, also under concurrent first use.
StreamAccessPolicy defaultStreamAccessPolicy();
