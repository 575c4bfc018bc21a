#include "communication/stennic/newapi/connection/media_connection_interface.h"

namespace stennic {

const char* ConnectStateName(ConnectState state) {
  switch (state) {
    case ConnectState::kNotStarted:
      return "NOT_STARTED";
    case ConnectState::kSetupRunning:
      return "SETUP_RUNNING";
    case ConnectState::kWaiting:
      return "WAITING";
    case ConnectState::kConnected:
      return "CONNECTED";
    case ConnectState::kRemoteTerminated:
      return "REMOTE_TERMINATED";
    case ConnectState::kFailed:
      return "FAILED";
  }
  return "UNKNOWN";
}

}  // namespace stennic
