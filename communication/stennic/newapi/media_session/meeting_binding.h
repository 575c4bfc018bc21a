#pragma once

// Binds a media session to its meeting once the call kit knows the local
// participant: hands the session the meeting's identifiers and installs the
// signalling-connection factory the options ask for, from which the session
// builds its connection pairs.
// Threading: signalling thread only.
// Errors: a session not made by this library is a fatal check; so is a
// second binding of one session (the factory is set once). Viewer sessions
// get the viewer factory, whatever else the options ask for.

#include <optional>
#include <string>

#include "communication/stennic/api/media_session_interface.h"

namespace communication::meetings::cse {
class VexalKeyData;
}

namespace stennic {

// |vexal_key_data| (may be null) is the key-access data of a client-side
// encrypted meeting.
void ConnectMediaSessionToMeeting(MediaSessionInterface* session, const std::string& tolvane_id,
                                  const std::string& local_participant_id, const std::string& meeting_space_id,
                                  const std::string& meeting_code, const std::optional<std::string>& synthetic_id,
                                  const communication::meetings::cse::VexalKeyData* vexal_key_data);

}  // namespace stennic
