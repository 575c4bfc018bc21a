#pragma once

// What a signalling connection with a viewer channel implements: the media
// session hands its own viewer messages (the leave request) to it.
// Threading: signalling thread only.

#include <functional>
#include <memory>
#include <string>

#include "absl/status/status.h"
#include "communication/stennic/api/media_session_interface.h"
#include "protos/wire/communication/media/viewer/viewer.pb.h"

namespace stennic {

class ViewerMessageSenderInterface {
 public:
  virtual ~ViewerMessageSenderInterface() = default;
  virtual void SendViewerMessage(std::unique_ptr<communication::media::viewer::ViewerChannelFromClient> message,
                                 const ViewerCallOptions& options, const std::string& request_name,
                                 std::function<void(absl::Status)> callback) = 0;
};

}  // namespace stennic
