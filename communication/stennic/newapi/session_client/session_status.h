#pragma once

// How a transport status reads for the media library's older RPC results:
// whether it is worth another attempt, and the front end's response status.

#include <absl/status/status.h>

#include "protos/wire/chat/frontend/client_headers.pb.h"

namespace stennic {

// Only DEADLINE_EXCEEDED and UNAVAILABLE: anything else fails the same way
// again.
bool IsRetryableStatus(const absl::Status& status);

// OK → Ok, INVALID_ARGUMENT → ErrorInvalidRequest, DEADLINE_EXCEEDED →
// ErrorUnexpected, NOT_FOUND → ErrorNotFound, PERMISSION_DENIED →
// ErrorAccessCheckFailed, RESOURCE_EXHAUSTED → ErrorQuotaExceeded,
// UNAVAILABLE → ErrorBusy; every other code → Unknown.
chat::frontend::ClientResponseStatus StatusToClientResponseStatus(const absl::Status& status);

}  // namespace stennic
