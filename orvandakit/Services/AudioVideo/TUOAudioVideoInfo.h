#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/ServiceRegistry/SRLAPI.h"

// Read-only audio and video diagnostics of the app (feedback reports).
class TUOAudioVideoInfo {
 public:
  virtual ~TUOAudioVideoInfo() = default;

  // The audio session's available inputs.
  virtual std::vector<std::string> audioInputs() const = 0;
  // The current route's outputs.
  virtual std::vector<std::string> audioOutputs() const = 0;
  // The ongoing call's audio state as text; "none" without an ongoing call.
  virtual std::string audioState() const = 0;
  virtual std::set<std::string> callKitActiveCalls() const = 0;
  virtual std::set<std::string> callKitPendingCalls() const = 0;
  virtual std::string category() const = 0;
  virtual uint64_t categoryOptions() const = 0;
  virtual bool isOtherAudioPlaying() const = 0;
  virtual std::string mode() const = 0;
  virtual uint64_t recordPermission() const = 0;
  virtual bool isRtcAudioEnabled() const = 0;
  virtual float systemAudioVolume() const = 0;
  // The available capture devices.
  virtual std::vector<std::string> videoInputs() const = 0;
  // Whether the current call was queued behind another.
  virtual bool wasQueuedCall() const = 0;
};

SRL_API_DECLARATION(TUOAudioVideoInfo, "AudioVideoInfo", SRLScopeTypeApplication, false, false);

// The application-scope instance from the shared registry.
std::shared_ptr<TUOAudioVideoInfo> SRLRegistryResolveAudioVideoInfo();
