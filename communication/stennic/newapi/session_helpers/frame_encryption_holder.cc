#include "communication/stennic/newapi/session_helpers/frame_encryption_holder.h"

namespace stennic {

std::optional<SFrameInfo> FrameEncryptionHolder::GetSenderSFrameInfo() const {
  if (!recorders_) return std::nullopt;
  return recorders_->SenderInfo();
}

std::optional<SFrameInfo> FrameEncryptionHolder::GetReceiverSFrameInfo() const {
  if (!recorders_) return std::nullopt;
  return recorders_->ReceiverInfo();
}

}  // namespace stennic
