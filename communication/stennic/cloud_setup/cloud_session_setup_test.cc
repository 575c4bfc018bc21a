#include "communication/stennic/cloud_setup/cloud_session_setup.h"

#include <absl/strings/escaping.h>
#include <api/candidate.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pc/media_protocol_names.h>
#include <pc/session_description.h>
#include <rtc_base/ssl_fingerprint.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "communication/stennic/api/analytics_logger.h"
#include "communication/stennic/api/device_statistics.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/collections/update.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/session_client/session_client_interface.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/dispatch/Clock.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"

namespace stennic {
namespace {

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
using Options = sdk::VideoCallOptions;
using ::testing::ElementsAre;
using ::testing::Pair;
using StateChange = std::pair<ConnectState, MediaStateChangeReason>;

constexpr StateChange kFailed{ConnectState::kFailed, sdk::NETWORK};

// Audio, video and SCTP contents, bundled, as the connection offers them.
std::unique_ptr<cricket::SessionDescription> CloudSetupTestOffer(bool bundled = true) {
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
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(i * 5 + 3);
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
  if (bundled) description->AddGroup(bundle);
  return description;
}

tolvanes::MediaIceCandidate CloudSetupTestCandidate(const char* ip) {
  tolvanes::MediaIceCandidate candidate;
  candidate.set_ip(ip);
  candidate.set_port(3478);
  candidate.set_type(tolvanes::MediaIceCandidate::HOST);
  candidate.set_component(tolvanes::MediaIceCandidate::RTP);
  candidate.set_protocol(tolvanes::MediaIceCandidate::UDP);
  return candidate;
}

class CloudSetupTestSessionClient : public SessionClientInterface {
 public:
  std::vector<std::pair<std::unique_ptr<KvozRpcInterface>, MeetingId>> creates;
  std::vector<std::unique_ptr<KvozRpcInterface>> updates;
  void CreateMediaSession(std::unique_ptr<KvozRpcInterface> call, const MeetingId& meeting) override {
    creates.emplace_back(std::move(call), meeting);
  }
  void UpdateMediaSession(std::unique_ptr<KvozRpcInterface> call) override { updates.push_back(std::move(call)); }
  void GetMediaSession(std::unique_ptr<KvozRpcInterface>) override {}
};

class CloudSetupTestExecutor : public KvozRpcExecutor {
 public:
  std::vector<std::unique_ptr<KvozRpcInterface>> rpcs;
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }
};

class CloudSetupTestAnalytics : public AnalyticsLogger {
 public:
  std::vector<std::pair<std::string, int32_t>> impressions;
  void LogImpression(const std::string& session_id, int32_t impression) override {
    impressions.emplace_back(session_id, impression);
  }
  void LogImpression(const std::string& session_id, int32_t impression,
                     const chat::logging::ImpressionEntry_ImpressionData&) override {
    impressions.emplace_back(session_id, impression);
  }
  void LogTimingEntry(const chat::logging::TolvaneTimingLogEntry&, const std::string&) override {}
  void BeginSection(const std::string&) override {}
  void EndSection(const std::string&) override {}
};

class CloudSetupTestNetwork : public NetworkStateProvider {
 public:
  int32_t type = 2;
  std::optional<int> reserved() const override { return std::nullopt; }
  int32_t radio_type() const override { return type; }
  bool is_low_data_mode() const override { return false; }
  void reserved_noop() override {}
};

class CloudSetupTestDelegate : public CloudSessionSetupDelegate {
 public:
  std::vector<StateChange> fails;
  LocalVideoSources sources;
  std::optional<ProcessingType> processing_type;
  std::optional<std::pair<int, int>> captions;
  std::vector<std::string> denoiser_applied;
  std::vector<std::string> blur_applied;
  int setup_started = 0;
  std::vector<std::string> viewer_ids;
  MediaConnectionInterface* replacement = nullptr;
  int switches = 0;
  PushProcessor* push = nullptr;
  CloudSetupTestExecutor executor;
  std::vector<std::string> collection_ids;
  std::unique_ptr<KvozCollection> collection;

  void Fail(ConnectState state, MediaStateChangeReason reason) override { fails.emplace_back(state, reason); }
  const LocalVideoSources& local_video_sources() const override { return sources; }
  std::optional<ProcessingType> AddRequestProcessingType() override { return processing_type; }
  const std::optional<std::pair<int, int>>& caption_languages() const override { return captions; }
  void ApplyCloudDenoiserState(const MediaSession& resource) override {
    denoiser_applied.push_back(resource.session_id());
  }
  void ApplyCloudBlurState(const MediaSession& resource) override { blur_applied.push_back(resource.session_id()); }
  void EmitMediaSessionSetupStarted() override { ++setup_started; }
  void EmitViewerTolvaneIdAvailable(const std::string& id) override { viewer_ids.push_back(id); }
  std::unique_ptr<KvozCollection> CreateCollection(std::string id) override {
    collection_ids.push_back(id);
    return CreateKvozCollection(nullptr, std::make_unique<MediaSessionCollectionHelper>(std::move(id)), &executor, push,
                                webrtc::TimeDelta::Seconds(10), "CloudSession_collection", false,
                                webrtc::TimeDelta::Zero());
  }
  void SetMediaSessionCollection(std::unique_ptr<KvozCollection> made) override { collection = std::move(made); }
  MediaConnectionInterface* new_media_connection() const override { return replacement; }
  void CompleteMediaConnectionSwitch() override { ++switches; }
  PushProcessor* push_processor() override { return push; }
};

class CloudSessionSetupTest : public ::testing::Test, public sigslot::has_slots<> {
 protected:
  void TearDown() override {
    Run([&] {
      delegate_.collection.reset();
      setup_.reset();
      push_.reset();
    });
  }

  void Run(const std::function<void()>& fn) {
    queue_.PostTask([fn] { fn(); });
    queue_.runUntilIdle();
  }

  // A fresh connection, and no calls or delegate records.
  void Reset() {
    TearDown();
    connection_ = std::make_unique<FakeMediaConnection>();
    client_.creates.clear();
    client_.updates.clear();
    analytics_.impressions.clear();
    delegate_.fails.clear();
    delegate_.denoiser_applied.clear();
    delegate_.blur_applied.clear();
    delegate_.collection_ids.clear();
    delegate_.captions.reset();
    delegate_.processing_type.reset();
  }

  void Make(const Options& options = {}) {
    Run([&] {
      push_ = std::make_unique<PushProcessor>(options.gzip_compressed_collection_pushes());
      push_->SignalPush.connect(this, &CloudSessionSetupTest::OnPush);
      delegate_.push = push_.get();
      CloudSessionSetup::Dependencies deps;
      deps.connection = connection_.get();
      deps.session_client = &client_;
      deps.delegate = &delegate_;
      deps.network_state = &network_;
      deps.analytics = &analytics_;
      setup_ = std::make_unique<CloudSessionSetup>(options, deps);
    });
  }

  // Connects and delivers the offer; the add call, or null when none went out.
  MediaSessionAddRpc* Connect(const sdk::MeetingId& meeting = {}, bool bundled_offer = true) {
    Run([&] { setup_->ConnectMediaSession(meeting); });
    if (!connection_->initialized()) return nullptr;
    std::unique_ptr<cricket::SessionDescription> offer = CloudSetupTestOffer(bundled_offer);
    Run([&] { connection_->DeliverLocalDescription(*offer); });
    if (client_.creates.empty()) return nullptr;
    return static_cast<MediaSessionAddRpc*>(client_.creates.back().first.get());
  }

  // The server's answer to |local|: its content with SCTP, a candidate, the
  // push channel and a configuration for every prenegotiated label.
  static tolvanes::MediaSession ServerSession(const tolvanes::MediaSession& local) {
    tolvanes::MediaSession server;
    server.set_session_id("ms-1");
    server.set_type(tolvanes::MediaSession::TYPE_CLOUD);
    tolvanes::MediaContent* content = server.add_server_content();
    *content = local.client_content(0);
    content->set_sctp_protocol("webrtc-datachannel");
    *content->mutable_transport()->add_candidate() = CloudSetupTestCandidate("192.0.2.7");
    auto* push = server.add_push_channel();
    push->set_label("collections");
    int id = 0;
    auto add = [&](const std::string& label) {
      auto* channel = server.add_data_channels();
      channel->set_label(label);
      channel->set_ordered(true);
      channel->set_id(id++);
      return channel;
    };
    add("collections");
    for (const auto& offered : local.data_channels()) add(offered.label());
    return server;
  }

  // Answers the add call with ServerSession, changed by |change|.
  void AnswerAdd(const std::function<void(tolvanes::MediaSessionAddResponse&)>& change = nullptr,
                 KvozRpcResult result = KvozRpcResult::kSuccess) {
    auto* rpc = static_cast<MediaSessionAddRpc*>(client_.creates.back().first.get());
    *rpc->mutable_response()->add_resource() = ServerSession(rpc->request().resource(0));
    if (change) change(*rpc->mutable_response());
    Run([&] { rpc->SignalComplete(rpc, result, chat::frontend::OK); });
  }

  // Answers the newest modify call.
  void AnswerModify(const std::function<void(tolvanes::MediaSessionModifyResponse&)>& fill,
                    KvozRpcResult result = KvozRpcResult::kSuccess) {
    auto* rpc = static_cast<MediaSessionModifyRpc*>(client_.updates.back().get());
    if (fill) fill(*rpc->mutable_response());
    Run([&] { rpc->SignalComplete(rpc, result, chat::frontend::OK); });
  }

  void Connected(const Options& options = {}) {
    Make(options);
    ASSERT_NE(Connect(), nullptr);
    AnswerAdd();
    ASSERT_EQ(connection_->connect_state(), ConnectState::kConnected);
  }

  void OnPush(const tolvanes::PushNotification&) { ++pushes_; }

  platform::dispatch::ScopedManualClock clock_;
  platform::rtc::ManualTaskQueue queue_{&*clock_};
  std::unique_ptr<FakeMediaConnection> connection_ = std::make_unique<FakeMediaConnection>();
  CloudSetupTestSessionClient client_;
  CloudSetupTestDelegate delegate_;
  CloudSetupTestNetwork network_;
  CloudSetupTestAnalytics analytics_;
  std::unique_ptr<PushProcessor> push_;
  std::unique_ptr<CloudSessionSetup> setup_;
  int pushes_ = 0;
};

std::vector<std::string> Labels(const tolvanes::MediaSession& session) {
  std::vector<std::string> labels;
  for (const auto& channel : session.data_channels()) labels.push_back(channel.label());
  return labels;
}

TEST_F(CloudSessionSetupTest, AddRequestFieldsFollowTheOptions) {
  struct Case {
    const char* name;
    std::function<void(Options&)> options;
    std::function<void(CloudSetupTestDelegate&, FakeMediaConnection&)> setup;
    std::function<void(const MediaSessionAddRpc&, const tolvanes::MediaSession&)> check;
  };
  const Case cases[] = {
      {"defaults", nullptr, nullptr,
       [](const MediaSessionAddRpc& rpc, const tolvanes::MediaSession& s) {
         EXPECT_EQ(rpc.path(), "media_sessions/add?alt=proto");
         EXPECT_TRUE(rpc.request_headers().empty()) << "no VoskId, no header";
         EXPECT_EQ(s.type(), tolvanes::MediaSession::TYPE_CLOUD);
         EXPECT_EQ(s.media_api_variant(), tolvanes::MEDIA_API_VARIANT_NO_REDUNDANT_FIELDS);
         ASSERT_EQ(s.client_content_size(), 1);
         EXPECT_EQ(s.client_content(0).sctp_protocol(), "webrtc-datachannel");
         EXPECT_FALSE(s.client_content(0).has_dtls_crypto_suite());
         ASSERT_EQ(s.push_channel_size(), 1);
         EXPECT_EQ(s.push_channel(0).label(), "collections");
         EXPECT_EQ(s.push_channel(0).compression(), tolvanes::COMPRESSION_NONE);
         EXPECT_THAT(Labels(s), ElementsAre("dcrpc", "reactions", "k12v-sync", "extra"));
         EXPECT_EQ(s.downlink_video_pause_config().experiment_group(),
                   tolvanes::MediaSession::DownlinkVideoPauseConfig::CODENAME_TOVENHAL);
         EXPECT_TRUE(s.downlink_video_pause_config().has_video_pause_codename_tovenhal_config());
         EXPECT_FALSE(s.has_enable_tls_transport());
         EXPECT_FALSE(s.has_caption_config());
         EXPECT_FALSE(s.has_audio_processor_config());
         EXPECT_FALSE(s.has_speaker_switching_level());
         EXPECT_FALSE(s.has_virtual_video_ssrc_count());
         EXPECT_FALSE(s.has_ice_config_preference());
         EXPECT_FALSE(s.has_ice_config_preferences());
         EXPECT_FALSE(s.has_downlink_stream_adapter_config());
         EXPECT_FALSE(s.client_sends_half_resolutions_in_large_conferences());
         EXPECT_FALSE(s.end_to_end_encrypted());
       }},
      {"gzip pushes", [](Options& o) { o.set_gzip_compressed_collection_pushes(true); }, nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.push_channel(0).compression(), tolvanes::COMPRESSION_GZIP);
       }},
      {"caption languages", nullptr,
       [](CloudSetupTestDelegate& d, FakeMediaConnection&) {
         d.captions = {{3, 9}};
       },
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.caption_config().display_language(), 3);
         EXPECT_EQ(s.caption_config().spoken_language(), 9);
       }},
      {"denoiser processing type", nullptr,
       [](CloudSetupTestDelegate& d, FakeMediaConnection&) {
         d.processing_type = tolvanes::MediaSession::AudioProcessorConfig::DENOISER_MODE;
       },
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.audio_processor_config().processing_type(),
                   tolvanes::MediaSession::AudioProcessorConfig::DENOISER_MODE);
       }},
      {"viewer mode: no denoiser, virtual video ssrcs, logs and viewer channels",
       [](Options& o) { o.mutable_viewer_config()->set_enable_viewer_mode(true); },
       [](CloudSetupTestDelegate& d, FakeMediaConnection&) {
         d.processing_type = tolvanes::MediaSession::AudioProcessorConfig::DENOISER_MODE;
       },
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_FALSE(s.has_audio_processor_config());
         EXPECT_EQ(s.virtual_video_ssrc_count(), 6);
         EXPECT_THAT(Labels(s), ElementsAre("dcrpc", "reactions", "k12v-sync", "extra", "logs", "viewer"));
       }},
      {"viewer bots with a virtual ssrc count",
       [](Options& o) {
         o.mutable_viewer_config()->set_enable_viewer_mode_bots(true);
         o.set_virtual_video_ssrc_count(9);
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) { EXPECT_EQ(s.virtual_video_ssrc_count(), 9); }},
      {"force TLS does not ask the connection",
       [](Options& o) { o.mutable_connectivity_settings()->set_force_tls(true); },
       [](CloudSetupTestDelegate&, FakeMediaConnection& c) { c.answers().use_early_tls_fallback = true; },
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) { EXPECT_TRUE(s.enable_tls_transport()); }},
      {"early TLS fallback", nullptr,
       [](CloudSetupTestDelegate&, FakeMediaConnection& c) { c.answers().use_early_tls_fallback = true; },
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) { EXPECT_TRUE(s.enable_tls_transport()); }},
      {"GCM crypto suite", [](Options& o) { o.set_srtp_crypto_suite(Options::AEAD_AES_256_GCM); }, nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.client_content(0).dtls_crypto_suite(), tolvanes::MediaContent::AEAD_AES_256_GCM);
       }},
      {"server-side speaker switching",
       [](Options& o) {
         o.set_use_virtual_audio_ssrcs(true);
         o.set_enable_server_side_speaker_switching(true);
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_TRUE(s.enable_virtual_audio_ssrcs());
         EXPECT_EQ(s.speaker_switching_level(), tolvanes::MediaSession::SPEAKER_SWITCHING_LOUDEST);
       }},
      {"ICE preference option wins over p2p",
       [](Options& o) {
         o.mutable_connectivity_settings()->set_ice_config_preference("pref");
         o.mutable_p2p_config();
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.ice_config_preference(), "pref");
         EXPECT_FALSE(s.has_ice_config_preferences());
         EXPECT_EQ(Labels(s).back(), "vosk-p2p-signaling");
       }},
      {"p2p asks for TURN", [](Options& o) { o.mutable_p2p_config(); }, nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.ice_config_preferences().ice_preference(),
                   tolvanes::MediaSession::IceConfigPreferences::TURN_ICE_PREFERENCE);
       }},
      {"half resolutions without up-stream requests",
       [](Options& o) {
         o.mutable_send_resolution_configuration()->set_threshold(2);
         o.mutable_send_resolution_configuration()->add_mappings();
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_TRUE(s.client_sends_half_resolutions_in_large_conferences());
       }},
      {"up-stream requests: no half resolutions",
       [](Options& o) {
         o.mutable_send_resolution_configuration()->set_threshold(2);
         o.mutable_send_resolution_configuration()->add_mappings();
         o.set_supports_up_stream_request(true);
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_TRUE(s.supports_up_stream_request());
         EXPECT_FALSE(s.client_sends_half_resolutions_in_large_conferences());
       }},
      {"router shards, silence as mute, end-to-end encryption",
       [](Options& o) {
         o.set_media_router_shard("shard-a");
         auto* extension = o.add_media_router_extension_shards();
         extension->set_extension_name("ext");
         extension->set_shard("shard-b");
         o.set_treat_audio_silence_as_mute(true);
         o.set_end_to_end_encrypted(true);
       },
       nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.media_router_shard(), "shard-a");
         ASSERT_EQ(s.media_router_extension_shards_size(), 1);
         EXPECT_EQ(s.media_router_extension_shards(0).extension_name(), "ext");
         EXPECT_EQ(s.media_router_extension_shards(0).shard(), "shard-b");
         EXPECT_TRUE(s.treat_audio_silence_as_mute());
         EXPECT_TRUE(s.end_to_end_encrypted());
       }},
      {"downstream bandwidth reaches the content",
       [](Options& o) { o.mutable_down_stream_media_bandwidth()->set_max_down_stream_bandwidth_kbps(800); }, nullptr,
       [](const MediaSessionAddRpc&, const tolvanes::MediaSession& s) {
         EXPECT_EQ(s.client_content(0).media_bandwidth().max_down_stream_bandwidth_kbps(), 800);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    connection_->SetAdditionalDataChannels({"extra"});
    Options options;
    if (c.options) c.options(options);
    if (c.setup) c.setup(delegate_, *connection_);
    Make(options);
    MediaSessionAddRpc* rpc = Connect();
    ASSERT_NE(rpc, nullptr);
    ASSERT_EQ(rpc->request().resource_size(), 1);
    c.check(*rpc, rpc->request().resource(0));
  }
}

TEST_F(CloudSessionSetupTest, MeetingIdentifierHeaderIsTheWebSafeVoskIdWithPadding) {
  Make();
  sdk::MeetingId meeting;
  meeting.mutable_vosk_id()->set_type(zintra::rtc::meetings::v1::MEETING_CODE_OR_ALIAS);
  meeting.mutable_vosk_id()->set_value("abc-defg-hij?>>");  // bytes that base64 turns into '+' and '/'
  MediaSessionAddRpc* rpc = Connect(meeting);
  ASSERT_NE(rpc, nullptr);
  auto it = rpc->request_headers().find("X-Qalv-Meeting-Identifier");
  ASSERT_NE(it, rpc->request_headers().end());
  EXPECT_EQ(it->second.size() % 4, 0u);
  EXPECT_EQ(it->second.find_first_of("+/"), std::string::npos);
  std::string decoded;
  ASSERT_TRUE(absl::WebSafeBase64Unescape(it->second, &decoded));
  EXPECT_EQ(decoded, meeting.vosk_id().SerializeAsString());
  EXPECT_TRUE(client_.creates.back().second.has_vosk_id()) << "the meeting goes to the session client too";
}

TEST_F(CloudSessionSetupTest, EarlyTlsFallbackLogsItsImpression) {
  connection_->answers().use_early_tls_fallback = true;
  Make();
  ASSERT_NE(Connect(), nullptr);
  EXPECT_THAT(analytics_.impressions, ElementsAre(Pair("", kEarlyTlsFallbackImpression)));
}

TEST_F(CloudSessionSetupTest, ChannelSetUpPreparesTheConnection) {
  network_.type = 7;
  Options options;
  options.mutable_saver_mode_config()->set_saver_mode_enabled_by_system(true);
  Make(options);
  Run([&] { setup_->ConnectMediaSession({}); });
  EXPECT_TRUE(connection_->initialized());
  EXPECT_EQ(connection_->network_type(), 7);
  EXPECT_TRUE(connection_->cellular());
  EXPECT_EQ(connection_->offers_created(), 1);
  EXPECT_THAT(connection_->state_changes(), ElementsAre(Pair(ConnectState::kSetupRunning, sdk::USER_REQUEST)));
  EXPECT_EQ(delegate_.setup_started, 1);
  // The push channel has no configuration before the answer: asking for it
  // now would hand the push processor nothing.
  EXPECT_TRUE(connection_->requested_data_channels().empty());

  // A second request is ignored.
  Run([&] { setup_->ConnectMediaSession({}); });
  EXPECT_EQ(connection_->offers_created(), 1);
  EXPECT_EQ(delegate_.setup_started, 1);
}

TEST_F(CloudSessionSetupTest, CellularFlagOnlyWhenTheSystemSaverModeAsks) {
  network_.type = 8;
  Make();
  Run([&] { setup_->ConnectMediaSession({}); });
  EXPECT_FALSE(connection_->cellular());
}

TEST_F(CloudSessionSetupTest, AnswerIsApplied) {
  Make();
  ASSERT_NE(Connect(), nullptr);
  AnswerAdd([](tolvanes::MediaSessionAddResponse& r) {
    tolvanes::MediaSession* s = r.mutable_resource(0);
    s->mutable_data_channels(1)->set_max_retransmits(0);  // dcrpc
    s->mutable_data_channels(1)->add_compression(tolvanes::COMPRESSION_GZIP);
    s->mutable_data_channels(2)->set_max_packet_lifetime(150);  // reactions
    s->mutable_data_channels(3)->add_compression(tolvanes::COMPRESSION_NONE);
    s->mutable_data_channels(3)->add_compression(tolvanes::COMPRESSION_GZIP);
    s->set_enable_virtual_audio_ssrcs(true);
    s->add_virtual_audio_ssrc(11);
    s->add_virtual_audio_ssrc(12);
    auto* video = s->add_virtual_video_ssrc_configs();
    video->set_primary_ssrc(21);
    video->set_rtx_ssrc(22);
    s->set_speaker_switching_level(tolvanes::MediaSession::SPEAKER_SWITCHING_LOUDEST);
    s->set_loudest_speaker_csrc(99);
    auto* server = s->mutable_ice_server_config()->add_ice_servers();
    server->add_urls("turn:192.0.2.1:3478");
  });

  EXPECT_TRUE(delegate_.fails.empty());
  EXPECT_THAT(connection_->state_changes(), ElementsAre(Pair(ConnectState::kSetupRunning, sdk::USER_REQUEST),
                                                        Pair(ConnectState::kConnected, sdk::USER_REQUEST)));
  EXPECT_EQ(connection_->signaling_connection_id(), "ms-1");
  EXPECT_NE(connection_->remote_description(), nullptr);
  EXPECT_EQ(connection_->remote_candidate_count(), 1u);
  EXPECT_EQ(connection_->ice_servers().size(), 1u);
  EXPECT_THAT(connection_->virtual_audio_ssrcs(), ElementsAre(11u, 12u));
  EXPECT_THAT(connection_->virtual_video_ssrcs(), ElementsAre(Pair(21u, 22u)));
  EXPECT_EQ(connection_->loudest_speaker_csrc(), 99u);

  const DataChannelConfigMap& configs = connection_->data_channel_configs();
  ASSERT_EQ(configs.size(), 4u);
  const DataChannelConfig& dcrpc = configs.at("dcrpc");
  EXPECT_EQ(dcrpc.id, 1);
  EXPECT_TRUE(dcrpc.ordered);
  EXPECT_TRUE(dcrpc.negotiated);
  EXPECT_EQ(dcrpc.maxRetransmits, 0);
  EXPECT_FALSE(dcrpc.maxRetransmitTime.has_value());
  EXPECT_TRUE(dcrpc.compressed);
  EXPECT_EQ(configs.at("reactions").maxRetransmitTime, 150);
  EXPECT_FALSE(configs.at("reactions").maxRetransmits.has_value());
  const DataChannelConfig& k12v = configs.at("k12v-sync");
  EXPECT_FALSE(k12v.maxRetransmitTime.has_value() || k12v.maxRetransmits.has_value()) << "reliable";
  EXPECT_FALSE(k12v.compressed) << "gzip is not the first choice";

  // "collections" opened with its configuration and feeds the push processor.
  EXPECT_THAT(connection_->requested_data_channels(), ElementsAre("collections"));
  FakeDataChannel* collections = connection_->data_channel("collections");
  ASSERT_NE(collections, nullptr);
  tolvanes::TolvaneClientBatchNotification batch;
  batch.add_notification()->mutable_push_notification()->mutable_media_sessions_push();
  Run([&] { collections->Receive(rtc::CopyOnWriteBuffer(batch.SerializeAsString())); });
  EXPECT_EQ(pushes_, 1);

  EXPECT_THAT(delegate_.denoiser_applied, ElementsAre("ms-1"));
  EXPECT_THAT(delegate_.blur_applied, ElementsAre("ms-1"));
  EXPECT_THAT(delegate_.collection_ids, ElementsAre("ms-1"));
  ASSERT_NE(delegate_.collection, nullptr);
  EXPECT_TRUE(delegate_.collection->started());
  EXPECT_EQ(delegate_.executor.rpcs.size(), 1u) << "the started collection syncs";
  EXPECT_TRUE(delegate_.viewer_ids.empty());
  EXPECT_EQ(delegate_.switches, 0);
}

TEST_F(CloudSessionSetupTest, UnparsableCandidatesOnlyLog) {
  Make();
  ASSERT_NE(Connect(), nullptr);
  AnswerAdd([](tolvanes::MediaSessionAddResponse& r) {
    r.mutable_resource(0)->mutable_server_content(0)->mutable_transport()->mutable_candidate(0)->set_ip("not-an-ip");
  });
  EXPECT_TRUE(delegate_.fails.empty());
  EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected);
  EXPECT_EQ(connection_->remote_candidate_count(), 0u);
}

TEST_F(CloudSessionSetupTest, ViewerReadsTheDebugIdAndMakesNoCollection) {
  Options options;
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  Make(options);
  MediaSessionAddRpc* rpc = Connect();
  ASSERT_NE(rpc, nullptr);
  rpc->SetResponseHeader("x-qalv-meeting-debugid", "debug-7");
  AnswerAdd();
  EXPECT_THAT(delegate_.viewer_ids, ElementsAre("debug-7"));
  EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected);
  EXPECT_TRUE(delegate_.collection_ids.empty());
  EXPECT_EQ(delegate_.collection, nullptr);
}

TEST_F(CloudSessionSetupTest, ReplacementTakesOverOnceItsAnswerIsApplied) {
  delegate_.replacement = connection_.get();
  Make();
  ASSERT_NE(Connect(), nullptr);
  EXPECT_EQ(delegate_.switches, 0);
  AnswerAdd();
  EXPECT_EQ(delegate_.switches, 1);
  EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected);
}

TEST_F(CloudSessionSetupTest, SetUpFailuresEndTheSetUp) {
  using Response = tolvanes::MediaSessionAddResponse;
  struct Case {
    const char* name;
    std::function<void(FakeMediaConnection::Answers&)> answers;
    bool bundled_offer;
    // Null: no add goes out.
    std::function<void(Response&)> answer;
    KvozRpcResult result;
    StateChange fail;
  };
  auto keep = [](Response&) {};
  const Case cases[] = {
      {"channels cannot be set up", [](auto& a) { a.initialize = false; }, true, nullptr, KvozRpcResult::kSuccess,
       kFailed},
      {"local description refused", [](auto& a) { a.set_local_description = false; }, true, nullptr,
       KvozRpcResult::kSuccess, kFailed},
      {"local description not convertible", nullptr, false, nullptr, KvozRpcResult::kSuccess, kFailed},
      {"add failed", nullptr, true, keep, KvozRpcResult::kRpcFailed, kFailed},
      {"viewer without permission",
       nullptr,
       true,
       keep,
       KvozRpcResult::kViewerPermissionDenied,
       {ConnectState::kFailed, sdk::VIEWER_PERMISSION_DENIED}},
      {"no resource", nullptr, true, [](Response& r) { r.clear_resource(); }, KvozRpcResult::kSuccess, kFailed},
      {"two resources", nullptr, true, [](Response& r) { *r.add_resource() = r.resource(0); }, KvozRpcResult::kSuccess,
       kFailed},
      {"empty session id", nullptr, true, [](Response& r) { r.mutable_resource(0)->clear_session_id(); },
       KvozRpcResult::kSuccess, kFailed},
      {"not a cloud session", nullptr, true,
       [](Response& r) { r.mutable_resource(0)->set_type(tolvanes::MediaSession::TYPE_P2P); }, KvozRpcResult::kSuccess,
       kFailed},
      {"TLS renegotiation refused", [](auto& a) { a.renegotiate_ice_with_tls = false; }, true,
       [](Response& r) { r.mutable_resource(0)->set_enable_tls_transport(true); }, KvozRpcResult::kSuccess, kFailed},
      {"remote description refused", [](auto& a) { a.set_remote_description = false; }, true, keep,
       KvozRpcResult::kSuccess, kFailed},
      {"no server content", nullptr, true, [](Response& r) { r.mutable_resource(0)->clear_server_content(); },
       KvozRpcResult::kSuccess, kFailed},
      {"no push channel", nullptr, true, [](Response& r) { r.mutable_resource(0)->clear_push_channel(); },
       KvozRpcResult::kSuccess, kFailed},
      {"no sctp protocol", nullptr, true,
       [](Response& r) { r.mutable_resource(0)->mutable_server_content(0)->clear_sctp_protocol(); },
       KvozRpcResult::kSuccess, kFailed},
      {"no configuration for the push channel", nullptr, true,
       [](Response& r) { r.mutable_resource(0)->mutable_data_channels()->DeleteSubrange(0, 1); },
       KvozRpcResult::kSuccess, kFailed},
      {"virtual audio ssrcs refused", [](auto& a) { a.register_virtual_ssrcs = false; }, true,
       [](Response& r) {
         r.mutable_resource(0)->set_enable_virtual_audio_ssrcs(true);
         r.mutable_resource(0)->add_virtual_audio_ssrc(5);
       },
       KvozRpcResult::kSuccess, kFailed},
      {"virtual video ssrcs refused", [](auto& a) { a.register_virtual_ssrcs = false; }, true,
       [](Response& r) { r.mutable_resource(0)->add_virtual_video_ssrc_configs()->set_primary_ssrc(5); },
       KvozRpcResult::kSuccess, kFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    if (c.answers) c.answers(connection_->answers());
    Make();
    MediaSessionAddRpc* rpc = Connect({}, c.bundled_offer);
    if (c.answer) {
      ASSERT_NE(rpc, nullptr);
      AnswerAdd(c.answer, c.result);
    } else {
      EXPECT_EQ(rpc, nullptr);
    }
    EXPECT_THAT(delegate_.fails, ElementsAre(c.fail));
    EXPECT_NE(connection_->connect_state(), ConnectState::kConnected);
    EXPECT_TRUE(delegate_.denoiser_applied.empty());
    EXPECT_TRUE(delegate_.collection_ids.empty());
    EXPECT_EQ(connection_->data_channel("collections"), nullptr) << "the push processor got no channel";
  }
}

TEST_F(CloudSessionSetupTest, CollectionFollowsTheServerCopy) {
  Connected();
  KvozCollection* collection = delegate_.collection.get();
  ASSERT_NE(collection, nullptr);
  auto* add = static_cast<MediaSessionAddRpc*>(client_.creates.back().first.get());
  tolvanes::MediaSession session = add->response().resource(0);
  Run([&] { collection->ApplyUpdate(UpdateBuilder(1, true).AddModifiedResource(session).Release()); });
  const cricket::SessionDescription* before = connection_->remote_description();

  session.mutable_server_content(0)->mutable_codec(0)->set_name("OPUS");
  Run([&] { collection->ApplyUpdate(UpdateBuilder(2, false).AddModifiedResource(session).Release()); });
  EXPECT_NE(connection_->remote_description(), before) << "the updated description was applied";

  // Another session's removal is not ours; ours ends the connection.
  tolvanes::MediaSession other = session;
  other.set_session_id("ms-other");
  Run([&] { collection->ApplyUpdate(UpdateBuilder(3, false).AddModifiedResource(other).Release()); });
  Run([&] { collection->ApplyUpdate(UpdateBuilder(4, false).AddRemovedId("ms-other").Release()); });
  EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected);
  Run([&] { collection->ApplyUpdate(UpdateBuilder(5, false).AddRemovedId("ms-1").Release()); });
  EXPECT_EQ(connection_->state_changes().back(), StateChange(ConnectState::kRemoteTerminated, sdk::REJECTED));
}

TEST_F(CloudSessionSetupTest, DenoiserAndBlurModifies) {
  Connected();
  delegate_.denoiser_applied.clear();
  delegate_.blur_applied.clear();
  struct Case {
    const char* name;
    std::function<void(CloudSessionSetup&)> send;
    std::function<void(const tolvanes::MediaSession&)> check;
    KvozRpcResult result;
    bool with_resource;
    int denoiser_applied;
    int blur_applied;
  };
  const Case cases[] = {
      {"denoiser on", [](CloudSessionSetup& s) { s.SendCloudDenoiserModify(true); },
       [](const tolvanes::MediaSession& r) {
         EXPECT_EQ(r.audio_processor_config().processing_type(),
                   tolvanes::MediaSession::AudioProcessorConfig::DENOISER_MODE);
       },
       KvozRpcResult::kSuccess, true, 1, 0},
      {"denoiser off, answer without resource", [](CloudSessionSetup& s) { s.SendCloudDenoiserModify(false); },
       [](const tolvanes::MediaSession& r) {
         EXPECT_EQ(r.audio_processor_config().processing_type(),
                   tolvanes::MediaSession::AudioProcessorConfig::PASSIVE_MODE);
       },
       KvozRpcResult::kSuccess, false, 0, 0},
      {"blur", [](CloudSessionSetup& s) { s.SendCloudBlurModify(12); },
       [](const tolvanes::MediaSession& r) {
         EXPECT_EQ(r.video_processor_config().video_effects().background_blur_radius(), 12u);
         EXPECT_FALSE(r.has_audio_processor_config());
       },
       KvozRpcResult::kSuccess, true, 0, 1},
      {"blur failed", [](CloudSessionSetup& s) { s.SendCloudBlurModify(0); }, nullptr, KvozRpcResult::kRpcFailed, true,
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    delegate_.denoiser_applied.clear();
    delegate_.blur_applied.clear();
    const size_t sent = client_.updates.size();
    Run([&] { c.send(*setup_); });
    ASSERT_EQ(client_.updates.size(), sent + 1);
    auto* rpc = static_cast<MediaSessionModifyRpc*>(client_.updates.back().get());
    EXPECT_EQ(rpc->path(), "media_sessions/modify?alt=proto");
    ASSERT_EQ(rpc->request().resource_size(), 1);
    EXPECT_EQ(rpc->request().resource(0).session_id(), "ms-1");
    if (c.check) c.check(rpc->request().resource(0));
    AnswerModify(
        [&](tolvanes::MediaSessionModifyResponse& r) {
          if (c.with_resource) r.add_resource()->set_session_id("ms-1");
        },
        c.result);
    EXPECT_EQ(static_cast<int>(delegate_.denoiser_applied.size()), c.denoiser_applied);
    EXPECT_EQ(static_cast<int>(delegate_.blur_applied.size()), c.blur_applied);
  }
}

TEST_F(CloudSessionSetupTest, ViewerSendsNoDenoiserOrBlurModify) {
  Options options;
  options.mutable_viewer_config()->set_enable_viewer_mode(true);
  Connected(options);
  Run([&] {
    setup_->SendCloudDenoiserModify(true);
    setup_->SendCloudBlurModify(5);
  });
  EXPECT_TRUE(client_.updates.empty());
}

// The connection did not come up in time: TLS, or the end.
TEST_F(CloudSessionSetupTest, ConnectTimeoutOutcomes) {
  struct Case {
    const char* name;
    bool fallback_enabled;
    bool viewer;
    bool already_tls;
    bool sends_tls_modify;
  };
  const Case cases[] = {
      {"fallback sends the TLS modify", true, false, false, true},
      {"fallback off", false, false, false, false},
      {"viewer never falls back", true, true, false, false},
      {"TLS already failed", true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    Options options;
    options.mutable_connectivity_settings()->set_enable_tls_fallback(c.fallback_enabled);
    if (c.viewer) options.mutable_viewer_config()->set_enable_viewer_mode(true);
    Connected(options);
    connection_->set_uses_tls(c.already_tls);
    Run([&] { connection_->SignalConnectTimeout(connection_.get()); });
    if (c.sends_tls_modify) {
      ASSERT_EQ(client_.updates.size(), 1u);
      auto* rpc = static_cast<MediaSessionModifyRpc*>(client_.updates.back().get());
      EXPECT_EQ(rpc->request().resource(0).session_id(), "ms-1");
      EXPECT_TRUE(rpc->request().resource(0).enable_tls_transport());
      EXPECT_THAT(analytics_.impressions, ElementsAre(Pair("ms-1", kTlsFallbackImpression)));
      EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected) << "waits for the answer";
    } else {
      EXPECT_TRUE(client_.updates.empty());
      EXPECT_EQ(connection_->state_changes().back(), kFailed);
    }
    EXPECT_EQ(connection_->tls_failures_recorded(), c.already_tls ? 1 : 0);
    EXPECT_TRUE(delegate_.fails.empty()) << "a time-out ends the connection, not the set-up";
  }
}

TEST_F(CloudSessionSetupTest, TlsModifyAnswer) {
  using Response = tolvanes::MediaSessionModifyResponse;
  auto usable = [](Response& r) {
    tolvanes::MediaSession* s = r.add_resource();
    s->set_session_id("ms-1");
    auto* transport = s->add_server_content()->mutable_transport();
    *transport->add_candidate() = CloudSetupTestCandidate("192.0.2.9");
    *transport->add_candidate() = CloudSetupTestCandidate("192.0.2.10");
    s->mutable_ice_server_config()->add_ice_servers()->add_urls("turns:192.0.2.1:443");
  };
  struct Case {
    const char* name;
    std::function<void(Response&)> answer;
    KvozRpcResult result;
    bool reconnect_answer;
    bool reconnects;
    bool fails;
  };
  const Case cases[] = {
      {"usable answer reconnects with TLS", usable, KvozRpcResult::kSuccess, true, true, false},
      {"failed modify", usable, KvozRpcResult::kMaxRetriesReached, true, false, true},
      {"no resource", [](Response&) {}, KvozRpcResult::kSuccess, true, false, true},
      {"two resources",
       [&](Response& r) {
         usable(r);
         *r.add_resource() = r.resource(0);
       },
       KvozRpcResult::kSuccess, true, false, true},
      {"unparsable candidates",
       [&](Response& r) {
         usable(r);
         auto* transport = r.mutable_resource(0)->mutable_server_content(0)->mutable_transport();
         for (auto& candidate : *transport->mutable_candidate()) candidate.set_ip("bad");
       },
       KvozRpcResult::kSuccess, true, false, true},
      {"reconnect refused", usable, KvozRpcResult::kSuccess, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    connection_->answers().reconnect_with_tls = c.reconnect_answer;
    Options options;
    options.mutable_connectivity_settings()->set_enable_tls_fallback(true);
    Connected(options);
    Run([&] { connection_->SignalConnectTimeout(connection_.get()); });
    ASSERT_EQ(client_.updates.size(), 1u);
    const size_t states_before = connection_->state_changes().size();
    AnswerModify(c.answer, c.result);
    if (c.reconnects) {
      EXPECT_THAT(connection_->tls_reconnects(), ElementsAre(2u));
      EXPECT_EQ(connection_->ice_servers_at_tls_reconnect(), 1u) << "ICE servers are set before the candidates";
    } else {
      EXPECT_TRUE(connection_->tls_reconnects().empty());
    }
    EXPECT_EQ(setup_->uses_tls(), !c.fails);
    if (c.fails) {
      // Nothing else would move the connection on.
      ASSERT_EQ(connection_->state_changes().size(), states_before + 1);
      EXPECT_EQ(connection_->state_changes().back(), kFailed);
    } else {
      EXPECT_EQ(connection_->state_changes().size(), states_before);
    }
  }
}

TEST_F(CloudSessionSetupTest, TimeoutAfterTlsRenegotiationRecordsTheTlsFailure) {
  // The add answer asked for TLS: the connection renegotiated, so a time-out
  // is a failed TLS attempt, not a reason to ask for TLS again.
  Options options;
  options.mutable_connectivity_settings()->set_enable_tls_fallback(true);
  Make(options);
  ASSERT_NE(Connect(), nullptr);
  AnswerAdd([](tolvanes::MediaSessionAddResponse& r) { r.mutable_resource(0)->set_enable_tls_transport(true); });
  EXPECT_EQ(connection_->tls_renegotiations(), 1);
  EXPECT_TRUE(setup_->uses_tls());
  Run([&] { connection_->SignalConnectTimeout(connection_.get()); });
  EXPECT_TRUE(client_.updates.empty());
  EXPECT_EQ(connection_->state_changes().back(), kFailed);
  EXPECT_EQ(connection_->tls_failures_recorded(), 1);
}

TEST(CloudSessionBandwidthTest, SaverModeThenDownstreamOption) {
  struct Case {
    const char* name;
    std::function<void(Options&)> options;
    int network_type;
    std::optional<int64_t> min, max, start;
    std::vector<int32_t> impressions;
  };
  auto saver = [](Options& o, bool enabled, bool by_system) {
    auto* config = o.mutable_saver_mode_config();
    config->set_saver_mode_enabled(enabled);
    config->set_saver_mode_enabled_by_system(by_system);
    config->mutable_video_receive_quality_config()->set_max_bandwidth_kbps(300);
    config->mutable_video_receive_quality_config()->set_min_bandwidth_kbps(100);
    config->mutable_video_receive_quality_config_cellular()->set_max_bandwidth_kbps(200);
    config->mutable_video_receive_quality_config_cellular()->set_start_bandwidth_kbps(150);
  };
  auto downstream = [](Options& o) {
    o.mutable_down_stream_media_bandwidth()->set_max_down_stream_bandwidth_kbps(1000);
    o.mutable_down_stream_media_bandwidth()->set_start_down_stream_bandwidth_kbps(700);
  };
  const Case cases[] = {
      {"nothing", nullptr, 2, {}, {}, {}, {}},
      {"downstream only", downstream, 2, {}, 1000000, 700000, {}},
      {"saver on Wi-Fi",
       [&](Options& o) { saver(o, true, false); },
       2,
       100000,
       300000,
       {},
       {kSaverModeEnabledImpression}},
      {"saver on cellular",
       [&](Options& o) { saver(o, true, false); },
       5,
       {},
       200000,
       150000,
       {kSaverModeEnabledImpression, kSaverModeCellularImpression}},
      {"system saver on Wi-Fi is off, downstream applies",
       [&](Options& o) {
         saver(o, false, true);
         downstream(o);
       },
       2,
       {},
       1000000,
       700000,
       {}},
      {"system saver on cellular", [&](Options& o) { saver(o, false, true); }, 13, {}, 200000, 150000, {}},
      {"saver without a maximum gives way",
       [&](Options& o) {
         saver(o, true, false);
         o.mutable_saver_mode_config()->mutable_video_receive_quality_config()->set_max_bandwidth_kbps(0);
         downstream(o);
       },
       2,
       {},
       1000000,
       700000,
       {kSaverModeEnabledImpression}},
      {"saver above the downstream cap gives way",
       [&](Options& o) {
         saver(o, true, false);
         downstream(o);
         o.mutable_down_stream_media_bandwidth()->set_max_down_stream_bandwidth_kbps(250);
       },
       2,
       {},
       250000,
       700000,
       {kSaverModeEnabledImpression}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options options;
    if (c.options) c.options(options);
    CloudSetupTestAnalytics analytics;
    sdp::Bandwidth bandwidth =
        CloudSessionBandwidth(options, c.network_type, IsCellularNetworkType(c.network_type), &analytics, "ms-1");
    EXPECT_EQ(bandwidth.min_bps, c.min);
    EXPECT_EQ(bandwidth.max_bps, c.max);
    EXPECT_EQ(bandwidth.start_bps, c.start);
    std::vector<int32_t> logged;
    for (const auto& [session, impression] : analytics.impressions) {
      EXPECT_EQ(session, "ms-1");
      logged.push_back(impression);
    }
    EXPECT_EQ(logged, c.impressions);
  }
}

TEST(CloudDownlinkStreamAdapterTest, ValidTablesConvertAndTheFirstViolationDropsTheField) {
  using Table = webrtc_client_video::receive_stream_adapter::TableBasedReceiveStreamAdapterConfig;
  auto cap = [](Table& t, int count, int width, int height) {
    auto* entry = t.add_stream_count_resolution_caps();
    entry->set_stream_count(count);
    entry->mutable_resolution_cap()->set_width_px(width);
    entry->mutable_resolution_cap()->set_height_px(height);
  };
  {
    Options options;
    EXPECT_FALSE(CloudDownlinkStreamAdapterConfig(options).has_value()) << "no option, no field";
    options.mutable_receive_stream_adapter_config();
    auto empty = CloudDownlinkStreamAdapterConfig(options);
    ASSERT_TRUE(empty.has_value());
    EXPECT_EQ(empty->table().stream_count_pixel_count_caps_size(), 0);
  }
  for (bool backend : {false, true}) {
    SCOPED_TRACE(backend ? "backend" : "table");
    Options options;
    Table* table = backend ? options.mutable_receive_stream_adapter_config()->mutable_backend()->mutable_table()
                           : options.mutable_receive_stream_adapter_config()->mutable_table();
    cap(*table, 1, 1920, 1080);
    cap(*table, 4, 65535, 65535);
    table->set_outlier_passthrough_factor(1.5f);
    auto out = CloudDownlinkStreamAdapterConfig(options);
    ASSERT_TRUE(out.has_value());
    ASSERT_EQ(out->table().stream_count_pixel_count_caps_size(), 2);
    EXPECT_EQ(out->table().stream_count_pixel_count_caps(0).pixel_count_cap(), 1920 * 1080);
    EXPECT_EQ(out->table().stream_count_pixel_count_caps(1).stream_count(), 4);
    EXPECT_EQ(out->table().stream_count_pixel_count_caps(1).pixel_count_cap(), int64_t{65535} * 65535)
        << "64-bit product";
    EXPECT_FLOAT_EQ(out->table().outlier_passthrough_factor(), 1.5f);
  }
  struct Bad {
    const char* name;
    std::function<void(Table&)> make;
  };
  const Bad bad[] = {
      {"negative stream count", [&](Table& t) { cap(t, -1, 1, 1); }},
      {"duplicate stream count",
       [&](Table& t) {
         cap(t, 2, 1, 1);
         cap(t, 2, 5, 5);
       }},
      {"negative width", [&](Table& t) { cap(t, 1, -1, 1); }},
      {"negative height", [&](Table& t) { cap(t, 1, 1, -1); }},
      {"outlier factor of 1", [&](Table& t) { t.set_outlier_passthrough_factor(1.0f); }},
  };
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.name);
    Options options;
    b.make(*options.mutable_receive_stream_adapter_config()->mutable_table());
    EXPECT_FALSE(CloudDownlinkStreamAdapterConfig(options).has_value());
  }
}

}  // namespace
}  // namespace stennic
