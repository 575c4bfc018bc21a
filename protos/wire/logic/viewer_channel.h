#pragma once

// Rules of the "viewer" data channel: acknowledging snapshots, building
// requests, and reading the snapshots a viewer acts on.

#include <cstdint>
#include <optional>

#include "protos/wire/communication/media/viewer/viewer.pb.h"
#include "protos/wire/logic/channel_request_ids.h"

namespace viewer {

using communication::media::viewer::Participants;
using communication::media::viewer::ServerResourceSnapshot;
using communication::media::viewer::SetVideoLayoutRequest;
using communication::media::viewer::ViewerChannelFromClient;
using communication::media::viewer::ViewerChannelToClient;
using communication::media::viewer::ViewerSessionStatus;

// One acknowledgement per snapshot, in the order received, with id and
// version copied. The kind member is set for participants, display-info and
// video-assignment snapshots only. nullopt for a message without snapshots.
std::optional<ViewerChannelFromClient> AcksFor(const ViewerChannelToClient& message);

// Requests under the counter's next id.
ViewerChannelFromClient MakeSubscribeToAllRequest(channel::RequestIdCounter& ids);
ViewerChannelFromClient MakeSetVideoLayoutRequest(channel::RequestIdCounter& ids, const SetVideoLayoutRequest& request);
ViewerChannelFromClient MakeLeaveRequest(channel::RequestIdCounter& ids);

// The video-assignment snapshot of the greatest version in |message| (the
// later one on equal versions); nullptr when there is none. A viewer shows
// one assignment, so when the server sends several the newest stands.
const ServerResourceSnapshot* NewestVideoAssignment(const ViewerChannelToClient& message);

// Applies video assignments in version order: a snapshot is applied only when
// its version is greater than the last one applied.
class VideoAssignmentVersions {
 public:
  // Records and returns true when |snapshot| is to be applied.
  bool Accept(const ServerResourceSnapshot& snapshot);
  std::optional<int64_t> lastApplied() const { return lastApplied_; }

 private:
  std::optional<int64_t> lastApplied_;
};

// Waiting or connected, from the participants snapshots: each one moves the
// viewer until one with a positive count has connected it; from then on the
// state stays. A negative count is not valid and changes nothing.
class ParticipantsGate {
 public:
  enum class State { kWaiting, kConnected };
  State Apply(const Participants& participants);
  State state() const { return state_; }

 private:
  State state_ = State::kWaiting;
};

// The end reason of an ended session; values outside the known ones read as
// unknown.
ViewerSessionStatus::EndReason EndReasonOf(const ViewerSessionStatus& status);

}  // namespace viewer
