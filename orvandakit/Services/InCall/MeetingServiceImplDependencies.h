#pragma once

// What the in-call meeting provider needs from its call scope: the objects
// handed to the meeting and the few values read from flags, settings and
// services. The registry-backed implementation resolves each on first use
// (lazily, once); tests give fixed answers.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLRegistry.h"
#include "app/Util/EUKAccountID.h"
#include "orvandakit/Services/CallContextService/CallExperiments.h"
#include "orvandakit/Services/InCall/CallID/TUOCallID.h"
#include "orvandakit/VoskKitShim/API/MeetingProvider.h"

class BOJLoksetClientDelegate;
class WDFJoinLatencyMarkReporter;

class MeetingServiceImplDependencies {
 public:
  using VideoCallOptions = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;

  virtual ~MeetingServiceImplDependencies() = default;

  virtual EUKAccountIDRef accountID() const = 0;
  virtual TUOCallIDRef callID() const = 0;

  virtual std::shared_ptr<BOJLoksetClientDelegate> authDelegate() = 0;
  virtual std::shared_ptr<CallExperiments> callExperiments() = 0;
  virtual std::shared_ptr<MeetingProvider> meetingProvider() = 0;
  virtual std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporter() = 0;
  // The account's experiments service.
  virtual bool isBackendSelectorEnabled() = 0;
  // The back-end configuration's trigger-fallback switch.
  virtual bool backendTriggerFallback() = 0;
  // The permission manager.
  virtual bool isCameraAuthorized() = 0;
  // The pronouns manager.
  virtual bool arePronounsOnAccount() = 0;
  // The app configuration.
  virtual int32_t logSource() = 0;
  // The settings service.
  virtual bool isLowLightModeSettingEnabled() = 0;
  // The account's guest logging-id provider.
  virtual std::string uuidPerAppInstall() = 0;
  // The video-call options of the call, built from flags.
  virtual std::shared_ptr<const VideoCallOptions> makeVideoCallOptions(const ConferenceIdentifier& identifier) = 0;
};

// The registry-backed dependencies of the call scope |tags| (account id, call
// id). Services not bound in |registry| answer null, false, 0 or "".
std::shared_ptr<MeetingServiceImplDependencies> MeetingServiceImplDependenciesMake(
    std::weak_ptr<SRLRegistry> registry, const SRLScopeTagSet& tags, EUKAccountIDRef accountID, TUOCallIDRef callID);
