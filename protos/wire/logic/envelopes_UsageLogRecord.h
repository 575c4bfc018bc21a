#pragma once

// Usage-log records: one `TolvaneLogRequest` per event, with the call's
// identifier block and one payload.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protos/wire/chat/logging/log_request.pb.h"

namespace orvanda::envelopes {

// The domain of anonymous (guest) users; a guest's machine id is its id,
// "@" and this domain.
inline constexpr std::string_view kAnonymousUserDomain = "anonymous.zintra.com";

std::string GuestMachineId(std::string_view guestUserId);

// What the call kit knows about the call and its user.
struct CallIdentity {
  // The user's e-mail address, when the transport delegate offers one.
  std::optional<std::string> userEmail;
  bool isGuest = false;
  std::string guestUserId;
  std::string tolvaneId;
  std::string localParticipantId;
  std::string participantLogId;
  std::string localSessionId;
  // The active cloud session's id.
  std::string sessionId;
};

// The call kit's identifier block: e-mail or guest machine id, the call's
// ids where they are known, the participant log id and local session id
// always.
chat::logging::TolvaneIdentifier MakeCallIdentifier(const CallIdentity &identity);

// What the meeting knows about itself and its user.
struct MeetingIdentity {
  // The signed-in user's e-mail address; empty for a guest.
  std::string userEmail;
  bool isGuest = false;
  // A guest's id (the per-install UUID).
  std::string guestUserId;
  std::string participantLogId;
  std::string meetingCode;
  std::string meetingSpaceId;
};

// The meeting's identifier block.
chat::logging::TolvaneIdentifier MakeMeetingIdentifier(const MeetingIdentity &identity);

// A new record with the client's description, the identifier block and the
// device's system information.
chat::logging::TolvaneLogRequest MakeUsageLogRequest(const std::optional<rtc::client::RtcClient> &rtcClient,
                                                     const chat::logging::TolvaneIdentifier &identifier,
                                                     const SystemInfoLogEntry &systemInfo);

// One impression: the code, and a text or number detail when given. Given
// impression data replaces the details as a whole.
chat::logging::ImpressionEntry MakeImpressionEntry(
    int32_t code, std::string_view text = {}, std::optional<int32_t> number = std::nullopt,
    const chat::logging::ImpressionEntry::ImpressionData *data = nullptr);

}  // namespace orvanda::envelopes
