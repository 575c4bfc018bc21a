#include "communication/stennic/description_edits/description_edits.h"

#include <api/rtp_parameters.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <media/base/codec.h>
#include <media/base/media_constants.h>
#include <media/base/stream_params.h>
#include <pc/session_description.h>
#include <rtc_base/ssl_fingerprint.h>

#include <memory>
#include <string>
#include <vector>

namespace stennic::description_edits {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// A description with "audio" (opus 111, red 63) and "video" codecs as named
// (payload types from 100; "rtx:<name>" makes an RTX codec for the codec
// named before it).
struct DescEditsTestDesc {
  std::unique_ptr<cricket::SessionDescription> desc = std::make_unique<cricket::SessionDescription>();

  cricket::AudioContentDescription* audio() {
    return desc->GetContentDescriptionByName("audio")->as_audio();
  }
  cricket::VideoContentDescription* video() {
    return desc->GetContentDescriptionByName("video")->as_video();
  }
};

DescEditsTestDesc MakeDescEditsDesc(const std::vector<std::string>& video_codecs, bool with_audio = true,
                                    bool with_fingerprint = true) {
  DescEditsTestDesc d;
  if (with_audio) {
    auto audio = std::make_unique<cricket::AudioContentDescription>();
    audio->AddCodec(cricket::AudioCodec(111, cricket::kOpusCodecName, 48000, 0, 2));
    audio->AddCodec(cricket::AudioCodec(63, cricket::kRedCodecName, 48000, 0, 2));
    d.desc->AddContent("audio", cricket::MediaProtocolType::kRtp, std::move(audio));
  }
  auto video = std::make_unique<cricket::VideoContentDescription>();
  int pt = 100;
  int last = -1;
  for (const std::string& name : video_codecs) {
    if (name.rfind("rtx:", 0) == 0) {
      video->AddCodec(cricket::VideoCodec::CreateRtxCodec(pt++, last));
    } else {
      last = pt;
      video->AddCodec(cricket::VideoCodec(pt++, name));
    }
  }
  cricket::StreamParams stream;
  stream.id = "v0";
  stream.add_ssrc(1111);
  video->AddStream(stream);
  d.desc->AddContent("video", cricket::MediaProtocolType::kRtp, std::move(video));
  cricket::TransportDescription transport("ufrag", "password-password-pw");
  if (with_fingerprint) {
    const uint8_t digest[32] = {1, 2, 3};
    transport.identity_fingerprint = std::make_unique<rtc::SSLFingerprint>("sha-256", rtc::ArrayView<const uint8_t>(digest));
  }
  d.desc->AddTransportInfo(cricket::TransportInfo("audio", transport));
  d.desc->AddTransportInfo(cricket::TransportInfo("video", transport));
  return d;
}

// Codec names, with RTX shown as "rtx>" + the name of its codec.
std::vector<std::string> DescEditsVideoNames(cricket::VideoContentDescription* video) {
  std::vector<std::string> names;
  for (const cricket::VideoCodec& codec : video->codecs()) {
    int apt = -1;
    if (codec.GetParam(cricket::kCodecParamAssociatedPayloadType, &apt)) {
      std::string target = "?";
      for (const cricket::VideoCodec& other : video->codecs()) {
        if (other.id == apt) target = other.name;
      }
      names.push_back("rtx>" + target);
    } else {
      names.push_back(codec.name);
    }
  }
  return names;
}

std::vector<std::string> DescEditsAudioNames(cricket::AudioContentDescription* audio) {
  std::vector<std::string> names;
  for (const cricket::AudioCodec& codec : audio->codecs()) names.push_back(codec.name);
  return names;
}

const webrtc::RtpExtension* DescEditsFindExtension(const cricket::MediaContentDescription* content, const char* uri) {
  for (const webrtc::RtpExtension& ext : content->rtp_header_extensions()) {
    if (ext.uri == uri) return &ext;
  }
  return nullptr;
}

VideoCallOptions AllCodecsOptions() {
  VideoCallOptions options;
  options.set_allow_vp9(true);
  options.set_send_vp9(true);
  options.set_allow_h264(true);
  options.set_recv_av1(true);
  options.set_send_av1(true);
  options.set_recv_h265x(true);
  options.set_send_h265x(true);
  return options;
}

TEST(DescriptionEditsTest, RedAndUlpfecGoFromVideoAndFromAudioUnlessRedAudioIsSupported) {
  for (bool support_red_audio : {false, true}) {
    SCOPED_TRACE(support_red_audio);
    VideoCallOptions options;
    options.set_support_red_audio_codec(support_red_audio);
    DescEditsTestDesc d = MakeDescEditsDesc({"VP8", "rtx:VP8", "red", "rtx:red", "ulpfec"});
    PreprocessLocalDescription(options, CodecState{}, webrtc::RtpTransceiverDirection::kSendRecv, d.desc.get());
    EXPECT_THAT(DescEditsVideoNames(d.video()), ElementsAre("VP8", "rtx>VP8"));
    if (support_red_audio) {
      EXPECT_THAT(DescEditsAudioNames(d.audio()), ElementsAre("opus", "red"));
    } else {
      EXPECT_THAT(DescEditsAudioNames(d.audio()), ElementsAre("opus"));
    }
    EXPECT_EQ(d.audio()->codecs()[0].bitrate, 32000);
  }
}

struct CodecOrderCase {
  const char* name;
  bool is_send;
  CodecState state;
  std::string preferred_option;
  bool enable_all;
  std::vector<std::string> in;
  std::vector<std::string> out;
};

class DescriptionEditsCodecOrderTest : public ::testing::TestWithParam<CodecOrderCase> {};

TEST_P(DescriptionEditsCodecOrderTest, FiltersAndOrders) {
  const CodecOrderCase& c = GetParam();
  VideoCallOptions options = c.enable_all ? AllCodecsOptions() : VideoCallOptions();
  options.set_preferred_send_video_codecs(c.preferred_option);
  DescEditsTestDesc d = MakeDescEditsDesc(c.in);
  ApplyCodecPriority(options, c.state, c.is_send, d.video());
  EXPECT_THAT(DescEditsVideoNames(d.video()), ElementsAreArray(c.out));
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionEditsCodecOrderTest,
    ::testing::Values(
        CodecOrderCase{"ReceiveDefaultOrder", false, {}, "", true,
                       {"VP8", "rtx:VP8", "AV1", "H264", "rtx:H264", "VP9", "H265X"},
                       {"H265X", "VP9", "H264", "VP8", "AV1", "rtx>H264", "rtx>VP8"}},
        CodecOrderCase{"DisabledCodecsDropped", false, {}, "", false,
                       {"VP9", "rtx:VP9", "VP8", "rtx:VP8", "H264", "AV1"}, {"VP8", "rtx>VP8"}},
        CodecOrderCase{"SecondH264ProfileDropped", false, {}, "", true,
                       {"H264", "rtx:H264", "H264", "rtx:H264", "VP8"}, {"H264", "VP8", "rtx>H264"}},
        CodecOrderCase{"SendSimulcastList", true, {true, false, {}}, "", true,
                       {"H265X", "H264", "VP8", "VP9", "AV1"}, {"VP9", "VP8", "AV1"}},
        CodecOrderCase{"ScreencastSendsOnlyVp8", true, {true, true, {}}, "VP9", true,
                       {"VP9", "rtx:VP9", "VP8", "rtx:VP8"}, {"VP8", "rtx>VP8"}},
        CodecOrderCase{"PreferenceOptionFirstRestKept", true, {true, false, {}}, "AV1,H265X", true,
                       {"VP8", "VP9", "AV1"}, {"AV1", "VP9", "VP8"}},
        CodecOrderCase{"PreferredSendCodecsReorder", true, {true, false, {"VP8"}}, "", true,
                       {"VP9", "VP8", "AV1"}, {"VP8", "VP9", "AV1"}},
        CodecOrderCase{"NamesCompareCaseInsensitively", false, {}, "", true, {"vp8", "rtx:vp8"},
                       {"vp8", "rtx>vp8"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionEditsTest, SinglecastDependsOnLayeringMode) {
  for (auto [mode, singlecast] : std::vector<std::pair<int, bool>>{{0, false}, {2, false}, {4, true}, {1, true}}) {
    SCOPED_TRACE(mode);
    VideoCallOptions options;
    options.set_adaptive_layering_mode(static_cast<VideoCallOptions::AdaptiveLayeringMode>(mode));
    EXPECT_EQ(IsSinglecastEnabled(options), singlecast);
  }
  // Singlecast and not multiway: the receive list is used for sending.
  VideoCallOptions options = AllCodecsOptions();
  options.set_adaptive_layering_mode(VideoCallOptions::SINGLECAST_VIA_LAYER_ACTIVATION_WITH_PELLOR);
  EXPECT_THAT(GetPreferredCodecs(options, {}, true, false, false), ElementsAre("H265X", "VP9", "H264", "VP8", "AV1"));
}

TEST(DescriptionEditsTest, RtxAddedForCodecsWithoutOneOnFreePayloadTypes) {
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8", "rtx:VP8", "VP9"});
  AddRtxCodecs(d.desc.get());
  EXPECT_THAT(DescEditsVideoNames(d.video()), ElementsAre("VP8", "rtx>VP8", "VP9", "rtx>VP9"));
  EXPECT_EQ(d.video()->codecs().back().id, 96);
}

TEST(DescriptionEditsTest, NoFreePayloadTypeSkipsThatRtxCodec) {
  // Audio takes 96..127 but 126; video VP8 gets 126, H264 gets none.
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8", "H264"});
  for (int pt = 96; pt <= 127; ++pt) {
    if (pt != 126 && pt != 100 && pt != 101) d.audio()->AddCodec(cricket::AudioCodec(pt, "PCMU", 8000, 0, 1));
  }
  ASSERT_EQ(FindUnusedPayloadType(*d.desc), 126);
  AddRtxCodecs(d.desc.get());
  EXPECT_THAT(DescEditsVideoNames(d.video()), ElementsAre("VP8", "H264", "rtx>VP8"));
  EXPECT_EQ(FindUnusedPayloadType(*d.desc), std::nullopt);
  std::set<int> ids;
  for (const auto& codec : d.video()->codecs()) EXPECT_TRUE(ids.insert(codec.id).second) << codec.id;
}

TEST(DescriptionEditsTest, OfferAnnouncesThreeSimulcastLayersWithRtx) {
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8"});
  PreprocessLocalDescription(VideoCallOptions(), CodecState{}, webrtc::RtpTransceiverDirection::kSendRecv,
                             d.desc.get());
  ASSERT_EQ(d.video()->streams().size(), 1u);
  const cricket::StreamParams& stream = d.video()->streams()[0];
  std::vector<uint32_t> primaries;
  stream.GetPrimarySsrcs(&primaries);
  ASSERT_EQ(primaries.size(), 3u);
  EXPECT_EQ(primaries[0], 1111u);
  const cricket::SsrcGroup* sim = stream.get_ssrc_group(cricket::kSimSsrcGroupSemantics);
  ASSERT_NE(sim, nullptr);
  EXPECT_EQ(sim->ssrcs, primaries);
  int fid_groups = 0;
  for (const cricket::SsrcGroup& group : stream.ssrc_groups) {
    if (group.semantics != cricket::kFidSsrcGroupSemantics) continue;
    ++fid_groups;
    ASSERT_EQ(group.ssrcs.size(), 2u);
    EXPECT_NE(group.ssrcs[0], 1111u);
    EXPECT_NE(group.ssrcs[1], 0u);
  }
  EXPECT_EQ(fid_groups, 2);
  std::set<uint32_t> all(stream.ssrcs.begin(), stream.ssrcs.end());
  EXPECT_EQ(all.size(), 5u);
  EXPECT_EQ(all.count(0), 0u);
}

TEST(DescriptionEditsTest, OfferHeaderExtensions) {
  // Ids in use: 1 transport-cc (both), 2 rotation (video, always removed), 3
  // another audio one. The capture-time extension takes the lowest id free
  // after the removals.
  struct Case {
    bool send_side_bwe;
    bool abs_capture_time;
    bool has_transport_cc;
    std::optional<int> abs_capture_id;
  };
  for (const Case& c : std::vector<Case>{{false, false, false, std::nullopt}, {true, false, true, std::nullopt},
                                        {true, true, true, 2}, {false, true, false, 1}}) {
    SCOPED_TRACE(::testing::Message() << c.send_side_bwe << c.abs_capture_time);
    VideoCallOptions options;
    options.set_enable_send_side_bandwidth_estimation(c.send_side_bwe);
    options.set_enable_abs_capture_time(c.abs_capture_time);
    DescEditsTestDesc d = MakeDescEditsDesc({"VP8"});
    d.audio()->AddRtpHeaderExtension(webrtc::RtpExtension(webrtc::RtpExtension::kTransportSequenceNumberUri, 1));
    d.video()->AddRtpHeaderExtension(webrtc::RtpExtension(webrtc::RtpExtension::kTransportSequenceNumberUri, 1));
    d.video()->AddRtpHeaderExtension(webrtc::RtpExtension(webrtc::RtpExtension::kVideoRotationUri, 2));
    d.audio()->AddRtpHeaderExtension(webrtc::RtpExtension("urn:x", 3));
    PreprocessLocalDescription(options, CodecState{}, webrtc::RtpTransceiverDirection::kSendRecv, d.desc.get());
    for (cricket::MediaContentDescription* content :
         {static_cast<cricket::MediaContentDescription*>(d.audio()),
          static_cast<cricket::MediaContentDescription*>(d.video())}) {
      EXPECT_EQ(DescEditsFindExtension(content, webrtc::RtpExtension::kTransportSequenceNumberUri) != nullptr,
                c.has_transport_cc);
      const webrtc::RtpExtension* abs = DescEditsFindExtension(content, webrtc::RtpExtension::kAbsoluteCaptureTimeUri);
      EXPECT_EQ(abs ? std::optional<int>(abs->id) : std::nullopt, c.abs_capture_id);
    }
    EXPECT_EQ(DescEditsFindExtension(d.video(), webrtc::RtpExtension::kVideoRotationUri), nullptr);
  }
}

TEST(DescriptionEditsTest, OfferWithoutAudioStillGetsVideoEdits) {
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8", "red"}, /*with_audio=*/false);
  PreprocessLocalDescription(VideoCallOptions(), CodecState{}, webrtc::RtpTransceiverDirection::kSendRecv,
                             d.desc.get());
  EXPECT_THAT(DescEditsVideoNames(d.video()), ElementsAre("VP8", "rtx>VP8"));
}

struct DtlsCase {
  const char* name;
  bool remote;
  bool is_offer;
  cricket::ConnectionRole other_role;
  bool fingerprint;
  bool ok;
  cricket::ConnectionRole role;
};

class DescriptionEditsDtlsTest : public ::testing::TestWithParam<DtlsCase> {};

TEST_P(DescriptionEditsDtlsTest, Role) {
  const DtlsCase& c = GetParam();
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8"}, true, c.fingerprint);
  DescEditsTestDesc other = MakeDescEditsDesc({"VP8"});
  for (cricket::TransportInfo& info : other.desc->transport_infos()) info.description.connection_role = c.other_role;
  EXPECT_EQ(SetDtlsRole(c.remote, c.is_offer, d.desc.get(), other.desc.get()), c.ok);
  for (const cricket::TransportInfo& info : d.desc->transport_infos()) EXPECT_EQ(info.description.connection_role, c.role);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionEditsDtlsTest,
    ::testing::Values(
        DtlsCase{"LocalOfferActpass", false, true, cricket::CONNECTIONROLE_ACTIVE, true, true,
                 cricket::CONNECTIONROLE_ACTPASS},
        DtlsCase{"LocalAnswerToActiveIsPassive", false, false, cricket::CONNECTIONROLE_ACTIVE, true, true,
                 cricket::CONNECTIONROLE_PASSIVE},
        DtlsCase{"LocalAnswerToPassiveIsActive", false, false, cricket::CONNECTIONROLE_PASSIVE, true, true,
                 cricket::CONNECTIONROLE_ACTIVE},
        DtlsCase{"LocalAnswerToActpassIsActive", false, false, cricket::CONNECTIONROLE_ACTPASS, true, true,
                 cricket::CONNECTIONROLE_ACTIVE},
        DtlsCase{"RemoteUnchanged", true, true, cricket::CONNECTIONROLE_ACTIVE, true, true,
                 cricket::CONNECTIONROLE_NONE},
        DtlsCase{"RemoteWithoutFingerprintRefused", true, false, cricket::CONNECTIONROLE_ACTIVE, false, false,
                 cricket::CONNECTIONROLE_NONE},
        DtlsCase{"LocalWithoutFingerprintRefused", false, true, cricket::CONNECTIONROLE_ACTIVE, false, false,
                 cricket::CONNECTIONROLE_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionEditsTest, DtlsRoleWithoutTransportIsLeftAlone) {
  cricket::SessionDescription empty;
  EXPECT_TRUE(SetDtlsRole(false, true, &empty, nullptr));
}

struct OpusCase {
  const char* name;
  bool pstn;
  int max_kbps;
  std::vector<std::pair<std::string, std::string>> params;
};

class DescriptionEditsOpusTest : public ::testing::TestWithParam<OpusCase> {};

TEST_P(DescriptionEditsOpusTest, RemoteOpusParameters) {
  const OpusCase& c = GetParam();
  VideoCallOptions options;
  options.set_is_pstn_only_client(c.pstn);
  options.set_max_audio_bitrate_kbps(c.max_kbps);
  DescEditsTestDesc d = MakeDescEditsDesc({"VP8"});
  PreprocessRemoteDescription(options, CodecState{}, false, d.desc.get());
  ASSERT_EQ(d.audio()->codecs().size(), 2u);
  const cricket::AudioCodec& opus = d.audio()->codecs()[0];
  EXPECT_EQ(opus.params.size(), c.params.size());
  for (const auto& [key, value] : c.params) {
    std::string got;
    EXPECT_TRUE(opus.GetParam(key, &got)) << key;
    EXPECT_EQ(got, value) << key;
  }
  EXPECT_TRUE(d.audio()->codecs()[1].params.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, DescriptionEditsOpusTest,
    ::testing::Values(OpusCase{"Default", false, 0, {{"usedtx", "1"}, {"useinbandfec", "1"}}},
                      OpusCase{"NarrowBand",
                               true,
                               0,
                               {{"usedtx", "1"},
                                {"useinbandfec", "1"},
                                {"maxaveragebitrate", "18000"},
                                {"maxplaybackrate", "8000"}}},
                      OpusCase{"MaxBitrate",
                               false,
                               40,
                               {{"usedtx", "1"}, {"useinbandfec", "1"}, {cricket::kCodecParamMaxBitrate, "40"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DescriptionEditsTest, RemoteFeedbackAndConferenceMode) {
  struct Case {
    bool joined;
    bool nack_option;
    bool rtt_option;
    std::vector<std::string> audio_feedback;
  };
  for (const Case& c : std::vector<Case>{{false, true, true, {"transport-cc"}},
                                        {true, true, false, {"transport-cc", "nack"}},
                                        {true, true, true, {"transport-cc", "nack", "rrtr"}}}) {
    SCOPED_TRACE(::testing::Message() << c.joined << c.nack_option << c.rtt_option);
    VideoCallOptions options;
    options.set_enable_audio_nack(c.nack_option);
    options.set_enable_audio_non_sender_rtt(c.rtt_option);
    DescEditsTestDesc d = MakeDescEditsDesc({"VP8", "rtx:VP8"});
    d.audio()->AddRtpHeaderExtension(webrtc::RtpExtension(webrtc::RtpExtension::kTransportSequenceNumberUri, 1));
    EXPECT_FALSE(PreprocessRemoteDescription(options, CodecState{}, c.joined, d.desc.get()));  // no H265X
    // A second pass (re-application) adds nothing twice.
    PreprocessRemoteDescription(options, CodecState{}, c.joined, d.desc.get());
    std::vector<std::string> feedback;
    for (const cricket::FeedbackParam& p : d.audio()->codecs()[0].feedback_params.params()) feedback.push_back(p.id());
    EXPECT_THAT(feedback, ElementsAreArray(c.audio_feedback));
    std::vector<std::string> video_feedback;
    for (const cricket::FeedbackParam& p : d.video()->codecs()[0].feedback_params.params()) {
      video_feedback.push_back(p.id());
    }
    EXPECT_THAT(video_feedback, ElementsAre("nack", cricket::kRtcpFbParamRemb));
    EXPECT_TRUE(d.audio()->rtcp_mux());
    EXPECT_TRUE(d.video()->conference_mode());
  }
  DescEditsTestDesc with_h265x = MakeDescEditsDesc({"H265X", "VP8"});
  EXPECT_TRUE(PreprocessRemoteDescription(VideoCallOptions(), CodecState{}, false, with_h265x.desc.get()));
}

}  // namespace
}  // namespace stennic::description_edits
