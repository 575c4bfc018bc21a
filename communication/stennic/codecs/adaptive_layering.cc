#include "communication/stennic/codecs/adaptive_layering.h"

#include <pc/session_description.h>
#include <rtc_base/logging.h>

#include <cctype>
#include <string>
#include <vector>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace stennic {
namespace {

bool AdaptiveLayeringNameEqualsIgnoreCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != '\0'; ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return i == a.size() && b[i] == '\0';
}

bool IsAdaptiveLayeringCodec(const std::string& name) {
  for (const char* candidate : {"VP8", "H264", "H265X"}) {
    if (AdaptiveLayeringNameEqualsIgnoreCase(name, candidate)) return true;
  }
  return false;
}

void MarkAdaptiveLayeringCodecs(cricket::SessionDescription* offer, const char* param) {
  cricket::MediaContentDescription* content = offer ? offer->GetContentDescriptionByName("video") : nullptr;
  cricket::VideoContentDescription* video = content ? content->as_video() : nullptr;
  if (video == nullptr) {
    RTC_LOG(LS_WARNING) << "No video content to mark with " << param;
    return;
  }
  // Walk a copy: AddOrReplaceCodec changes the description's own list.
  const std::vector<cricket::VideoCodec> codecs = video->codecs();
  for (cricket::VideoCodec codec : codecs) {
    if (!IsAdaptiveLayeringCodec(codec.name)) continue;
    codec.SetParam(param, "1");
    video->AddOrReplaceCodec(codec);
  }
}

}  // namespace

void ApplyAdaptiveLayeringMode(const VideoCallOptions& options, cricket::SessionDescription* offer) {
  const VideoCallOptions::AdaptiveLayeringMode mode = options.adaptive_layering_mode();
  if (mode != VideoCallOptions::NONE && mode != VideoCallOptions::PELLOR) {
    RTC_LOG(LS_INFO) << "Adaptive layering mode enabled for: Singlecast";
    MarkAdaptiveLayeringCodecs(offer, kAdaptiveLayeringParam);
  }
  if (mode != VideoCallOptions::NONE) {
    RTC_LOG(LS_INFO) << "Adaptive layering mode enabled for: Dravik";
    MarkAdaptiveLayeringCodecs(offer, kAdaptiveLayeringV2Param);
  }
}

}  // namespace stennic
