#pragma once

// The media session service's get and update requests.

#include <cstdint>
#include <string>

#include "protos/wire/zintra/rtc/meetings/v1/media_session_service.pb.h"

namespace meetings {

namespace v1 = zintra::rtc::meetings::v1;

// "mediasessions/" followed by the session id, with the version held.
v1::GetMediaSessionRequest makeGetMediaSessionRequest(const std::string& mediaSessionId, int64_t version);

// Which of the four updatable client settings the session state holds.
struct MediaSessionUpdateFields {
  bool audioProcessingType = false;
  bool captionConfig = false;
  bool tlsTransport = false;
  bool companionCohortId = false;
};

// The session with a mask of exactly the held settings' paths (possibly none).
v1::UpdateMediaSessionRequest makeUpdateMediaSessionRequest(const v1::MediaSession& session,
                                                            const MediaSessionUpdateFields& fields);

}  // namespace meetings
