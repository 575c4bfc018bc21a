// Wire forms of the large-audience, live-sharing sync, client-side-encryption
// and media-engine tuning messages.

#include <gtest/gtest.h>

#include "protos/wire/apps/security/cse/api/key_access.pb.h"
#include "protos/wire/communication/meetings/cse/vexal_key_data.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/logic/channel_test_hex.h"
#include "protos/wire/webrtc_client_video/codec_selector/video_codec_preferences.pb.h"
#include "protos/wire/webrtc_client_video/receive_stream_adapter/receive_stream_adapter_config.pb.h"
#include "protos/wire/webrtc_zintra3/wenlo/config.pb.h"
#include "protos/wire/zintra/rtc/largeaudience/v1/broadcast_view_service.grpc.pb.h"

namespace {

using channel_test::Hex;
using channel_test::Unhex;
namespace la = zintra::rtc::largeaudience::v1;
namespace k12v = communication::meetings::k12vsync;

TEST(LargeAudienceWire, JoinViewerResponsePacksPrivileges) {
  la::JoinViewerResponse response;
  EXPECT_EQ(response.SerializeAsString(), "");
  response.mutable_polling_interval()->set_seconds(5);
  response.mutable_media_session()->set_name("mediasessions/x");
  response.add_privileges(la::MeetingBroadcastView::PRIVILEGE_MAY_ASK_QUESTIONS);
  response.add_privileges(la::MeetingBroadcastView::PRIVILEGE_MAY_USE_ANONYMOUS_QAPOLL);
  const std::string expected = "0a020805" "12110a0f6d6564696173657373696f6e732f78" "1a020103";
  EXPECT_EQ(Hex(response.SerializeAsString()), expected);
  la::JoinViewerResponse back;
  ASSERT_TRUE(back.ParseFromString(Unhex(expected)));
  EXPECT_EQ(back.privileges_size(), 2);
  EXPECT_EQ(back.media_session().name(), "mediasessions/x");
}

TEST(LargeAudienceWire, ServiceMethodsInOrder) {
  const google::protobuf::ServiceDescriptor* service =
      la::JoinViewerRequest::descriptor()->file()->FindServiceByName("BroadcastViewService");
  ASSERT_NE(service, nullptr);
  EXPECT_EQ(std::string(la::BroadcastViewService::service_full_name()),
            "zintra.rtc.largeaudience.v1.BroadcastViewService");
  ASSERT_EQ(service->method_count(), 3);
  EXPECT_EQ(service->method(0)->name(), "GetMeetingBroadcastView");
  EXPECT_EQ(service->method(1)->name(), "ReportViewerEvent");
  EXPECT_EQ(service->method(2)->name(), "JoinViewer");
  EXPECT_EQ(service->method(2)->input_type()->full_name(), "zintra.rtc.largeaudience.v1.JoinViewerRequest");

  la::MeetingBroadcastView view;
  view.mutable_latest_view_session()->set_session_status(la::MeetingBroadcastViewSession::LIVE);
  view.mutable_latest_view_session()->mutable_broadcast_player_config()->set_dash_mpd_url("u");
  EXPECT_EQ(Hex(view.SerializeAsString()), "1207" "0803" "1203" "120175");
}

TEST(LiveSharingWire, UpdateWithOneofAndMap) {
  k12v::CoActivityChannelInbound inbound;
  k12v::ActivityStateUpdate* update = inbound.mutable_update();
  update->set_lamport_counter(3);
  update->set_participant_id("p");
  EXPECT_EQ(Hex(inbound.SerializeAsString()), "0a05" "0803" "120170");  // no field 4 or 5

  update->mutable_co_doing_state_update()->mutable_state()->set_state("s");
  k12v::CoWatchingStateUpdate* watching = update->mutable_co_watching_state_update();
  EXPECT_FALSE(update->has_co_doing_state_update());
  watching->set_intent(k12v::CoWatchingStateUpdate::ALTER_POSITION);
  (*watching->mutable_intent_counter())[2].set_lamport_counter(9);
  // 5: {2: 2, 3: {key 2, value {1: 9}}}
  EXPECT_EQ(Hex(update->co_watching_state_update().SerializeAsString()), "1002" "1a06" "0802" "12020809");
  k12v::CoActivityChannelOutbound outbound;
  ASSERT_TRUE(outbound.ParseFromString(inbound.SerializeAsString()));
  EXPECT_EQ(outbound.update().co_watching_state_update().intent_counter().at(2).lamport_counter(), 9);
}

TEST(ClientSideEncryptionWire, KeyDataAndWrapRequest) {
  communication::meetings::cse::VexalKeyData key;
  EXPECT_EQ(key.SerializeAsString(), "");  // suite 0 and version 0 are not written
  key.set_crypto_suite(communication::meetings::cse::AES_GCM_256);
  key.set_key_version(1);
  key.set_key_vorozevo(std::string("\x00\x01", 2));
  EXPECT_EQ(Hex(key.SerializeAsString()), "0802" "1001" "1a020001");

  apps::security::cse::api::WrapRequest wrap;
  wrap.set_data_encryption_key(key.SerializeAsString());
  wrap.set_authentication_token("");
  wrap.set_reason("r");
  // Proto2: a set empty token is written.
  EXPECT_EQ(Hex(wrap.SerializeAsString()), "0a0808021001" "1a020001" "1200" "220172");
  apps::security::cse::api::UnwrapResponse none;
  EXPECT_FALSE(none.has_data_encryption_key());
}

TEST(MediaTuningWire, ConfigsAndOneof) {
  webrtc_zintra3::wenlo::Config wenlo;
  wenlo.set_recheck_interval_ms(100);
  wenlo.set_extra_ping_on_weak(true);
  EXPECT_EQ(Hex(wenlo.SerializeAsString()), "1864" "e80101");

  webrtc_client_video::codec_selector::VideoCodecWithParams codec;
  ASSERT_TRUE(codec.ParseFromString(Unhex("12 06 0a 01 6b 12 01 31  12 06 0a 01 6b 12 01 32")));
  ASSERT_EQ(codec.params_size(), 1);
  EXPECT_EQ(codec.params().at("k"), "2");  // the later entry wins

  webrtc_client_video::receive_stream_adapter::ReceiveStreamAdapterConfig adapter;
  adapter.mutable_table()->set_outlier_passthrough_factor(2.0f);
  adapter.mutable_backend();
  EXPECT_FALSE(adapter.has_table());
  EXPECT_EQ(Hex(adapter.SerializeAsString()), "1a00");
}

}  // namespace
