#include "orvandakit/Services/InCall/MeetingServiceImplDependencies.h"

#include "app/ServiceRegistry/Lazy.h"
#include "orvandakit/Services/BackendConfig/BackendConfig.h"
#include "orvandakit/Services/Experiments/TUOExperimentsService.h"
#include "orvandakit/Services/InCall/InCallScope.h"
#include "orvandakit/Services/InCall/Neighbours.h"
#include "orvandakit/Services/InCall/VideoCallOptions/VideoCallOptionsMaker.h"
#include "orvandakit/Services/SettingsService/TUOSettingsService.h"
#include "protos/wire/com/zintra/wolk/mediaengines/sdk/video_call_options.pb.h"
#include "tolvaneskit/System/Logging/BOJLoggingManager.h"

namespace {

class RegistryMeetingServiceImplDependencies final : public MeetingServiceImplDependencies {
 public:
  RegistryMeetingServiceImplDependencies(std::weak_ptr<SRLRegistry> registry, SRLScopeTagSet tags,
                                         EUKAccountIDRef accountID, TUOCallIDRef callID)
      : registry_(std::move(registry)),
        tags_(std::move(tags)),
        accountID_(std::move(accountID)),
        callID_(std::move(callID)),
        callExperiments_([this] { return lookUp<CallExperiments>(); }),
        meetingProvider_([this] { return lookUp<MeetingProvider>(); }),
        latencyMarkReporterProvider_([this] { return lookUp<in_call_deps::InCallLatencyMarkReporterProvider>(); }),
        experimentsService_([this] { return lookUp<TUOExperimentsService>(); }),
        backendConfig_([this] { return lookUp<BackendConfig>(); }),
        permissionManager_([this] { return lookUp<in_call_deps::PermissionManager>(); }),
        pronounsManager_([this] { return lookUp<in_call_deps::PronounsManager>(); }),
        appLogSource_([this] { return lookUp<in_call_deps::AppLogSource>(); }),
        settingsService_([this] { return lookUp<TUOSettingsService>(); }),
        guestUserLoggingIDProvider_([this] { return lookUp<in_call_deps::GuestUserLoggingIDProvider>(); }) {}

  EUKAccountIDRef accountID() const override { return accountID_; }
  TUOCallIDRef callID() const override { return callID_; }

  // The account's client delegate has no registry interface of its own yet;
  // the meeting then makes its requests without one.
  std::shared_ptr<BOJLoksetClientDelegate> authDelegate() override { return nullptr; }
  std::shared_ptr<CallExperiments> callExperiments() override { return callExperiments_.get(); }
  std::shared_ptr<MeetingProvider> meetingProvider() override { return meetingProvider_.get(); }
  std::shared_ptr<WDFJoinLatencyMarkReporter> latencyMarkReporter() override {
    auto provider = latencyMarkReporterProvider_.get();
    return provider ? provider->latencyMarkReporter() : nullptr;
  }
  bool isBackendSelectorEnabled() override {
    auto service = experimentsService_.get();
    return service && service->isBackendSelectorEnabled();
  }
  bool backendTriggerFallback() override {
    auto config = backendConfig_.get();
    return config && config->triggerFallback();
  }
  bool isCameraAuthorized() override {
    auto manager = permissionManager_.get();
    return manager && manager->isCameraAuthorized();
  }
  // The account setting is on until the user turns it off.
  bool arePronounsOnAccount() override {
    auto manager = pronounsManager_.get();
    return !manager || manager->arePronounsOnAccount();
  }
  int32_t logSource() override {
    auto source = appLogSource_.get();
    return source ? source->logSource() : 0;
  }
  bool isLowLightModeSettingEnabled() override {
    auto settings = settingsService_.get();
    return settings && settings->isLowLightModeSettingEnabled();
  }
  std::string uuidPerAppInstall() override {
    auto provider = guestUserLoggingIDProvider_.get();
    return provider ? provider->uuidPerAppInstall() : std::string();
  }
  std::shared_ptr<const VideoCallOptions> makeVideoCallOptions(const ConferenceIdentifier& identifier) override {
    VideoCallOptionsDependencies deps = VideoCallOptionsDependenciesFromRegistry(registry_, tags_);
    deps.rtcEventLogFilename = [](const std::string& accountIdentifier) {
      return BOJLoggingManager::uniqueRTCEventLogFilenameForTumoID(accountIdentifier);
    };
    if (auto options = ::makeVideoCallOptions(*accountID_, identifier, deps)) return options;
    return std::make_shared<const VideoCallOptions>();
  }

 private:
  template <typename API>
  std::shared_ptr<API> lookUp() const {
    return InCallOptionalLookUp<API>(registry_, tags_);
  }

  const std::weak_ptr<SRLRegistry> registry_;
  const SRLScopeTagSet tags_;
  const EUKAccountIDRef accountID_;
  const TUOCallIDRef callID_;
  Lazy<std::shared_ptr<CallExperiments>> callExperiments_;
  Lazy<std::shared_ptr<MeetingProvider>> meetingProvider_;
  Lazy<std::shared_ptr<in_call_deps::InCallLatencyMarkReporterProvider>> latencyMarkReporterProvider_;
  Lazy<std::shared_ptr<TUOExperimentsService>> experimentsService_;
  Lazy<std::shared_ptr<BackendConfig>> backendConfig_;
  Lazy<std::shared_ptr<in_call_deps::PermissionManager>> permissionManager_;
  Lazy<std::shared_ptr<in_call_deps::PronounsManager>> pronounsManager_;
  Lazy<std::shared_ptr<in_call_deps::AppLogSource>> appLogSource_;
  Lazy<std::shared_ptr<TUOSettingsService>> settingsService_;
  Lazy<std::shared_ptr<in_call_deps::GuestUserLoggingIDProvider>> guestUserLoggingIDProvider_;
};

}  // namespace

std::shared_ptr<MeetingServiceImplDependencies> MeetingServiceImplDependenciesMake(std::weak_ptr<SRLRegistry> registry,
                                                                                   const SRLScopeTagSet& tags,
                                                                                   EUKAccountIDRef accountID,
                                                                                   TUOCallIDRef callID) {
  return std::make_shared<RegistryMeetingServiceImplDependencies>(std::move(registry), tags, std::move(accountID),
                                                                  std::move(callID));
}
