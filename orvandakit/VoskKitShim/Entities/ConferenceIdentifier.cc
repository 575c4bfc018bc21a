#include "orvandakit/VoskKitShim/Entities/ConferenceIdentifier.h"

#include <google/protobuf/util/message_differencer.h>

#include <array>
#include <utility>

#include "app/Logging/FrontEnd/Logger.h"
#include "orvandakit/VoskKitShim/Entities/EntityJson.h"
#include "platform/storage/StrictJson.h"
#include "protos/wire/call_log.pb.h"

namespace {

struct ConferenceSourceRow {
  std::string_view name;
  int32_t joinSourceLogValue;
};

// Indexed by the raw value.
constexpr std::array<ConferenceSourceRow, 30> kConferenceSourceRows = {{
    {"intent", 131},
    {"intent1P", 132},
    {"intentFromScholva", 179},
    {"intentFromCalendar", 133},
    {"manuallyEnteredCode", 155},
    {"rejoinCallFromCallLog", 201},
    {"recentlyCreatedFromSuggestedList", 234},
    {"recentlyJoinedFromSuggestedList", 235},
    {"landingPageManualCode", 185},
    {"landingPageEventList", 186},
    {"landingPageStartNewMeeting", 187},
    {"landingPageSignedOutJoinAMeeeting", 188},
    {"landingPageSignedOutStartANewMeeeting", 189},
    {"landingPageSignedOutOverviewJoinAMeeeting", 190},
    {"landingPageSignedOutOverviewEnterAMeetingCode", 191},
    {"landingPageSignedOutPricingJoin", 192},
    {"landingPageSignedOutGeneric", 193},
    {"liveSharingNewSession", 0},
    {"rozuVidezaSearchSearchedContact", 162},
    {"qemMobileChatCallFromRoom", 168},
    {"qemMobileChatCallFrom1To1DirectMessage", 166},
    {"qemMobileChatCallFromGroupDirectMessage", 167},
    {"qemMobileCallFromPeopleSheet", 184},
    {"twinnelMobileScheduledMeetingList", 246},
    {"twinnelMobileRejoinMeeting", 249},
    {"twinnelMobileCreatedMeeting", 248},
    {"twinnelMobileStartNewMeeting", 247},
    {"siriNewMeeting", 152},
    {"intentFromConversationChip", 226},
    {"notificationPeopleAreWaiting", 256},
}};

bool conferenceSourceIsValid(int64_t raw) { return raw >= 0 && raw < int64_t(kConferenceSourceRows.size()); }

bool conferenceUtmEqual(const std::shared_ptr<const UtmParameter>& a, const std::shared_ptr<const UtmParameter>& b) {
  if (!a || !b) return !a && !b;
  return google::protobuf::util::MessageDifferencer::Equals(*a, *b);
}

bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::Livestream& a,
                                   const ConferenceIdentifier::Livestream& b) {
  return a.id == b.id;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::CalendarEntryJoin& a,
                                   const ConferenceIdentifier::CalendarEntryJoin& b) {
  return a.entry == b.entry;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::IncomingRing& a,
                                   const ConferenceIdentifier::IncomingRing& b) {
  return a.callerDisplayName == b.callerDisplayName && a.code == b.code && a.inviteID == b.inviteID &&
         a.inviteeTumoID == b.inviteeTumoID && a.inviteeEndpointID == b.inviteeEndpointID &&
         a.conversationID == b.conversationID;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::OutgoingRing& a,
                                   const ConferenceIdentifier::OutgoingRing& b) {
  return a.callee.tumoID() == b.callee.tumoID() && a.source == b.source && a.conversationID == b.conversationID &&
         a.unmuteVideoOnRejoin == b.unmuteVideoOnRejoin;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::MeetingCode& a,
                                   const ConferenceIdentifier::MeetingCode& b) {
  return a.code == b.code && a.source == b.source && a.conversationID == b.conversationID &&
         a.inviterTumoID == b.inviterTumoID && a.allowTreatAsAlias == b.allowTreatAsAlias &&
         conferenceUtmEqual(a.utmParameter, b.utmParameter) && a.unmuteVideoOnRejoin == b.unmuteVideoOnRejoin;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::BreakoutRoom& a,
                                   const ConferenceIdentifier::BreakoutRoom& b) {
  return a.code == b.code && a.latencyMarkInfo == b.latencyMarkInfo && a.initialCallUUID == b.initialCallUUID &&
         a.previousBreakoutSessionID == b.previousBreakoutSessionID && a.autoMoved == b.autoMoved;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::LiveSharing& a,
                                   const ConferenceIdentifier::LiveSharing& b) {
  return a.code == b.code && a.liveSharingBundleID == b.liveSharingBundleID;
}
bool conferenceIdentifierCaseEqual(const ConferenceIdentifier::NewMeeting&, const ConferenceIdentifier::NewMeeting&) {
  return true;
}

// "Optional(\"text\")" or "nil", as optionals print in the log text.
std::string conferenceOptionalText(const std::optional<std::string>& value) {
  return value ? "Optional(\"" + *value + "\")" : "nil";
}
std::string conferenceOptionalText(const std::optional<ConferenceIdentifier::Source>& value) {
  return value ? "Optional(" + std::string(ConferenceIdentifier::sourceName(*value)) + ")" : "nil";
}
const char* conferenceBoolText(bool value) { return value ? "true" : "false"; }

struct ConferenceDescriber {
  std::string operator()(const ConferenceIdentifier::Livestream& c) const { return "livestream: " + c.id; }
  std::string operator()(const ConferenceIdentifier::CalendarEntryJoin& c) const {
    return "calendar entry (ID: " + c.entry.id + ")";
  }
  std::string operator()(const ConferenceIdentifier::IncomingRing& c) const {
    return "incoming ring: " + c.callerDisplayName + " " + c.code + " " +
           (c.isAudioCall ? "audio-only" : "audio/video") + " " + c.inviteID + ", invitee tumo id " + c.inviteeTumoID +
           " and invitee endpoint id  " + c.inviteeEndpointID + " from conversationID: " + c.conversationID;
  }
  std::string operator()(const ConferenceIdentifier::OutgoingRing& c) const {
    return "outgoing ring: " + c.callee.tumoID() + " started as " +
           std::string(ConferenceIdentifier::sourceName(c.source)) +
           " isAudioCall: " + conferenceBoolText(c.isAudioCall) + " from conversationID: " + c.conversationID;
  }
  std::string operator()(const ConferenceIdentifier::MeetingCode& c) const {
    return "meeting code (code: " + c.code + " with source: " + conferenceOptionalText(c.source) +
           " conversationID: " + conferenceOptionalText(c.conversationID) +
           " inviterTumoID: " + conferenceOptionalText(c.inviterTumoID) +
           " allow treat as alias: " + conferenceBoolText(c.allowTreatAsAlias) + ")";
  }
  std::string operator()(const ConferenceIdentifier::BreakoutRoom& c) const {
    return "breakout or main room (code: " + c.code + " with initialCallUUID: " + c.initialCallUUID.toString() +
           " previous breakout session " + conferenceOptionalText(c.previousBreakoutSessionID) +
           " type of move to room: " + (c.autoMoved ? "auto-move" : "user-initiated-move");
  }
  std::string operator()(const ConferenceIdentifier::LiveSharing& c) const {
    return "live sharing meeting with meeting code: " + c.code + " and bundle ID: " + c.liveSharingBundleID;
  }
  std::string operator()(const ConferenceIdentifier::NewMeeting&) const { return "new meeting"; }
};

struct ConferenceEncoder {
  Json::Value& json;

  void operator()(const ConferenceIdentifier::Livestream& c) const { json["livestreamID"] = c.id; }
  void operator()(const ConferenceIdentifier::CalendarEntryJoin& c) const { json["calendarEntry"] = c.entry.toJson(); }
  void operator()(const ConferenceIdentifier::IncomingRing& c) const {
    json["callerDisplayName"] = c.callerDisplayName;
    json["code"] = c.code;
    json["isAudioCall"] = c.isAudioCall;
    json["inviteID"] = c.inviteID;
    // A meeting token is a credential: it never reaches the disk. The key
    // stays so that earlier readers of the stored form still decode it.
    json["meetingToken"] = "";
    json["inviteeTumoID"] = c.inviteeTumoID;
    json["inviteeEndpointID"] = c.inviteeEndpointID;
    json["conversationID"] = c.conversationID;
  }
  void operator()(const ConferenceIdentifier::OutgoingRing& c) const {
    json["callee"] = c.callee.toJson();
    json["source"] = int32_t(c.source);
    json["conversationID"] = c.conversationID;
    json["isAudioCall"] = c.isAudioCall;
    json["unmuteVideoOnRejoin"] = c.unmuteVideoOnRejoin;
  }
  void operator()(const ConferenceIdentifier::MeetingCode& c) const {
    json["code"] = c.code;
    if (c.source) json["source"] = int32_t(*c.source);
    if (c.conversationID) json["conversationID"] = *c.conversationID;
    if (c.inviterTumoID) json["inviterTumoID"] = *c.inviterTumoID;
    json["allowTreatAsAlias"] = c.allowTreatAsAlias;
    if (c.utmParameter) {
      Json::Value utm(Json::objectValue);
      utm["utmSource"] = c.utmParameter->utm_source();
      utm["utmMedium"] = c.utmParameter->utm_medium();
      utm["utmCampaign"] = c.utmParameter->utm_campaign();
      utm["utmTerm"] = c.utmParameter->utm_term();
      utm["utmContent"] = c.utmParameter->utm_content();
      json["utmParameter"] = utm;
    }
    json["unmuteVideoOnRejoin"] = c.unmuteVideoOnRejoin;
  }
  void operator()(const ConferenceIdentifier::BreakoutRoom& c) const {
    json["code"] = c.code;
    json["latencyMarkInfo"] = c.latencyMarkInfo.toJson();
    json["initialCallUUID"] = c.initialCallUUID.toString();
    json["previousBreakoutSessionID"] =
        c.previousBreakoutSessionID ? Json::Value(*c.previousBreakoutSessionID) : Json::Value(Json::nullValue);
    json["autoMoved"] = c.autoMoved;
  }
  void operator()(const ConferenceIdentifier::LiveSharing& c) const {
    json["code"] = c.code;
    json["liveSharingBundleID"] = c.liveSharingBundleID;
  }
  void operator()(const ConferenceIdentifier::NewMeeting&) const {}
};

template <typename T>
absl::StatusOr<T> conferenceNested(entity_json::Reader& reader, const char* key) {
  const Json::Value* json = reader.object(key);
  if (json == nullptr) return reader.status();
  auto decoded = T::fromJson(*json);
  if (!decoded.ok()) reader.fail(key, decoded.status());
  return decoded;
}

absl::StatusOr<ConferenceIdentifier::Value> conferenceDecodeCase(entity_json::Reader& r,
                                                                 ConferenceIdentifier::EnumType type) {
  using CI = ConferenceIdentifier;
  switch (type) {
    case CI::EnumType::livestream: {
      auto id = r.string("livestreamID");
      if (!r.ok()) return r.status();
      return CI::Livestream{*id};
    }
    case CI::EnumType::calendarEntry: {
      auto entry = conferenceNested<CalendarEntry>(r, "calendarEntry");
      if (!r.ok()) return r.status();
      return CI::CalendarEntryJoin{*entry};
    }
    case CI::EnumType::incomingRing: {
      auto callerDisplayName = r.string("callerDisplayName");
      auto code = r.string("code");
      auto isAudioCall = r.boolean("isAudioCall");
      auto inviteID = r.string("inviteID");
      auto meetingToken = r.string("meetingToken");
      auto inviteeTumoID = r.string("inviteeTumoID");
      auto inviteeEndpointID = r.string("inviteeEndpointID");
      auto conversationID = r.string("conversationID");
      if (!r.ok()) return r.status();
      return CI::IncomingRing{*callerDisplayName, *code,          *isAudioCall,       *inviteID,
                              *meetingToken,      *inviteeTumoID, *inviteeEndpointID, *conversationID};
    }
    case CI::EnumType::outgoingRing: {
      auto callee = conferenceNested<CallParticipant>(r, "callee");
      auto source = r.enumValue("source", conferenceSourceIsValid);
      auto conversationID = r.string("conversationID");
      auto isAudioCall = r.boolean("isAudioCall");
      auto unmute = r.boolean("unmuteVideoOnRejoin");
      if (!r.ok()) return r.status();
      return CI::OutgoingRing{*callee, CI::Source(*source), *conversationID, *isAudioCall, *unmute};
    }
    case CI::EnumType::meetingCode: {
      auto code = r.string("code");
      auto source = r.optionalEnumValue("source", conferenceSourceIsValid);
      auto conversationID = r.optionalString("conversationID");
      auto inviterTumoID = r.optionalString("inviterTumoID");
      auto allowTreatAsAlias = r.boolean("allowTreatAsAlias");
      std::shared_ptr<const UtmParameter> utm;
      if (const Json::Value* utmJson = r.optionalObject("utmParameter")) {
        entity_json::Reader utmReader(*utmJson, "UtmParameterCodable");
        auto utmSource = utmReader.string("utmSource");
        auto utmMedium = utmReader.string("utmMedium");
        auto utmCampaign = utmReader.string("utmCampaign");
        auto utmTerm = utmReader.string("utmTerm");
        auto utmContent = utmReader.string("utmContent");
        if (!utmReader.ok()) {
          r.fail("utmParameter", utmReader.status());
        } else {
          auto message = std::make_shared<UtmParameter>();
          message->set_utm_source(*utmSource);
          message->set_utm_medium(*utmMedium);
          message->set_utm_campaign(*utmCampaign);
          message->set_utm_term(*utmTerm);
          message->set_utm_content(*utmContent);
          utm = std::move(message);
        }
      }
      auto unmute = r.boolean("unmuteVideoOnRejoin");
      if (!r.ok()) return r.status();
      std::optional<CI::Source> typedSource;
      if (source) typedSource = CI::Source(*source);
      return CI::MeetingCode{*code, typedSource, conversationID, inviterTumoID, *allowTreatAsAlias, utm, *unmute};
    }
    case CI::EnumType::breakoutRoom: {
      auto code = r.string("code");
      auto latency = conferenceNested<BreakoutJoinLatencyMarkInfo>(r, "latencyMarkInfo");
      auto uuidText = r.string("initialCallUUID");
      std::optional<MeetingUUID> uuid;
      if (uuidText) {
        uuid = MeetingUUID::fromString(*uuidText);
        if (!uuid) r.fail("initialCallUUID", absl::InvalidArgumentError("not a UUID"));
      }
      auto previous = r.optionalString("previousBreakoutSessionID");
      auto autoMoved = r.boolean("autoMoved");
      if (!r.ok()) return r.status();
      return CI::BreakoutRoom{*code, *latency, *uuid, previous, *autoMoved, std::nullopt};
    }
    case CI::EnumType::liveSharing: {
      auto code = r.string("code");
      auto bundleID = r.string("liveSharingBundleID");
      if (!r.ok()) return r.status();
      return CI::LiveSharing{*code, *bundleID};
    }
    case CI::EnumType::newMeeting:
      return CI::NewMeeting{};
  }
  return absl::InvalidArgumentError("ConferenceIdentifier: unknown type");
}

absl::StatusOr<ConferenceIdentifier> conferenceDecode(const Json::Value& json) {
  entity_json::Reader reader(json, "ConferenceIdentifier");
  auto type =
      reader.enumValue("type", [](int64_t raw) { return ConferenceIdentifier::enumTypeFromRaw(raw).has_value(); });
  if (!reader.ok()) return reader.status();
  auto value = conferenceDecodeCase(reader, ConferenceIdentifier::EnumType(*type));
  if (!value.ok()) return value.status();
  return ConferenceIdentifier(std::move(*value));
}

absl::StatusOr<ConferenceIdentifier> conferenceRefusedIfFailed(absl::StatusOr<ConferenceIdentifier> result) {
  if (!result.ok()) {
    // The status names keys only, never stored values.
    const std::string reason(result.status().message());
    Log::error(LogMessage{"ConferenceIdentifier: Refused a stored identifier: ", LogValue(reason)});
  }
  return result;
}

}  // namespace

std::optional<ConferenceIdentifier::Source> ConferenceIdentifier::sourceFromRaw(int64_t raw) {
  if (!conferenceSourceIsValid(raw)) return std::nullopt;
  return Source(raw);
}

std::string_view ConferenceIdentifier::sourceName(Source source) {
  const auto raw = int64_t(source);
  return conferenceSourceIsValid(raw) ? kConferenceSourceRows[raw].name : std::string_view("unknown");
}

int32_t ConferenceIdentifier::sourceJoinSourceLogValue(Source source) {
  const auto raw = int64_t(source);
  return conferenceSourceIsValid(raw) ? kConferenceSourceRows[raw].joinSourceLogValue : 0;
}

std::optional<ConferenceIdentifier::EnumType> ConferenceIdentifier::enumTypeFromRaw(int64_t raw) {
  if (raw < 0 || raw > 7) return std::nullopt;
  return EnumType(raw);
}

ConferenceIdentifier::EnumType ConferenceIdentifier::type() const {
  struct TypeOf {
    EnumType operator()(const Livestream&) const { return EnumType::livestream; }
    EnumType operator()(const CalendarEntryJoin&) const { return EnumType::calendarEntry; }
    EnumType operator()(const IncomingRing&) const { return EnumType::incomingRing; }
    EnumType operator()(const OutgoingRing&) const { return EnumType::outgoingRing; }
    EnumType operator()(const MeetingCode&) const { return EnumType::meetingCode; }
    EnumType operator()(const BreakoutRoom&) const { return EnumType::breakoutRoom; }
    EnumType operator()(const LiveSharing&) const { return EnumType::liveSharing; }
    EnumType operator()(const NewMeeting&) const { return EnumType::newMeeting; }
  };
  return std::visit(TypeOf{}, value_);
}

bool ConferenceIdentifier::operator==(const ConferenceIdentifier& other) const {
  if (value_.index() != other.value_.index()) return false;
  return std::visit(
      [&other](const auto& mine) {
        using T = std::decay_t<decltype(mine)>;
        return conferenceIdentifierCaseEqual(mine, std::get<T>(other.value_));
      },
      value_);
}

std::string ConferenceIdentifier::description() const { return std::visit(ConferenceDescriber{}, value_); }

Json::Value ConferenceIdentifier::toJson() const {
  Json::Value json(Json::objectValue);
  json["type"] = int32_t(type());
  std::visit(ConferenceEncoder{json}, value_);
  return json;
}

absl::StatusOr<ConferenceIdentifier> ConferenceIdentifier::fromJson(const Json::Value& json) {
  return conferenceRefusedIfFailed(conferenceDecode(json));
}

absl::StatusOr<ConferenceIdentifier> ConferenceIdentifier::fromJsonText(std::string_view text) {
  auto json = platform::storage::parseStrictJson(text);
  if (!json) return conferenceRefusedIfFailed(absl::InvalidArgumentError("ConferenceIdentifier: not strict JSON"));
  return fromJson(*json);
}
