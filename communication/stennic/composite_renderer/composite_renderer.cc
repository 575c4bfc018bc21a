#include "communication/stennic/composite_renderer/composite_renderer.h"

#include <rtc_base/logging.h>

namespace stennic {

bool CompositeRenderer::SetRenderer(absl::string_view participant_id,
                                    rtc::VideoSinkInterface<webrtc::VideoFrame>* renderer) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = renderers_.find(participant_id);
  if (it != renderers_.end()) {
    if (it->second == renderer) return true;
    renderers_.erase(it);
    RTC_LOG(LS_INFO) << "Cleared renderer for participant_id: " << participant_id;
  }
  if (!renderer) return true;
  renderers_.emplace(std::string(participant_id), renderer);
  RTC_LOG(LS_INFO) << "Set renderer for participant_id: " << participant_id;
  return true;
}

void CompositeRenderer::OnFrame(const webrtc::VideoFrame& frame) {
  const webrtc::RtpPacketInfos& infos = frame.packet_infos();
  if (infos.empty() || infos.front().csrcs().empty()) return;
  const std::string participant_id = std::to_string(infos.front().csrcs().front());
  // Delivered under the lock: a renderer cleared on the signalling thread
  // must not be in use here once SetRenderer has returned.
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = renderers_.find(participant_id);
  if (it == renderers_.end()) return;
  it->second->OnFrame(frame);
}

}  // namespace stennic
