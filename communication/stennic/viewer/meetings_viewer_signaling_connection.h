#pragma once

// The signalling connection of a large-audience viewer. It learns about the
// meeting only from the "viewer" data channel: the participant count moves it
// to kWaiting (nobody there) or kConnected, an ended session status to
// kDisconnected with the end reason, and the server's tiles become one video
// source (D, "vD") and one audio source (D, "aD") per participant id D.
// Threading: signalling thread only.
// Ownership: owns its viewer processor and, through the base, its log data
// processor; destroying it drops their pending RPCs uncompleted.
// Errors: a negative participant count and an unknown end reason are logged
// and ignored; video request groups are not supported (logged).

#include <rtc_base/third_party/sigslot/sigslot.h>

#include <memory>
#include <string>

#include "communication/stennic/newapi/signaling/base_signaling_connection.h"
#include "communication/stennic/newapi/signaling/viewer_message_sender_interface.h"
#include "communication/stennic/viewer/tile_assignment_manager.h"
#include "communication/stennic/viewer/viewer_processor.h"

namespace stennic {

class MeetingsViewerSignalingConnection : public BaseSignalingConnection,
                                          public ViewerMessageSenderInterface,
                                          public sigslot::has_slots<> {
 public:
  // |viewer_processor| must not be null; |log_data_processor| may be.
  MeetingsViewerSignalingConnection(const std::string& id,
                                    std::unique_ptr<LogDataProcessorInterface> log_data_processor,
                                    std::unique_ptr<ViewerProcessor> viewer_processor);
  ~MeetingsViewerSignalingConnection() override;

  void BeginVideoRequestGroup() override;
  void EndVideoRequestGroup() override;
  streams::StreamRequest GetStreamRequest(uint32_t /*ssrc*/) override { return streams::StreamRequest(); }

  // ViewerMessageSenderInterface.
  void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                         const ViewerCallOptions& options, const std::string& request_name,
                         std::function<void(absl::Status)> callback) override;

  ViewerProcessor* viewer_processor() const { return viewer_processor_.get(); }
  using BaseSignalingConnection::log_data_processor;
  const TileAssignmentManager& tile_assignment_manager() const { return tile_assignment_manager_; }

  // The resources of one message from the server, in order.
  void OnViewerChannelToClient(const communication::media::viewer::ViewerChannelToClient& message);
  void OnParticipantsUpdate(const communication::media::viewer::Participants& participants);
  void OnViewerSessionStatusUpdate(const communication::media::viewer::ViewerSessionStatus& status);

 private:
  void OnTileAssignmentsChanged(const ResourceChangeHint& hint);
  void OnTileAssignmentAddedOrModified(const std::string& key, VideoSourceChangeHint& video_hint,
                                       AudioSourceChangeHint& audio_hint);

  TileAssignmentManager tile_assignment_manager_;
  bool remote_sources_synced_ = false;
  bool participants_seen_ = false;
  // Last: goes first, before the manager its messages feed.
  std::unique_ptr<ViewerProcessor> viewer_processor_;
};

}  // namespace stennic
