#pragma once

// Value types of the in-process call screen: call identifiers, handles, call
// updates, end reasons, errors and the provider's configuration.

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace platform::callkit {

// A 128-bit call identifier; its text form is the upper-case 36-character
// form.
class UUID {
 public:
  UUID() = default;
  explicit UUID(const std::array<uint8_t, 16>& bytes) : bytes_(bytes) {}
  // A new random (version 4) identifier.
  static UUID random();
  // Hex digits of either case with dashes at 8, 13, 18 and 23; anything else
  // gives none.
  static std::optional<UUID> fromString(std::string_view text);
  std::string toString() const;
  const std::array<uint8_t, 16>& bytes() const { return bytes_; }
  auto operator<=>(const UUID&) const = default;

 private:
  std::array<uint8_t, 16> bytes_{};
};

struct UUIDHash {
  size_t operator()(const UUID& uuid) const;
};

using Date = std::chrono::system_clock::time_point;

enum class HandleType : int64_t { generic = 1, phoneNumber = 2, emailAddress = 3 };

struct Handle {
  HandleType type = HandleType::generic;
  std::string value;
  bool operator==(const Handle&) const = default;
};

// What the app tells the call screen about a call; absent fields keep what
// the screen already shows.
struct CallUpdate {
  std::optional<Handle> remoteHandle;
  std::optional<std::string> localizedCallerName;
  bool supportsHolding = false;
  bool supportsGrouping = false;
  bool supportsUngrouping = false;
  bool supportsDTMF = false;
  bool hasVideo = false;
};

enum class CallEndedReason : int64_t {
  failed = 1,
  remoteEnded = 2,
  unanswered = 3,
  answeredElsewhere = 4,
  declinedElsewhere = 5,
};

// The errors the call screen hands back to the app.
struct Error {
  enum class Domain { requestTransaction, incomingCall };
  // requestTransaction codes.
  static constexpr int64_t kUnknownCallProvider = 2;
  static constexpr int64_t kEmptyTransaction = 3;
  static constexpr int64_t kUnknownCallUUID = 4;
  static constexpr int64_t kCallUUIDAlreadyExists = 5;
  static constexpr int64_t kInvalidAction = 6;
  // incomingCall codes.
  static constexpr int64_t kIncomingCallUUIDAlreadyExists = 2;
  static constexpr int64_t kIncomingCallProviderInvalidated = 5;

  Domain domain = Domain::requestTransaction;
  int64_t code = 0;
  std::string description;
  bool operator==(const Error& other) const { return domain == other.domain && code == other.code; }
};

// How the call screen shows the app's calls. The plain constructor leaves
// the platform defaults (no name, calls listed in recents).
struct ProviderConfiguration {
  std::optional<std::string> localizedName;
  std::optional<std::vector<uint8_t>> iconTemplateImageData;
  std::optional<std::string> ringtoneSound;
  std::set<HandleType> supportedHandleTypes;
  bool supportsVideo = false;
  int64_t maximumCallGroups = 2;
  int64_t maximumCallsPerCallGroup = 5;
  bool includesCallsInRecents = true;
};

// The audio session the call screen hands to the app while a call runs.
class AudioSession {
 public:
  explicit AudioSession(uint64_t generation) : generation_(generation) {}
  // Counts activations, so a delegate can tell sessions apart.
  uint64_t generation() const { return generation_; }

 private:
  uint64_t generation_;
};

}  // namespace platform::callkit
