// The media peer's answers to sessions made over the meetings API (a
// created session or a viewer's join): each becomes a Kvoz add on the back
// end, answered in the meetings API's terms.
#include "tools/local-meetings/mediapeer/MediaPeer.h"

#include <rtc_base/logging.h>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"
#include "tools/local-meetings/LocalKvozBackend.h"
#include "tools/local-meetings/LocalMeetingsRest.h"

namespace local_meetings {

namespace mediapeer_tv = ::chat::frontend::tolvanes;
namespace mediapeer_v1 = ::zintra::rtc::meetings::v1;

constexpr char kMediaPeerPushLabel[] = "collections";
// The meetings API's session names.
constexpr char kMediaPeerSessionPrefix[] = "mediasessions/";

namespace {

// The server's answer in the meetings API's terms, as a server writes it.
void mediaPeerServerConfig(const mediapeer_tv::MediaSession& session, mediapeer_v1::MediaSessionServerConfig* out) {
  const mediapeer_tv::MediaContent& content = session.server_content(0);
  const mediapeer_tv::MediaTransport& transport = content.transport();
  auto* dtls = out->mutable_dtls_config();
  dtls->mutable_dtls_certificate_fingerprint()->set_algorithm(transport.ssl_fingerprint().algorithm());
  dtls->mutable_dtls_certificate_fingerprint()->set_fingerprint(transport.ssl_fingerprint().fingerprint());
  dtls->set_dtls_role(static_cast<mediapeer_v1::DtlsRole>(transport.dtls_role()));
  if (content.has_dtls_crypto_suite())
    dtls->set_crypto_suite(static_cast<mediapeer_v1::DtlsConfig::CryptoSuite>(content.dtls_crypto_suite()));
  out->mutable_stun_config()->set_username(transport.username());
  out->mutable_stun_config()->set_password(transport.password());
  for (const mediapeer_tv::MediaIceCandidate& from : transport.candidate()) {
    if (from.component() == mediapeer_tv::MediaIceCandidate::RTCP) continue;
    auto* to = out->add_ice_candidates();
    to->set_protocol(static_cast<mediapeer_v1::IceCandidate::Protocol>(from.protocol()));
    to->set_ip(from.ip());
    to->set_port(from.port());
    to->set_priority(from.priority());
    to->set_type(static_cast<mediapeer_v1::IceCandidate::Type>(from.type()));
  }
  for (const mediapeer_tv::MediaCodec& from : content.codec()) {
    auto* to = out->add_codecs();
    to->set_payload_id(from.payload_id());
    to->set_name(from.name());
    to->set_media_type(static_cast<mediapeer_v1::MediaType>(from.media_type()));
    to->set_sample_rate(from.sample_rate());
    to->set_channel_count(from.channel_count());
    for (const auto& param : from.param()) (*to->mutable_params())[param.key()] = param.value();
    if (from.video_packetization_format_size() > 0)
      to->set_packetization(
          static_cast<mediapeer_v1::MediaCodec::VideoRtpPacketization>(from.video_packetization_format(0)));
  }
  for (const mediapeer_tv::MediaRtpHeaderExtension& from : content.rtp_header_extension()) {
    auto* to = out->add_rtp_header_extensions();
    to->set_id(from.id());
    to->set_uri(from.uri());
    to->set_media_type(static_cast<mediapeer_v1::MediaType>(from.media_type()));
  }
  for (const mediapeer_tv::DataChannelConfig& from : session.data_channels()) {
    auto* to = out->add_data_channels();
    to->set_label(from.label());
    if (from.has_ordered()) to->set_ordered(from.ordered());
    if (from.has_id()) to->set_id(from.id());
    if (from.has_reliable()) to->set_reliable(from.reliable());
    if (from.has_max_packet_lifetime()) to->set_max_packet_lifetime(from.max_packet_lifetime());
    if (from.has_max_retransmits()) to->set_max_retransmits(from.max_retransmits());
    for (int compression : from.compression()) to->add_compression(static_cast<mediapeer_v1::Compression>(compression));
  }
}

// A viewer receives every participant on SSRCs the server names in its
// answer, the video ones with their retransmission SSRCs; here those are
// the synthetic participants' own.
void mediaPeerVirtualSsrcs(const std::vector<mediapeer_tv::MediaStream>& down,
                           mediapeer_v1::MediaSessionServerConfig* out) {
  for (const mediapeer_tv::MediaStream& stream : down) {
    if (stream.offer().ssrc_size() == 0) continue;
    const uint32_t primary = stream.offer().ssrc(0);
    if (stream.media_type() == mediapeer_tv::AUDIO) out->add_virtual_audio_ssrcs(primary);
    if (stream.media_type() != mediapeer_tv::VIDEO) continue;
    auto* tuple = out->add_virtual_video_ssrcs();
    tuple->set_primary_ssrc(static_cast<int32_t>(primary));
    for (const auto& group : stream.offer().ssrc_group()) {
      if (group.semantics() == "FID" && group.ssrc_size() == 2 && group.ssrc(0) == primary)
        tuple->set_rtx_ssrc(static_cast<int32_t>(group.ssrc(1)));
    }
  }
}

}  // namespace

namespace {

// Adds a meetings-API session to |backend| as a Kvoz session and answers it
// the same way; |kind| names the caller in the log.
bool mediaPeerAddMeetingsSession(LocalKvozBackend& backend, const mediapeer_v1::MediaSession& request,
                                 mediapeer_v1::MediaSession* answer, const char* kind, bool viewer) {
  mediapeer_tv::MediaSessionAddRequest add;
  mediapeer_tv::MediaSession* session = add.add_resource();
  stennic::ConvertToLegacyMediaSession(request, session);
  if (session->client_content_size() == 0) {
    RTC_LOG(LS_ERROR) << "Media peer: " << kind << " without a client config refused.";
    return false;
  }
  // What the server decides is the back end's; the client's channel asks
  // are not part of the way back, so they are copied here.
  session->clear_session_id();
  session->clear_server_content();
  session->mutable_client_content(0)->set_sctp_protocol("webrtc-datachannel");
  for (auto& push : *session->mutable_push_channel())
    if (push.label().empty()) push.set_label(kMediaPeerPushLabel);
  for (const mediapeer_v1::DataChannelConfig& asked : request.client_config().data_channels()) {
    auto* to = session->add_data_channels();
    to->set_label(asked.label());
    if (asked.has_ordered()) to->set_ordered(asked.ordered());
  }
  RestRequest rest;
  rest.method = "POST";
  rest.target = "media_sessions/add?alt=proto";
  rest.body = add.SerializeAsString();
  RestReply reply = backend.handle(rest);
  mediapeer_tv::MediaSessionAddResponse added;
  if (reply.status != 200 || !added.ParseFromString(reply.body) || added.resource_size() != 1 ||
      added.resource(0).server_content_size() == 0 || added.resource(0).session_id().empty()) {
    RTC_LOG(LS_WARNING) << "Media peer: " << kind << " refused (HTTP " << reply.status << ").";
    return false;
  }
  answer->set_name(kMediaPeerSessionPrefix + added.resource(0).session_id());
  *answer->mutable_client_config() = request.client_config();
  mediaPeerServerConfig(added.resource(0), answer->mutable_server_config());
  // The synthetic participants were put into the down streams before the
  // add was answered.
  if (viewer)
    mediaPeerVirtualSsrcs(backend.streams(added.resource(0).session_id(), mediapeer_tv::DOWN),
                          answer->mutable_server_config());
  return true;
}

}  // namespace

bool MediaPeer::joinViewer(const mediapeer_v1::MediaSession& request, mediapeer_v1::MediaSession* answer) {
  return mediaPeerAddMeetingsSession(backend_, request, answer, "viewer join", /*viewer=*/true);
}

bool MediaPeer::createMediaSession(const mediapeer_v1::MediaSession& request, mediapeer_v1::MediaSession* answer) {
  return mediaPeerAddMeetingsSession(backend_, request, answer, "media session", /*viewer=*/false);
}

}  // namespace local_meetings
