#pragma once

// The fixture and fakes the CloudSessionSetup tests share: a fake connection,
// a recording session client and analytics logger, a delegate that records
// what it is asked, and helpers to connect and answer the calls.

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

#include "communication/stennic/api/device_statistics.h"
#include "communication/stennic/collections/collection_helper.h"
#include "communication/stennic/collections/kvoz_collection.h"
#include "communication/stennic/collections/update.h"
#include "communication/stennic/kvoz/kvoz_rpc_executor.h"
#include "communication/stennic/newapi/connection/fake_media_connection.h"
#include "communication/stennic/newapi/session_client/testing/recording_session_client.h"
#include "communication/stennic/push/push_processor.h"
#include "platform/dispatch/Clock.h"
#include "communication/stennic/testing/recording_analytics_logger.h"
#include "platform/rtc/testing/ManualTaskQueue.h"
#include "protos/wire/chat/frontend/tolvanes/push_batch.pb.h"

namespace stennic {
// Not anonymous: the fixture must be one class in all the test files.

namespace tolvanes = ::chat::frontend::tolvanes;
namespace sdk = ::com::zintra::wolk::mediaengines::sdk;
using Options = sdk::VideoCallOptions;
using ::testing::ElementsAre;
using ::testing::Pair;
using StateChange = std::pair<ConnectState, MediaStateChangeReason>;

constexpr StateChange kFailed{ConnectState::kFailed, sdk::NETWORK};

// Audio, video and SCTP contents, bundled, as the connection offers them.
inline std::unique_ptr<cricket::SessionDescription> CloudSetupTestOffer(bool bundled = true) {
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

inline tolvanes::MediaIceCandidate CloudSetupTestCandidate(const char* ip) {
  tolvanes::MediaIceCandidate candidate;
  candidate.set_ip(ip);
  candidate.set_port(3478);
  candidate.set_type(tolvanes::MediaIceCandidate::HOST);
  candidate.set_component(tolvanes::MediaIceCandidate::RTP);
  candidate.set_protocol(tolvanes::MediaIceCandidate::UDP);
  return candidate;
}

class CloudSetupTestExecutor : public KvozRpcExecutor {
 public:
  std::vector<std::unique_ptr<KvozRpcInterface>> rpcs;
  void Execute(std::unique_ptr<KvozRpcInterface> rpc) override { rpcs.push_back(std::move(rpc)); }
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
  RecordingSessionClient client_;
  CloudSetupTestDelegate delegate_;
  CloudSetupTestNetwork network_;
  RecordingAnalyticsLogger analytics_;
  std::unique_ptr<PushProcessor> push_;
  std::unique_ptr<CloudSessionSetup> setup_;
  int pushes_ = 0;
};

}  // namespace stennic
