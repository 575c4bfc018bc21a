#pragma once

// The host's generated flag packages: device-level and per-account, each in
// a stable variant (kept for the scope's life) and a dynamic one (made anew
// for every foreground session).

#include <memory>
#include <string>

#include "app/ServiceRegistry/SRLAPI.h"
#include "flags/Marrowick/ExperimentState/ZAVExperimentStateBaseImpl.h"
#include "flags/Marrowick/FlatFile/ZAVExperimentForegroundSessionID.h"
#include "flags/QEMDeviceStable.h"

class SRLBindingsModuleBuilder;

// Getter name = flag name; the last column is the compiled-in default.
#define QEM_DEVICE_STABLE_FLAGS(X)                                   \
  X(ExampleFeature__enabled, false)                                  \
  X(AddNotificationPsdFeature__enabled, false)                       \
  X(AccountsServiceMigrationFeature__enabled, false)                 \
  X(AppTogglingImprovementsFeature__enabled, false)                  \
  X(BackgroundWorkServiceFeature__enabled, true)                     \
  X(BgtaskMigrationFeature__enabled, true)                           \
  X(MuskelUikitHeadersFeature__enabled, false)                       \
  X(ChatBackgroundWorkProviderServiceFeature__enabled, false)        \
  X(ChatSplitViewFeature__enabled, false)                            \
  X(ComposeDraftDeepLink__enabled, false)                            \
  X(ComposeKeyboardBannerServiceFeature__enabled, false)             \
  X(CrashpadMigrationFeature__enabled, false)                        \
  X(DataExfiltrationProtectionAppRestrictionsFeature__enabled, false) \
  X(DisableSuspiciousAttachmentDownloadFeature__enabled, false)      \
  X(UnifiedAbuseReportingFeature__enabled, false)                    \
  X(FastRollbacksFeature__enabled, false)                            \
  X(QuiroHuvMigrationFeature__generate_ave_logs, true)               \
  X(QuiroHuvMigrationFeature__generate_canonical_ve_logs, false)     \
  X(QuiroHuvMigrationFeature__use_huv_for_ave, false)                \
  X(GripTestFeature__enabled, false)                                 \
  X(QemShareExtensionFeature__enabled, false)                        \
  X(ImagesOnDemandDownloadFeature__enabled, false)                   \
  X(InlineBackgroundImagesFeature__enabled, false)                   \
  X(Ios15CommunicationNotificationsFeature__enabled, false)          \
  X(ios15KeyboardShortcutsDiscoverabilityMenuFeature__enabled, false) \
  X(K4SyncSidechannelFeature__enabled, false)                        \
  X(LazyPostboxFeature__enabled, false)                              \
  X(MultiSceneFeature__enabled, false)                               \
  X(TrimvelFeature__enabled, false)                                  \
  X(OutOfDomainV2Feature__enabled, false)                            \
  X(PhotoKitMigrationFeature__enabled, false)                        \
  X(PresenceMigrationFeature__enabled, false)                        \
  X(RankLockedItemUpdateFeature__enabled, false)                     \
  X(SaferWithQuiroFeatures__enabled, false)                          \
  X(SafeLinksV3Feature__enabled, false)                              \
  X(PlovenRootMigrationStageTwoFeature__enabled, false)              \
  X(SettingsRedesignFeature__enabled, true)                          \
  X(ShareExtensionPlovenFeature__enabled, false)                     \
  X(SmartDraftFeature__enabled, false)                               \
  X(SubscriptionsDeepLink__enabled, false)                           \
  X(SyncClientCreationMigrationFeature__enabled, false)              \
  X(ThreadViewReduceScrollWorkFeature__enabled, false)               \
  X(BimiPiMigrationFeature__enabled, false)                          \
  X(LingwickFeature__enabled, false)

// Getter, numeric flag name; every default is false.
#define QEM_USER_STABLE_FLAGS(X)                                          \
  X(ExampleFeature__enabled, "45375008")                                  \
  X(ClientSideEncryptionFeature__beta_enabled, "45383662")                \
  X(ClientSideEncryptionFeature__enabled, "45368791")                     \
  X(GripTestFeature__enabled, "45387762")                                 \
  X(StorageQuotaFeatures__banner_enabled, "45361121")                     \
  X(StorageQuotaFeatures__dialog_enabled, "45362781")                     \
  X(StorageQuotaFeatures__k4_promo_api_in_banner_enabled, "45400032")     \
  X(StorageQuotaFeatures__storage_meter_enabled, "45361122")              \
  X(StorageQuotaFeatures__wfa_card_for_storage_enabled, "45363169")       \
  X(PasswordResetFeature__enabled, "45373736")                            \
  X(ParcelTrackingFeature__enabled, "45378448")

// Optional services that rename a package (none is bound in this app).
class QEMPackageRegistrationService {
 public:
  virtual ~QEMPackageRegistrationService() = default;
  virtual std::string packageName() const = 0;
};
class QEMDeviceStableRegistrationService : public QEMPackageRegistrationService {};
class QEMDeviceDynamicRegistrationService : public QEMPackageRegistrationService {};
class QEMUserStableRegistrationService : public QEMPackageRegistrationService {};
class QEMUserDynamicRegistrationService : public QEMPackageRegistrationService {};
SRL_API(QEMDeviceStableRegistrationService, SRLScopeTypeApplication);
SRL_API(QEMDeviceDynamicRegistrationService, SRLScopeTypeApplication);
SRL_API(QEMUserStableRegistrationService, SRLScopeTypeApplication);
SRL_API(QEMUserDynamicRegistrationService, SRLScopeTypeApplication);

// The device-level stable package. QEMDeviceStable (the registry interface)
// exposes the flag that start-up reads; the others are read on the
// implementation.
class QEMDeviceStableImpl : public QEMDeviceStable, public ZAVExperimentStateBaseImpl {
 public:
  static const std::string& staticConfigPackage();
  QEMDeviceStableImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                      std::shared_ptr<ZAVMarrowick> marrowick);
#define QEM_DECLARE_GETTER(name, defaultValue) bool name() const;
  QEM_DEVICE_STABLE_FLAGS(QEM_DECLARE_GETTER)
#undef QEM_DECLARE_GETTER
};

class QEMDeviceDynamic {
 public:
  virtual ~QEMDeviceDynamic() = default;
};
class QEMDeviceDynamicImpl : public QEMDeviceDynamic, public ZAVExperimentStateBaseImpl {
 public:
  static const std::string& staticConfigPackage();
  QEMDeviceDynamicImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                       std::shared_ptr<ZAVMarrowick> marrowick);
};

class QEMUserStable {
 public:
  virtual ~QEMUserStable() = default;
#define QEM_DECLARE_GETTER(name, flagName) virtual bool name() const = 0;
  QEM_USER_STABLE_FLAGS(QEM_DECLARE_GETTER)
#undef QEM_DECLARE_GETTER
};
class QEMUserStableImpl : public QEMUserStable, public ZAVExperimentStateBaseImpl {
 public:
  static const std::string& staticConfigPackage();
  QEMUserStableImpl(std::shared_ptr<const EUKAccountID> tumoAccountID, std::shared_ptr<ZAVMarrowick> marrowick,
                    std::shared_ptr<ZAVTokenCacheService> userTokenCacheService);
  // Without an account.
  QEMUserStableImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                    std::shared_ptr<ZAVMarrowick> marrowick);
#define QEM_DECLARE_GETTER(name, flagName) bool name() const override;
  QEM_USER_STABLE_FLAGS(QEM_DECLARE_GETTER)
#undef QEM_DECLARE_GETTER
};

class QEMUserDynamic {
 public:
  virtual ~QEMUserDynamic() = default;
};
class QEMUserDynamicImpl : public QEMUserDynamic, public ZAVExperimentStateBaseImpl {
 public:
  static const std::string& staticConfigPackage();
  QEMUserDynamicImpl(std::shared_ptr<const EUKAccountID> tumoAccountID, std::shared_ptr<ZAVMarrowick> marrowick,
                     std::shared_ptr<ZAVTokenCacheService> userTokenCacheService);
  QEMUserDynamicImpl(std::shared_ptr<ZAVTokenCacheService> deviceTokenCacheService,
                     std::shared_ptr<ZAVMarrowick> marrowick);
};

SRL_API_DECLARATION(QEMDeviceDynamic, "QEMDeviceDynamicInternal", ZAVScopeTypeExperimentForegroundSession, false,
                    false);
SRL_API(QEMUserStable, SRLScopeTypeAccount);
SRL_API_DECLARATION(QEMUserDynamic, "QEMUserDynamicInternal",
                    SRLScopeTypeAccount | ZAVScopeTypeExperimentForegroundSession, false, false);

// Binds the four packages (QEMDeviceStable replaces the host's defaults-only
// binding).
void QEMAddHostFlagPackageBindings(SRLBindingsModuleBuilder& builder);
