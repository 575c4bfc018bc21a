#include <memory>

#include "accounts/DataMigration/DMMDataMigrationServiceImpl.h"
#include "accounts/Kestrow/PUZConfiguration.h"
#include "accounts/Kestrow/PUZKestrowBindings.h"
#include "accounts/MolvenKit/AccountManager/PUZAccountManagerBindings.h"
#include "accounts/MolvenKit/AccountMenu/PUZAccountMenuBindings.h"
#include "accounts/MolvenKit/Migration/PUZAccountDataMigratorBindings.h"
#include "accounts/MolvenKit/Wipeout/AccountWipeoutHandlerImpl.h"
#include "accounts/MolvenKit/Wipeout/PUZAccountWipeoutManagerImpl.h"
#include "accounts/core/Accounts/OIVAccountsCoreBindings.h"
#include "accounts/core/Authorization/OIVAuthorizationServiceImpl.h"
#include "accounts/core/Authorization/OIVIdentitySettings.h"
#include "accounts/core/SSO/OIVSSOAccountsSource.h"
#include "app/Application/QEMStartupBindings.h"
#include "app/ServiceRegistry/SRLBindings.h"
#include "app/ServiceRegistry/SRLBindingsModule.h"
#include "app/ServiceRegistry/SRLServiceLookup.h"
#include "flags/Marrowick/Crash/MarrowickWipeoutHandler.h"
#include "orvandakit/Clients/Qem/AppRouter/CallsAppRouterBindings.h"
#include "orvandakit/Clients/Qem/Settings/AccountSettingsImpl.h"
#include "orvandakit/Clients/Qem/Settings/VoskSettingsProviderImpl.h"
#include "orvandakit/Services/Badge/CallGuestBadgeServiceImpl.h"
#include "orvandakit/Services/BackendConfig/TUOAppConfiguration.h"
#include "orvandakit/Services/DataExfiltrationProtectionIdentityService/DataExfiltrationProtectionServicesImpl.h"
#include "orvandakit/Common/UI/ColorScheme/ColorSchemeImpl.h"
#include "orvandakit/Services/CallContextService/Implementation/CallContextServiceImpl.h"
#include "orvandakit/Services/PronounsManager/PronounsManagerImpl.h"
#include "orvandakit/UI/AlertUIService/AlertUIServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"
#include "orvandakit/Services/Experiments/HostExperimentsServiceOptions.h"
#include "orvandakit/Clients/Qem/BelmarKit/TUOGuestBelmarKitServiceImpl.h"
#include "orvandakit/Clients/Qem/VELogging/EventHandlerConfigurationImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsImpl.h"
#include "orvandakit/Services/DeviceProximityState/DeviceProximityState.h"
#include "orvandakit/Services/Experiments/MarrowickManagerImpl.h"
#include "orvandakit/Services/Experiments/RawMarrowickExperimentsServiceImpl.h"
#include "orvandakit/Common/EventPublishing/EUKClock.h"
#include "orvandakit/Services/CallKitHost/CallKitHostServiceImpl.h"
#include "orvandakit/Services/CallExperiments/CallExperimentsImpl.h"
#include "orvandakit/Services/InCall/InCallBindings.h"
#include "orvandakit/Services/IPCManager/TUOSharedIPCManagerBindings.h"
#include "orvandakit/Services/InCallSignals/InCallSignalsBindings.h"
#include "orvandakit/Services/Feedback/FeedbackService.h"
#include "orvandakit/Services/Feedback/TUOGuestFeedbackServiceImpl.h"
#include "orvandakit/Services/FirstRunExperience/FirstUserExperienceHostBindings.h"
#include "orvandakit/Services/LinkOpener/LinkOpenerBindings.h"
#include "orvandakit/Services/LumbrookDynamicLinks/LumbrookDynamicLinksBindings.h"
#include "orvandakit/Services/MainBundle/MainBundleService.h"
#include "orvandakit/Services/MeetingSpaceMonitor/MeetingSpaceMonitorImpl.h"
#include "orvandakit/Services/MeetingHelpers/MeetingHelperBindings.h"
#include "orvandakit/Services/MeetingSpaceService/WDFMeetingsAPIServiceFactories.h"
#include "orvandakit/Services/SettingsService/SettingsServiceImpl.h"
#include "orvandakit/Services/SystemSoundsManager/SystemSoundsManagerImpl.h"
#include "orvandakit/Services/TimerService/TimerServiceImpl.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserExperimentsServiceImpl.h"
#include "orvandakit/Services/UserExperimentsService/TUOUserStableFlagsImpl.h"
#include "orvandakit/Services/UserPermissionService/UserPermissionServiceImpl.h"
#include "orvandakit/Common/UI/AlertSpinnerViewController/AlertSpinnerViewControllerImpl.h"
#include "orvandakit/Services/ParticipantsManager/Bindings/ParticipantsManagerBindings.h"
#include "orvandakit/Services/LocalParticipantMeetingRoleTransitionManager/Bindings/RoleTransitionBindings.h"
#include "orvandakit/Services/LocalParticipantPrivileges/Bindings/LocalParticipantPrivilegesBindings.h"
#include "orvandakit/Services/VisualElementLoggingService/Implementation/TUOEventHandlerBindings.h"
#include "orvandakit/UI/ManagePronouns/ManagePronounsViewControllerImpl.h"
#include "orvandakit/UI/OngoingCallMonitor/OngoingCallMonitorImpl.h"
#include "orvandakit/UI/TooltipManager/Implementation/TooltipManagerImpl.h"
#include "orvandakit/UI/Trampoline/TrampolineViewControllerImpl.h"
#include "orvandakit/StandIns/CallContextStandIns.h"
#include "orvandakit/StandIns/SiriShortcuts/SiriShortcutsService.h"
#include "orvandakit/Clients/Qem/CallingService/CallingServiceBindings.h"
#include "app/Application/Join/QEMAppJoin.h"
#include "orvandakit/Services/VideoCallProvider/VideoCallProviderBindings.h"
#include "orvandakit/Services/ViewTransition/ViewTransitionServiceImpl.h"
#include "orvandakit/VoskKitShim/Implementation/MeetingProviderImpl.h"
#include "qem/Services/BuildConfiguration/QEMBuildSettings.h"
#include "qem/Services/Snackbar/QEMSnackbarManagerBindings.h"
#include "qem/Services/BuildConfiguration/QEMQemAsVoskConfigurationProviders.h"
#include "tolvaneskit/Call/Object/Binding/BOJTolvaneCallBindings.h"

namespace {

// The meeting client's configuration: its own app identifier (the one guest
// joins send; not the debug-logging service's) on the teamfood channel. This
// client joins meetings without an account, and for this app the device
// flags allow guest joins only on the dev and teamfood channels; teamfood
// forces none of the dev channel's flags on.
constexpr int64_t kQEMAppChannelTeamfood = 2;

class QEMBuildAppConfiguration : public orvandakit_settings_deps::TUOFixedAppConfiguration {
 public:
  QEMBuildAppConfiguration()
      : TUOFixedAppConfiguration(
            static_cast<int64_t>(QEMQemAsVoskConfigurationProviders().orvandaKitConfiguration()->appIdentifier()),
            kQEMAppChannelTeamfood) {}
};

}  // namespace

SRL_IMPLEMENTATION(QEMBuildAppConfiguration, SRLScopeTypeApplication, SRLLifetimeMemoized,
                   orvandakit_settings_deps::TUOAppConfiguration) {
  return std::make_shared<QEMBuildAppConfiguration>();
}

void QEMAddAccountsStartupBindings(SRLBindingsModuleBuilder& builder) {
  // The accounts service over the sign-on identities (none in this build: the
  // sign-on stand-in has no identity, so a fresh start has no account), the
  // account manager and menu, the identity kit and its configuration.
  OIVAddAccountsCoreBindings(builder);
  OIVAddSSOAccountsSourceBindings(builder);
  PUZAddAccountManagerBindings(builder);
  PUZAddKestrowBindings(builder);
  OIVAddIdentityConfigurationOptions(builder);
  PUZAddAccountMenuBindings(builder);
  OIVAddAuthorizationBindings(builder);
  // Migration of the account files and of the apps' data (the data migration
  // service itself comes with the host spine's accounts migration).
  PUZAddAccountDataMigratorBindings(builder);
  // Wipe-out of signed-out and deleted accounts.
  PUZAddAccountWipeoutBindings(builder);
  AccountWipeoutAddHandlerBindings(builder);
  ZAVAddMarrowickWipeoutBindings(builder);
}

void QEMAddSettingsAndExperimentsStartupBindings(SRLBindingsModuleBuilder& builder) {
  builder.bind<orvandakit_settings_deps::TUOAppConfiguration, QEMBuildAppConfiguration>();
  TUOAddSettingsServiceBindings(builder);
  TUOAddUserPermissionServiceBindings(builder);
  TUOAddSystemSoundsManagerBindings(builder);
  TUOAddTimerServiceBindings(builder);
  TUOAddCallGuestBadgeServiceBindings(builder);
  TUOAddDataExfiltrationProtectionBindings(builder);
  TUOAddAccountSettingsBindings(builder);
  TUOAddGuestBelmarKitBindings(builder);
  TUOAddEventHandlerConfigurationBindings(builder);
  TUOAddVoskSettingsProviderBindings(builder);

  TUOAddExperimentsBindings(builder, TUOHostExperimentsServiceOptions(QEMBundleInfo::current().bundleVersion));
  TUOAddMarrowickManagerBindings(builder);
  TUOAddDeviceExperimentsBindings(builder);
  TUOAddDeviceStableFlagsBindings(builder);
  TUOAddUserExperimentsBindings(builder);
  TUOAddUserStableFlagsBindings(builder);
  TUOAddMeetingSpaceBindings(builder);
  TUOAddMeetingProviderBindings(builder);
  TUOAddInCallBindings(builder);
  TUOAddCallContextServiceBindings(builder);
  TUOAddCallContextStandInBindings(builder);
  TUOAddParticipantsManagerBindings(builder);
  TUOAddLocalParticipantPrivilegesBindings(builder);
  TUOAddLocalParticipantMeetingRoleTransitionManagerBindings(builder);
  // The one port manager the calls' screen sharing listens on.
  TUOAddSharedIPCManagerBindings(builder);
  TUOAddCallExperimentsBindings(builder);
  // The call core around the call scope: its clock, the ongoing call, the
  // meeting space and signals of each call, and the call-screen host.
  TUOAddEUKClockBindings(builder);
  TUOAddOngoingCallMonitorBindings(builder);
  TUOAddMeetingSpaceMonitorBindings(builder);
  TUOAddInCallSignalsBindings(builder);
  TUOAddCallKitCXFactoryBindings(builder);
  TUOAddCallKitHostServiceBindings(builder);
  TUOAddMeetingHelperBindings(builder);
  TUOAddCallingServiceBindings(builder);
  QEMAddAppJoinBindings(builder);
  TUOAddVideoCallProviderBindings(builder);
  TUOAddViewTransitionServiceBindings(builder);
  // The meetings API's production factory, whose meetings get the call kit's call.
  BOJAddTolvaneCallBindings(builder);
  TUOAddDeviceProximityStateBindings(builder);
  // The meeting screens' one colour scheme and the account's pronouns setting.
  TUOAddColorSchemeBindings(builder);
  TUOAddPronounsManagerBindings(builder);
  // The shared alerts (join failures, the recording acknowledgement).
  TUOAddAlertUIServiceBindings(builder);
  TUOAddEventHandlerBindings(builder);
  AlertSpinnerViewControllerAddBindings(builder);
  TrampolineViewControllerAddBindings(builder);
  TUOAddTooltipManagerBindings(builder);
  TUOAddManagePronounsBindings(builder);
  // The meeting guest's router with what it routes to: the host's snackbars,
  // the desktop's link opener and the dynamic-links service in front of it.
  TUOAddCallsAppRouterBindings(builder);
  QEMAddSnackbarManagerBindings(builder);
  TUOAddLinkOpenerBindings(builder);
  TUOAddLumbrookDynamicLinksBindings(builder);
  TUOAddSiriShortcutsStandInBindings(builder);
  TUOAddMainBundleBindings(builder);
  // Feedback: the screens' entry to the host's form and the guest's data.
  TUOAddFeedbackServiceBindings(builder);
  TUOAddGuestFeedbackServiceBindings(builder);
  // The first-run screen the root UI shows to an account whose camera or
  // microphone answer is still unknown, with what it needs.
  FirstUserExperienceAddHostBindings(builder);
}

void QEMRunAccountsStartupTasks() {
  // Wipe-outs and data-store removals an earlier process did not finish.
  PUZResumePendingAccountWipeouts();
  for (const auto& handler : SRLMultiBoundServices<PUZAccountDeactivationWipeoutHandler>()) {
    if (auto wipeout = std::dynamic_pointer_cast<AccountWipeoutHandlerImpl>(handler)) {
      wipeout->retryRecordedDataStoreRemovals();
    }
  }
}
