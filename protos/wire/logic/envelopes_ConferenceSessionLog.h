#pragma once

// The conference-session log sent to the support-data writer, built from a
// queued media-session log request.

#include <cstdint>

#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/communication/rtctools/proto/conference_session_log.pb.h"

namespace orvanda::envelopes {

// Milliseconds since the epoch as a timestamp; nanoseconds always in
// [0, 1e9), also before the epoch.
google::protobuf::Timestamp TimestampFromMilliseconds(int64_t milliseconds);

// Copies what this client's form of the log carries: the header (with the
// log's client id as the identifier's client id), the log's ids, codes,
// flags, times and source, the session id, the header's client description
// and the collection cookie.
communication::rtctools::proto::WriteConferenceSessionLogRequest MakeWriteConferenceSessionLogRequest(
    const chat::frontend::tolvanes::MediaSessionLogRequest &queued);

}  // namespace orvanda::envelopes
