#pragma once

// The least of the account's audio denoiser manager that the options need;
// its own subsystem will take this declaration over (API name is its own).

#include "app/ServiceRegistry/SRLAPI.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"

namespace video_call_options_deps {

// Account scope: the denoiser settings for a new call.
class AudioDenoiserManager {
 public:
  using Settings = com::zintra::wolk::mediaengines::sdk::VideoCallOptions::AudioDenoiserSettings;
  virtual ~AudioDenoiserManager() = default;
  virtual Settings audioDenoiserSettings() = 0;
};

}  // namespace video_call_options_deps

SRL_API_DECLARATION(video_call_options_deps::AudioDenoiserManager, "AudioDenoiserManager", SRLScopeTypeAccount, false,
                    false);
