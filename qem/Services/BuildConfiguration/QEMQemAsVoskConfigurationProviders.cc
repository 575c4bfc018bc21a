#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"

#include "qem/Services/BuildConfiguration/QEMAppVersionInteger.h"

namespace {
constexpr const char* kSUZClientID = "zintra_vosk";
constexpr const char* kLogoName = "Logo";
}  // namespace

QEMQemAsVoskConfigurationProviders::QEMQemAsVoskConfigurationProviders()
    : QEMQemAsVoskConfigurationProviders(QEMBuildSettings::current(), QEMBundleInfo::current()) {}

QEMQemAsVoskConfigurationProviders::QEMQemAsVoskConfigurationProviders(QEMBuildSettings settings, QEMBundleInfo bundle)
    : settings_(std::move(settings)), bundle_(std::move(bundle)) {}

std::shared_ptr<OrvandaKitConfiguration> QEMQemAsVoskConfigurationProviders::orvandaKitConfiguration() const {
  return std::make_shared<OrvandaKitConfiguration>(AppIdentifier::Meetings, settings_.sharedAppGroup,
                                                   bundle_.bundleVersion);
}

std::vector<std::string> QEMQemAsVoskConfigurationProviders::rpcAuthorizationScopes() const {
  return {settings_.apiHost + "/auth/contacts", settings_.apiHost + "/auth/calendar"};
}

std::string QEMQemAsVoskConfigurationProviders::supportContentScope() const {
  return settings_.apiHost + "/auth/supportcontent";
}

QEMDataExfiltrationProtectionValues QEMQemAsVoskConfigurationProviders::dataExfiltrationProtection() const {
  return {.supportsPasteboardProtection = true, .supportsSharingProtection = true};
}

QEMDebugLoggingServiceValues QEMQemAsVoskConfigurationProviders::debugLoggingService() const {
  return {.appIdentifier = 4,
          .enableClientFileWriting = true,
          .enableConsoleLogging = false,
          .minFileAndConsoleLevel = 3,
          .stripClientArgs = true};
}

QEMHostFeedbackServiceValues QEMQemAsVoskConfigurationProviders::hostFeedbackService() const {
  return {.reportTag = "com.zintra.meetings.QAV_USER_INITIATED_FEEDBACK_REPORT", .buildType = "prod"};
}

QEMBelmarKitServiceValues QEMQemAsVoskConfigurationProviders::belmarKitService() const {
  return {.growthAPIKey = settings_.apiKeyA, .suzClientID = kSUZClientID, .suzAPIKey = settings_.apiKeyA};
}

QEMRunnelKitServiceValues QEMQemAsVoskConfigurationProviders::runnelKitService() const {
  return {.fallbackSupportURL = settings_.helpHost + "/meetings/1000005"};
}

QEMHostNotificationsServiceValues QEMQemAsVoskConfigurationProviders::hostNotificationsService() const {
  return {.clientID = kSUZClientID, .apiKey = settings_.apiKeyB, .registrationTTLSeconds = 2592000};
}

QEMHostTabBarNavigationUpdatedServiceValues QEMQemAsVoskConfigurationProviders::hostTabBarNavigationUpdatedService()
    const {
  return {.defaultHostTabIdentifier = 4};
}

QEMVandleServiceValues QEMQemAsVoskConfigurationProviders::vandleService() const {
  return {.logSources = {364},
          .logTumoID = true,
          .logToConsole = false,
          .enableMetricKitDiagnostics = false,
          .enableMallocMemoryMetrics = false};
}

QEMNotificationEncryptionServiceValues QEMQemAsVoskConfigurationProviders::notificationEncryptionService() const {
  return {.keychainAccessGroup = settings_.notificationKeychainAccessGroup};
}

QEMHostMarrowickServiceValues QEMQemAsVoskConfigurationProviders::hostMarrowickService() const {
  return {.hostVersion = appIntegerVersion(),
          .hostType = QEMApplicationPropertiesHostTypeQav,
          .buildType = QEMApplicationPropertiesBuildTypeProd};
}

QEMAppSwitchingServiceValues QEMQemAsVoskConfigurationProviders::appSwitchingService() const {
  return {.apiKey = settings_.apiKeyA};
}

QEMRootUIServiceValues QEMQemAsVoskConfigurationProviders::rootUIService() const {
  return {.shouldShowAccountChangeToast = true};
}

QEMSidePanelServiceValues QEMQemAsVoskConfigurationProviders::sidePanelService() const {
  return {.fullProductName = localizedBuildName(QEMConfigurationProvidersString::VoskSidePanelFullProductName)};
}

QEMCommonSidePanelItemProviderValues QEMQemAsVoskConfigurationProviders::commonSidePanelItemProvider() const {
  return {.storeScreenshotOfScreenEnabled = true, .useDXPFeedbackGenerator = false};
}

QEMHostUpgradeServiceValues QEMQemAsVoskConfigurationProviders::hostUpgradeService() const {
  return {.appName = localizedBuildName(QEMConfigurationProvidersString::VoskUpgradeAppName),
          .defaultUpdateURLString = settings_.appStorePageURL,
          .productLogoName = kLogoName,
          .defaultLearnMoreURLString = settings_.helpHost + "/a/answer/1000003",
          .callsTabSoftBrickAlertTitle = localizedBuildName(QEMConfigurationProvidersString::VoskSoftBrickAlertTitle),
          .callsTabHardBrickTitle = localizedBuildName(QEMConfigurationProvidersString::VoskHardBrickTitle)};
}

QEMWelcomeValues QEMQemAsVoskConfigurationProviders::welcomeUIService() const {
  const bool hasName = bundle_.bundleName && !bundle_.bundleName->empty();
  return {.title = hasName ? *bundle_.bundleName : std::string("Vosk"),
          .iconName = kLogoName,
          .guestUserTitle = localizedBuildName(QEMConfigurationProvidersString::VoskGuestUserSignInButtonTitle)};
}

QEMPeopleClientInfoValues QEMQemAsVoskConfigurationProviders::peopleClientInfo() const {
  return {.clientIntegerVersion = appIntegerVersion(), .bramwispAppID = 858};
}

QEMCrashProcessingValues QEMQemAsVoskConfigurationProviders::crashProcessing() const {
  return {.productID = "Vavuvavo_zAR_crashes",
          .writeAndUploadCrashes = true,
          .crashServerEndpoint = std::nullopt,
          .manualProcessing = true,
          .crashHandlerScheduling = 0};
}

int64_t QEMQemAsVoskConfigurationProviders::appIntegerVersion() const {
  return QEMHostAppVersionAsInteger(bundle_.bundleVersion);
}

std::string QEMQemAsVoskConfigurationProviders::localizedBuildName(QEMConfigurationProvidersString position) const {
  return QEMLocalizedBuildName(position,
                               QEMLoadStringTable(bundle_.resourcesDirectory, kQEMConfigurationProvidersTableName));
}
