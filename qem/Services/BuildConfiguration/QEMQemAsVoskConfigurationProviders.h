#pragma once

// The implementation options that the host-as-meeting build registers. Each
// provider builds a fresh value on every call; the owners of the options
// classes turn the values into their options objects (this build's own
// services do so in their bindings functions).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "qem/Services/BuildConfiguration/OrvandaKitConfiguration.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"
#include "qem/Services/BuildConfiguration/QEMConfigurationProvidersStrings.h"

struct QEMDataExfiltrationProtectionValues {
  bool supportsPasteboardProtection = false;
  bool supportsSharingProtection = false;
};

struct QEMDebugLoggingServiceValues {
  int64_t appIdentifier = 0;
  bool enableClientFileWriting = false;
  bool enableConsoleLogging = false;
  uint64_t minFileAndConsoleLevel = 0;
  bool stripClientArgs = false;
};

struct QEMHostFeedbackServiceValues {
  std::string reportTag;
  std::string buildType;
};

struct QEMBelmarKitServiceValues {
  std::string growthAPIKey;
  std::string suzClientID;
  std::string suzAPIKey;
};

struct QEMRunnelKitServiceValues {
  std::string fallbackSupportURL;
};

struct QEMHostNotificationsServiceValues {
  std::string clientID;
  std::string apiKey;
  int64_t registrationTTLSeconds = 0;
};

struct QEMHostTabBarNavigationUpdatedServiceValues {
  int64_t defaultHostTabIdentifier = 0;
};

struct QEMVandleServiceValues {
  std::vector<int32_t> logSources;
  bool logTumoID = false;
  bool logToConsole = false;
  bool enableMetricKitDiagnostics = false;
  bool enableMallocMemoryMetrics = false;
};

struct QEMNotificationEncryptionServiceValues {
  std::string keychainAccessGroup;
};

// Values of QEMApplicationProperties_HostType and _BuildType.
enum QEMApplicationPropertiesHostType : int32_t {
  QEMApplicationPropertiesHostTypeQav = 4,
};
enum QEMApplicationPropertiesBuildType : int32_t {
  QEMApplicationPropertiesBuildTypeUnknownBuildType = 0,
  QEMApplicationPropertiesBuildTypeTeamfood = 1,
  QEMApplicationPropertiesBuildTypeDogfood = 2,
  QEMApplicationPropertiesBuildTypeProd = 3,
  QEMApplicationPropertiesBuildTypeDev = 4,
};

struct QEMHostMarrowickServiceValues {
  int64_t hostVersion = 0;
  int32_t hostType = 0;
  int32_t buildType = 0;
};

struct QEMAppSwitchingServiceValues {
  std::string apiKey;
};

struct QEMRootUIServiceValues {
  bool shouldShowAccountChangeToast = false;
};

struct QEMSidePanelServiceValues {
  std::string fullProductName;
};

struct QEMCommonSidePanelItemProviderValues {
  bool storeScreenshotOfScreenEnabled = false;
  bool useDXPFeedbackGenerator = false;
};

struct QEMHostUpgradeServiceValues {
  std::string appName;
  std::string defaultUpdateURLString;
  std::string productLogoName;
  std::string defaultLearnMoreURLString;
  std::string callsTabSoftBrickAlertTitle;
  std::string callsTabHardBrickTitle;
};

struct QEMWelcomeValues {
  std::string title;
  std::string iconName;
  std::string guestUserTitle;
};

struct QEMPeopleClientInfoValues {
  int64_t clientIntegerVersion = 0;
  int64_t bramwispAppID = 0;
};

struct QEMCrashProcessingValues {
  std::string productID;
  // Write and upload crashes (false: write only).
  bool writeAndUploadCrashes = false;
  // Nullopt: the crash server's default endpoint.
  std::optional<std::string> crashServerEndpoint;
  // Uploads are processed when the app asks (false: at launch).
  bool manualProcessing = false;
  // 0: the application starts the handler.
  int64_t crashHandlerScheduling = 0;
};

class QEMQemAsVoskConfigurationProviders {
 public:
  // The build's settings and the running program's bundle.
  QEMQemAsVoskConfigurationProviders();
  QEMQemAsVoskConfigurationProviders(QEMBuildSettings settings, QEMBundleInfo bundle);

  // The shared app group (accounts storage, app configuration, shared storage).
  std::string sharedAppGroup() const { return settings_.sharedAppGroup; }
  std::shared_ptr<OrvandaKitConfiguration> orvandaKitConfiguration() const;
  // The contacts and calendar scopes of the account RPC authorization.
  std::vector<std::string> rpcAuthorizationScopes() const;
  QEMDataExfiltrationProtectionValues dataExfiltrationProtection() const;
  QEMDebugLoggingServiceValues debugLoggingService() const;
  QEMHostFeedbackServiceValues hostFeedbackService() const;
  QEMBelmarKitServiceValues belmarKitService() const;
  QEMRunnelKitServiceValues runnelKitService() const;
  QEMHostNotificationsServiceValues hostNotificationsService() const;
  QEMHostTabBarNavigationUpdatedServiceValues hostTabBarNavigationUpdatedService() const;
  QEMVandleServiceValues vandleService() const;
  QEMNotificationEncryptionServiceValues notificationEncryptionService() const;
  QEMHostMarrowickServiceValues hostMarrowickService() const;
  QEMAppSwitchingServiceValues appSwitchingService() const;
  QEMRootUIServiceValues rootUIService() const;
  QEMSidePanelServiceValues sidePanelService() const;
  QEMCommonSidePanelItemProviderValues commonSidePanelItemProvider() const;
  QEMHostUpgradeServiceValues hostUpgradeService() const;
  QEMWelcomeValues welcomeUIService() const;
  QEMPeopleClientInfoValues peopleClientInfo() const;
  QEMCrashProcessingValues crashProcessing() const;
  // The support-content scope that host help and feedback ask for.
  std::string supportContentScope() const;

  // The app's integer version (widths 4, 4, 10).
  int64_t appIntegerVersion() const;
  std::string localizedBuildName(QEMConfigurationProvidersString position) const;

 private:
  QEMBuildSettings settings_;
  QEMBundleInfo bundle_;
};
