#include "communication/stennic/root/stennic_internal.h"

#include <api/audio/audio_frame.h>
#include <api/field_trials_view.h>
#include <api/peer_connection_interface.h>
#include <api/task_queue/task_queue_base.h>
#include <api/make_ref_counted.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <p2p/base/port_allocator.h>
#include <pc/media_protocol_names.h>
#include <pc/session_description.h>
#include <rtc_base/ssl_fingerprint.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/api/lokset_client.h"
#include "communication/stennic/api/platform_helper_interface.h"
#include "communication/stennic/cloud_setup/cloud_session_setup.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/session_client/testing/recording_session_client.h"
#include "communication/stennic/push/push_processor.h"
#include "communication/stennic/testing/null_platform_helper.h"
#include "communication/stennic/testing/recording_analytics_logger.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "platform/storage/DataRoot.h"

namespace stennic {
namespace {

using chat::frontend::tolvanes::MediaSession;
using chat::frontend::tolvanes::MediaSessionModifyRequest;
using chat::frontend::tolvanes::MediaSessionModifyResponse;
using Options = com::zintra::wolk::mediaengines::sdk::VideoCallOptions;
using ModifyRpc = KvozCookieRpc<MediaSessionModifyRequest, MediaSessionModifyResponse>;
namespace sdk = com::zintra::wolk::mediaengines::sdk;

// The factory calls the root makes itself; peer connections are the
// connection's business.
class RootTestFactory : public webrtc::PeerConnectionFactoryInterface {
 public:
  std::vector<Options> options_set;
  std::function<bool(FILE*, int64_t)> start_aec_dump = [](FILE* file, int64_t) {
    std::fclose(file);
    return false;  // as this libwebrtc's stub dump factory answers
  };
  int aec_dumps = 0;
  int64_t aec_dump_max = 0;

  void SetOptions(const Options& options) override { options_set.push_back(options); }
  rtc::scoped_refptr<webrtc::MediaStreamInterface> CreateLocalMediaStream(const std::string&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioSourceInterface> CreateAudioSource(const cricket::AudioOptions&) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::VideoTrackInterface> CreateVideoTrack(const std::string&,
                                                                   webrtc::VideoTrackSourceInterface*) override {
    return nullptr;
  }
  rtc::scoped_refptr<webrtc::AudioTrackInterface> CreateAudioTrack(const std::string&,
                                                                   webrtc::AudioSourceInterface*) override {
    return nullptr;
  }
  bool StartAecDump(FILE* file, int64_t max_size_bytes) override {
    ++aec_dumps;
    aec_dump_max = max_size_bytes;
    return start_aec_dump(file, max_size_bytes);
  }
  void StopAecDump() override {}
};

class RootTestLokset : public LoksetClient {
 public:
  void Execute(LoksetRpcInterface* call) override { delete call; }
};

// Answers what the test sets; the factory is a gmock one.
class RootTestPlatformHelper : public NullPlatformHelper {
 public:
  std::shared_ptr<LoksetClient> lokset = std::make_shared<RootTestLokset>();
  rtc::scoped_refptr<RootTestFactory> factory = rtc::make_ref_counted<RootTestFactory>();
  bool give_factory = true;
  int factories_asked = 0;
  int allocators_asked = 0;
  bool got_audio_processing = false;
  bool got_mixer = false;
  webrtc::AudioFrameProcessor* got_frame_processor = nullptr;
  std::shared_ptr<RecordedImpressions> impressions = std::make_shared<RecordedImpressions>();

  std::shared_ptr<LoksetClient> GetLoksetClient() override { return lokset; }
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> CreatePeerConnectionFactory(
      rtc::scoped_refptr<webrtc::AudioProcessing>* audio_processing,
      rtc::scoped_refptr<webrtc::AudioMixer>* audio_mixer, webrtc::NetEqControllerFactory*,
      webrtc::AudioFrameProcessor* frame_processor) override {
    ++factories_asked;
    got_audio_processing = audio_processing && *audio_processing;
    got_mixer = audio_mixer && *audio_mixer;
    got_frame_processor = frame_processor;
    if (!give_factory) return nullptr;
    return factory;
  }
  std::unique_ptr<cricket::PortAllocator> CreatePortAllocator() override {
    ++allocators_asked;
    return nullptr;
  }
  std::unique_ptr<AnalyticsLogger> NewAnalyticsLogger() override {
    return std::make_unique<RecordingAnalyticsLogger>(impressions);
  }
};

// Makes fake connections and keeps pointers to them.
class TestableRoot : public StennicInternal {
 public:
  using StennicInternal::StennicInternal;
  bool give_connection = true;
  std::vector<FakeMediaConnection*> made;

  std::unique_ptr<MediaConnectionInterface> CreateMediaConnection(
      std::unique_ptr<cricket::PortAllocator>) override {
    if (!give_connection) return nullptr;
    auto connection = std::make_unique<FakeMediaConnection>();
    made.push_back(connection.get());
    return connection;
  }
};

class RecordingVideoSource : public LocalVideoSourceInternal {
 public:
  int resets = 0;
  void SetMediaConnection(MediaConnectionInterface*) override {}
  void ResetMediaConnection() override { ++resets; }
  void AddRef() const override { ++refs_; }
  rtc::RefCountReleaseStatus Release() const override {
    if (--refs_ == 0) {
      delete this;
      return rtc::RefCountReleaseStatus::kDroppedLastRef;
    }
    return rtc::RefCountReleaseStatus::kOtherRefsRemained;
  }

 private:
  mutable int refs_ = 0;
};

struct RootSignals : sigslot::has_slots<> {
  int setup_started = 0;
  std::vector<int> denoiser;
  std::vector<std::pair<int, std::optional<int>>> blur;
  std::vector<std::string> viewer_ids;
  std::vector<std::pair<MediaConnectionInterface*, MediaConnectionInterface*>> replaced;
  void OnSetupStarted() { ++setup_started; }
  void OnViewerId(const std::string& id) { viewer_ids.push_back(id); }
  void OnDenoiser(int state) { denoiser.push_back(state); }
  void OnBlur(const sdk::CloudBlurState& state) {
    blur.emplace_back(state.state(), state.has_radius() ? std::optional<int>(state.radius()) : std::nullopt);
  }
  void OnReplaced(MediaConnectionInterface* old_connection, MediaConnectionInterface* new_connection) {
    replaced.emplace_back(old_connection, new_connection);
  }
};

// Audio, video and SCTP contents, bundled, as a connection offers them.
std::unique_ptr<cricket::SessionDescription> RootTestOffer() {
  auto description = std::make_unique<cricket::SessionDescription>();
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  audio->set_codecs({cricket::AudioCodec(111, "opus", 48000, 0, 2)});
  auto video = std::make_unique<cricket::VideoContentDescription>();
  video->set_codecs({cricket::VideoCodec(96, "VP8")});
  auto data = std::make_unique<cricket::SctpDataContentDescription>();
  data->set_protocol(cricket::kMediaProtocolDtlsSctp);
  description->AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
  description->AddContent("1", cricket::MediaProtocolType::kRtp, std::move(video));
  description->AddContent("2", cricket::MediaProtocolType::kSctp, std::move(data));
  cricket::ContentGroup bundle("BUNDLE");
  uint8_t digest[32];
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(i * 7 + 1);
  for (const char* name : {"0", "1", "2"}) {
    bundle.AddContentName(name);
    cricket::TransportDescription transport;
    transport.ice_ufrag = "ufrag";
    transport.ice_pwd = "password-of-ice";
    transport.connection_role = cricket::CONNECTIONROLE_ACTPASS;
    transport.identity_fingerprint =
        std::make_unique<rtc::SSLFingerprint>("sha-256", rtc::ArrayView<const uint8_t>(digest, 32));
    description->AddTransportInfo(cricket::TransportInfo(name, transport));
  }
  description->AddGroup(bundle);
  return description;
}

// The server's answer to the add request |local|: its content with SCTP, the
// push channel and a configuration for every prenegotiated label.
MediaSession RootTestServerSession(const MediaSession& local, const std::string& session_id) {
  MediaSession server;
  server.set_session_id(session_id);
  server.set_type(MediaSession::TYPE_CLOUD);
  chat::frontend::tolvanes::MediaContent* content = server.add_server_content();
  *content = local.client_content(0);
  content->set_sctp_protocol("webrtc-datachannel");
  server.add_push_channel()->set_label("collections");
  int id = 0;
  auto add = [&](const std::string& label) {
    auto* channel = server.add_data_channels();
    channel->set_label(label);
    channel->set_ordered(true);
    channel->set_id(id++);
  };
  add("collections");
  for (const auto& offered : local.data_channels()) add(offered.label());
  return server;
}

// Makes the manual queue current for the whole test, as the signalling
// thread is for the root.
class RootTestQueueAccess : public webrtc::TaskQueueBase {
 public:
  using CurrentSetter = CurrentTaskQueueSetter;
};

class StennicInternalTest : public ::testing::Test {
 protected:
  StennicInternalTest() : current_(&queue_) {
    home_ = std::filesystem::temp_directory_path() /
            ("stennic-root-test-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(home_);
    std::filesystem::create_directories(home_);
    ::setenv("ORVANDA_HOME", home_.c_str(), 1);
  }
  ~StennicInternalTest() override {
    root_.reset();
    std::filesystem::remove_all(home_);
  }

  TestableRoot& MakeRoot(const Options& options = Options()) {
    auto client = std::make_unique<RecordingSessionClient>();
    client_ = client.get();
    root_ = std::make_unique<TestableRoot>(options, std::move(client), nullptr, &helper_, nullptr, &push_);
    root_->SignalCloudDenoiserEnabledStateChanged.connect(&signals_, &RootSignals::OnDenoiser);
    root_->SignalCloudBlurStateChanged.connect(&signals_, &RootSignals::OnBlur);
    root_->SignalMediaConnectionReplaced.connect(&signals_, &RootSignals::OnReplaced);
    root_->SignalMediaSessionSetupStarted.connect(&signals_, &RootSignals::OnSetupStarted);
    root_->SignalViewerTolvaneIdAvailable.connect(&signals_, &RootSignals::OnViewerId);
    return *root_;
  }
  TestableRoot& SetUpRoot(const Options& options = Options()) {
    MakeRoot(options);
    EXPECT_TRUE(root_->Setup());
    return *root_;
  }
  FakeMediaConnection* connection() { return static_cast<FakeMediaConnection*>(root_->media_connection()); }

  // Answers the last modify call with |resource| (or none).
  void AnswerLastModify(const MediaSession* resource, KvozRpcResult result = KvozRpcResult::kSuccess) {
    ASSERT_FALSE(client_->updates.empty());
    auto* rpc = static_cast<ModifyRpc*>(client_->updates.back().get());
    if (resource) *rpc->mutable_response()->add_resource() = *resource;
    rpc->SignalComplete(rpc, result, chat::frontend::OK);
  }

  // |connection| offers; the add call it leads to, or null when none went out.
  MediaSessionAddRpc* DeliverOffer(FakeMediaConnection* connection) {
    const size_t before = client_->creates.size();
    connection->DeliverLocalDescription(*RootTestOffer());
    if (client_->creates.size() == before) return nullptr;
    return static_cast<MediaSessionAddRpc*>(client_->creates.back().first.get());
  }

  // Answers |rpc| with the server's session, changed by |change|.
  void AnswerAdd(MediaSessionAddRpc* rpc, const std::string& session_id, KvozRpcResult result = KvozRpcResult::kSuccess,
                 const std::function<void(MediaSessionAddRpc&)>& change = nullptr) {
    *rpc->mutable_response()->add_resource() = RootTestServerSession(rpc->request().resource(0), session_id);
    if (change) change(*rpc);
    rpc->SignalComplete(rpc, result, chat::frontend::OK);
  }

  platform::rtc::ManualTaskQueue queue_;
  RootTestQueueAccess::CurrentSetter current_;
  std::filesystem::path home_;
  RootTestPlatformHelper helper_;
  PushProcessor push_{false};
  RootSignals signals_;
  RecordingSessionClient* client_ = nullptr;
  std::unique_ptr<TestableRoot> root_;
};

TEST_F(StennicInternalTest, SetupFailsAtTheFirstMissingPiece) {
  const struct {
    const char* name;
    bool lokset;
    bool factory;
    bool connection;
    bool want;
    int want_factories_asked;
  } cases[] = {
      {"no REST client: nothing is made", false, true, true, false, 0},
      {"no factory", true, false, true, false, 1},
      {"no media connection", true, true, false, false, 1},
      {"everything there", true, true, true, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    helper_.lokset = c.lokset ? std::make_shared<RootTestLokset>() : nullptr;
    helper_.give_factory = c.factory;
    helper_.factories_asked = 0;
    MakeRoot().give_connection = c.connection;
    EXPECT_EQ(root_->Setup(), c.want);
    EXPECT_EQ(helper_.factories_asked, c.want_factories_asked);
    EXPECT_EQ(root_->media_connection() != nullptr, c.want);
    if (c.want_factories_asked) {
      EXPECT_TRUE(helper_.got_audio_processing);
      EXPECT_TRUE(helper_.got_mixer) << "the plain mixer fills the mixer slot";
    }
  }
}

TEST_F(StennicInternalTest, FactoryOptionsOnlyForGcmSuites) {
  for (int suite : {0, 1, 2, 3}) {
    SCOPED_TRACE(suite);
    Options options;
    options.set_srtp_crypto_suite(static_cast<Options::SrtpCryptoSuite>(suite));
    helper_.factory->options_set.clear();
    SetUpRoot(options);
    ASSERT_EQ(helper_.factory->options_set.size(), suite >= 2 ? 1u : 0u);
    if (suite < 2) continue;
    const auto& seen = helper_.factory->options_set[0];
    EXPECT_EQ(seen.network_ignore_mask, rtc::ADAPTER_TYPE_LOOPBACK);
    EXPECT_EQ(seen.ssl_max_version, rtc::SSL_PROTOCOL_DTLS_12);
    EXPECT_TRUE(seen.crypto_options.srtp.enable_gcm_crypto_suites);
    EXPECT_FALSE(seen.disable_encryption);
  }
}

TEST_F(StennicInternalTest, AudioFrameHookFollowsOptions) {
  const struct {
    bool screenshare;
    bool observation;
    bool want_hook;
    bool want_mixer;
  } cases[] = {{false, false, false, false}, {true, false, true, true}, {false, true, true, false},
               {true, true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.screenshare << c.observation);
    Options options;
    options.set_audio_screenshare_enabled(c.screenshare);
    options.set_audio_observation_enabled(c.observation);
    SetUpRoot(options);
    EXPECT_EQ(helper_.got_frame_processor != nullptr, c.want_hook);
    EXPECT_EQ(root_->audio_screenshare_mixer() != nullptr, c.want_mixer);
  }
}

TEST_F(StennicInternalTest, ScreenshareSampleRateReachesTheSignalOnlyWhileTheRootLives) {
  Options options;
  options.set_audio_screenshare_enabled(true);
  SetUpRoot(options);
  std::vector<int> rates;
  struct Sink : sigslot::has_slots<> {
    std::vector<int>* rates;
    void On(int rate) { rates->push_back(rate); }
  } sink;
  sink.rates = &rates;
  root_->SignalAudioScreenshareSampleRateChanged.connect(&sink, &Sink::On);
  auto frame = [](int rate) {
    auto f = std::make_unique<webrtc::AudioFrame>();
    f->UpdateFrame(0, nullptr, rate / 100, rate, webrtc::AudioFrame::kNormalSpeech, webrtc::AudioFrame::kVadActive, 1);
    return f;
  };
  ASSERT_NE(helper_.got_frame_processor, nullptr);
  helper_.got_frame_processor->Process(frame(48000));
  EXPECT_TRUE(rates.empty()) << "posted, not run on the audio thread";
  queue_.runUntilIdle();
  EXPECT_EQ(rates, std::vector<int>{48000});

  helper_.got_frame_processor->Process(frame(16000));
  root_.reset();
  queue_.runUntilIdle();
  EXPECT_EQ(rates, std::vector<int>{48000});
}

TEST(AecDumpPathTest, OnlyPlainNamesUnderTheCachesDirectory) {
  const struct {
    const char* name;
    bool ok;
  } cases[] = {{"dump.aec", true}, {"a b", true}, {"", false},        {".", false},
               {"..", false},      {"../x", false}, {"/etc/passwd", false}, {"sub/dump", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    absl::StatusOr<std::string> path = AecDumpPath("/caches", c.name);
    EXPECT_EQ(path.ok(), c.ok);
    if (c.ok) {
      EXPECT_EQ(*path, std::string("/caches/") + c.name);
    }
  }
  EXPECT_FALSE(AecDumpPath("", "dump.aec").ok());
}

TEST_F(StennicInternalTest, AecDumpGoesToCachesOrIsRefusedWithoutFailingSetup) {
  const struct {
    const char* name;
    bool want_started;
  } cases[] = {{"dump.aec", true}, {"../escape.aec", false}, {"..", false}, {"dir/dump.aec", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.set_aec_dump_filename(c.name);
    helper_.factory->aec_dumps = 0;
    SetUpRoot(options);
    EXPECT_EQ(helper_.factory->aec_dumps, c.want_started ? 1 : 0);
    if (c.want_started) {
      EXPECT_EQ(helper_.factory->aec_dump_max, 0xA00000);
      EXPECT_TRUE(std::filesystem::exists(platform::storage::userCachesDirectory() / c.name));
    }
    EXPECT_FALSE(std::filesystem::exists(home_.parent_path() / "escape.aec"));
  }
  Options sized;
  sized.set_aec_dump_filename("sized.aec");
  sized.set_aec_dump_max_size_bytes(1234);
  SetUpRoot(sized);
  EXPECT_EQ(helper_.factory->aec_dump_max, 1234);

  // A caches "directory" that is a file: the dump cannot be created, the
  // root still works.
  std::filesystem::remove_all(platform::storage::userCachesDirectory());
  std::FILE* blocker = std::fopen(platform::storage::userCachesDirectory().c_str(), "w");
  ASSERT_NE(blocker, nullptr);
  std::fclose(blocker);
  helper_.factory->aec_dumps = 0;
  SetUpRoot(sized);
  EXPECT_EQ(helper_.factory->aec_dumps, 0);
  EXPECT_NE(root_->media_connection(), nullptr);
}

TEST_F(StennicInternalTest, InvalidFieldTrialsBecomeEmpty) {
  const struct {
    const char* trials;
    const char* want;
  } cases[] = {{"WebRTC-Test/Enabled/", "WebRTC-Test/Enabled/"},
               {"WebRTC-Test/Enabled", ""},
               {"/Enabled/", ""},
               {"", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.trials);
    Options options;
    options.set_rollout_flags(c.trials);
    options.set_webrtc_field_trials(c.trials);
    SetUpRoot(options);
    // The options' trials go after the fixed base.
    EXPECT_EQ(StennicInternal::InstalledFieldTrials(), std::string(kBaseFieldTrials) + c.want);
    EXPECT_EQ(root_->field_trials().Lookup("WebRTC-Test"), std::string(c.want).empty() ? "" : "Enabled");
  }
  Options reset;
  SetUpRoot(reset);
}

TEST_F(StennicInternalTest, WaitingForConferenceMovesOnlyARunningSetup) {
  SetUpRoot();
  client_->SignalWaitingForConferenceToStart();
  EXPECT_EQ(connection()->connect_state(), ConnectState::kNotStarted);
  connection()->SetConnectState(ConnectState::kSetupRunning, sdk::USER_REQUEST);
  client_->SignalWaitingForConferenceToStart();
  EXPECT_EQ(connection()->connect_state(), ConnectState::kWaiting);
}

TEST_F(StennicInternalTest, AudioStateAndReinitializeForwardOnlyChanges) {
  SetUpRoot();
  EXPECT_TRUE(root_->SetAudioState(0)) << "unchanged";
  EXPECT_EQ(connection()->set_audio_state_count(), 0);
  EXPECT_TRUE(root_->SetAudioState(2));
  EXPECT_EQ(connection()->audio_state(), 2);
  connection()->answers().set_audio_state = false;
  EXPECT_FALSE(root_->SetAudioState(3));
  EXPECT_TRUE(root_->SetAudioState(3)) << "stored even when the connection refused";
  connection()->answers().reinitialize_audio = false;
  EXPECT_FALSE(root_->ReinitializeAudio());
  root_->OnJoinComplete();
  EXPECT_EQ(connection()->join_complete_count(), 1);
}

TEST_F(StennicInternalTest, AddRequestProcessingTypeFollowsModeOrRequest) {
  using Type = MediaSession::AudioProcessorConfig;
  const struct {
    Options::AudioDenoiserSettings::DenoiserMode mode;
    std::optional<Type::ProcessingType> want;
    std::optional<bool> want_requested;
  } cases[] = {{Options::AudioDenoiserSettings::NONE, std::nullopt, std::nullopt},
               {Options::AudioDenoiserSettings::PASSIVE, Type::PASSIVE_MODE, false},
               {Options::AudioDenoiserSettings::ACTIVE, Type::DENOISER_MODE, true},
               {Options::AudioDenoiserSettings::PASSTHROUGH, Type::PASSTHROUGH_MODE, std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    Options options;
    options.mutable_audio_denoiser_settings()->set_cloud_denoiser_mode(c.mode);
    MakeRoot(options);
    EXPECT_EQ(root_->AddRequestProcessingType(), c.want);
    EXPECT_EQ(root_->requested_cloud_denoiser_enabled(), c.want_requested);
  }
  Options options;
  options.mutable_audio_denoiser_settings()->set_cloud_denoiser_mode(Options::AudioDenoiserSettings::ACTIVE);
  SetUpRoot(options);
  root_->SetCloudDenoiserEnabled(false);
  EXPECT_EQ(root_->AddRequestProcessingType(), Type::PASSIVE_MODE) << "a request wins over the option";
}

TEST_F(StennicInternalTest, DenoiserStateFromResponse) {
  using Type = MediaSession::AudioProcessorConfig;
  constexpr int kNone = -1;
  const struct {
    const char* name;
    int configured;  // kNone: field absent
    int active;
    int want_state;
    std::optional<bool> want_confirmed;
  } cases[] = {
      {"denoiser confirmed", Type::DENOISER_MODE, Type::DENOISER_MODE, 2, true},
      {"passive confirmed", Type::PASSIVE_MODE, Type::PASSIVE_MODE, 3, false},
      {"disagreeing", Type::DENOISER_MODE, Type::PASSIVE_MODE, 1, std::nullopt},
      {"no active type", Type::DENOISER_MODE, kNone, 1, std::nullopt},
      {"no config", kNone, Type::DENOISER_MODE, 1, std::nullopt},
      {"passthrough agreed", Type::PASSTHROUGH_MODE, Type::PASSTHROUGH_MODE, 1, std::nullopt},
  };
  SetUpRoot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession resource;
    if (c.configured != kNone) {
      resource.mutable_audio_processor_config()->set_processing_type(
          static_cast<Type::ProcessingType>(c.configured));
    }
    if (c.active != kNone) resource.set_active_audio_processing_type(static_cast<Type::ProcessingType>(c.active));
    signals_.denoiser.clear();
    root_->ApplyCloudDenoiserState(resource);
    EXPECT_EQ(signals_.denoiser, std::vector<int>{c.want_state});
    EXPECT_EQ(root_->confirmed_cloud_denoiser_enabled(), c.want_confirmed);
  }
}

TEST_F(StennicInternalTest, CloudDenoiserModifyIsSentOnlyWhenItCanChangeSomething) {
  using Type = MediaSession::AudioProcessorConfig;
  const struct {
    const char* name;
    Options::AudioDenoiserSettings::DenoiserMode mode;
    bool viewer;
    bool want_sent;
  } cases[] = {{"passive mode", Options::AudioDenoiserSettings::PASSIVE, false, true},
               {"active mode", Options::AudioDenoiserSettings::ACTIVE, false, true},
               {"no mode", Options::AudioDenoiserSettings::NONE, false, false},
               {"passthrough", Options::AudioDenoiserSettings::PASSTHROUGH, false, false},
               {"viewer", Options::AudioDenoiserSettings::ACTIVE, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.mutable_audio_denoiser_settings()->set_cloud_denoiser_mode(c.mode);
    options.mutable_viewer_config()->set_enable_viewer_mode(c.viewer);
    SetUpRoot(options);
    connection()->set_signaling_connection_id("session-1");
    root_->SetCloudDenoiserEnabled(true);
    ASSERT_EQ(client_->updates.size(), c.want_sent ? 1u : 0u);
    if (!c.want_sent) continue;
    const auto& request = static_cast<ModifyRpc*>(client_->updates[0].get())->request();
    ASSERT_EQ(request.resource_size(), 1);
    EXPECT_EQ(request.resource(0).session_id(), "session-1");
    EXPECT_EQ(request.resource(0).audio_processor_config().processing_type(), Type::DENOISER_MODE);

    MediaSession answer;
    answer.mutable_audio_processor_config()->set_processing_type(Type::DENOISER_MODE);
    answer.set_active_audio_processing_type(Type::DENOISER_MODE);
    signals_.denoiser.clear();
    AnswerLastModify(&answer);
    EXPECT_EQ(signals_.denoiser, std::vector<int>{2});
    root_->SetCloudDenoiserEnabled(true);
    EXPECT_EQ(client_->updates.size(), 1u) << "already confirmed";
  }
}

TEST_F(StennicInternalTest, ModifyAnswersWithoutResourceOrFailedChangeNothing) {
  Options options;
  options.mutable_audio_denoiser_settings()->set_cloud_denoiser_mode(Options::AudioDenoiserSettings::ACTIVE);
  SetUpRoot(options);
  root_->SetCloudDenoiserEnabled(false);
  AnswerLastModify(nullptr);
  MediaSession answer;
  root_->SetCloudBlurRadius(4);
  AnswerLastModify(&answer, KvozRpcResult::kMaxRetriesReached);
  EXPECT_TRUE(signals_.denoiser.empty());
  EXPECT_TRUE(signals_.blur.empty());
}

TEST_F(StennicInternalTest, MobileAndCloudDenoiserConflictIsLogged) {
  Options options;
  options.mutable_audio_denoiser_settings()->set_cloud_denoiser_mode(Options::AudioDenoiserSettings::PASSIVE);
  MakeRoot(options);
  EXPECT_EQ(root_->SetMobileDenoiserEnabled(true).code(), absl::StatusCode::kFailedPrecondition)
      << "no audio processing before Setup";
  EXPECT_FALSE(root_->mobile_denoiser_active());
  ASSERT_TRUE(root_->Setup());
  connection()->set_signaling_connection_id("session-2");
  EXPECT_TRUE(root_->SetMobileDenoiserEnabled(true).ok());
  EXPECT_TRUE(helper_.impressions->logged.empty()) << "no cloud request yet";
  root_->SetCloudDenoiserEnabled(true);
  EXPECT_EQ(helper_.impressions->logged,
            (std::vector<std::pair<std::string, int32_t>>{{"session-2", 9185}}));
}

TEST_F(StennicInternalTest, BlurStateFromResponse) {
  const struct {
    const char* name;
    bool supported;
    uint32_t radius;
    int want_state;
    std::optional<int> want_radius;
  } cases[] = {{"unsupported", false, 7, 1, std::nullopt},
               {"supported, off", true, 0, 2, 0},
               {"supported, on", true, 7, 3, 7}};
  SetUpRoot();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MediaSession resource;
    if (c.supported) {
      resource.mutable_video_processor_server_config()->add_supported_video_effects(
          MediaSession::VideoProcessorServerConfig::VIDEO_EFFECT_LOW_LIGHT_MODE);
      resource.mutable_video_processor_server_config()->add_supported_video_effects(
          MediaSession::VideoProcessorServerConfig::VIDEO_EFFECT_BACKGROUND_BLUR);
    }
    resource.mutable_video_processor_config()->mutable_video_effects()->set_background_blur_radius(c.radius);
    signals_.blur.clear();
    root_->ApplyCloudBlurState(resource);
    ASSERT_EQ(signals_.blur.size(), 1u);
    EXPECT_EQ(signals_.blur[0].first, c.want_state);
    EXPECT_EQ(signals_.blur[0].second, c.want_radius);
    EXPECT_EQ(root_->confirmed_cloud_blur_radius(), c.want_radius);
  }
}

TEST_F(StennicInternalTest, BlurRadiusAlreadyConfirmedAndRequestedSendsNothing) {
  SetUpRoot();
  root_->SetCloudBlurRadius(5);
  ASSERT_EQ(client_->updates.size(), 1u);
  EXPECT_EQ(static_cast<ModifyRpc*>(client_->updates[0].get())
                ->request()
                .resource(0)
                .video_processor_config()
                .video_effects()
                .background_blur_radius(),
            5u);
  MediaSession answer;
  answer.mutable_video_processor_server_config()->add_supported_video_effects(
      MediaSession::VideoProcessorServerConfig::VIDEO_EFFECT_BACKGROUND_BLUR);
  answer.mutable_video_processor_config()->mutable_video_effects()->set_background_blur_radius(5);
  AnswerLastModify(&answer);
  EXPECT_EQ(signals_.blur.back(), std::make_pair(3, std::optional<int>(5)));
  root_->SetCloudBlurRadius(5);
  EXPECT_EQ(client_->updates.size(), 1u);
  root_->SetCloudBlurRadius(0);
  EXPECT_EQ(client_->updates.size(), 2u);
  EXPECT_EQ(root_->requested_cloud_blur_radius(), 0);
}

TEST(PlayoutDeviceValuesTest, TableWithLastColumnForUnknownTypes) {
  const std::pair<int, int> want[] = {{1, 3}, {0, 1}, {1, 2}, {1, 3}, {1, 0}, {1, 0}, {1, 3}, {1, 1}, {1, 3}};
  for (int type = 0; type <= 8; ++type) {
    SCOPED_TRACE(type);
    EXPECT_EQ(PlayoutDeviceValues(type), want[type]);
  }
  EXPECT_EQ(PlayoutDeviceValues(-1), std::make_pair(1, 3));
}

TEST_F(StennicInternalTest, PlayoutDeviceTypeReachesTheRealAudioProcessing) {
  SetUpRoot();
  ASSERT_TRUE(root_->audio_processing());
  for (int type : {0, 1, 4, 7, 8}) root_->SetPlayoutDeviceType(type);
}

TEST_F(StennicInternalTest, BinauralCallsNeedAMixer) {
  SetUpRoot();
  const absl::Status enabled = root_->SetBinauralAudioEnabled(true);
  EXPECT_EQ(enabled.code(), absl::StatusCode::kFailedPrecondition);
  EXPECT_THAT(std::string(enabled.message()), ::testing::StartsWith("missing binaural mixer"));
  EXPECT_EQ(root_->SetSourcePosition(1, {1, 2, 0}).code(), absl::StatusCode::kFailedPrecondition);
}

TEST_F(StennicInternalTest, SecondCloudSessionIsRefusedWhileOneIsPending) {
  SetUpRoot();
  auto* source = new RecordingVideoSource();
  rtc::scoped_refptr<RecordingVideoSource> keep(source);
  root_->set_local_video_sources({keep});
  FakeMediaConnection* first = connection();
  first->AddAdditionalDataChannel("captions");
  ASSERT_TRUE(root_->SetAudioState(2));

  ASSERT_TRUE(root_->CreateNewCloudSession());
  ASSERT_EQ(root_->made.size(), 2u);
  FakeMediaConnection* replacement = root_->made[1];
  EXPECT_EQ(root_->new_media_connection(), replacement);
  EXPECT_EQ(source->resets, 1);
  EXPECT_EQ(replacement->additional_data_channels(), std::vector<std::string>{"captions"});
  EXPECT_TRUE(first->additional_data_channels().empty());
  EXPECT_EQ(replacement->audio_state(), 2);
  EXPECT_TRUE(replacement->initialized());
  EXPECT_EQ(replacement->connect_state(), ConnectState::kSetupRunning);

  EXPECT_FALSE(root_->CreateNewCloudSession());
  EXPECT_EQ(root_->made.size(), 2u);
  EXPECT_EQ(root_->media_connection(), first);
  EXPECT_EQ(root_->new_media_connection(), replacement);
  EXPECT_EQ(source->resets, 1);

  // The replacement's own add answer makes it take over.
  bool first_destroyed = false;
  std::optional<ConnectState> first_final_state;
  first->set_on_destroyed([&] {
    first_destroyed = true;
    first_final_state = first->connect_state();
  });
  MediaSessionAddRpc* add = DeliverOffer(replacement);
  ASSERT_NE(add, nullptr);
  EXPECT_FALSE(first_destroyed);
  AnswerAdd(add, "ms-2");
  EXPECT_TRUE(first_destroyed);
  EXPECT_EQ(first_final_state, ConnectState::kFailed);
  EXPECT_EQ(replacement->connect_state(), ConnectState::kConnected);
  EXPECT_EQ(replacement->signaling_connection_id(), "ms-2");
  ASSERT_NE(root_->media_session_collection(), nullptr);
  ASSERT_EQ(signals_.replaced.size(), 1u);
  EXPECT_EQ(signals_.replaced[0].second, replacement);
  EXPECT_EQ(root_->media_connection(), replacement);
  EXPECT_EQ(root_->new_media_connection(), nullptr);
}

TEST_F(StennicInternalTest, FailReleasesLaterAndOnlyWhileTheRootLives) {
  SetUpRoot();
  FakeMediaConnection* cloud = connection();
  root_->Fail(ConnectState::kFailed, sdk::NETWORK);
  EXPECT_EQ(cloud->connect_state(), ConnectState::kFailed);
  EXPECT_EQ(cloud->release_count(), 0) << "posted, not run in place";
  queue_.runUntilIdle();
  EXPECT_EQ(cloud->release_count(), 1);

  // The posted release must not touch a root that is gone.
  SetUpRoot();
  cloud = connection();
  root_->Fail(ConnectState::kFailed, sdk::NETWORK);
  int releases_at_destruction = -1;
  cloud->set_on_destroyed([&] { releases_at_destruction = cloud->release_count(); });
  root_.reset();
  EXPECT_EQ(releases_at_destruction, 1) << "the destructor's own release";
  EXPECT_EQ(queue_.runUntilIdle(), 1u);
}

TEST_F(StennicInternalTest, TeardownDropsSignalsCollectionAndSetsTheState) {
  SetUpRoot();
  root_->SetMediaSessionCollection(root_->CreateCollection("session-4"));
  ASSERT_NE(root_->media_session_collection(), nullptr);
  root_->Teardown(ConnectState::kRemoteTerminated, sdk::REJECTED);
  EXPECT_EQ(connection()->state_changes().back(), std::make_pair(ConnectState::kRemoteTerminated, sdk::REJECTED));
  EXPECT_EQ(root_->media_session_collection(), nullptr);
  connection()->SetConnectState(ConnectState::kSetupRunning, sdk::USER_REQUEST);
  client_->SignalWaitingForConferenceToStart();
  EXPECT_EQ(connection()->connect_state(), ConnectState::kSetupRunning) << "no longer listening";
}

TEST_F(StennicInternalTest, ConnectRunsTheChannelSetupOnce) {
  SetUpRoot();
  int started = 0;
  struct Counter : sigslot::has_slots<> {
    int* count;
    void On() { ++*count; }
  } counter;
  counter.count = &started;
  root_->SignalMediaSessionSetupStarted.connect(&counter, &Counter::On);
  root_->ConnectMediaSession(sdk::MeetingId());
  EXPECT_EQ(started, 1);
  EXPECT_EQ(connection()->connect_state(), ConnectState::kSetupRunning);
  EXPECT_EQ(connection()->offers_created(), 1);
  root_->ConnectMediaSession(sdk::MeetingId());
  EXPECT_EQ(connection()->offers_created(), 1);

  SetUpRoot();
  connection()->answers().initialize = false;
  root_->ConnectMediaSession(sdk::MeetingId());
  EXPECT_EQ(connection()->connect_state(), ConnectState::kFailed);
  queue_.runUntilIdle();
  EXPECT_EQ(connection()->release_count(), 1);
}

TEST_F(StennicInternalTest, CollectionsSyncThroughTheSessionClient) {
  SetUpRoot();
  auto rpc = std::make_unique<ModifyRpc>("media_sessions/query?alt=proto");
  root_->collection_rpc_executor()->Execute(std::move(rpc));
  EXPECT_EQ(client_->gets.size(), 1u);
  EXPECT_NE(root_->CreateCollection("session-3"), nullptr);
}

// The root's connection goes through the whole cloud set-up: offer, add
// request, answer, signals, collection and the "collections" channel.
TEST_F(StennicInternalTest, ConnectMediaSessionRunsTheCloudSetup) {
  using StateChange = std::pair<ConnectState, MediaStateChangeReason>;
  const struct {
    const char* name;
    bool viewer;
    KvozRpcResult result;
    std::function<void(MediaSessionAddRpc&)> change;
    StateChange want_state;
    bool want_collection;
  } cases[] = {
      {"accepted", false, KvozRpcResult::kSuccess, nullptr, {ConnectState::kConnected, sdk::USER_REQUEST}, true},
      {"viewer: debug id, no collection", true, KvozRpcResult::kSuccess,
       [](MediaSessionAddRpc& rpc) { rpc.SetResponseHeader(kMeetingDebugIdHeader, "debug-1"); },
       {ConnectState::kConnected, sdk::USER_REQUEST}, false},
      {"refused", false, KvozRpcResult::kMaxRetriesReached, nullptr, {ConnectState::kFailed, sdk::NETWORK}, false},
      {"viewer without permission", true, KvozRpcResult::kViewerPermissionDenied, nullptr,
       {ConnectState::kFailed, sdk::VIEWER_PERMISSION_DENIED}, false},
      {"empty session id", false, KvozRpcResult::kSuccess,
       [](MediaSessionAddRpc& rpc) { rpc.mutable_response()->mutable_resource(0)->clear_session_id(); },
       {ConnectState::kFailed, sdk::NETWORK}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    options.mutable_viewer_config()->set_enable_viewer_mode(c.viewer);
    SetUpRoot(options);
    signals_.setup_started = 0;
    signals_.denoiser.clear();
    signals_.blur.clear();
    signals_.viewer_ids.clear();
    root_->ConnectMediaSession(sdk::MeetingId());
    EXPECT_EQ(signals_.setup_started, 1);
    EXPECT_EQ(connection()->connect_state(), ConnectState::kSetupRunning);

    MediaSessionAddRpc* add = DeliverOffer(connection());
    ASSERT_NE(add, nullptr) << "the offer leads to the add request";
    EXPECT_EQ(add->path(), "media_sessions/add?alt=proto");
    ASSERT_EQ(add->request().resource_size(), 1);
    ASSERT_EQ(add->request().resource(0).push_channel_size(), 1);
    EXPECT_EQ(add->request().resource(0).push_channel(0).label(), "collections");
    EXPECT_TRUE(connection()->requested_data_channels().empty()) << "no channel before the answer's configs";

    AnswerAdd(add, "ms-1", c.result, c.change);
    EXPECT_EQ(connection()->state_changes().back(), c.want_state);
    const bool connected = c.want_state.first == ConnectState::kConnected;
    EXPECT_EQ(signals_.denoiser.size(), connected ? 1u : 0u);
    EXPECT_EQ(signals_.blur.size(), connected ? 1u : 0u);
    EXPECT_EQ(signals_.viewer_ids, (c.change && c.viewer ? std::vector<std::string>{"debug-1"}
                                                         : std::vector<std::string>{}));
    EXPECT_EQ(root_->media_session_collection() != nullptr, c.want_collection);
    EXPECT_EQ(connection()->data_channel("collections") != nullptr, connected)
        << "opened for the push processor once configured";
    queue_.runUntilIdle();
    EXPECT_EQ(connection()->release_count(), connected ? 0 : 1) << "a failed set-up releases the connection";
  }
}

// A connection that does not come up in time falls back to TLS through the
// root's session client, or ends.
TEST_F(StennicInternalTest, ConnectTimeoutFallsBackToTlsOrFails) {
  for (bool fallback : {true, false}) {
    SCOPED_TRACE(fallback);
    Options options;
    options.mutable_connectivity_settings()->set_enable_tls_fallback(fallback);
    SetUpRoot(options);
    root_->ConnectMediaSession(sdk::MeetingId());
    MediaSessionAddRpc* add = DeliverOffer(connection());
    ASSERT_NE(add, nullptr);
    AnswerAdd(add, "ms-1");
    ASSERT_EQ(connection()->connect_state(), ConnectState::kConnected);
    connection()->SignalConnectTimeout(connection());
    if (fallback) {
      ASSERT_EQ(client_->updates.size(), 1u);
      const auto& request = static_cast<ModifyRpc*>(client_->updates[0].get())->request();
      EXPECT_EQ(request.resource(0).session_id(), "ms-1");
      EXPECT_TRUE(request.resource(0).enable_tls_transport());
      EXPECT_EQ(connection()->connect_state(), ConnectState::kConnected) << "waits for the answer";
      AnswerLastModify(nullptr, KvozRpcResult::kMaxRetriesReached);
    } else {
      EXPECT_TRUE(client_->updates.empty());
    }
    EXPECT_EQ(connection()->state_changes().back(), std::make_pair(ConnectState::kFailed, sdk::NETWORK));
  }
}

}  // namespace
}  // namespace stennic
