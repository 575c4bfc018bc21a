#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsImpl.h"

#include <gtest/gtest.h>

#include "flags/Marrowick/FlatFile/ZAVFlagTestSupport.h"
#include "flags/Marrowick/TokenCache/ZAVTokenCacheServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceExperimentsServiceImpl.h"
#include "orvandakit/Services/DeviceExperimentsService/TUOStableFlagsTestSupport.h"

namespace {

using device_experiments_deps::TUODeviceStableFlagsImpl;

class NullManager : public device_experiments_deps::MarrowickManager {
 public:
  void annotateBreakpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>& flags) override {
    ids = flags->experimentIDsString();
  }
  void annotateCrashpadReports(const std::shared_ptr<device_experiments_deps::MarrowickFlagPackage>&) override {}
  std::string ids;
};

TEST(TUODeviceStableFlagsTest, PackageNameIsSingleCommitUnlessOverridden) {
  zav_client_test::FlagStoreFixture fixture;
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::nullopt),
            std::string("com.zintra.orvandakit.device.stable#") + zav_client_test::kBundleID);
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::string()), TUODeviceStableFlagsImpl::packageName(std::nullopt));
  EXPECT_EQ(TUODeviceStableFlagsImpl::packageName(std::string("custom#pkg")), "custom#pkg");
}

TEST(TUODeviceStableFlagsTest, DeviceServiceAnswersFromTheStoredSnapshot) {
  zav_client_test::FlagStoreFixture fixture;
  auto client = fixture.makeClient();
  const std::string package = TUODeviceStableFlagsImpl::packageName(std::nullopt);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  zav_client_test::writeUncommitted(
      fixture, package, "",
      zav_client_test::makeSnapshot("", {zav_client_test::intParam("45402476", 5),
                                         zav_client_test::stringParam("45407111", "15.0"),
                                         zav_client_test::boolParam("45366675", true)},
                                    "token-1"));
  auto flags = std::make_shared<TUODeviceStableFlagsImpl>(package, std::make_shared<ZAVTokenCacheServiceImpl>(), client);
  auto manager = std::make_shared<NullManager>();
  TUODeviceExperimentsServiceImpl service(
      std::make_shared<orvandakit_settings_deps::TUOFixedAppConfiguration>(2, 2),
      std::make_shared<TUODeviceExperimentsServiceImpl::FlagsBox>(
          [flags] { return std::shared_ptr<device_experiments_deps::TUODeviceStableFlags>(flags); }),
      manager);

  EXPECT_EQ(service.rpcRetryMaxAttempts(), 5);
  EXPECT_EQ(service.emojiFontVersion(), "15.0");
  EXPECT_FALSE(service.isGuestJoinsEnabled());  // the emergency brake is on
  EXPECT_DOUBLE_EQ(service.rpcRetryExponent(), 2.0);
  EXPECT_DOUBLE_EQ(service.widgetRefreshIntervalSeconds(), 1800.0);
  EXPECT_FALSE(manager->ids.empty());
  EXPECT_EQ(flags->package(), package);
}

// Every getter of the package, in declaration order, with its flag name and
// default.
const std::vector<tuo_stable_flags_test::FlagRow<TUODeviceStableFlagsImpl>>& deviceRows() {
  static const auto* rows = new std::vector<tuo_stable_flags_test::FlagRow<TUODeviceStableFlagsImpl>>{
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AudioStateChecking__enabled, "45353005", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, MeetingCodeUseSheetPresentation__enabled, "45384136", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, MeetingHiddenReporting__enabled, "45370721", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, CallkithostserviceWarming__enabled, "45373903", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AddDeviceNotFoundReporting__enabled, "45370469", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, IpadFolioSupport__enabled, "45354369", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LifetimeLogging__enabled, "45353245", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, PrejoinBackgroundTerminationReporting__enabled, "45370310", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NewAudioSwitching__enable_new_audio_switching, "1", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NewIos12AudioSwitching__enable_new_audio_switching, "45351825", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NewIos15AudioSwitching__enabled, "45386514", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, VolumeNotification__enabled, "45352729", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, BackgroundLogUpload__enabled, "45362464", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, DiagnosticLogUpload__max_number_pending_logs, "45384772", int64_t{20}),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SyncOptimization__enabled, "45363162", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LatencyLoggingImprovements__enabled, "45363459", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NotDefaultSpeakerIpad__enabled, "45364536", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AdditionalStunServers__enabled, "45366313", true),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NetvaneEvaluation__enabled, "45366537", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, GuestJoinsEmergencyBrake__enabled, "45366675", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ImproveIceRestart__enabled, "45370912", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, Widgets__disable_all_widgets_and_show_fallback_view, "45377985", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, Widgets__widget_refresh_interval_seconds, "45377529", int64_t{1800}),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, TestFeature__enabled, "45379202", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, PeopleListPinButtonUpdate__enabled, "45384748", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, MeetingAccessProfiles__enabled, "45385515", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ThreadInfoLogging__enabled, "45385665", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, RolloutFlags__flags, "45383994", std::string("")),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, JoinViewerEnabledMeeting__enabled, "45385766", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, JoinAsPassiveViewer__enabled, "45385767", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, UseRgbPixelBuffer__enabled, "45387067", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, HevcLimiter__delta_threshold, "45387702", 0.0),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, HevcLimiter__time_interval, "45387781", 0.0),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, CaptureSystemPressure__enabled, "45387704", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, OnTheGo__enabled, "45386877", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, EffectsDownloadJustInTimeFeature__enabled, "45388721", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AllowMutingIncomingVideo__enabled, "45389020", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, HevcEncode__enabled, "45389028", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, OngoingCallBanner__deprecated, "45389491", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, PowerSaverModeByFps__enabled, "45389664", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, VoskLive__enabled, "45389790", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LiveSharingProviders__charade_enabled, "45400085", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LiveSharingProviders__quizzo_enabled, "45400084", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LiveSharingProviders__tunely_enabled, "45389384", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LiveSharingProviders__testapp_enabled, "45389470", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, LiveSharingProviders__kinetra_enabled, "45389383", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, CrashpadCrashReportingFeature__enabled, "45390401", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, TreatAudioSilenceAsMute__enabled, "45390482", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AudioStacksConverging__enabled, "45390576", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AudioStacksConverging__enabled_for_direct_call, "45400871", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, GroupContactList__enabled, "45390876", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, MessageReactionList__enabled, "45390985", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AudioScreenshare__buffer_size, "45403746", int64_t{24000}),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, AudioScreenshare__enabled, "45398448", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, NonCallKitMeetings__enabled, "45399078", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, VoskSettingsUiRedesign__enabled, "45399465", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SupportRedAudioCodec__enabled, "45399630", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ReactionsNewRoster__enabled, "45399957", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ReactionsNewRoster__emojiFontVersion, "45407111", std::string("14.0")),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ImproveGreenroomUserWaitInterval__enabled, "45400130", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SorvelNavigationService__enabled, "45400469", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, Vq3Migration__enabled, "45400497", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, GreenRoomName__enabled, "45400949", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, InputCollectionRedesign__enabled, "45401319", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ContactPeopleMigration__enabled, "45402054", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, RpcRetryParams__exponent, "45402477", 2.0),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, RpcRetryParams__initial_delay_seconds, "45402478", 1.0),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, RpcRetryParams__max_attempts, "45402476", int64_t{3}),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, GraphSequenceFrameProcessor__enabled, "45407096", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, IntentToJoinMeetingExtension__enabled, "45407414", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, ServerSideInitialRemoteMediaState__enabled, "45407776", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SorvelOneToOneCalling__enable_wemba_rpc, "45407779", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SorvelOneToOneCalling__enable_pomrik_one_on_one_calling, "45407781", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, SorvelOneToOneCalling__enable_pomrik_one_on_one_ringing, "45407780", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, JoinUiLatencyOptimizations__enable_paralleling_join_flow, "45408185", false),
      TUO_STABLE_FLAG_ROW(TUODeviceStableFlagsImpl, JoinLatencyMetricsImprovements__enable_new_greenroom_attempt_to_join, "45408710", false),
  };
  return *rows;
}

void withDeviceSnapshot(const std::vector<experiments::prandiloom::Param>& params,
                        const std::function<void(const TUODeviceStableFlagsImpl&)>& read) {
  zav_client_test::FlagStoreFixture fixture;
  auto client = fixture.makeClient();
  const std::string package = TUODeviceStableFlagsImpl::packageName(std::nullopt);
  ASSERT_FALSE(zav_client_test::registerAndWait(*client, package));
  zav_client_test::writeUncommitted(fixture, package, "", zav_client_test::makeSnapshot("", params));
  TUODeviceStableFlagsImpl flags(package, std::make_shared<ZAVTokenCacheServiceImpl>(), client);
  read(flags);
}

TEST(TUODeviceStableFlagsTest, GettersAreThePackagesFlagsInDeclarationOrder) {
  std::vector<std::string> declared = {
#define TUO_DEVICE_STABLE_FLAG(type, property, flagName, defaultValue) #property,
#include "orvandakit/Services/DeviceExperimentsService/TUODeviceStableFlagsTable.inc"
  };
  std::vector<std::string> expected;
  for (const auto& row : deviceRows()) expected.push_back(row.getter);
  EXPECT_EQ(declared, expected);
}

TEST(TUODeviceStableFlagsTest, EmptySnapshotAnswersEveryDefault) {
  tuo_stable_flags_test::expectDefaultsWithEmptySnapshot<TUODeviceStableFlagsImpl>(deviceRows(), withDeviceSnapshot);
}

TEST(TUODeviceStableFlagsTest, EveryGetterReadsItsOwnFlag) {
  tuo_stable_flags_test::expectEachGetterReadsItsOwnFlag<TUODeviceStableFlagsImpl>(deviceRows(), withDeviceSnapshot);
}

}  // namespace
