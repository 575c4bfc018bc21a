#pragma once

// The meeting guest's part of a feedback report: a flat table of texts that
// describe the ongoing call, the audio session, the devices, the back ends
// in use, the most recent impressions and a few flags. Built from one
// snapshot of those sources, so the table is a pure function of it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "orvandakit/Services/CallContextService/Entities/CallContextStatus.h"

// One device: its members in the order given.
struct FeedbackDevice {
  std::vector<std::pair<std::string, std::string>> members;
};

// |text| as the inside of a JSON string: quote, backslash and control
// characters escaped; other bytes (UTF-8 included) unchanged.
std::string FeedbackJSONEscaped(std::string_view text);
// "[{"id":"...","displayName":"..."},...]"; names and values JSON-escaped
// (device names come from drivers and USB descriptors); none gives "[]".
std::string FeedbackDeviceListText(const std::vector<FeedbackDevice>& devices);
// "[UUID, UUID]" in upper case; none gives "[]".
std::string FeedbackUUIDSetText(const std::set<std::string>& uuids);

struct FeedbackImpression {
  int32_t code = 0;
  std::chrono::system_clock::time_point date;
};
// "[3740@9:05:07,3741@,3738@9:05:09]": the time is left out when it is the
// text of the item before; oldest first, as given.
std::string FeedbackRecentImpressionsText(
    const std::vector<FeedbackImpression>& impressions,
    const std::function<std::string(std::chrono::system_clock::time_point)>& formatTime);
// "H:mm:ss" in the local time zone.
std::string FeedbackTimeText(std::chrono::system_clock::time_point time);

// The audio session's record-permission values (four-character codes).
inline constexpr uint64_t kFeedbackRecordPermissionUndetermined = 0x756e6474;
inline constexpr uint64_t kFeedbackRecordPermissionDenied = 0x64656e79;
inline constexpr uint64_t kFeedbackRecordPermissionGranted = 0x67726e74;
// "undetermined", "granted", "denied", else "unknown".
const char* FeedbackRecordPermissionText(uint64_t permission);

struct GuestFeedbackAudioSession {
  float systemAudioVolume = 0;
  std::string category;
  uint64_t categoryOptions = 0;
  std::string mode;
  bool isOtherAudioPlaying = false;
  std::string audioState;
  uint64_t recordPermission = 0;
  bool isRtcAudioEnabled = false;
  bool wasQueuedCall = false;
  std::set<std::string> callKitActiveCalls;
  std::set<std::string> callKitPendingCalls;
};

struct GuestFeedbackCall {
  CallContextStatus status = CallContextStatus::initial;
  bool hasBreakoutSession = false;
  std::optional<std::string> currentBreakoutSessionID;
  bool joinedAsCompanion = false;
};

struct GuestFeedbackSnapshot {
  std::map<std::string, std::string> recentCallValues;
  // Absent while no call is ongoing.
  std::optional<GuestFeedbackCall> call;
  std::vector<FeedbackDevice> audioInputs;
  std::vector<FeedbackDevice> audioOutputs;
  std::vector<FeedbackDevice> videoInputs;
  // Absent when the program has no audio session facts: their rows are left
  // out.
  std::optional<GuestFeedbackAudioSession> audioSession;
  std::string masShard;
  std::string kvozShard;
  std::string mediaRouterShard;
  std::vector<FeedbackImpression> impressions;
  std::string appChannel;
  bool arePronounsMilestone1Enabled = false;
};

// The report's string table, keys written in the table's order (a later
// write replaces an earlier one).
std::map<std::string, std::string> GuestFeedbackTable(
    const GuestFeedbackSnapshot& snapshot,
    const std::function<std::string(std::chrono::system_clock::time_point)>& formatTime = FeedbackTimeText);
