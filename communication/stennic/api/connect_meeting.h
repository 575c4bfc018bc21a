#pragma once

// Ties a media session to a meeting before Connect: the ids, the key data of
// the local participant and the signalling-connection kind chosen from the
// session's options. The session must come from the media library's factory.
// Threading: signalling thread.

#include <functional>
#include <optional>
#include <string>

namespace stennic {

class MediaSessionInterface;

struct ConnectMeetingParams {
  std::string tolvane_id;
  std::string local_participant_id;
  std::string meeting_space_id;
  std::string meeting_code;
  std::optional<std::string> synthetic_id;
  // Frame-encryption key data for the local participant.
  std::optional<std::string> key_data;
};

// The media library's ConnectMeeting, injected like the session factory.
using ConnectMeetingFunction = std::function<void(MediaSessionInterface* session, const ConnectMeetingParams& params)>;

}  // namespace stennic
