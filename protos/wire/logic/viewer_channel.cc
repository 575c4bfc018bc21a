#include "protos/wire/logic/viewer_channel.h"

#include "app/Logging/EUKLog.h"

namespace viewer {

using communication::media::viewer::ServerResourceAck;

std::optional<ViewerChannelFromClient> AcksFor(const ViewerChannelToClient& message) {
  if (message.resources_size() == 0) return std::nullopt;
  ViewerChannelFromClient acks;
  for (const ServerResourceSnapshot& snapshot : message.resources()) {
    ServerResourceAck* ack = acks.add_resource_acks();
    ack->set_id(snapshot.id());
    ack->set_version(snapshot.version());
    switch (snapshot.resource_case()) {
      case ServerResourceSnapshot::kParticipants:
        ack->set_participants(true);
        break;
      case ServerResourceSnapshot::kDisplayInfo:
        ack->set_display_info(true);
        break;
      case ServerResourceSnapshot::kVideoAssignment:
        ack->set_video_assignment(true);
        break;
      // The server identifies these by id and version alone.
      case ServerResourceSnapshot::kViewerSessionStatus:
      case ServerResourceSnapshot::kSettings:
      case ServerResourceSnapshot::RESOURCE_NOT_SET:
        break;
    }
  }
  return acks;
}

ViewerChannelFromClient MakeSubscribeToAllRequest(channel::RequestIdCounter& ids) {
  ViewerChannelFromClient message;
  auto* request = message.mutable_rpc_request();
  request->set_request_id(ids.next());
  auto* kinds = request->mutable_subscribe_to_resource_updates();
  kinds->set_participants(true);
  kinds->set_display_info(true);
  kinds->set_video_assignment(true);
  kinds->set_viewer_session_status(true);
  kinds->set_settings(true);
  return message;
}

ViewerChannelFromClient MakeSetVideoLayoutRequest(channel::RequestIdCounter& ids,
                                                  const SetVideoLayoutRequest& layout) {
  ViewerChannelFromClient message;
  auto* request = message.mutable_rpc_request();
  request->set_request_id(ids.next());
  *request->mutable_set_video_layout() = layout;
  return message;
}

ViewerChannelFromClient MakeLeaveRequest(channel::RequestIdCounter& ids) {
  ViewerChannelFromClient message;
  auto* request = message.mutable_rpc_request();
  request->set_request_id(ids.next());
  request->mutable_leave();
  return message;
}

const ServerResourceSnapshot* NewestVideoAssignment(const ViewerChannelToClient& message) {
  const ServerResourceSnapshot* newest = nullptr;
  for (const ServerResourceSnapshot& snapshot : message.resources()) {
    if (!snapshot.has_video_assignment()) continue;
    if (newest == nullptr || snapshot.version() >= newest->version()) newest = &snapshot;
  }
  return newest;
}

bool VideoAssignmentVersions::Accept(const ServerResourceSnapshot& snapshot) {
  if (lastApplied_ && snapshot.version() <= *lastApplied_) {
    EUK_LOG_INFO("Ignoring old VideoAssignment update with version: %lld (applied: %lld)",
                 static_cast<long long>(snapshot.version()), static_cast<long long>(*lastApplied_));
    return false;
  }
  lastApplied_ = snapshot.version();
  return true;
}

ParticipantsGate::State ParticipantsGate::Apply(const Participants& participants) {
  if (state_ == State::kConnected || participants.participant_count() < 0) return state_;
  if (participants.participant_count() > 0) state_ = State::kConnected;
  return state_;
}

ViewerSessionStatus::EndReason EndReasonOf(const ViewerSessionStatus& status) {
  const int reason = status.end_reason();
  return ViewerSessionStatus::EndReason_IsValid(reason) ? static_cast<ViewerSessionStatus::EndReason>(reason)
                                                        : ViewerSessionStatus::END_REASON_UNKNOWN;
}

}  // namespace viewer
