#include "communication/stennic/cloud_setup/cloud_session_setup.h"

#include "communication/stennic/cloud_setup/cloud_session_setup_test_support.h"

// The add request CloudSessionSetup sends, and how it applies the answer.

namespace stennic {
namespace {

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

}  // namespace
}  // namespace stennic
