#pragma once

// The small values that the app layer and the meeting facade hand each
// other: the person called in an outgoing ring, the latency-mark context of
// a move between breakout rooms, the local audio direction, the facade's
// error and the UUID of a call. Plain values; copy them freely.

#include <json/value.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"

// The person called in an outgoing ring.
class CallParticipant {
 public:
  CallParticipant(std::string tumoID, std::optional<std::string> displayName, std::optional<std::string> givenName,
                  std::optional<std::string> avatarURL);

  const std::string& tumoID() const { return tumoID_; }
  const std::optional<std::string>& displayName() const { return displayName_; }
  const std::optional<std::string>& givenName() const { return givenName_; }
  const std::optional<std::string>& avatarURL() const { return avatarURL_; }

  // The text form is the account id.
  const std::string& description() const { return tumoID_; }

  // "tumoID" always; the others only when present.
  Json::Value toJson() const;
  // "tumoID" required; a missing optional reads as none, a wrong type fails.
  static absl::StatusOr<CallParticipant> fromJson(const Json::Value& json);

 private:
  std::string tumoID_;
  std::optional<std::string> displayName_;
  std::optional<std::string> givenName_;
  std::optional<std::string> avatarURL_;
};

// Latency-mark context of a move between breakout rooms. The actions are
// RtcAction ids of the usage-log vocabulary.
class BreakoutJoinLatencyMarkInfo {
 public:
  BreakoutJoinLatencyMarkInfo(int32_t breakoutAction, std::vector<int32_t> joinActions);

  int32_t breakoutAction() const { return breakoutAction_; }
  const std::vector<int32_t>& joinActions() const { return joinActions_; }

  // The actions equal and the lists equal element by element.
  bool operator==(const BreakoutJoinLatencyMarkInfo& other) const = default;

  Json::Value toJson() const;
  // Both keys required; an id that is no RtcAction fails the decode.
  static absl::StatusOr<BreakoutJoinLatencyMarkInfo> fromJson(const Json::Value& json);

 private:
  int32_t breakoutAction_;
  std::vector<int32_t> joinActions_;
};

// The local audio direction; its position is the call's audio state.
enum class AudioState : int32_t { disabled = 0, sendOnly = 1, sendAndReceive = 2 };
std::string_view AudioStateName(AudioState state);

// The facade's error: one case, and all its values are equal.
struct MeetingError {
  enum class Code : int32_t { unknown = 0 };
  Code code = Code::unknown;
  bool operator==(const MeetingError&) const { return true; }
};

// A 128-bit UUID, written in its standard 36-character form.
class MeetingUUID {
 public:
  explicit MeetingUUID(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}
  // Hex digits of either case with dashes at 8, 13, 18 and 23; anything else
  // gives none.
  static std::optional<MeetingUUID> fromString(std::string_view text);
  // Upper-case hex digits.
  std::string toString() const;
  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  bool operator==(const MeetingUUID& other) const = default;

 private:
  std::array<uint8_t, 16> bytes_;
};
