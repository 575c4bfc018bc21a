#include "tools/local-meetings/mediapeer/MediaPeerChannelMessages.h"

#include <cstdlib>
#include <utility>

#include "protos/wire/chat/frontend/tolvanes/compressed_message_wrapper.pb.h"
#include "protos/wire/chat/frontend/tolvanes/logs_channel.pb.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/communication/meetings/k12vsync/k12v_sync.pb.h"
#include "protos/wire/communication/meetings/reactions/reactions.pb.h"
#include "protos/wire/logic/p2p_gzip.h"

namespace local_meetings {

namespace {

namespace channel_tv = ::chat::frontend::tolvanes;
namespace channel_viewer = ::communication::media::viewer;
namespace channel_reactions = ::communication::meetings::reactions;
namespace channel_k12v = ::communication::meetings::k12vsync;

constexpr int kChannelStatusInvalidArgument = 3;

channel_viewer::ViewerChannelToClient mediaPeerViewerSnapshot(const std::vector<channel_tv::MediaStream>& synthetic) {
  channel_viewer::ViewerChannelToClient snapshot;
  channel_viewer::VideoAssignment assignment;
  int participants = 0;
  for (const channel_tv::MediaStream& stream : synthetic) {
    if (stream.media_type() != channel_tv::VIDEO || stream.offer().ssrc_size() == 0) continue;
    ++participants;
    // The participant id is the number after the name's last dash.
    const std::string& name = stream.participant_id();
    size_t dash = name.rfind('-');
    int number = dash == std::string::npos ? participants : std::atoi(name.c_str() + dash + 1);
    auto* tile = assignment.add_tiles();
    tile->set_tile_id(participants);
    tile->set_participant_id(number);
    tile->set_ssrc(static_cast<int32_t>(stream.offer().ssrc(0)));
  }
  auto* count = snapshot.add_resources();
  count->set_id(1);
  count->set_version(1);
  count->mutable_participants()->set_participant_count(participants);
  auto* tiles = snapshot.add_resources();
  tiles->set_id(2);
  tiles->set_version(1);
  *tiles->mutable_video_assignment() = std::move(assignment);
  auto* status = snapshot.add_resources();
  status->set_id(3);
  status->set_version(1);
  status->mutable_viewer_session_status()->set_ended(false);
  return snapshot;
}

}  // namespace

std::string mediaPeerWrapCompressed(const std::string& message) {
  channel_tv::CompressedMessageWrapper wrapper;
  std::optional<std::string> gzipped = p2p::GzipCompress(message);
  if (gzipped && gzipped->size() < message.size()) {
    wrapper.set_gzipped_payload(std::move(*gzipped));
  } else {
    wrapper.set_uncompressed_payload(message);
  }
  return wrapper.SerializeAsString();
}

std::optional<std::string> mediaPeerUnwrapCompressed(const std::string& envelope) {
  channel_tv::CompressedMessageWrapper wrapper;
  if (!wrapper.ParseFromString(envelope)) return std::nullopt;
  switch (wrapper.payload_case()) {
    case channel_tv::CompressedMessageWrapper::kUncompressedPayload:
      return wrapper.uncompressed_payload();
    case channel_tv::CompressedMessageWrapper::kGzippedPayload: {
      p2p::GunzipResult inflated = p2p::Gunzip(wrapper.gzipped_payload(), kMediaPeerMaxInflatedBytes);
      if (inflated.outcome != p2p::GunzipResult::Outcome::kOk) return std::nullopt;
      return std::move(inflated.output);
    }
    case channel_tv::CompressedMessageWrapper::PAYLOAD_NOT_SET:
      break;
  }
  return std::nullopt;
}

MediaPeerViewerAnswer mediaPeerAnswerViewer(const std::string& frame,
                                            const std::vector<channel_tv::MediaStream>& synthetic) {
  MediaPeerViewerAnswer out;
  channel_viewer::ViewerChannelFromClient message;
  if (!message.ParseFromString(frame)) return out;
  out.readable = true;
  out.acks = message.resource_acks_size();
  if (!message.has_rpc_request()) return out;
  const channel_viewer::ViewerRpcRequest& request = message.rpc_request();
  channel_viewer::ViewerChannelToClient answer;
  channel_viewer::ViewerRpcResponse* response = answer.mutable_rpc_response();
  response->set_request_id(request.request_id());
  response->mutable_status()->set_code(0);
  switch (request.request_case()) {
    case channel_viewer::ViewerRpcRequest::kSubscribeToResourceUpdates:
      response->mutable_subscribe_to_resource_updates();
      out.frames.push_back(answer.SerializeAsString());
      out.frames.push_back(mediaPeerViewerSnapshot(synthetic).SerializeAsString());
      break;
    case channel_viewer::ViewerRpcRequest::kSetVideoLayout:
      response->mutable_set_video_layout();
      out.frames.push_back(answer.SerializeAsString());
      break;
    case channel_viewer::ViewerRpcRequest::kLeave:
      response->mutable_leave();
      out.frames.push_back(answer.SerializeAsString());
      break;
    default:
      response->mutable_status()->set_code(kChannelStatusInvalidArgument);
      response->mutable_status()->set_message("no request in the frame");
      out.frames.push_back(answer.SerializeAsString());
      break;
  }
  return out;
}

std::optional<std::string> mediaPeerAnswerLogs(const std::string& frame, int code) {
  channel_tv::LogsChannelFromClient message;
  if (!message.ParseFromString(frame) || !message.has_log_upload_request()) return std::nullopt;
  channel_tv::LogsChannelToClient answer;
  answer.mutable_log_upload_response()->set_request_id(message.log_upload_request().request_id());
  answer.mutable_log_upload_response()->mutable_status()->set_code(code);
  return answer.SerializeAsString();
}

std::optional<std::vector<std::string>> mediaPeerAnswerReactions(const std::string& frame, const std::string& sender) {
  channel_reactions::ReactionsChannelFromClient message;
  if (!message.ParseFromString(frame) || !message.has_rpc_request()) return std::nullopt;
  const channel_reactions::ReactionsRpcRequest& request = message.rpc_request();
  channel_reactions::ReactionsChannelToClient answer;
  channel_reactions::ReactionsRpcResponse* response = answer.mutable_rpc_response();
  response->set_request_id(request.request_id());
  response->mutable_status()->set_code(0);
  std::vector<std::string> out;
  switch (request.request_case()) {
    case channel_reactions::ReactionsRpcRequest::kReact: {
      response->mutable_react_response();
      out.push_back(answer.SerializeAsString());
      channel_reactions::ReactionsChannelToClient push;
      channel_reactions::ReactionAggregate* aggregate = push.mutable_push()->add_reactions();
      *aggregate->mutable_reaction() = request.react().reaction();
      aggregate->set_count(1);
      (*aggregate->mutable_sender_participant_counts())[sender] = 1;
      out.push_back(push.SerializeAsString());
      break;
    }
    case channel_reactions::ReactionsRpcRequest::kSetFilter:
      response->mutable_set_filter_response();
      out.push_back(answer.SerializeAsString());
      break;
    default:
      response->mutable_status()->set_code(kChannelStatusInvalidArgument);
      response->mutable_status()->set_message("no request in the frame");
      out.push_back(answer.SerializeAsString());
      break;
  }
  return out;
}

std::optional<std::string> mediaPeerAnswerK12vSync(const std::string& frame) {
  channel_k12v::CoActivityChannelInbound message;
  if (!message.ParseFromString(frame) || !message.has_update()) return std::nullopt;
  channel_k12v::CoActivityChannelOutbound relayed;
  *relayed.mutable_update() = message.update();
  return relayed.SerializeAsString();
}

}  // namespace local_meetings
