#pragma once

// Builds the engine's configuration from the call options: the field-trial
// string, the port-allocator flags, the audio options, the audio processing
// module with its echo control, render pre-processor and echo detector, the
// jitter-buffer controller factory and the send-codec preferences. The peer
// connection's configuration is in peer_connection_configuration.h.
// Threading: any; it keeps no state.
// Errors: an invalid field-trial string (libwebrtc aborts on one) is dropped
// with a log line and impression 6260. File names from the options are bare
// names in the app's cache directory; any other path is refused. Parts this
// libwebrtc lacks (denoiser, level controller, in-house echo canceller,
// model-driven jitter buffer, in-house ICE controller) are logged and left out.

#include <api/scoped_refptr.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "absl/status/statusor.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace cricket {
struct AudioOptions;
}  // namespace cricket

namespace webrtc {
class AudioProcessing;
class EchoDetector;
class NetEqControllerFactory;
}  // namespace webrtc

namespace stennic {

class AnalyticsLogger;

// Reported once for each invalid field-trial string.
inline constexpr int32_t kInvalidFieldTrialsImpression = 6260;
// Reported when the mobile denoiser is created.
inline constexpr int32_t kMobileDenoiserCreatedImpression = 7994;

// Every call starts from these trials (763 characters).
extern const char kBaseFieldTrials[];

struct AudioProcessingObjects {
  rtc::scoped_refptr<webrtc::AudioProcessing> audio_processing;
  // Only with enable_echo_detector_v2.
  rtc::scoped_refptr<webrtc::EchoDetector> echo_detector;
};

// The root's seam: tests replace it to see what the root asks for.
class EngineConfigurationProvider {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  virtual ~EngineConfigurationProvider() = default;

  // A valid field-trial string, or "".
  virtual std::string BuildFieldTrials(const VideoCallOptions& options, AnalyticsLogger* analytics_logger);
  // Model files are looked up in the user's caches directory.
  virtual AudioProcessingObjects CreateAudioProcessing(const VideoCallOptions& options);
  // Null: this libwebrtc has no model-driven controller.
  virtual std::unique_ptr<webrtc::NetEqControllerFactory> CreateNetEqControllerFactory(
      const VideoCallOptions& options);
};

// |trials| when libwebrtc accepts it as a field-trial string, else "" (logged).
std::string ValidFieldTrialsOrEmpty(const std::string& trials);

// |first|'s trials in their order, each taking |second|'s group when
// |second| names it, then |second|'s other trials in theirs. Both valid.
std::string MergeFieldTrials(std::string_view first, std::string_view second);

// The base, then the trials the options switch on, then webrtc_field_trials;
// each part that is invalid is dropped (error line, impression 6260 on
// |analytics_logger| when given).
std::string BuildFieldTrials(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                             AnalyticsLogger* analytics_logger);

// |flags| with IPv6 and a shared socket, any-address ports unless disabled,
// and no relay unless TLS fallback or forced TLS may need it.
uint32_t GetPortAllocatorFlags(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                               uint32_t flags);

cricket::AudioOptions CreateAudioOptions(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options);

// The audio network adaptor's configuration used when the options give none:
// a frame-length controller, then a bit-rate controller.
std::string DefaultAudioNetworkAdaptorConfig();

// |caches_dir|/|name| when |name| is a bare file name; anything else
// (a path, "..", empty) is refused: the options come from outside.
absl::StatusOr<std::string> CacheFilePath(const std::filesystem::path& caches_dir, std::string_view name);

// The mobile denoiser's model files, each resolved by CacheFilePath; an
// empty list or any refused name fails the whole list.
absl::StatusOr<std::vector<std::string>> ResolveDenoiserModelPaths(
    const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options, const std::filesystem::path& caches_dir);

AudioProcessingObjects CreateAudioProcessing(const com::zintra::wolk::mediaengines::sdk::VideoCallOptions& options,
                                             AnalyticsLogger* analytics_logger,
                                             const std::filesystem::path& caches_dir);

// The preferred codecs of the entry whose conditions match |conditions| with
// the smallest pixel count not below it (the earliest on a tie), or none.
std::vector<webrtc_client_video::codec_selector::VideoCodecWithParams> SelectCodecPreferences(
    const webrtc_client_video::codec_selector::VideoConditions& conditions,
    const webrtc_client_video::codec_selector::VideoCodecPreferencesList& list);

}  // namespace stennic
