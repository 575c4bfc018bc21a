#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

#include <utility>

#include "orvandakit/VoskKitShim/Entities/EntityJson.h"
#include "protos/wire/wolk/rtc_mark.pb.h"

CallParticipant::CallParticipant(std::string tumoID, std::optional<std::string> displayName,
                                 std::optional<std::string> givenName, std::optional<std::string> avatarURL)
    : tumoID_(std::move(tumoID)),
      displayName_(std::move(displayName)),
      givenName_(std::move(givenName)),
      avatarURL_(std::move(avatarURL)) {}

Json::Value CallParticipant::toJson() const {
  Json::Value json(Json::objectValue);
  json["tumoID"] = tumoID_;
  if (displayName_) json["displayName"] = *displayName_;
  if (givenName_) json["givenName"] = *givenName_;
  if (avatarURL_) json["avatarURL"] = *avatarURL_;
  return json;
}

absl::StatusOr<CallParticipant> CallParticipant::fromJson(const Json::Value& json) {
  entity_json::Reader reader(json, "CallParticipant");
  auto tumoID = reader.string("tumoID");
  auto displayName = reader.optionalString("displayName");
  auto givenName = reader.optionalString("givenName");
  auto avatarURL = reader.optionalString("avatarURL");
  if (!reader.ok()) return reader.status();
  return CallParticipant(*tumoID, displayName, givenName, avatarURL);
}

BreakoutJoinLatencyMarkInfo::BreakoutJoinLatencyMarkInfo(int32_t breakoutAction, std::vector<int32_t> joinActions)
    : breakoutAction_(breakoutAction), joinActions_(std::move(joinActions)) {}

Json::Value BreakoutJoinLatencyMarkInfo::toJson() const {
  Json::Value json(Json::objectValue);
  json["breakoutAction"] = breakoutAction_;
  Json::Value actions(Json::arrayValue);
  for (int32_t action : joinActions_) actions.append(action);
  json["joinActions"] = actions;
  return json;
}

absl::StatusOr<BreakoutJoinLatencyMarkInfo> BreakoutJoinLatencyMarkInfo::fromJson(const Json::Value& json) {
  entity_json::Reader reader(json, "BreakoutJoinLatencyMarkInfo");
  auto isAction = [](int64_t raw) {
    return raw >= INT32_MIN && raw <= INT32_MAX && wolk::RtcAction_Id_IsValid(int(raw));
  };
  auto breakoutAction = reader.enumValue("breakoutAction", isAction);
  auto joinActions = reader.enumArray("joinActions", isAction);
  if (!reader.ok()) return reader.status();
  std::vector<int32_t> actions(joinActions->begin(), joinActions->end());
  return BreakoutJoinLatencyMarkInfo(int32_t(*breakoutAction), std::move(actions));
}

std::string_view AudioStateName(AudioState state) {
  switch (state) {
    case AudioState::disabled:
      return "disabled";
    case AudioState::sendOnly:
      return "sendOnly";
    case AudioState::sendAndReceive:
      return "sendAndReceive";
  }
  return "unknown";
}

namespace {

int meetingUUIDHexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool meetingUUIDDashAt(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::optional<MeetingUUID> MeetingUUID::fromString(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  std::array<uint8_t, 16> bytes{};
  size_t nibble = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (meetingUUIDDashAt(i)) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    const int digit = meetingUUIDHexDigit(text[i]);
    if (digit < 0) return std::nullopt;
    bytes[nibble / 2] = uint8_t(bytes[nibble / 2] | (digit << (nibble % 2 == 0 ? 4 : 0)));
    ++nibble;
  }
  return MeetingUUID(bytes);
}

std::string MeetingUUID::toString() const {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes_.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kDigits[bytes_[i] >> 4]);
    text.push_back(kDigits[bytes_[i] & 0xF]);
  }
  return text;
}
