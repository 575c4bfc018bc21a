#include "communication/stennic/newapi/session_helpers/media_state_names.h"

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/media_state.pb.h"

namespace stennic {

namespace sdk_names = ::com::zintra::wolk::mediaengines::sdk;

std::string MediaStateName(int state) {
  if (!sdk_names::MediaState_IsValid(state)) return "";
  return sdk_names::MediaState_Name(static_cast<sdk_names::MediaState>(state));
}

std::string MediaStateChangeReasonName(int reason) {
  if (!sdk_names::MediaStateChangeReason_IsValid(reason)) return "";
  return sdk_names::MediaStateChangeReason_Name(static_cast<sdk_names::MediaStateChangeReason>(reason));
}

}  // namespace stennic
