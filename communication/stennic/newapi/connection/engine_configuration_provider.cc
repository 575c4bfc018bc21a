#include "communication/stennic/newapi/connection/engine_configuration_provider.h"

#include <api/make_ref_counted.h>
#include <api/neteq/neteq_controller_factory.h>
#include <modules/audio_processing/include/audio_processing.h>
#include <modules/audio_processing/residual_echo_detector.h>
#include <rtc_base/logging.h>
#include <system_wrappers/include/field_trial.h>

namespace stennic {

std::string ValidFieldTrialsOrEmpty(const std::string& trials) {
  if (webrtc::field_trial::FieldTrialsStringIsValid(trials)) return trials;
  RTC_LOG(LS_ERROR) << "Ignoring invalid field trials string: " << trials;
  return "";
}

std::string EngineConfigurationProvider::BuildFieldTrials(const VideoCallOptions& options,
                                                          AnalyticsLogger* /*analytics_logger*/) {
  return ValidFieldTrialsOrEmpty(options.rollout_flags());
}

AudioProcessingObjects EngineConfigurationProvider::CreateAudioProcessing(const VideoCallOptions& options) {
  AudioProcessingObjects objects;
  webrtc::AudioProcessingBuilder builder;
  if (options.enable_echo_detector_v2()) {
    objects.echo_detector = rtc::make_ref_counted<webrtc::ResidualEchoDetector>();
    builder.SetEchoDetector(objects.echo_detector);
  }
  objects.audio_processing = builder.Create();
  return objects;
}

std::unique_ptr<webrtc::NetEqControllerFactory> EngineConfigurationProvider::CreateNetEqControllerFactory(
    const VideoCallOptions& options) {
  if (options.use_neteq_rl()) RTC_LOG(LS_WARNING) << "Model-driven NetEq is not available; using the default.";
  return nullptr;
}

}  // namespace stennic
