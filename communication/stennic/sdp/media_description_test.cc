#include "communication/stennic/sdp/media_description.h"

#include <api/audio_codecs/builtin_audio_decoder_factory.h>
#include <api/audio_codecs/builtin_audio_encoder_factory.h>
#include <api/create_peerconnection_factory.h>
#include <api/jsep.h>
#include <api/task_queue/default_task_queue_factory.h>
#include <api/video_codecs/builtin_video_decoder_factory.h>
#include <api/video_codecs/builtin_video_encoder_factory.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <modules/audio_device/include/test_audio_device.h>
#include <pc/media_protocol_names.h>
#include <rtc_base/ssl_fingerprint.h>
#include <rtc_base/thread.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/rtc/LoopbackPeerProbe.h"

namespace stennic::sdp {
namespace {

using ::testing::ElementsAre;

std::unique_ptr<rtc::SSLFingerprint> MediaDescTestFingerprint() {
  uint8_t digest[32];
  for (int i = 0; i < 32; ++i) digest[i] = static_cast<uint8_t>(i * 7 + 1);
  return std::make_unique<rtc::SSLFingerprint>("sha-256", rtc::ArrayView<const uint8_t>(digest, 32));
}

cricket::TransportInfo MediaDescTestTransport(const std::string& name, bool with_fingerprint) {
  cricket::TransportDescription desc;
  desc.transport_options = {"trickle"};
  desc.ice_ufrag = "ufrag";
  desc.ice_pwd = "password-of-ice";
  desc.connection_role = cricket::CONNECTIONROLE_ACTPASS;
  if (with_fingerprint) desc.identity_fingerprint = MediaDescTestFingerprint();
  return cricket::TransportInfo(name, desc);
}

// Audio (opus), video (VP8 raw, H264) and SCTP contents, bundled.
std::unique_ptr<cricket::SessionDescription> MediaDescTestDescription() {
  auto owned = std::make_unique<cricket::SessionDescription>();
  cricket::SessionDescription& description = *owned;
  auto audio = std::make_unique<cricket::AudioContentDescription>();
  cricket::AudioCodec opus(111, "opus", 48000, 0, 2);
  opus.SetParam("useinbandfec", "1");
  opus.SetParam("minptime", "10");
  audio->set_codecs({opus});
  audio->AddRtpHeaderExtension(webrtc::RtpExtension("urn:ietf:params:rtp-hdrext:ssrc-audio-level", 1));
  auto video = std::make_unique<cricket::VideoContentDescription>();
  cricket::VideoCodec vp8(96, "VP8");
  vp8.packetization = "raw";
  cricket::VideoCodec h264(102, "H264");
  h264.SetParam("profile-level-id", "42e01f");
  video->set_codecs({vp8, h264});
  video->AddRtpHeaderExtension(webrtc::RtpExtension("urn:3gpp:video-orientation", 4));
  auto data = std::make_unique<cricket::SctpDataContentDescription>();
  data->set_protocol(cricket::kMediaProtocolDtlsSctp);
  description.AddContent("0", cricket::MediaProtocolType::kRtp, std::move(audio));
  description.AddContent("1", cricket::MediaProtocolType::kRtp, std::move(video));
  description.AddContent("2", cricket::MediaProtocolType::kSctp, std::move(data));
  cricket::ContentGroup bundle("BUNDLE");
  for (const char* name : {"0", "1", "2"}) {
    bundle.AddContentName(name);
    description.AddTransportInfo(MediaDescTestTransport(name, true));
  }
  description.AddGroup(bundle);
  return owned;
}

// What the server answers for a client content: the same content, with SCTP.
wire::MediaSession MediaDescTestAnswerFor(const wire::MediaSession& local) {
  wire::MediaSession answer;
  *answer.add_server_content() = local.client_content(0);
  answer.mutable_server_content(0)->set_sctp_protocol("webrtc-datachannel");
  return answer;
}

TEST(MediaDescriptionTest, LocalDescriptionRoundTripsThroughTheServerContent) {
  std::unique_ptr<cricket::SessionDescription> owned = MediaDescTestDescription();
  const cricket::SessionDescription& original = *owned;
  wire::MediaSession local;
  Bandwidth bandwidth{1499, 1500, 2000000};
  VideoCodecCapabilities caps{"vp8", {}, {}};
  caps.encoder.emplace().set_hardware_accelerated(true);
  ASSERT_TRUE(LocalDescriptionToProto(original, bandwidth, std::vector{caps}, &local));

  ASSERT_EQ(local.client_content_size(), 1);
  const wire::MediaContent& content = local.client_content(0);
  EXPECT_EQ(content.media_type(), wire::BUNDLE);
  ASSERT_EQ(content.codec_size(), 3);
  EXPECT_EQ(content.codec(0).channel_count(), 2);
  ASSERT_EQ(content.codec(0).param_size(), 2);
  EXPECT_EQ(content.codec(0).param(0).key(), "minptime") << "parameters go in key order";
  EXPECT_THAT(content.codec(1).video_packetization_format(), ElementsAre(wire::RAW_PACKETIZATION));
  EXPECT_TRUE(content.codec(1).video_encoder_capability().hardware_accelerated());
  EXPECT_FALSE(content.codec(2).has_video_encoder_capability());
  EXPECT_EQ(content.codec(2).video_packetization_format_size(), 0);
  ASSERT_EQ(content.rtp_header_extension_size(), 2);
  EXPECT_EQ(content.rtp_header_extension(1).media_type(), wire::VIDEO);
  EXPECT_EQ(content.media_bandwidth().min_down_stream_bandwidth_kbps(), 1u);
  EXPECT_EQ(content.media_bandwidth().max_down_stream_bandwidth_kbps(), 2u);
  EXPECT_EQ(content.media_bandwidth().start_down_stream_bandwidth_kbps(), 2000u);
  const wire::MediaTransport& transport = content.transport();
  EXPECT_EQ(transport.ice_version(), wire::MediaTransport::ICE_RFC_5245);
  EXPECT_EQ(transport.username(), "ufrag");
  EXPECT_EQ(transport.password(), "password-of-ice");
  EXPECT_THAT(transport.option(), ElementsAre("trickle"));
  EXPECT_EQ(transport.dtls_role(), wire::MediaTransport::ACTPASS);
  EXPECT_EQ(transport.ssl_fingerprint().fingerprint(), MediaDescTestFingerprint()->GetRfc4572Fingerprint());

  cricket::SessionDescription parsed;
  ASSERT_TRUE(ProtoToSessionDescription(MediaDescTestAnswerFor(local), &parsed));
  ASSERT_EQ(parsed.contents().size(), 3u);
  EXPECT_EQ(parsed.contents()[0].name, "audio");
  EXPECT_EQ(parsed.contents()[1].name, "video");
  EXPECT_EQ(parsed.contents()[2].name, "data");
  const auto* audio = parsed.contents()[0].media_description()->as_audio();
  ASSERT_NE(audio, nullptr);
  ASSERT_EQ(audio->codecs().size(), 1u);
  EXPECT_EQ(audio->codecs()[0].channels, 2u);
  EXPECT_EQ(audio->codecs()[0].clockrate, 48000);
  EXPECT_EQ(audio->codecs()[0].params, original.contents()[0].media_description()->as_audio()->codecs()[0].params);
  const auto* video = parsed.contents()[1].media_description()->as_video();
  ASSERT_NE(video, nullptr);
  ASSERT_EQ(video->codecs().size(), 2u);
  EXPECT_EQ(video->codecs()[0].packetization, "raw");
  EXPECT_EQ(video->codecs()[1].packetization, absl::nullopt);
  EXPECT_EQ(video->rtp_header_extensions(), original.contents()[1].media_description()->rtp_header_extensions());
  const auto* data = parsed.contents()[2].media_description()->as_sctp();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->port(), 5000);
  EXPECT_EQ(data->max_message_size(), 65536);
  const cricket::ContentGroup* bundle = parsed.GetGroupByName("BUNDLE");
  ASSERT_NE(bundle, nullptr);
  EXPECT_THAT(bundle->content_names(), ElementsAre("audio", "video", "data"));
  for (const char* name : {"audio", "video", "data"}) {
    SCOPED_TRACE(name);
    const cricket::TransportInfo* info = parsed.GetTransportInfoByName(name);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->description.ice_ufrag, "ufrag");
    EXPECT_EQ(info->description.connection_role, cricket::CONNECTIONROLE_ACTPASS);
    ASSERT_NE(info->description.identity_fingerprint, nullptr);
    EXPECT_EQ(*info->description.identity_fingerprint, *MediaDescTestFingerprint());
  }

  // And back again: the same client content.
  wire::MediaSession again;
  ASSERT_TRUE(LocalDescriptionToProto(parsed, bandwidth, std::vector{caps}, &again));
  EXPECT_EQ(again.client_content(0).SerializeAsString(), content.SerializeAsString());
}

TEST(MediaDescriptionTest, LocalDescriptionFailures) {
  struct Case {
    const char* name;
    std::function<void(cricket::SessionDescription&)> spoil;
  } cases[] = {
      {"no bundle group", [](cricket::SessionDescription& d) { d.RemoveGroupByName("BUNDLE"); }},
      {"no contents",
       [](cricket::SessionDescription& d) {
         for (const char* name : {"0", "1", "2"}) d.RemoveContentByName(name);
       }},
      {"no fingerprint",
       [](cricket::SessionDescription& d) {
         d.RemoveTransportInfoByName("0");
         d.AddTransportInfo(MediaDescTestTransport("0", false));
       }},
      {"no transport info", [](cricket::SessionDescription& d) { d.RemoveTransportInfoByName("0"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<cricket::SessionDescription> description = MediaDescTestDescription();
    c.spoil(*description);
    wire::MediaSession session;
    EXPECT_FALSE(LocalDescriptionToProto(*description, {}, std::nullopt, &session));
  }
}

TEST(MediaDescriptionTest, ServerContentFailuresAndOptionalParts) {
  wire::MediaSession good;
  ASSERT_TRUE(LocalDescriptionToProto(*MediaDescTestDescription(), {}, std::nullopt, &good));
  good = MediaDescTestAnswerFor(good);
  struct Case {
    const char* name;
    std::function<void(wire::MediaSession&)> change;
    bool ok;
    std::vector<std::string> contents;
  } cases[] = {
      {"as sent", [](wire::MediaSession&) {}, true, {"audio", "video", "data"}},
      {"no server content", [](wire::MediaSession& s) { s.clear_server_content(); }, false, {}},
      {"two server contents", [](wire::MediaSession& s) { *s.add_server_content() = s.server_content(0); }, false,
       {}},
      {"not bundled", [](wire::MediaSession& s) { s.mutable_server_content(0)->set_media_type(wire::AUDIO); }, false,
       {}},
      {"audio without channel count",
       [](wire::MediaSession& s) { s.mutable_server_content(0)->mutable_codec(0)->clear_channel_count(); }, false, {}},
      {"video without name", [](wire::MediaSession& s) { s.mutable_server_content(0)->mutable_codec(1)->clear_name(); },
       false, {}},
      {"first codec of data type",
       [](wire::MediaSession& s) { s.mutable_server_content(0)->mutable_codec(0)->set_media_type(wire::DATA); }, false,
       {}},
      {"later codec of data type is skipped",
       [](wire::MediaSession& s) { s.mutable_server_content(0)->mutable_codec(2)->set_media_type(wire::DATA); }, true,
       {"audio", "video", "data"}},
      {"no sctp protocol", [](wire::MediaSession& s) { s.mutable_server_content(0)->clear_sctp_protocol(); }, true,
       {"audio", "video"}},
      {"video only",
       [](wire::MediaSession& s) {
         s.mutable_server_content(0)->mutable_codec()->DeleteSubrange(0, 1);
         s.mutable_server_content(0)->clear_sctp_protocol();
       },
       true, {"video"}},
      {"unparsable fingerprint",
       [](wire::MediaSession& s) {
         s.mutable_server_content(0)->mutable_transport()->mutable_ssl_fingerprint()->set_fingerprint("zz");
       },
       true, {"audio", "video", "data"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::MediaSession session = good;
    c.change(session);
    cricket::SessionDescription description;
    ASSERT_EQ(ProtoToSessionDescription(session, &description), c.ok);
    if (!c.ok) continue;
    std::vector<std::string> names;
    for (const auto& content : description.contents()) names.push_back(content.name);
    EXPECT_EQ(names, c.contents);
    EXPECT_EQ(description.GetGroupByName("BUNDLE")->content_names(), c.contents);
  }
}

TEST(MediaDescriptionTest, DtlsRoleFromServer) {
  const std::pair<wire::MediaTransport::DtlsRole, cricket::ConnectionRole> cases[] = {
      {wire::MediaTransport::UNSUPPORTED, cricket::CONNECTIONROLE_PASSIVE},
      {wire::MediaTransport::ACTIVE, cricket::CONNECTIONROLE_ACTIVE},
      {wire::MediaTransport::PASSIVE, cricket::CONNECTIONROLE_PASSIVE},
      {wire::MediaTransport::ACTPASS, cricket::CONNECTIONROLE_ACTPASS},
  };
  for (const auto& [role, expected] : cases) {
    SCOPED_TRACE(role);
    wire::MediaSession session;
    auto* content = session.add_server_content();
    content->set_sctp_protocol("webrtc-datachannel");
    content->mutable_transport()->set_dtls_role(role);
    cricket::SessionDescription description;
    ASSERT_TRUE(ProtoToSessionDescription(session, &description));
    EXPECT_EQ(description.GetTransportInfoByName("data")->description.connection_role, expected);
  }
}

TEST(MediaDescriptionTest, CandidatesSkipBadOnes) {
  auto candidate = [](const char* ip, int port, int type, int component, int protocol) {
    wire::MediaIceCandidate c;
    c.set_ip(ip);
    c.set_port(port);
    c.set_type(static_cast<wire::MediaIceCandidate::Type>(type));
    c.set_component(static_cast<wire::MediaIceCandidate::Component>(component));
    c.set_protocol(static_cast<wire::MediaIceCandidate::Protocol>(protocol));
    return c;
  };
  struct Case {
    const char* name;
    wire::MediaIceCandidate bad;
  } cases[] = {
      {"missing ip", [&] { auto c = candidate("1.2.3.4", 1, 1, 1, 1); c.clear_ip(); return c; }()},
      {"missing protocol", [&] { auto c = candidate("1.2.3.4", 1, 1, 1, 1); c.clear_protocol(); return c; }()},
      {"bad address", candidate("not-an-ip", 1, 1, 1, 1)},
      {"bad port", candidate("1.2.3.4", 70000, 1, 1, 1)},
      {"missing type", [&] { auto c = candidate("1.2.3.4", 1, 1, 1, 1); c.clear_type(); return c; }()},
      {"missing component", [&] { auto c = candidate("1.2.3.4", 1, 1, 1, 1); c.clear_component(); return c; }()},
      {"negative port", candidate("1.2.3.4", -5, 1, 1, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::MediaSession session;
    auto* transport = session.add_server_content()->mutable_transport();
    transport->set_username("u");
    transport->set_password("p");
    *transport->add_candidate() = c.bad;
    std::vector<cricket::Candidate> out;
    EXPECT_FALSE(ParseCandidates(session, &out)) << "only bad candidates";
    EXPECT_TRUE(out.empty());

    auto good = candidate("::1", 3478, 4, 2, 3);
    good.set_priority(77);
    good.set_network("eth0");
    good.set_generation(2);
    *transport->add_candidate() = good;
    ASSERT_TRUE(ParseCandidates(session, &out));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].address().ToString(), "[::1]:3478");
    EXPECT_EQ(out[0].type(), "relay");
    EXPECT_EQ(out[0].protocol(), "ssltcp");
    EXPECT_EQ(out[0].component(), 2);
    EXPECT_EQ(out[0].priority(), 77u);
    EXPECT_EQ(out[0].network_name(), "eth0");
    EXPECT_EQ(out[0].generation(), 2u);
    EXPECT_EQ(out[0].username(), "u");
    EXPECT_EQ(out[0].password(), "p");
    EXPECT_EQ(out[0].id().size(), 8u);
  }
  std::vector<cricket::Candidate> none;
  EXPECT_TRUE(ParseCandidates(wire::MediaSession(), &none));
}

TEST(MediaDescriptionTest, IceServersAndPolicy) {
  wire::MediaIceServerConfig config;
  auto* server = config.add_ice_servers();
  server->add_urls("turn:127.0.0.1:3478");
  server->add_urls("turns:127.0.0.1:443");
  server->set_username("user");
  server->set_credential("secret");
  config.add_ice_servers()->add_urls("stun:127.0.0.1");
  std::vector<webrtc::PeerConnectionInterface::IceServer> servers;
  ASSERT_TRUE(ParseIceServers(config, &servers));
  ASSERT_EQ(servers.size(), 2u);
  EXPECT_THAT(servers[0].urls, ElementsAre("turn:127.0.0.1:3478", "turns:127.0.0.1:443"));
  EXPECT_EQ(servers[0].username, "user");
  EXPECT_EQ(servers[0].password, "secret");
  EXPECT_THAT(servers[1].urls, ElementsAre("stun:127.0.0.1"));

  using Pc = webrtc::PeerConnectionInterface;
  const std::pair<const char*, Pc::IceTransportsType> policies[] = {
      {"", Pc::kAll},       {"all", Pc::kAll},       {"none", Pc::kNone},
      {"RELAY", Pc::kRelay}, {"NoHost", Pc::kNoHost}, {"turn", Pc::kAll},
  };
  for (const auto& [text, expected] : policies) {
    SCOPED_TRACE(text);
    config.set_ice_transport_policy(text);
    EXPECT_EQ(ParseIceTransportPolicy(config), expected);
  }
}

TEST(MediaDescriptionTest, ParseCodec) {
  wire::MediaCodec proto;
  proto.set_payload_id(96);
  proto.set_name("VP8");
  proto.set_media_type(wire::VIDEO);
  proto.add_video_packetization_format(wire::DEFAULT_PACKETIZATION);
  proto.add_video_packetization_format(wire::RAW_PACKETIZATION);
  auto* param = proto.add_param();
  param->set_key("x");
  param->set_value("1");
  param = proto.add_param();
  param->set_key("x");
  param->set_value("2");
  cricket::VideoCodec video;
  ASSERT_TRUE(ParseCodec(proto, &video));
  EXPECT_EQ(video.id, 96);
  EXPECT_EQ(video.clockrate, 0);
  EXPECT_EQ(video.params.at("x"), "2") << "a repeated key keeps the last value";
  EXPECT_EQ(video.packetization, "raw");

  for (auto clear : {&wire::MediaCodec::clear_payload_id, &wire::MediaCodec::clear_name}) {
    wire::MediaCodec broken = proto;
    (broken.*clear)();
    cricket::VideoCodec codec;
    EXPECT_FALSE(ParseCodec(broken, &codec));
  }
}

TEST(MediaDescriptionTest, OffersAndStreamParams) {
  cricket::StreamParams params;
  params.ssrcs = {1, 2, 3, 4};
  params.ssrc_groups = {cricket::SsrcGroup("FID", {1, 2}), cricket::SsrcGroup("FID", {3, 4})};
  wire::MediaStream::Offer offer;
  StreamParamsToOffer(params, &offer);
  EXPECT_THAT(offer.ssrc(), ElementsAre(1u, 2u, 3u, 4u));
  ASSERT_EQ(offer.ssrc_group_size(), 2);
  EXPECT_THAT(offer.ssrc_group(1).ssrc(), ElementsAre(3u, 4u));

  cricket::StreamParams back;
  back.ssrcs = {99};
  back.ssrc_groups = {cricket::SsrcGroup("SIM", {99})};
  ASSERT_TRUE(OfferToStreamParams(offer, &back));
  EXPECT_EQ(back.ssrcs, params.ssrcs);
  EXPECT_EQ(back.ssrc_groups, params.ssrc_groups);

  offer.mutable_ssrc_group(0)->clear_semantics();
  ASSERT_TRUE(OfferToStreamParams(offer, &back));
  EXPECT_TRUE(back.ssrc_groups.empty()) << "stops at the first group without semantics";

  offer.clear_ssrc();
  EXPECT_FALSE(OfferToStreamParams(offer, &back));
}

wire::MediaStream MediaDescTestStream(std::initializer_list<uint32_t> offered) {
  wire::MediaStream stream;
  for (uint32_t ssrc : offered) stream.mutable_offer()->add_ssrc(ssrc);
  return stream;
}

TEST(MediaDescriptionTest, DownStreamRequests) {
  struct Case {
    const char* name;
    int width, height, frame_rate;
    std::vector<int32_t> ssrcs;
    bool send;
    int expected_frame_rate;
    bool with_params;
  } cases[] = {
      {"plain", 640, 360, 15, {10, 11}, true, 15, true},
      {"no frame rate", 640, 360, 0, {}, true, 30, true},
      {"zero width", 0, 360, 15, {}, false, 0, false},
      {"negative height", 640, -1, 15, {}, false, 0, false},
      {"ssrc not offered", 640, 360, 15, {10, 12}, true, 15, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::MediaStream stream = MediaDescTestStream({10, 11});
    auto* request = stream.mutable_request();
    request->set_send(true);
    request->mutable_resolution()->set_width(c.width);
    request->mutable_resolution()->set_height(c.height);
    request->mutable_resolution()->set_frame_rate(c.frame_rate);
    for (int32_t ssrc : c.ssrcs) request->add_ssrc(ssrc);
    streams::StreamRequest result = StreamRequestFromProto(stream);
    EXPECT_EQ(result.send, c.send);
    if (!c.send) {
      EXPECT_EQ(result, streams::StreamRequest());
      continue;
    }
    ASSERT_TRUE(result.resolution);
    EXPECT_EQ(*result.resolution, (streams::StreamResolution{c.width, c.height, c.expected_frame_rate}));
    ASSERT_EQ(result.stream_params.has_value(), c.with_params);
    if (c.with_params) {
      EXPECT_EQ(result.stream_params->ssrcs, std::vector<uint32_t>(c.ssrcs.begin(), c.ssrcs.end()));
    }
  }

  wire::MediaStream off = MediaDescTestStream({10});
  off.mutable_request()->set_send(false);
  off.mutable_up_request()->set_send(true);  // a request wins over an up request
  EXPECT_FALSE(StreamRequestFromProto(off).send);
  EXPECT_FALSE(StreamRequestFromProto(wire::MediaStream()).send);
}

TEST(MediaDescriptionTest, UpStreamRequests) {
  auto layer = [](wire::SendConfig* config, uint32_t ssrc, int width, int height) {
    auto* rtp = config->add_rtp_stream_config();
    rtp->set_ssrc(ssrc);
    auto* encoding = rtp->mutable_encoding_config();
    if (width || height) {
      encoding->mutable_video_layer()->set_width(width);
      encoding->mutable_video_layer()->set_height(height);
    }
    return rtp;
  };
  // Two simulcast layers of VP8, one scalable H264 stream.
  wire::MediaStream good = MediaDescTestStream({1, 2, 3});
  good.mutable_up_request()->set_send(true);
  wire::SendConfig* vp8 = good.mutable_up_request()->add_send_config();
  vp8->add_payload_type(96);
  vp8->set_degradation_preference(wire::SendConfig::MAINTAIN_RESOLUTION);
  auto* low = layer(vp8, 1, 320, 180);
  low->mutable_encoding_config()->mutable_video_layer()->set_frame_rate(15);
  low->mutable_encoding_config()->set_max_bitrate_bps(150000);
  layer(vp8, 2, 1280, 720)->mutable_encoding_config()->set_scalability_mode("L1T3");
  wire::SendConfig* h264 = good.mutable_up_request()->add_send_config();
  h264->add_payload_type(102);
  h264->add_payload_type(103);
  layer(h264, 3, 0, 0);

  streams::StreamRequest result = StreamRequestFromProto(good);
  ASSERT_TRUE(result.send);
  ASSERT_TRUE(result.up_request);
  const auto& configs = result.up_request->send_configs();
  ASSERT_EQ(configs.size(), 2u);
  EXPECT_EQ(configs[0].payload_types, std::vector<int32_t>{96});
  EXPECT_EQ(configs[0].degradation_preference, webrtc::DegradationPreference::MAINTAIN_RESOLUTION);
  ASSERT_EQ(configs[0].rtp_streams.size(), 2u);
  EXPECT_EQ(configs[0].rtp_streams[0], (streams::RtpStreamConfig{320, 180, 15, 150000, "", 1}));
  EXPECT_EQ(configs[0].rtp_streams[1], (streams::RtpStreamConfig{1280, 720, std::nullopt, std::nullopt, "L1T3", 2}));
  EXPECT_EQ(configs[1].payload_types, (std::vector<int32_t>{102, 103}));
  EXPECT_EQ(configs[1].degradation_preference, std::nullopt);
  EXPECT_EQ(configs[1].rtp_streams[0], (streams::RtpStreamConfig{{}, {}, {}, {}, "", 3}));

  struct Case {
    const char* name;
    std::function<void(wire::MediaStream&)> spoil;
  } cases[] = {
      {"no send config", [](wire::MediaStream& s) { s.mutable_up_request()->clear_send_config(); }},
      {"empty rtp stream config",
       [](wire::MediaStream& s) { s.mutable_up_request()->mutable_send_config(1)->clear_rtp_stream_config(); }},
      {"no payload type",
       [](wire::MediaStream& s) { s.mutable_up_request()->mutable_send_config(0)->clear_payload_type(); }},
      {"no ssrc",
       [](wire::MediaStream& s) {
         s.mutable_up_request()->mutable_send_config(0)->mutable_rtp_stream_config(1)->clear_ssrc();
       }},
      {"half a layer",
       [](wire::MediaStream& s) {
         s.mutable_up_request()->mutable_send_config(0)->mutable_rtp_stream_config(0)->mutable_encoding_config()
             ->mutable_video_layer()->set_height(0);
       }},
      {"ssrc not offered", [](wire::MediaStream& s) { s.mutable_offer()->mutable_ssrc()->RemoveLast(); }},
      {"some layers without size",
       [&](wire::MediaStream& s) { layer(s.mutable_up_request()->mutable_send_config(0), 3, 0, 0); }},
      {"not sending", [](wire::MediaStream& s) { s.mutable_up_request()->set_send(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wire::MediaStream stream = good;
    c.spoil(stream);
    EXPECT_EQ(StreamRequestFromProto(stream), streams::StreamRequest());
  }
}

TEST(MediaDescriptionTest, MediaTypes) {
  EXPECT_EQ(ToProtoMediaType(cricket::MEDIA_TYPE_AUDIO), wire::AUDIO);
  EXPECT_EQ(ToProtoMediaType(cricket::MEDIA_TYPE_VIDEO), wire::VIDEO);
  EXPECT_EQ(ToProtoMediaType(cricket::MEDIA_TYPE_DATA), wire::DATA);
  EXPECT_EQ(ToProtoMediaType(cricket::MEDIA_TYPE_UNSUPPORTED), wire::AUDIO);
}

class MediaDescTestOfferObserver : public webrtc::CreateSessionDescriptionObserver {
 public:
  void OnSuccess(webrtc::SessionDescriptionInterface* desc) override { result.set_value(desc); }
  void OnFailure(webrtc::RTCError error) override {
    ADD_FAILURE() << error.message();
    result.set_value(nullptr);
  }
  std::promise<webrtc::SessionDescriptionInterface*> result;
};

class MediaDescTestPeerObserver : public webrtc::PeerConnectionObserver {
 public:
  void OnSignalingChange(webrtc::PeerConnectionInterface::SignalingState) override {}
  void OnDataChannel(rtc::scoped_refptr<webrtc::DataChannelInterface>) override {}
  void OnIceGatheringChange(webrtc::PeerConnectionInterface::IceGatheringState) override {}
  void OnIceCandidate(const webrtc::IceCandidateInterface*) override {}
};

TEST(MediaDescriptionTest, RealOfferRoundTrips) {
  platform::rtc::PeerThreads threads = platform::rtc::PeerThreads::start("Media Description Test");
  auto task_queues = webrtc::CreateDefaultTaskQueueFactory();
  auto adm = threads.worker->BlockingCall([&] {
    return webrtc::TestAudioDeviceModule::Create(task_queues.get(),
                                                 webrtc::TestAudioDeviceModule::CreatePulsedNoiseCapturer(1000, 48000),
                                                 webrtc::TestAudioDeviceModule::CreateDiscardRenderer(48000));
  });
  rtc::scoped_refptr<webrtc::PeerConnectionFactoryInterface> factory;
  rtc::scoped_refptr<webrtc::PeerConnectionInterface> pc;
  MediaDescTestPeerObserver peer_observer;
  auto observer = rtc::make_ref_counted<MediaDescTestOfferObserver>();
  auto offer_future = observer->result.get_future();
  threads.signaling->BlockingCall([&] {
    factory = webrtc::CreatePeerConnectionFactory(
        threads.network.get(), threads.worker.get(), threads.signaling.get(), adm,
        webrtc::CreateBuiltinAudioEncoderFactory(), webrtc::CreateBuiltinAudioDecoderFactory(),
        webrtc::CreateBuiltinVideoEncoderFactory(), webrtc::CreateBuiltinVideoDecoderFactory(), nullptr, nullptr);
    webrtc::PeerConnectionInterface::RTCConfiguration config;
    config.sdp_semantics = webrtc::SdpSemantics::kUnifiedPlan;
    auto created = factory->CreatePeerConnectionOrError(config, webrtc::PeerConnectionDependencies(&peer_observer));
    ASSERT_TRUE(created.ok()) << created.error().message();
    pc = created.MoveValue();
    ASSERT_TRUE(pc->AddTransceiver(cricket::MEDIA_TYPE_AUDIO).ok());
    ASSERT_TRUE(pc->AddTransceiver(cricket::MEDIA_TYPE_VIDEO).ok());
    ASSERT_TRUE(pc->CreateDataChannelOrError("data", nullptr).ok());
    pc->CreateOffer(observer.get(), webrtc::PeerConnectionInterface::RTCOfferAnswerOptions());
  });
  ASSERT_EQ(offer_future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
  std::unique_ptr<webrtc::SessionDescriptionInterface> offer(offer_future.get());
  ASSERT_NE(offer, nullptr);

  wire::MediaSession local;
  ASSERT_TRUE(LocalDescriptionToProto(*offer->description(), {}, std::nullopt, &local));
  const wire::MediaContent& content = local.client_content(0);
  // This libwebrtc's built-in audio codecs vary (no opus here); any will do.
  bool has_audio = false, has_vp8 = false;
  for (const auto& codec : content.codec()) {
    has_audio |= codec.media_type() == wire::AUDIO;
    has_vp8 |= codec.media_type() == wire::VIDEO && codec.name() == "VP8";
  }
  EXPECT_TRUE(has_audio);
  EXPECT_TRUE(has_vp8);
  EXPECT_EQ(content.transport().dtls_role(), wire::MediaTransport::ACTPASS);
  EXPECT_FALSE(content.has_media_bandwidth()) << "no rates given";

  cricket::SessionDescription parsed;
  ASSERT_TRUE(ProtoToSessionDescription(MediaDescTestAnswerFor(local), &parsed));
  EXPECT_EQ(parsed.contents().size(), 3u);
  const auto* offered_audio = offer->description()->contents()[0].media_description()->as_audio();
  ASSERT_NE(offered_audio, nullptr);
  ASSERT_NE(parsed.GetContentDescriptionByName("audio"), nullptr);
  EXPECT_EQ(parsed.GetContentDescriptionByName("audio")->as_audio()->codecs(), offered_audio->codecs())
      << "ids, names, rates, channels and parameters survive";
  const cricket::TransportInfo* offered_transport =
      offer->description()->GetTransportInfoByName(offer->description()->contents()[0].name);
  ASSERT_NE(offered_transport, nullptr);
  const cricket::TransportInfo* transport = parsed.GetTransportInfoByName("video");
  ASSERT_NE(transport, nullptr);
  EXPECT_EQ(transport->description.GetIceParameters(), offered_transport->description.GetIceParameters());
  EXPECT_EQ(*transport->description.identity_fingerprint, *offered_transport->description.identity_fingerprint);

  wire::MediaSession again;
  ASSERT_TRUE(LocalDescriptionToProto(parsed, {}, std::nullopt, &again));
  EXPECT_EQ(again.client_content(0).SerializeAsString(), content.SerializeAsString());

  threads.signaling->BlockingCall([&] {
    pc->Close();
    pc = nullptr;
    factory = nullptr;
  });
  threads.worker->BlockingCall([&] { adm = nullptr; });
}

}  // namespace
}  // namespace stennic::sdp
