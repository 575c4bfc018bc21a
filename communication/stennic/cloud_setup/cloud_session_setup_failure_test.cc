#include "communication/stennic/cloud_setup/cloud_session_setup.h"

#include "communication/stennic/cloud_setup/cloud_session_setup_test_support.h"

// How CloudSessionSetup fails, times out and falls back to TLS.

namespace stennic {
namespace {

TEST_F(CloudSessionSetupTest, EarlyTlsFallbackLogsItsImpression) {
  connection_->answers().use_early_tls_fallback = true;
  Make();
  ASSERT_NE(Connect(), nullptr);
  EXPECT_THAT(analytics_.impressions, ElementsAre(Pair("", kEarlyTlsFallbackImpression)));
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

}  // namespace
}  // namespace stennic
