#pragma once

// Builds what the peer-connection factory is made with from the call
// options: the field-trial string, the audio processing module with its echo
// detector, and the jitter-buffer controller factory.
// Threading: any; it keeps no state.
// Errors: an invalid field-trial string (libwebrtc aborts on one) becomes ""
// with a log; the model-driven jitter buffer is not available here, so no
// controller factory is ever made.

#include <api/scoped_refptr.h>

#include <memory>
#include <string>

#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace webrtc {
class AudioProcessing;
class EchoDetector;
class NetEqControllerFactory;
}  // namespace webrtc

namespace stennic {

class AnalyticsLogger;

struct AudioProcessingObjects {
  rtc::scoped_refptr<webrtc::AudioProcessing> audio_processing;
  // Only with enable_echo_detector_v2.
  rtc::scoped_refptr<webrtc::EchoDetector> echo_detector;
};

class EngineConfigurationProvider {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  virtual ~EngineConfigurationProvider() = default;

  // A valid field-trial string, or "".
  virtual std::string BuildFieldTrials(const VideoCallOptions& options, AnalyticsLogger* analytics_logger);
  virtual AudioProcessingObjects CreateAudioProcessing(const VideoCallOptions& options);
  // Null: this libwebrtc has no model-driven controller.
  virtual std::unique_ptr<webrtc::NetEqControllerFactory> CreateNetEqControllerFactory(
      const VideoCallOptions& options);
};

// |trials| when libwebrtc accepts it as a field-trial string, else "" (logged).
std::string ValidFieldTrialsOrEmpty(const std::string& trials);

}  // namespace stennic
