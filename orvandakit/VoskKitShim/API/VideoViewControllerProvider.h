#pragma once

// Hands out the video view controllers of one meeting: the local one, and
// remote ones cached by participant id so that a participant who leaves the
// visible layout and comes back gets the same controller again.
// Threading: one queue at a time (the user-interface queue); no locks.

#include <cstdint>
#include <memory>
#include <string>

#include "orvandakit/VoskKitShim/API/VideoViewController.h"

class VideoViewControllerProvider {
 public:
  virtual ~VideoViewControllerProvider() = default;

  // Most remote controllers kept.
  virtual int64_t capacity() const = 0;
  // Remote controllers now cached.
  virtual int64_t controllerCount() const = 0;
  virtual std::shared_ptr<VideoViewController> localVideoViewController() const = 0;
  // The cached controller of the participant, else a new one (then cached).
  virtual std::shared_ptr<VideoViewController> remoteVideoViewController(const std::string& participantID) = 0;
  virtual void removeRemoteVideoViewController(const std::string& participantID) = 0;
  // New controllers that never enter the cache.
  virtual std::shared_ptr<VideoViewController> makeLocalVideoViewController(bool allowsRenderingInBackground) = 0;
  virtual std::shared_ptr<VideoViewController> makeRemoteVideoViewController(const std::string& participantID,
                                                                             bool allowsRenderingInBackground) = 0;
};
