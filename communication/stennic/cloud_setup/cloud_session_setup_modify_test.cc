#include "communication/stennic/cloud_setup/cloud_session_setup.h"

#include "communication/stennic/cloud_setup/cloud_session_setup_test_support.h"

// The collection, the denoiser and blur modifies, and the bandwidth and
// downlink options of CloudSessionSetup.

namespace stennic {
namespace {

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

// The push of the removal can overtake the first search answer: the
// collection then never holds the session, and that ends the connection too.
TEST_F(CloudSessionSetupTest, RemovalPushedBeforeTheFirstSearchAnswerEndsTheConnection) {
  Connected();
  KvozCollection* collection = delegate_.collection.get();
  ASSERT_NE(collection, nullptr);
  auto* add = static_cast<MediaSessionAddRpc*>(client_.creates.back().first.get());
  const tolvanes::MediaSession session = add->response().resource(0);
  Run([&] { collection->ApplyUpdate(UpdateBuilder(2, false).AddRemovedId("ms-1").Release()); });
  EXPECT_EQ(connection_->connect_state(), ConnectState::kConnected);
  Run([&] { collection->ApplyUpdate(UpdateBuilder(1, true).AddModifiedResource(session).Release()); });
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
    RecordingAnalyticsLogger analytics;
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
