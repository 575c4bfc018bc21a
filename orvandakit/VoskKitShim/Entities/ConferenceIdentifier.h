#pragma once

// What a call joins and how the join was started: a meeting code, a
// calendar entry, an incoming or outgoing ring, a breakout room, a
// livestream, a live-sharing session or a new meeting.
// A plain value; copy it freely and use it on any thread.
// The call identifiers store its JSON form, so that form is a stored format:
// its keys and value types never change. Decoding outside text never
// crashes: a failure is a Status (and a logged refusal) naming the key.
// The meeting token of an incoming ring lives in memory only: the stored
// form keeps its key with an empty string.

#include <json/value.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "absl/status/statusor.h"
#include "orvandakit/Services/Calendar/API/CalendarEntry.h"
#include "orvandakit/VoskKitShim/Entities/MeetingEntities.h"

class UtmParameter;

class ConferenceIdentifier {
 public:
  // How a join was started; the raw value is the position. Stored as its
  // integer.
  enum class Source : int32_t {
    intent = 0,
    intent1P = 1,
    intentFromScholva = 2,
    intentFromCalendar = 3,
    manuallyEnteredCode = 4,
    rejoinCallFromCallLog = 5,
    recentlyCreatedFromSuggestedList = 6,
    recentlyJoinedFromSuggestedList = 7,
    landingPageManualCode = 8,
    landingPageEventList = 9,
    landingPageStartNewMeeting = 10,
    landingPageSignedOutJoinAMeeeting = 11,
    landingPageSignedOutStartANewMeeeting = 12,
    landingPageSignedOutOverviewJoinAMeeeting = 13,
    landingPageSignedOutOverviewEnterAMeetingCode = 14,
    landingPageSignedOutPricingJoin = 15,
    landingPageSignedOutGeneric = 16,
    liveSharingNewSession = 17,
    rozuVidezaSearchSearchedContact = 18,
    qemMobileChatCallFromRoom = 19,
    qemMobileChatCallFrom1To1DirectMessage = 20,
    qemMobileChatCallFromGroupDirectMessage = 21,
    qemMobileCallFromPeopleSheet = 22,
    twinnelMobileScheduledMeetingList = 23,
    twinnelMobileRejoinMeeting = 24,
    twinnelMobileCreatedMeeting = 25,
    twinnelMobileStartNewMeeting = 26,
    siriNewMeeting = 27,
    intentFromConversationChip = 28,
    notificationPeopleAreWaiting = 29,
  };
  // None outside 0...29.
  static std::optional<Source> sourceFromRaw(int64_t raw);
  // The case name.
  static std::string_view sourceName(Source source);
  // The join source that usage logs record for it.
  static int32_t sourceJoinSourceLogValue(Source source);

  // The case tag of the JSON form ("type").
  enum class EnumType : int32_t {
    calendarEntry = 0,
    incomingRing = 1,
    meetingCode = 2,
    newMeeting = 3,
    outgoingRing = 4,
    breakoutRoom = 5,
    livestream = 6,
    liveSharing = 7,
  };
  // None outside 0...7.
  static std::optional<EnumType> enumTypeFromRaw(int64_t raw);

  struct Livestream {
    std::string id;
  };
  struct CalendarEntryJoin {
    CalendarEntry entry;
  };
  struct IncomingRing {
    std::string callerDisplayName;
    std::string code;
    bool isAudioCall = false;
    std::string inviteID;
    std::string meetingToken;
    std::string inviteeTumoID;
    std::string inviteeEndpointID;
    std::string conversationID;
  };
  struct OutgoingRing {
    CallParticipant callee;
    Source source;
    std::string conversationID;
    bool isAudioCall = false;
    bool unmuteVideoOnRejoin = false;
  };
  struct MeetingCode {
    std::string code;
    std::optional<Source> source;
    std::optional<std::string> conversationID;
    std::optional<std::string> inviterTumoID;
    bool allowTreatAsAlias = false;
    // Immutable once made; shared between copies.
    std::shared_ptr<const UtmParameter> utmParameter;
    bool unmuteVideoOnRejoin = false;
  };
  struct BreakoutRoom {
    std::string code;
    BreakoutJoinLatencyMarkInfo latencyMarkInfo;
    MeetingUUID initialCallUUID;
    std::optional<std::string> previousBreakoutSessionID;
    bool autoMoved = false;
    // In memory only: never written, never compared.
    std::optional<std::string> meetingTokenFromLastMeeting;
  };
  struct LiveSharing {
    std::string code;
    std::string liveSharingBundleID;
  };
  struct NewMeeting {};

  using Value = std::variant<Livestream, CalendarEntryJoin, IncomingRing, OutgoingRing, MeetingCode, BreakoutRoom,
                             LiveSharing, NewMeeting>;

  ConferenceIdentifier(Value value) : value_(std::move(value)) {}

  const Value& value() const { return value_; }
  EnumType type() const;

  // Different cases are never equal; within a case only what identifies the
  // join is compared (not a ring's audio flag or token, not an outgoing
  // callee's names, not a breakout room's last meeting token).
  bool operator==(const ConferenceIdentifier& other) const;

  // The text for log lines. It holds codes and names (user data) but never
  // the meeting token.
  std::string description() const;

  Json::Value toJson() const;
  // A failed decode logs a refusal and gives InvalidArgument naming the key.
  static absl::StatusOr<ConferenceIdentifier> fromJson(const Json::Value& json);
  // Strict JSON text (as stored by the call identifiers).
  static absl::StatusOr<ConferenceIdentifier> fromJsonText(std::string_view text);

 private:
  Value value_;
};
