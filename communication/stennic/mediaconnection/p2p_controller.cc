#include "communication/stennic/mediaconnection/p2p_controller.h"

#include <pc/session_description.h>
#include <rtc_base/logging.h>

#include <utility>

namespace stennic {

namespace {

class ChannelOnlyP2PController : public P2PController {
 public:
  explicit ChannelOnlyP2PController(P2PControllerConfig config) : config_(std::move(config)) {}
  void Start() override { RTC_LOG(LS_INFO) << "P2P controller started on " << kP2PSignalingLabel << "."; }
  webrtc::RTCError Connect(const P2PConnectParams& params) override {
    return webrtc::RTCError(webrtc::RTCErrorType::UNSUPPORTED_OPERATION,
                            "direct calls are not available in this build (" + params.call_id + ")");
  }
  webrtc::RTCError Disconnect() override { return webrtc::RTCError::OK(); }

 private:
  P2PControllerConfig config_;
};

}  // namespace

std::unique_ptr<P2PController> CreateChannelOnlyP2PController(P2PControllerConfig config) {
  return std::make_unique<ChannelOnlyP2PController>(std::move(config));
}

uint32_t LocalSendSsrc(const cricket::SessionDescription* description, const std::string& content_name) {
  const cricket::MediaContentDescription* content =
      description ? description->GetContentDescriptionByName(content_name) : nullptr;
  if (!content || content->streams().size() != 1) return 0;
  return content->streams()[0].first_ssrc();
}

}  // namespace stennic
