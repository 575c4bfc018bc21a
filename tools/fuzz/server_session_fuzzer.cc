// The server's media session, in either of the forms it arrives in (the
// front end's MediaSession or the meetings API's), through every conversion
// the library applies to it: nothing the server sends may crash the client.
#include <google/protobuf/field_mask.pb.h>
#include <google/protobuf/stubs/logging.h>
#include <rtc_base/logging.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "communication/stennic/meetings_conversion/session_proto_converter.h"
#include "communication/stennic/sdp/media_description.h"
#include "protos/wire/chat/frontend/tolvanes/media.pb.h"
#include "protos/wire/zintra/rtc/meetings/v1/media_session_resource.pb.h"

namespace {

namespace fuzz_wire = ::chat::frontend::tolvanes;

void ConvertServerSession(const fuzz_wire::MediaSession& session) {
  auto description = std::make_unique<cricket::SessionDescription>();
  if (stennic::sdp::ProtoToSessionDescription(session, description.get())) {
    // The description the client answers with is built from the server's.
    fuzz_wire::MediaSession answer;
    stennic::sdp::LocalDescriptionToProto(*description, stennic::sdp::Bandwidth{}, std::nullopt, &answer);
  }
  std::vector<cricket::Candidate> candidates;
  stennic::sdp::ParseCandidates(session, &candidates);
  std::vector<webrtc::PeerConnectionInterface::IceServer> servers;
  stennic::sdp::ParseIceServers(session.ice_server_config(), &servers);
  stennic::sdp::ParseIceTransportPolicy(session.ice_server_config());
  // The client's own session goes back out in the meetings form, which holds
  // one push channel at most (the library never builds more).
  if (session.push_channel_size() <= 1) {
    zintra::rtc::meetings::v1::MediaSession meetings;
    google::protobuf::FieldMask mask;
    stennic::ConvertToMediaSession(session, &meetings, &mask);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = [] {
    // Each rejected string field would otherwise print a line.
    rtc::LogMessage::LogToDebug(rtc::LS_NONE);
    google::protobuf::SetLogHandler(nullptr);
    return true;
  }();
  (void)quiet;
  if (size == 0) return 0;
  // The first byte picks the form; the rest is the message.
  fuzz_wire::MediaSession session;
  if (data[0] & 1) {
    zintra::rtc::meetings::v1::MediaSession meetings;
    if (!meetings.ParseFromArray(data + 1, static_cast<int>(size - 1))) return 0;
    stennic::ConvertToLegacyMediaSession(meetings, &session);
  } else if (!session.ParseFromArray(data + 1, static_cast<int>(size - 1))) {
    return 0;
  }
  ConvertServerSession(session);
  return 0;
}
